#pragma once
// The pupil's text on paper: laid out on pages of the text's own paper size
// and margins (its page settings), pictures and tables included, painted on
// a printer or into a PDF file.
#include <QString>

class QPagedPaintDevice;
class QTextDocument;

// Paints every page of doc on device, which starts at the top left of the
// paper (a printer in full-page mode, or a PDF writer). With pageLook each
// page is first filled with the text's paper colour and then covered by
// its background picture ("achtergrond"), stretched over the whole paper as
// the editor shows it; a background file that is missing or cannot be read
// leaves the paper plain, as in the editor. False with a Dutch reason when
// the device cannot be painted on.
bool PaintPages(const QTextDocument *doc, QPagedPaintDevice *device, bool pageLook, QString *error = nullptr);

// Writes doc as a PDF file titled title, paper colour and background
// picture included, through a new file that replaces path only when whole.
// False with a Dutch reason.
bool ExportPdf(const QTextDocument *doc, const QString &path, const QString &title, QString *error = nullptr);
