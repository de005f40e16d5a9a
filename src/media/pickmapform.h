#pragma once
// The folder picker "kies een map": the sub-folders of a start folder in a
// list, with "Nieuw" and "Verwijder" for teachers (teacher mode or card edit
// mode), "Help", "OK" and "Annuleren". Its result is the chosen folder's
// full path. A deleted folder goes to the desktop's trash.
#include <QDialog>
#include <QPointer>

#include <functional>

class QListWidget;
class QPushButton;
class TSession;

class TPickMapForm : public QDialog
{
    Q_OBJECT
public:
    TPickMapForm(const QString &startFolder, TSession *session, QWidget *parent = nullptr);

    // The chosen folder (native full path) after OK.
    QString Result() const { return m_result; }
    QString StartFolder() const { return m_start; }

    // Refills the list with the start folder's sub-folders.
    void FillList();
    // The buttons' enabled state after a click in the list or OK.
    void UpdateButtons();
    void btNewMapClick();
    void btDeleteClick();
    void btOKClick();

    std::function<void(const QString &topic)> ShowHelp;

    QListWidget *ListBox2 = nullptr;
    QPushButton *btNewMap = nullptr, *btDelete = nullptr, *btHelp = nullptr, *btOK = nullptr, *btCancel = nullptr;

private:
    QString m_start;
    QString m_result;
    QPointer<TSession> m_session;
};
