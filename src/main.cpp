// Taveno 3: program entry. Start-up order: installation folder, random
// seed, speech engine; then the main window, the data module and the speech
// window; the message loop; shutdown with the speech engine unloaded last.
#include "platform/editor.h"
#include "platform/fontsetup.h"
#include "platform/installfolder.h"
#include "core/database.h"
#include "core/messages.h"
#include "shell/mainform.h"
#include "writing/speechengine.h"
#include "writing/spraakform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QRandomGenerator>
#include <QScreen>
#include <QTranslator>

#include <memory>

int main(int argc, char *argv[])
{
    SetUpFonts();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kwintor"));
    QApplication::setApplicationName(QStringLiteral("Taveno 3"));

    // Qt's own dialogs in Dutch.
    QTranslator qtDutch;
    if (qtDutch.load(QLocale(QLocale::Dutch, QLocale::Netherlands), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtDutch);
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));

    // Installation folder, random seed
    ResetInstallFolder();
    InstallFolder();
    std::srand(QRandomGenerator::system()->generate());
    SpeechEngineStartup();

    // No display name after the window titles.
    QApplication::setApplicationDisplayName(QString());

    // Windows and data module
    const QStringList args = QApplication::arguments();
    auto mainForm = std::make_unique<TMainFormVuk>(args.size() > 1 ? args.at(1) : QString());
    auto dm = std::make_unique<Tdm>();
    auto spraakForm = std::make_unique<TSpraakForm>(mainForm->Speech, mainForm->Editor);
    mainForm->SpraakForm = spraakForm.get();
    // Without a window manager "maximised" means nothing: fill the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        mainForm->setGeometry(screen->availableGeometry());
    mainForm->showMaximized();
    if (!dm->GpError().isEmpty()) {
        const QString message = dm->GpError();
        QMetaObject::invokeMethod(mainForm.get(), [message] { ShowWarning(message); }, Qt::QueuedConnection);
    }
    const int rc = app.exec();

    mainForm->SpraakForm = nullptr;
    spraakForm.reset();
    mainForm.reset();
    dm.reset();
    db::Disconnect();
    // The speech engine goes last, after every window is gone.
    SpeechEngineShutdown();
    return rc;
}
