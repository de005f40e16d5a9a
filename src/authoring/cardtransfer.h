#pragma once
// The two card transfer commands of card edit mode's tool panel:
// "Exporteer de taalkaart" (btExportTaalKaart) packs the shown card or tab
// page into "\export\<name>.tkz"; "Importeren taalkaart" (btImport) installs
// a card archive (.tkz) or boards of the Open Board Format (.obz, .obf) into
// a folder of the card library.
//
// Wiring (the card edit mode controller's hooks OnExport / OnImport):
//   TCardTransferContext c;
//   c.owner = mainWindow; c.panel = cardPanel; c.session = session;
//   c.MakerMail = [] { return MakerMail(QStringLiteral("info")); };
//   c.ShowHelp = [](const QString &topic) { OpenHelp(topic); };
//   controller->OnExport = [c] { cardtransfer::ExportShown(c); };
//   controller->OnImport = [c] { cardtransfer::Import(c); };
// The choice hooks and ShowSummary are left empty in the program: the
// program's own dialogs are then used. Tests fill them.
#include "authoring/transferprogress.h"

#include <QString>
#include <functional>

class QWidget;
class TCardPanel;
class TSession;

struct TCardTransferContext {
    QWidget *owner = nullptr;      // the main window
    TCardPanel *panel = nullptr;
    TSession *session = nullptr;

    // The maker's contact e-mail address in the export message (a setting of
    // the shell; the about box uses the same address).
    std::function<QString()> MakerMail;
    // The help of the folder picker.
    std::function<void(const QString &topic)> ShowHelp;

    // Left empty: the open dialog (".tkz", ".obz", ".obf"), the folder
    // picker "importeren in map" below "\taalkaarten", and the summary
    // window. Each returns an empty text for a cancel.
    std::function<QString()> ChooseArchive;
    std::function<QString()> ChooseImportFolder;
    std::function<void(const TTransferSummary &summary)> ShowSummary;
    // Left empty: the list of the cards that will go, with the question
    // (TExportListForm). Returns false for a cancel; the ticks in cards say
    // what goes.
    std::function<bool(const QString &question, QList<cardarchive::TExportCard> &cards)> ChooseExport;
    // Milliseconds of work before the progress window shows.
    int ProgressAfterMs = 1000;
    // Called with the progress window when it is made (screenshots in tests).
    std::function<void(TTransferProgressForm *form)> OnProgressWindow;
};

namespace cardtransfer {

// The messages of the commands, exactly as they are shown.
QString ExportQuestion(bool tabPage = false);
QString ExportDoneMessage(const QString &archivePath, const QString &mail);
QString ImportDoneMessage();
QString NotInstalledMessage();
QString CannotOpenMessage(const QString &path);
QString CardNotFoundMessage(const QString &path);

void ExportShown(const TCardTransferContext &context);   // btExportTaalKaart
void Import(const TCardTransferContext &context);        // btImport (.tkz, .obz, .obf)

} // namespace cardtransfer
