/*
 * Carries cells and dropped content into the card file. A cell travels as the plain "key=value"
 * lines of its section: Copy writes them to a file, Paste reads them into a section with a new
 * number and builds a cell from it, and CopyBeside runs the two in a row inside one undo step.
 * Paste itself neither checks for room nor opens an undo step, so its callers do both first. A
 * drop goes the other way round: the value is written to the target cell's section and the cell is
 * then reapplied from the file.
 */
#include "authoring/cardclipboard.h"

#include "authoring/cardselection.h"
#include "authoring/cardundo.h"
#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "cards/wordbankcell.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/utils.h"
#include "media/picturemodel.h"
#include "platform/cp1252.h"
#include "platform/editor.h"
#include "platform/installfolder.h"
#include "platform/storedpath.h"
#include "platform/xmeminifile.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

namespace {

// The digest serves to tell whether two picture files have the same contents, whatever their
// names. A file that cannot be opened gives an empty array.
QByteArray FileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(&f);
    return h.result();
}

// Both paths are cleaned first, so mixed slashes and ".." do not matter. The "/" added to the
// folder keeps a neighbour out: "D:/kaarten2/a.bmp" starts with "D:/kaarten" but not with
// "D:/kaarten/". The folder itself counts as inside.
bool InsideFolder(const QString &path, const QString &folder)
{
    const QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString f = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return p.compare(f, Qt::CaseInsensitive) == 0 || p.startsWith(f + QLatin1Char('/'), Qt::CaseInsensitive);
}

} // namespace

bool RoomForNewCell(const TCardPanel &panel)
{
    // A new cell takes the highest number plus one, and gaps left by deleted cells are not filled.
    // A card with just the cells 3 and 150 is therefore full, as the next number would be 151.
    const int next = panel.HighestCellNumber() + 1;
    if (next <= kMaxCellNumber)
        return true;
    ShowInformation(QStringLiteral("Taalkaart vol"),
                    QStringLiteral("Op deze taalkaart kan geen cel meer bij: een nieuwe cel zou nummer %1 krijgen, "
                                   "en een taalkaart toont alleen de cellen 1 tot en met %2.\nVerwijder eerst de "
                                   "cel met het hoogste nummer, of maak een nieuwe taalkaart.")
                        .arg(next)
                        .arg(kMaxCellNumber));
    return false;
}

TCardClipboard::TCardClipboard(TCardPanel *panel, TSession *session, TEditor *editor, TCardSelection &selection,
                               TCardUndoRecorder &undo)
    : m_panel(panel)
    , m_session(session)
    , m_editor(editor)
    , m_selection(selection)
    , m_undo(undo)
{
}

QString TCardClipboard::File()
{
    return QDir::toNativeSeparators(TempFolder() + QStringLiteral("/cel.ini"));
}

// ---------------------------------------------------------------- copy and paste

void TCardClipboard::Copy()
{
    TWordBankCell *c = m_selection.Current();
    if (!c)
        return;
    const QString path = File();
    // The old file goes first, so that after a failed write a later paste cannot bring back the
    // cell copied before.
    QFile::remove(path);
    QStringList lines;
    m_panel->CardFile().ReadSectionValues(CellSectionName(c->Tag()), lines);
    QString error;
    if (!cp1252::writeLines(path, lines, &error))
        ShowError(QStringLiteral("Ik kan de cel niet kopiëren naar %1.\n%2").arg(path, error));
}

TWordBankCell *TCardClipboard::Paste(int gridStep)
{
    const int n = m_panel->HighestCellNumber() + 1;
    const QString section = CellSectionName(n);
    TXMemIniFile &f = m_panel->CardFile();
    const QString path = File();
    if (!QFileInfo(path).isFile()) {
        Inform(path + QStringLiteral(" bestaat niet"));
    } else {
        QStringList lines;
        cp1252::readLines(path, lines);
        // Keys left under this number would otherwise mix with the pasted ones. An empty clipboard
        // file leaves the section alone.
        if (!lines.isEmpty())
            f.EraseSection(section);
        for (const QString &line : lines) {
            // The line is split at the first "=", so a value may contain more of them: "k=a=b"
            // gives key "k" and value "a=b". Lines without "=" or with nothing before it are
            // skipped.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                f.WriteString(section, line.left(eq), line.mid(eq + 1));
        }
    }
    // The old current cell has to lose its edit frame here, before SetCurrent below makes the new
    // cell current.
    if (m_session->CardEditMode())
        if (TWordBankCell *old = m_selection.Current())
            old->setHasEditFocus(false);
    m_selection.Clear();
    TWordBankCell *cell = m_panel->CreateCell(n);
    ApplyCellSection(f, cell);
    // The shift comes after the section is applied, and the bounds are stored again at once, so
    // that the file and the cell on screen agree. With a gridStep of 0 the position is not
    // shifted.
    cell->move(cell->x() + gridStep, cell->y() + gridStep);
    StoreCellBounds(f, cell);
    cell->setCursor(CellCursor(CountCellActions(f, n)));
    cell->raise();
    cell->update();
    m_selection.SetCurrent(cell);
    return cell;
}

bool TCardClipboard::CopyBeside(int direction)
{
    TWordBankCell *c = m_selection.Current();
    if (!c)
        return false;
    const int x = c->x(), y = c->y(), w = c->width(), h = c->height();
    const int areaW = m_panel->pnWordBanksBottom()->width();
    const int areaH = m_panel->pnWordBanksBottom()->height();
    constexpr int gap = 4;
    int nx = x, ny = y;
    bool refused = false;
    // The copy must stay strictly within the area. With x = 100, w = 80 and an area 260 wide, a
    // copy to the right would end at 100 + 160 + 4 = 264 and is refused; one to the left would
    // start at 100 - 80 - 4 = 16 and fits. An unknown direction returns false without a beep.
    switch (direction) {
    case 1: nx = x - w - gap; refused = nx <= 0; break;
    case 2: nx = x + w + gap; refused = x + 2 * w + gap >= areaW; break;
    case 3: ny = y + h + gap; refused = y + 2 * h + gap >= areaH; break;
    case 4: ny = y - h - gap; refused = ny <= 0; break;
    default: return false;
    }
    if (refused) {
        QApplication::beep();
        return false;
    }
    if (!RoomForNewCell(*m_panel))
        return false;
    // The refusals come before this point, so they leave neither an open undo step nor a changed
    // clipboard file.
    m_undo.Begin();
    // The copy goes through the clipboard file, so a cell the teacher copied earlier is replaced
    // there.
    Copy();
    TWordBankCell *copy = Paste(0);
    // Paste(0) has stored its own bounds for the new cell, so the final place must be stored once
    // more, still before Commit.
    copy->move(nx, ny);
    StoreCellBounds(m_panel->CardFile(), copy);
    m_undo.Commit();
    return true;
}

// ---------------------------------------------------------------- drops

bool TCardClipboard::fromEditor(QObject *source) const
{
    // The drag may start from a child widget of the editor, such as the viewport of its text area,
    // so the parents are walked too. Without an editor the answer is false.
    for (QObject *o = source; o && m_editor; o = o->parent())
        if (o == m_editor)
            return true;
    return false;
}

bool TCardClipboard::Accepts(TWordBankCell *cell, QObject *source, const QMimeData *data) const
{
    if (!cell || !data)
        return false;
    // For a drag from the editor the text alone decides; pictures or files in the same data are
    // not looked at.
    if (fromEditor(source))
        return data->hasText();
    if (data->hasFormat(QString::fromLatin1(kPictureMimeType)))
        return true;
    if (data->hasUrls())
        for (const QUrl &u : data->urls())
            if (u.isLocalFile())
                return true;
    return false;
}

void TCardClipboard::Drop(TWordBankCell *cell, QObject *source, const QMimeData *data)
{
    // The order of the tests matches Accepts: editor text, then the picture list, then local
    // files. There is no null check here, so Accepts must have agreed first.
    if (fromEditor(source)) {
        dropText(cell, data);
        return;
    }
    QString path;
    if (data->hasFormat(QString::fromLatin1(kPictureMimeType)))
        path = QString::fromUtf8(data->data(QString::fromLatin1(kPictureMimeType)));
    else
        for (const QUrl &u : data->urls())
            if (u.isLocalFile()) {
                // Of several dropped files the first local one is used.
                path = QDir::toNativeSeparators(u.toLocalFile());
                break;
            }
    if (!path.isEmpty())
        dropPicture(cell, path);
}

void TCardClipboard::dropText(TWordBankCell *cell, const QMimeData *data)
{
    // The words selected in the editor; written at once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString text = m_editor->textCursor().selectedText();
    if (text.isEmpty())
        text = data->text();
    // Qt gives the breaks in selected text as U+2029 and U+2028. They become "\n" before
    // EncodeLineBreaks, as a value in the card file has to stay on one line.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    m_undo.Begin();
    m_panel->CardFile().WriteString(CellSectionName(cell->Tag()), card::KeyText, EncodeLineBreaks(text));
    m_panel->ReapplyCell(cell);
    m_undo.Commit();
    QApplication::restoreOverrideCursor();
    m_panel->SaveCardFiles();
}

bool TCardClipboard::dropPicture(TWordBankCell *cell, const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.isFile()) {
        ShowError(QStringLiteral("Ik kan het bestand %1 niet vinden.").arg(path));
        return false;
    }
    QImageReader reader(path);
    // The contents decide, not the extension: a real picture with a wrong extension is accepted, a
    // text file named .jpg is refused.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        ShowError(QStringLiteral("Het bestand %1 is geen plaatje. Sleep een plaatje (bijvoorbeeld een .jpg- of "
                                 ".bmp-bestand) op de cel.")
                      .arg(fi.fileName()));
        return false;
    }
    // Any copying is done before the undo step opens, so a picture that cannot be brought inside
    // leaves the card file unchanged.
    const QString inside = pictureInInstallation(QDir::toNativeSeparators(fi.absoluteFilePath()));
    if (inside.isEmpty())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_undo.Begin();
    m_panel->CardFile().WriteString(CellSectionName(cell->Tag()), card::KeyPicture, MakeRelative(inside));
    m_panel->ReapplyCell(cell);
    m_undo.Commit();
    QApplication::restoreOverrideCursor();
    return true;
}

QString TCardClipboard::pictureInInstallation(const QString &path)
{
    if (InsideFolder(path, InstallFolder()))
        return path;
    // A picture from elsewhere is copied into the folder "plaatjes" beside
    // the card, so that the card keeps working when the installation moves.
    const QString cardDir = QFileInfo(m_panel->CardFileName()).absolutePath();
    // A card without a file name has no folder to copy to, and a folder outside the installation
    // would not help, so both are refused.
    if (m_panel->CardFileName().isEmpty() || !InsideFolder(cardDir, InstallFolder())) {
        ShowError(QStringLiteral("Dit plaatje staat buiten de map van Taveno. Zet het eerst in een map met "
                                 "plaatjes van Taveno en sleep het dan op de cel."));
        return QString();
    }
    const QString folder = QDir(cardDir).filePath(QStringLiteral("plaatjes"));
    if (!QDir().mkpath(folder)) {
        ShowError(QStringLiteral("Ik kan de map %1 niet maken.").arg(QDir::toNativeSeparators(folder)));
        return QString();
    }
    const QFileInfo fi(path);
    const QByteArray hash = FileHash(path);
    QString target = QDir(folder).filePath(fi.fileName());
    // Looks for a free name without overwriting another picture: when "huis.jpg" exists with other
    // contents, "huis_2.jpg" is tried, then "huis_3.jpg". Dropping the same picture again finds
    // the earlier copy by its hash and adds no second file.
    for (int n = 2; QFileInfo::exists(target); ++n) {
        if (FileHash(target) == hash)
            return QDir::toNativeSeparators(target);   // the same picture is there already
        target = QDir(folder).filePath(QStringLiteral("%1_%2.%3").arg(fi.completeBaseName()).arg(n).arg(fi.suffix()));
    }
    if (!QFile::copy(path, target)) {
        ShowError(QStringLiteral("Ik kan het plaatje niet kopiëren naar %1.").arg(QDir::toNativeSeparators(folder)));
        return QString();
    }
    return QDir::toNativeSeparators(target);
}
