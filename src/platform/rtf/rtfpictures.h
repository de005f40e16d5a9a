#pragma once
// What the RTF layer keeps with a document besides its text: pictures as
// resources, headers and footers, page flags.
class QTextDocument;
class QString;

// Lets go of the data of every picture added with AddRtfPicture, before the
// document gets new content (QTextDocument::clear keeps added resources).
void ReleaseRtfPictures(QTextDocument *doc);

// A new, empty header or footer text of the given kind, owned by doc.
QTextDocument *NewRtfHeaderFooter(QTextDocument *doc, const QString &kind);

// \titlepg (the first page has its own header and footer) and \facingp
// (left and right pages differ), as read, for writing back.
void SetRtfPageFlags(QTextDocument *doc, bool titlePage, bool facingPages);
bool RtfTitlePage(const QTextDocument *doc);
bool RtfFacingPages(const QTextDocument *doc);
