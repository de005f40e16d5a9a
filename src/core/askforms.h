#pragma once
// Question and message windows. Pupils get the program's own borderless
// windows with a coloured title strip and a big, friendly font; teachers get
// the system's message boxes with Dutch captions and buttons. The program
// reaches them through the message service (core/messages.h).
#include "core/askanswer.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Picture painted on a question window.
enum class TAskPicture { Question, Information };

// Base of the pupil windows: title strip (lbCaption) above the prompt
// (lbPrompt), centred on the screen, movable by dragging the title strip.
class TPupilDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TPupilDialog(QWidget *parent = nullptr);

    QLabel *lbCaption = nullptr;
    QLabel *lbPrompt = nullptr;

    void setCaption(const QString &caption);
    void setPrompt(const QString &prompt);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Big, rounded button in the windows' style.
    QPushButton *makeButton(const QString &text);
    QFont friendlyFont(int pointSize, bool bold = false) const;

private:
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// Yes / no / cancel question with a picture.
class TAskYesNoForm : public TPupilDialog
{
    Q_OBJECT
public:
    explicit TAskYesNoForm(QWidget *parent = nullptr);
    QWidget *imPicture = nullptr;
    QPushButton *btYes = nullptr;
    QPushButton *btNo = nullptr;
    QPushButton *btCancel = nullptr;
    TAskAnswer answer() const { return m_answer; }

protected:
    void reject() override;

private:
    TAskAnswer m_answer = TAskAnswer::Cancel;
};

// Asks the pupil for a text.
class TAskPupilForm : public TPupilDialog
{
    Q_OBJECT
public:
    explicit TAskPupilForm(QWidget *parent = nullptr);
    QLineEdit *edText = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;
};

// Tells the pupil something; one button.
class TSayPupilForm : public TPupilDialog
{
    Q_OBJECT
public:
    explicit TSayPupilForm(QWidget *parent = nullptr);
    QWidget *imPicture = nullptr;
    QPushButton *btOk = nullptr;
};

// The windows for the message service.
TAskAnswer ShowAskYesNo(const QString &caption, const QString &prompt);
QString ShowAskPupil(const QString &caption, const QString &prompt, const QString &def);
void ShowSayPupil(const QString &caption, const QString &message);
// A message box with one "OK" button; icon 0 information, 1 warning, 2 error.
void ShowMessageBox(int icon, const QString &caption, const QString &text);
// "Bevestig" with "&Ja" and "&Nee"; true for Ja.
bool ShowConfirmBox(const QString &text);
