#pragma once
// Pictures the RTF layer keeps as resources of a document.
class QTextDocument;

// Lets go of the data of every picture added with AddRtfPicture, before the
// document gets new content (QTextDocument::clear keeps added resources).
void ReleaseRtfPictures(QTextDocument *doc);
