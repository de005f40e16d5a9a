#pragma once
// "Je werk nakijken": the text check's remarks about the pupil's text, each
// on a blue panel with its example sentence, or the no-remarks text. The
// analysis runs when the window is made; it changes nothing in the text.
#include "writing/textcheck.h"

#include <QDialog>

class QFrame;
class QLabel;

class TTeacherCheckTextForm : public QDialog
{
    Q_OBJECT
public:
    // Checks text (the editor's whole plain text) and fills the window.
    explicit TTeacherCheckTextForm(const QString &text, QWidget *parent = nullptr);

    const TTextCheckResult &Result() const { return m_result; }

    QFrame *pnZinsLengte = nullptr;
    QFrame *pnHoofdLetters = nullptr;
    QFrame *pnEnToen = nullptr;
    QFrame *pnIk = nullptr;
    QFrame *pnFill = nullptr;
    QLabel *lbZinsLengte = nullptr;
    QLabel *lbHoofdLetters = nullptr;
    QLabel *lbEnToen = nullptr;
    QLabel *lbIk = nullptr;
    QLabel *lbNoRemarks = nullptr;

    // The remark's HTML as the window's labels show it: the FONT sizes of
    // the remark texts are points.
    static QString DisplayHtml(const QString &remarkHtml);
    // The HTML with a place to break inside every word longer than maxRun
    // letters, so that a long word wraps instead of widening the window.
    static QString BreakLongWords(const QString &html, int maxRun = 20);

private:
    QFrame *makeRemarkPanel(const char *name, QLabel *&label);
    TTextCheckResult m_result;
};
