// Builds the manual and the desktop icons:
//   taveno_makemanual screenshots <installation folder> <picture folder>
//       draws the main window (pupil and teacher), the speech settings, the
//       options and the about box into PNG files, on the installation given
//   taveno_makemanual pdf <html folder> <pages.txt> <out.pdf>
//       puts the HTML pages, in the order of pages.txt, into one PDF
//   taveno_makemanual icons <folder>
//       draws the program icon as PNG in the usual sizes
#include "core/messages.h"
#include "core/session.h"
#include "platform/editor.h"
#include "platform/fontsetup.h"
#include "platform/installfolder.h"
#include "shell/aboutform.h"
#include "shell/dialoghosts.h"
#include "shell/loginform.h"
#include "shell/mainform.h"
#include "shell/optionsform.h"
#include "writing/speechsettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

// Screenshots run unattended: every question gets "no", messages go to stderr.
class TQuietMessages : public TMessageService
{
public:
    void Error(const QString &t) override { note(t); }
    void Warning(const QString &t) override { note(t); }
    void Information(const QString &, const QString &t) override { note(t); }
    bool Confirm(const QString &t) override { note(t); return false; }
    void Inform(const QString &t) override { note(t); }
    TAskAnswer AskYesNo(const QString &, const QString &t) override { note(t); return TAskAnswer::Cancel; }
    QString AskPupil(const QString &, const QString &t, const QString &) override { note(t); return QStringLiteral("-"); }
    void SayPupil(const QString &, const QString &t) override { note(t); }
    static void note(const QString &t) { std::fprintf(stderr, "melding: %s\n", qPrintable(t)); }
};

void settle(int ms = 50)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget *w, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!w->grab().save(path)) {
        std::fprintf(stderr, "kan %s niet schrijven\n", qPrintable(path));
        return false;
    }
    return true;
}

int screenshots(const QString &installation, const QString &out)
{
    qputenv("TAVENO_INSTALLATIEMAP", QFile::encodeName(installation));
    ResetInstallFolder();
    QDir().mkpath(out);
    TQuietMessages quiet;
    TMessageService::Install(&quiet);
    bool ok = true;
    {
        // The login window is pictured, not waited on: the work goes on
        // without a pupil, as after the teacher account.
        class PictureLogin : public TMainFormHost
        {
        public:
            PictureLogin(const QString &out, bool &ok)
                : m_out(out)
                , m_ok(ok)
            {
            }
            bool Login(TMainFormVuk &form) override
            {
                TLogInForm login(form.UserSetup.get(), form.Dialogs->GroupPicker(), &form);
                login.show();
                settle();
                m_ok = save(&login, m_out, QStringLiteral("inloggen")) && m_ok;
                login.hide();
                return true;
            }
            QString AskPassword(const QString &, const QString &) override { return QString(); }

        private:
            QString m_out;
            bool &m_ok;
        } host(out, ok);
        TMainFormVuk form(host);
        form.resize(1100, 760);
        bool loggedIn = false;
        QObject::connect(&form, &TMainFormVuk::loginFinished, [&] { loggedIn = true; });
        form.show();
        for (int i = 0; i < 100 && !loggedIn; ++i)
            settle(30);
        form.Editor->setPlainText(QStringLiteral("Mijn kat heet Mimi. Ze slaapt graag in de zon."));
        settle(200);
        ok = save(&form, out, QStringLiteral("hoofdvenster")) && ok;
        form.SetTeacherMode(true);
        settle(200);
        ok = save(&form, out, QStringLiteral("leerkrachtmodus")) && ok;
        form.SetTeacherMode(false);

        TSetSpeechForm speech(form.Dialogs->Help(), &form);
        speech.show();
        settle();
        ok = save(&speech, out, QStringLiteral("spraakinstellingen")) && ok;
        speech.reject();

        TOptions options;
        TOptionsForm optionsForm(&options, form.Dialogs->Help(), &form);
        optionsForm.show();
        settle();
        ok = save(&optionsForm, out, QStringLiteral("opties")) && ok;
        optionsForm.reject();

        TAboutVukForm about(form.Dialogs->Help(), &form);
        // The picture shows where the package puts the program, not the
        // build folder this tool happens to run from.
        about.lbProgram->setText(QStringLiteral("/usr/lib/taveno3/taveno3"));
        about.lbProgram->setToolTip(about.lbProgram->text());
        about.show();
        settle();
        ok = save(&about, out, QStringLiteral("info")) && ok;
        about.reject();
        form.hide();
    }
    TMessageService::Install(nullptr);
    return ok ? 0 : 1;
}

// The body of an HTML page, links and navigation left out for paper.
QString bodyOf(const QString &html)
{
    QString b = html;
    const int open = b.indexOf(QStringLiteral("<body>"));
    const int close = b.lastIndexOf(QStringLiteral("</body>"));
    if (open >= 0 && close > open)
        b = b.mid(open + 6, close - open - 6);
    b.remove(QRegularExpression(QStringLiteral("<nav>.*?</nav>"), QRegularExpression::DotMatchesEverythingOption));
    return b;
}

int pdf(const QString &htmlFolder, const QString &pageList, const QString &outFile)
{
    QFile list(pageList);
    if (!list.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kan %s niet lezen\n", qPrintable(pageList));
        return 1;
    }
    QString html = QStringLiteral("<html><body>");
    bool first = true;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (name.isEmpty())
            continue;
        QFile page(QDir(htmlFolder).filePath(name));
        if (!page.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kan %s niet lezen\n", qPrintable(page.fileName()));
            return 1;
        }
        html += QStringLiteral("<div style=\"page-break-before:%1\">").arg(first ? "auto" : "always")
            + bodyOf(QString::fromUtf8(page.readAll())) + QStringLiteral("</div>");
        first = false;
    }
    html += QStringLiteral("</body></html>");
    // Pictures by their full path: printing lays out a copy of the document
    // that knows no base address.
    html.replace(QStringLiteral("src=\""),
                 QStringLiteral("src=\"") + QUrl::fromLocalFile(QDir(htmlFolder).absolutePath() + u'/').toString());

    QTextDocument doc;
    QFile css(QDir(htmlFolder).filePath(QStringLiteral("stijl.css")));
    if (css.open(QIODevice::ReadOnly))
        doc.setDefaultStyleSheet(QString::fromUtf8(css.readAll()));
    doc.setBaseUrl(QUrl::fromLocalFile(QDir(htmlFolder).absolutePath() + u'/'));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(10.5);
    doc.setDefaultFont(f);
    doc.setHtml(html);

    // Laid out and painted at screen resolution, so that pictures keep the
    // size they have on screen next to the text.
    QPdfWriter writer(outFile);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter);
    writer.setResolution(96);
    writer.setTitle(QStringLiteral("Handleiding Taveno 3"));
    writer.setCreator(QStringLiteral("Taveno 3"));
    doc.documentLayout()->setPaintDevice(&writer);
    const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
    const QSizeF pageSize(page.width(), page.height() - 24);   // room for the page number
    doc.setPageSize(pageSize);
    QPainter p(&writer);
    QFont numberFont = f;
    numberFont.setPointSizeF(8);
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        p.save();
        p.translate(0, -i * pageSize.height());
        doc.drawContents(&p, QRectF(0, i * pageSize.height(), pageSize.width(), pageSize.height()));
        p.restore();
        p.setFont(numberFont);
        p.drawText(QRectF(0, pageSize.height(), pageSize.width(), 24), Qt::AlignRight | Qt::AlignBottom,
                   QString::number(i + 1));
    }
    p.end();
    if (!QFileInfo(outFile).isFile() || QFileInfo(outFile).size() == 0) {
        std::fprintf(stderr, "kan %s niet schrijven\n", qPrintable(outFile));
        return 1;
    }
    return 0;
}

// The program icon: a blue tile, a white sheet with lines of text, a yellow
// language card with a speech wave. The SVG in dist/ draws the same shapes.
void paintIcon(QPainter &p, int size)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x6f, 0xd8));
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(48, 36, 132, 164), 12, 12);
    p.setBrush(QColor(0x9a, 0xb4, 0xe0));
    for (int i = 0; i < 5; ++i)
        p.drawRoundedRect(QRectF(66, 62 + 24 * i, i == 4 ? 60 : 96, 10), 5, 5);
    p.setBrush(QColor(0xff, 0xc8, 0x2e));
    p.drawRoundedRect(QRectF(120, 132, 104, 80), 14, 14);
    p.setBrush(QColor(0x1e, 0x90, 0x3c));
    p.drawEllipse(QRectF(138, 154, 36, 36));
    QPen wave(QColor(0x1e, 0x90, 0x3c), 8, Qt::SolidLine, Qt::RoundCap);
    p.setPen(wave);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(170, 152, 30, 40), -60 * 16, 120 * 16);
    p.drawArc(QRectF(170, 140, 46, 64), -60 * 16, 120 * 16);
}

int icons(const QString &folder)
{
    QDir().mkpath(folder);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        paintIcon(p, size);
        p.end();
        if (!img.save(QDir(folder).filePath(QStringLiteral("taveno3-%1.png").arg(size))))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 2 && qstrcmp(argv[1], "screenshots") == 0 && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (argc >= 2 && qstrcmp(argv[1], "screenshots") != 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    SetUpFonts();
    QApplication app(argc, argv);
    const QStringList a = QApplication::arguments();
    if (a.size() == 4 && a[1] == QLatin1String("screenshots"))
        return screenshots(a[2], a[3]);
    if (a.size() == 5 && a[1] == QLatin1String("pdf"))
        return pdf(a[2], a[3], a[4]);
    if (a.size() == 3 && a[1] == QLatin1String("icons"))
        return icons(a[2]);
    std::fprintf(stderr, "gebruik: taveno_makemanual screenshots <installatiemap> <uitmap> | "
                         "pdf <htmlmap> <pages.txt> <uit.pdf> | icons <map>\n");
    return 2;
}
