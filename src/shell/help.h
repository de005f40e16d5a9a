#pragma once
// Help and the maker's addresses: the manual (HTML and PDF below the
// installation folder), opened in the desktop's viewer or, when the desktop
// has none, in a window of the program's own; and the web site and mail
// addresses the menu and the about box link to. The site comes from one
// setting, "Website" in section "internet" of \options.ini, so that a school
// can point the links at its own pages; the mail addresses are made from its
// host name.
#include <QString>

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

// Opens the manual at a topic (the help buttons): the HTML page in the
// desktop's browser, else in the program's own help window. A missing
// manual is told.
void OpenHelp(const QString &topic = QString());
// "Inhoudsopgave...": the PDF in the desktop's PDF viewer; without one the
// HTML contents as OpenHelp does.
void OpenManual();

// How the help opens documents; tests replace it to see what would open
// (returns whether the desktop took it).
using TDocumentOpener = bool (*)(const QString &target);
void SetDocumentOpener(TDocumentOpener opener);
// Opens a web or mail address or a folder in the desktop's program
// (OpenDocument); tests replace it with SetLinkOpener.
bool OpenLink(const QString &target);
void SetLinkOpener(TDocumentOpener opener);
// The program's own help window, when it was needed (nullptr otherwise).
QWidget *HelpWindow();

// Gives a control its hint as accessible name and description, now and
// whenever the hint changes (two-state buttons say what the next click does).
void NameFromHint(QWidget *control);
