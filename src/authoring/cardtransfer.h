#pragma once
// The two card transfer commands of card edit mode's tool panel:
// "Exporteer de taalkaart" (btExportTaalKaart) packs the shown card or tab
// page into "\export\<name>.tkz"; "Importeren taalkaart" (btImport) installs
// a card archive (.tkz) or boards of the Open Board Format (.obz, .obf) into
// a folder of the card library.
//
// The card edit mode controller runs one TCardTransfer, made by the main
// window with the card panel, the session and a host. The choices of the
// commands go to the host: TCardTransferDialogs gives the program's own
// dialogs for them; tests answer them themselves.
#include "authoring/transferprogress.h"
#include "core/helphost.h"

#include <QString>

class QWidget;
class TCardPanel;
class TSession;

// What the transfer commands ask of the program. Each choice returns an
// empty text (or false) for a cancel.
class TCardTransferHost : public THelpHost
{
public:
    // The maker's contact e-mail address in the export message (a setting
    // of the shell; the about box uses the same address).
    virtual QString MakerMail() = 0;
    // The archive to import (".tkz", ".obz", ".obf").
    virtual QString ChooseArchive() = 0;
    // The folder of the card library to import into.
    virtual QString ChooseImportFolder() = 0;
    // The summary at the end of the work.
    virtual void ShowSummary(const TTransferSummary &summary) = 0;
    // The list of the cards that will go, with the question; the ticks in
    // cards say what goes.
    virtual bool ChooseExport(const QString &question, QList<cardarchive::TExportCard> &cards) = 0;
    // The progress window, when it is made.
    virtual void ProgressWindowMade(TTransferProgressForm *form) = 0;
};

// The program's dialogs for the choices: the open dialog, the folder picker
// "importeren in map" below "\taalkaarten", the summary window and the
// export list (TExportListForm). The maker's address is left to the shell.
class TCardTransferDialogs : public TCardTransferHost
{
public:
    TCardTransferDialogs(QWidget *owner, TSession *session, THelpHost &help);
    void ShowHelp(const QString &topic) override;
    QString ChooseArchive() override;
    QString ChooseImportFolder() override;
    void ShowSummary(const TTransferSummary &summary) override;
    bool ChooseExport(const QString &question, QList<cardarchive::TExportCard> &cards) override;
    void ProgressWindowMade(TTransferProgressForm *form) override;

private:
    QWidget *m_owner;
    TSession *m_session;
    THelpHost &m_help;
};

class TCardTransfer
{
public:
    // owner: the main window, owner of the dialogs.
    TCardTransfer(QWidget *owner, TCardPanel *panel, TCardTransferHost &host);

    void ExportShown();   // btExportTaalKaart
    void Import();        // btImport (.tkz, .obz, .obf)

    // Milliseconds of work before the progress window shows.
    int ProgressAfterMs = 1000;

private:
    QWidget *m_owner;
    TCardPanel *m_panel;
    TCardTransferHost &m_host;
};

namespace cardtransfer {

// The messages of the commands, exactly as they are shown.
QString ExportQuestion(bool tabPage = false);
QString ExportDoneMessage(const QString &archivePath, const QString &mail);
QString ImportDoneMessage();
QString NotInstalledMessage();
QString CannotOpenMessage(const QString &path);
QString CardNotFoundMessage(const QString &path);

} // namespace cardtransfer
