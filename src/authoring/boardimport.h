#pragma once
// Boards of the Open Board Format, the exchange format of communication
// boards: one board as JSON (.obf), or a zip package (.obz) of
// manifest.json, boards, pictures and sounds. Each board becomes a language
// card whose cells stand where the board's grid puts its buttons (label as
// text, picture, background and border colours, the board a button opens,
// its vocalization and its sound); a package of several boards also becomes
// a tab page with the root board first.
//
// Pictures come from data URIs or from files in the package; SVG pictures are
// drawn into PNG files. Nothing is fetched from the network: a picture or
// sound that exists only as an internet address is left out and noted.
#include "authoring/cardarchive.h"

#include <QColor>
#include <QJsonObject>
#include <QString>

namespace boardimport {

struct TBoardImportResult
{
    int cards = 0;
    bool tabPage = false;
    int pictures = 0;
    int sounds = 0;
    // The staged name of the tab page, or of the card when there is one board.
    QString mainFile;
};

// A colour as boards give it: "rgb(r, g, b)", "rgba(r, g, b, a)", "#rrggbb"
// or a colour name. Invalid when it cannot be read.
QColor ParseBoardColour(const QString &text);

// Reads the .obf or .obz file at path and stages its cards, tab page and
// media for the card library folder targetFolder (their stored paths point
// there). Left-out pictures, sounds, buttons and links go to stage.skipped.
// False with a Dutch reason for a file that cannot be read as boards; a
// cancel through progress sets cancelled.
bool ImportBoards(const QString &path, const QString &targetFolder, cardarchive::TImportStage &stage,
                  const cardarchive::TProgressFn &progress, TBoardImportResult *result, QString *error,
                  bool *cancelled = nullptr);

} // namespace boardimport
