#pragma once
// The main window's side of card editing: the options' grid step, the card
// level's windows (card properties, tab pages), export and import, the
// folder picker of a new card, the text picker of the cell properties and
// the manual. It lives as long as the main window, its parent.
#include "authoring/cardeditor.h"

#include <QObject>

class TMainDialogHosts;
class TSession;

class TMainCardEditorHost : public QObject, public TCardEditorHost
{
public:
    TMainCardEditorHost(QWidget *window, TSession *session, TMainDialogHosts &dialogs);

    int GridStep() const override;
    void EditCardProperties() override;
    void EditTabs() override;
    void NewTabPage() override;
    void ExportCard() override;
    void ImportCards() override;
    QString PickFolder(const QString &startDir) override;
    QString PickText(const QString &startDir) override;
    void ShowHelp(const QString &topic) override;

private:
    QWidget *m_window;
    TSession *m_session;
    TMainDialogHosts &m_dialogs;
};
