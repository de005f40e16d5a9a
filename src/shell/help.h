#pragma once
// Help and the maker's addresses: the manual (HTML and PDF below the
// installation folder), opened in the desktop's viewer or, when the desktop
// has none, in a window of the program's own; and the web site and mail
// addresses the menu and the about box link to. The site comes from one
// setting, "Website" in section "internet" of \options.ini, so that a school
// can point the links at its own pages; the mail addresses are made from its
// host name.
#include "core/helphost.h"

#include <QPointer>
#include <QString>

#include <memory>

class QObject;
class QTextBrowser;
class QWidget;

inline constexpr char kDefaultMakerSite[] = "https://www.kwintor.nl";

// The maker's web site without a trailing "/", e.g. "https://www.kwintor.nl".
QString MakerSite();
// A page of the site: MakerSite() + path ("/producten/kyv").
QString MakerPage(const QString &path);
// "helpdesk@kwintor.nl" and "info@kwintor.nl" for the site's host
// (a leading "www." left out).
QString MakerMail(const QString &user);
// The helpdesk mail with its subject, as a "mailto:" address.
QString HelpdeskMailto();

// The start page with a web scheme: an address that does not begin with
// "http://" or "https://" gets "http://" in front.
QString WithWebScheme(const QString &address);

// The manual below the installation folder.
QString ManualPdfPath();
QString ManualHtmlFolder();
// The manual's HTML page for a topic ("" for the contents), native path.
QString ManualHtmlPage(const QString &topic = QString());

// How the help opens documents and links in the desktop's programs; tests
// pass one that records what would open.
class TDesktopOpener
{
public:
    virtual ~TDesktopOpener() = default;
    // A page or the PDF of the manual in the desktop's viewer; false when
    // the desktop has no program for it.
    virtual bool OpenDocument(const QString &target) = 0;
    // A web or mail address or a folder in the desktop's program; false
    // when none took it.
    virtual bool OpenLink(const QString &target) = 0;
};

// The desktop's programs (OpenDocument of platform/shellopen.h); a manual
// page opens only where the desktop names a program for its type.
class TSystemOpener : public TDesktopOpener
{
public:
    bool OpenDocument(const QString &target) override;
    bool OpenLink(const QString &target) override;
};

// The manual and the links of the program. The main window owns one and
// passes it to the windows with a help button or a link.
class THelp : public THelpHost
{
public:
    explicit THelp(TDesktopOpener &opener);
    ~THelp() override;

    // Opens the manual at a topic (the help buttons): the HTML page in the
    // desktop's browser, else in the program's own help window. A missing
    // manual is told.
    void ShowHelp(const QString &topic = QString()) override;
    // "Inhoudsopgave...": the PDF in the desktop's PDF viewer; without one
    // the HTML contents as ShowHelp does.
    void OpenManual();
    // Opens a web or mail address or a folder in the desktop's program.
    bool OpenLink(const QString &target);
    // The program's own help window, when it was needed (nullptr otherwise).
    QWidget *Window() const;

private:
    void showInOwnWindow(const QString &page, const QString &anchor);

    TDesktopOpener &m_opener;
    QPointer<QTextBrowser> m_window;
    std::unique_ptr<QObject> m_keeper;
};

// Gives a control its hint as accessible name and description, now and
// whenever the hint changes (two-state buttons say what the next click does).
void NameFromHint(QWidget *control);
