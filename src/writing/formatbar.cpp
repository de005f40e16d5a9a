/*
 * Builds the tool bar and keeps it and the editor in step both ways: a click changes the
 * formatting at the selection or insertion point, and the editor's signals bring the buttons back
 * in line through EditorCharacterAttrChange. The widgets must exist before the signals are
 * connected, and the font list is filled after that, just before the first refresh. Questions to
 * the user go through the host, and a cancelled answer leaves the text alone. m_guard is set
 * during a refresh, so handlers that test it don't write the shown values back into the text.
 * Handlers that open a dialog end by giving the editor the focus again.
 */
#include "writing/formatbar.h"

#include "core/messages.h"
#include "core/toolicons.h"
#include "platform/editor.h"
#include "platform/editorwords.h"
#include "platform/installfolder.h"
#include "platform/pictureloader.h"
#include "writing/pagesetupform.h"
#include "writing/tableedit.h"
#include "writing/tablelinesform.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTextTable>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextList>
#include <QToolButton>

namespace {

// Draws each entry of the font box in its own font at size 10, 4 pixels from the left.
class FontItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString name = index.data().toString();
        // The base class paints the background and the selection; with the text emptied it doesn't
        // also write the name in the box's ordinary font.
        opt.text.clear();
        QStyledItemDelegate::paint(p, opt, index);
        QFont f(name);
        f.setPointSize(10);
        // The view uses the same painter for the other entries, so font and pen are put back
        // afterwards.
        p->save();
        p->setFont(f);
        p->setPen(opt.state & QStyle::State_Selected ? opt.palette.highlightedText().color()
                                                     : opt.palette.text().color());
        p->drawText(opt.rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        p->restore();
    }
};

// The numbered list button's picture, drawn like the bullet list's: three
// numbers, each with its line.
QIcon numberingIcon(int size)
{
    QIcon icon;
    // One picture at the asked size and one at double size, 24 and 48 pixels for a 24 pixel
    // button, so that dense screens have a sharp one to use.
    for (int scale : {1, 2}) {
        const qreal s = size * scale;
        QPixmap pm(size * scale, size * scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink(0x30, 0x30, 0x30);
        QFont f(QStringLiteral("DejaVu Sans"));
        // For 24 pixels this gives 8.64, rounded to 9; the lower bound of 7 keeps the digits
        // legible in small icons.
        f.setPixelSize(qMax(7, qRound(s * 0.36)));
        f.setBold(true);
        p.setFont(f);
        for (int i = 0; i < 3; ++i) {
            // The middle of each row, at 0.22, 0.51 and 0.80 of the height. The digit's box and
            // the line are both placed around it, so they stay level with each other.
            const qreal y = s * (0.22 + 0.29 * i);
            p.setPen(ink);
            p.drawText(QRectF(0, y - s * 0.17, s * 0.34, s * 0.34), Qt::AlignCenter, QString::number(i + 1));
            p.setPen(QPen(ink, s * 0.07));
            p.drawLine(QPointF(s * 0.42, y), QPointF(s * 0.94, y));
        }
        // Painting has to end before the pixmap is handed to the icon, while pm is still in use by
        // p otherwise.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// Splits list styles into two kinds: these three are bullets, and whatever else a list has, such
// as decimals, letters or roman numerals, counts as numbered. toggleList and
// EditorCharacterAttrChange both depend on this split.
bool isBulletStyle(int style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

} // namespace

QString TFormatBarDialogs::AskFile(QWidget *parent, const QString &caption, const QString &folder,
                                  const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QColor TFormatBarDialogs::AskColour(QWidget *parent, const QColor &current, const QString &caption)
{
    return QColorDialog::getColor(current, parent, caption);
}

bool TFormatBarDialogs::AskTable(QWidget *parent, int *columns, int *rows)
{
    TInsertTableForm form(parent);
    // The results are written only after the form is accepted, so the caller's own values survive
    // a cancel.
    if (form.exec() != QDialog::Accepted)
        return false;
    *columns = form.ColumnCount();
    *rows = form.RowCount();
    return true;
}

TFormatBar::TFormatBar(TEditor *editor, TFormatBarHost &host, QWidget *parent)
    : QFrame(parent)
    , m_editor(editor)
    , m_host(host)
{
    // Starting folders for the two file dialogs, in use until a chosen file or a caller replaces
    // them through SetPictureFolder or SetBackgroundFolder.
    m_pictureFolder = InstallPath(QString());
    m_backgroundFolder = InstallPath(QStringLiteral("\\achtergrond"));
    build();
    connectEditor();
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    // Filling an empty box selects its first entry, but textActivated reacts only to the user's
    // choice, so the editor's font isn't touched. The refresh that follows shows the real font.
    cbFonts->addItems(families);
    EditorCharacterAttrChange();
}

void TFormatBar::build()
{
    setObjectName(QStringLiteral("pnEditButtons"));
    setFrameShape(QFrame::StyledPanel);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(2);
    const int s = 24;
    btCut = MakeToolButton(this, l, "btCut", "cut", QStringLiteral("Knippen"), s);
    btCopy = MakeToolButton(this, l, "btCopy", "copy", QStringLiteral("Kopiëren"), s);
    btPaste = MakeToolButton(this, l, "btPaste", "paste", QStringLiteral("Plakken"), s);
    btUndo = MakeToolButton(this, l, "btUndo", "undo", QStringLiteral("Oeps"), s);
    btInsertImage = MakeToolButton(this, l, "btInsertImage", "insertimage", QStringLiteral("Invoegen plaatje"), s);
    cbFonts = new QComboBox(this);
    cbFonts->setObjectName(QStringLiteral("cbFonts"));
    cbFonts->setToolTip(QStringLiteral("Lettertype"));
    cbFonts->setItemDelegate(new FontItemDelegate(cbFonts));
    cbFonts->setMinimumWidth(170);
    // Only a click gives the box the focus, so the Tab key doesn't wander into it.
    cbFonts->setFocusPolicy(Qt::ClickFocus);
    l->addWidget(cbFonts);
    cbFontSize = new QComboBox(this);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    cbFontSize->setToolTip(QStringLiteral("Lettergrootte"));
    // Sizes that aren't in the list can be typed; FontSizeChange checks them.
    cbFontSize->setEditable(true);
    cbFontSize->addItems({"8", "10", "12", "14", "18", "24", "36", "48", "72"});
    cbFontSize->setFocusPolicy(Qt::ClickFocus);
    l->addWidget(cbFontSize);
    btBold = MakeToolButton(this, l, "btBold", "bold", QStringLiteral("Vet"), s);
    btItalic = MakeToolButton(this, l, "btItalic", "italic", QStringLiteral("Schuin"), s);
    btUnderline = MakeToolButton(this, l, "btUnderline", "underline", QStringLiteral("Onderstreept"), s);
    // A checkable button sends its new state along with clicked, and the handlers of these three
    // take that as down.
    for (QToolButton *b : {btBold, btItalic, btUnderline})
        b->setCheckable(true);
    btTextColour = MakeToolButton(this, l, "SpeedButton1", "textcolor", QStringLiteral("Letterkleur"), s);
    btCharBackColour = MakeToolButton(this, l, "SpeedButton3", "backcolor", QStringLiteral("Achtergrondkleur letter"), s);
    sbSetUpPage = MakeToolButton(this, l, "sbSetUpPage", "pagebackground", QStringLiteral("Achtergrondplaatje"), s);
    btSettings = MakeToolButton(this, l, "btSettings", "pagesettings", QStringLiteral("Werkbalk achtergrond"), s);
    btLeftJustify = MakeToolButton(this, l, "btLeftJustify", "alignleft", QStringLiteral("Links uitlijnen"), s);
    btCenterJustify = MakeToolButton(this, l, "btCenterJustify", "aligncenter", QStringLiteral("Centreren"), s);
    btRightJustify = MakeToolButton(this, l, "btRightJustify", "alignright", QStringLiteral("Rechts uitlijnen"), s);
    btIndent = MakeToolButton(this, l, "SpeedButton6", "indent", QStringLiteral("Inspringen"), s);
    btOutdent = MakeToolButton(this, l, "SpeedButton7", "outdent", QStringLiteral("Terug"), s);
    btBullets = MakeToolButton(this, l, "SpeedButton9", "list", QStringLiteral("Lijst"), s);
    sbNumbering = MakeToolButton(this, l, "sbNumbering", "numbering", QStringLiteral("Genummerde lijst"), s);
    // The drawn picture replaces the icon the button got when it was made.
    sbNumbering->setIcon(numberingIcon(s));
    sbTable = MakeToolButton(this, l, "sbTable", "table", QStringLiteral("Tabel maken"), s);
    sbTableLines = MakeToolButton(this, l, "sbTableLines", "tablelines", QStringLiteral("Werkbalk lijnen"), s);
    l->addStretch(1);
    // Here the checked state is only for show: AlignClick and toggleList don't read it but set it
    // again from what they did, because a click has already toggled it.
    for (QToolButton *b : {btLeftJustify, btCenterJustify, btRightJustify, btBullets, sbNumbering})
        b->setCheckable(true);
    // shown once their windows are there
    btSettings->setEnabled(false);
    sbTableLines->setEnabled(false);
}

void TFormatBar::SetToolWindows(TSetUpPageForm *pageSetup, TTableLinesForm *tableLines)
{
    // Both are kept as QPointers, so ShowToolWindow finds null, not a dangling pointer, when a
    // window has been deleted. Either argument may be null, and then its button is disabled.
    m_pageSetup = pageSetup;
    m_tableLines = tableLines;
    btSettings->setEnabled(pageSetup != nullptr);
    sbTableLines->setEnabled(tableLines != nullptr);
}

void TFormatBar::SetPictureFolder(const QString &folder)
{
    // A longer path is ignored and the previous folder stays. A picture from such a folder can
    // still be inserted; only the dialog's next starting place is unaffected by it.
    if (folder.size() <= 255)
        m_pictureFolder = folder;
}

void TFormatBar::SetBackgroundFolder(const QString &folder)
{
    // The same limit as for the picture folder: 255 characters are accepted, 256 leave the old
    // folder in place.
    if (folder.size() <= 255)
        m_backgroundFolder = folder;
}

void TFormatBar::connectEditor()
{
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, [this] { EditorCharacterAttrChange(); });
    // Moving between two paragraphs with equal character formats sends no format change, yet
    // alignment and list may differ, so cursor moves refresh the bar as well.
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] { EditorCharacterAttrChange(); });
    // a paragraph that leaves a list (Enter, undo) keeps the insertion point
    connect(m_editor->document(), &QTextDocument::contentsChanged, this, [this] { EditorCharacterAttrChange(); });
    connect(m_editor, &QTextEdit::undoAvailable, btUndo, &QWidget::setEnabled);
    connect(m_editor, &QTextEdit::copyAvailable, this, [this] { updateClipboardButtons(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updatePasteButton(); });
    connect(m_editor, &TEditor::BackgroundFailed, this, [](const QString &message) { ShowError(message); });
    // undoAvailable reports changes only, so the state at the start is set by hand.
    btUndo->setEnabled(m_editor->document()->isUndoAvailable());
    connect(btCut, &QToolButton::clicked, m_editor, &QTextEdit::cut);
    connect(btCopy, &QToolButton::clicked, m_editor, &QTextEdit::copy);
    // a picture alone on the clipboard comes in as a picture (the editor's
    // own paste does that)
    connect(btPaste, &QToolButton::clicked, m_editor, &QTextEdit::paste);
    connect(btUndo, &QToolButton::clicked, m_editor, &QTextEdit::undo);
    connect(btInsertImage, &QToolButton::clicked, this, &TFormatBar::btInsertImageClick);
    connect(cbFonts, &QComboBox::textActivated, this, [this](const QString &family) {
        if (m_guard)
            return;
        // Only the family is set, and merging touches nothing else, so size, weight and colour
        // stay as they are, even in a selection where they vary.
        QTextCharFormat f;
        f.setFontFamilies({family});
        m_editor->mergeCurrentCharFormat(f);
        m_editor->setFocus();
    });
    connect(cbFontSize, &QComboBox::textActivated, this, &TFormatBar::FontSizeChange);
    connect(btBold, &QToolButton::clicked, this, [this](bool down) {
        if (m_guard)
            return;
        QTextCharFormat f;
        f.setFontWeight(down ? QFont::Bold : QFont::Normal);
        m_editor->mergeCurrentCharFormat(f);
    });
    connect(btItalic, &QToolButton::clicked, this, [this](bool down) {
        if (m_guard)
            return;
        QTextCharFormat f;
        f.setFontItalic(down);
        m_editor->mergeCurrentCharFormat(f);
    });
    connect(btUnderline, &QToolButton::clicked, this, [this](bool down) {
        if (m_guard)
            return;
        QTextCharFormat f;
        f.setFontUnderline(down);
        m_editor->mergeCurrentCharFormat(f);
    });
    connect(btTextColour, &QToolButton::clicked, this, &TFormatBar::btTextColourClick);
    connect(btCharBackColour, &QToolButton::clicked, this, &TFormatBar::btCharBackColourClick);
    connect(sbSetUpPage, &QToolButton::clicked, this, &TFormatBar::btPickBackGroundImage);
    // The window is looked up at the click and not when connecting, because SetToolWindows
    // supplies it later. sbTableLines works the same way.
    connect(btSettings, &QToolButton::clicked, this, [this] { ShowToolWindow(m_pageSetup, btSettings); });
    int align = 0;
    // Each lambda keeps its own copy of the counter: 0 for left, 1 for centred and 2 for right,
    // the numbers AlignClick expects. The order of the buttons in this list therefore matters.
    for (QToolButton *b : {btLeftJustify, btCenterJustify, btRightJustify})
        connect(b, &QToolButton::clicked, this, [this, a = align++] { AlignClick(a); });
    connect(btIndent, &QToolButton::clicked, this, &TFormatBar::btIndentClick);
    connect(btOutdent, &QToolButton::clicked, this, &TFormatBar::btOutdentClick);
    connect(btBullets, &QToolButton::clicked, this, &TFormatBar::btBulletsClick);
    connect(sbNumbering, &QToolButton::clicked, this, &TFormatBar::sbNumberingClick);
    connect(sbTable, &QToolButton::clicked, this, &TFormatBar::sbTableClick);
    connect(sbTableLines, &QToolButton::clicked, this, [this] { ShowToolWindow(m_tableLines, sbTableLines); });

    // Without this policy Qt would open its standard menu and customContextMenuRequested would not
    // be sent.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu is made anew at each opening, so its entries match the selection and clipboard
        // of that moment. exec returns once the menu has closed, and only then is it given up for
        // deletion. The position arrives in the editor's coordinates, hence the mapping to the
        // screen.
        QMenu *menu = puEditorPopup();
        menu->exec(m_editor->mapToGlobal(pos));
        menu->deleteLater();
    });
    // No signal has come in yet, so the three clipboard buttons get their first state here.
    updateClipboardButtons();
    updatePasteButton();
}

void TFormatBar::updatePasteButton()
{
    // asked when the clipboard changes, never while typing: asking another
    // program's clipboard can take a while
    const QMimeData *md = QApplication::clipboard()->mimeData();
    // mimeData can be null, which counts as nothing to paste.
    btPaste->setEnabled(md && (md->hasImage() || md->hasText() || md->hasHtml()));
}

void TFormatBar::updateClipboardButtons()
{
    // m_editor is a QPointer and becomes null when the editor is destroyed, while this can still
    // be called.
    if (!m_editor)
        return;
    const bool selected = m_editor->textCursor().hasSelection();
    btCut->setEnabled(selected);
    btCopy->setEnabled(selected);
}

QMenu *TFormatBar::puEditorPopup()
{
    auto *menu = new QMenu(m_editor);
    menu->setObjectName(QStringLiteral("puEditor"));
    const bool selected = m_editor->textCursor().hasSelection();
    const QMimeData *md = QApplication::clipboard()->mimeData();
    // The same test as in updatePasteButton; keep the two alike, or the menu and the bar will
    // disagree. The fresh answer goes to the bar's button too.
    const bool canPaste = md && (md->hasImage() || md->hasText() || md->hasHtml());
    btPaste->setEnabled(canPaste);
    QAction *undo = menu->addAction(QStringLiteral("Ongedaan maken"), m_editor, &QTextEdit::undo);
    undo->setEnabled(m_editor->document()->isUndoAvailable());
    menu->addAction(QStringLiteral("Knippen"), m_editor, &QTextEdit::cut)->setEnabled(selected);
    menu->addAction(QStringLiteral("Kopieren"), m_editor, &QTextEdit::copy)->setEnabled(selected);
    menu->addAction(QStringLiteral("Plakken"), m_editor, &QTextEdit::paste)->setEnabled(canPaste);
    menu->addAction(QStringLiteral("Verwijderen"), this, [this] {
        // textCursor returns a copy, but the removal works on the shared document. It can be
        // undone and, unlike cutting, leaves the clipboard as it was.
        QTextCursor c = m_editor->textCursor();
        c.removeSelectedText();
    })->setEnabled(selected);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Alles selecteren"), m_editor, &QTextEdit::selectAll);
    return menu;
}

void TFormatBar::btInsertImageClick()
{
    // TMainFormatBarHost compares this caption to recognise a picture to insert and give a pupil
    // the picture folders' own dialog, so the text has to be the same in both places.
    const QString file = m_host.AskFile(this, QStringLiteral("Invoegen plaatje"), m_pictureFolder,
                                        QStringLiteral("Alle plaatjes (*.gif *.jpg *.jpeg *.png *.bmp *.ico *.emf *.wmf);;"
                                                       "GIF Image (*.gif);;JPEG Image File (*.jpg);;"
                                                       "JPEG Image File (*.jpeg);;PNG (*.png);;Bitmaps (*.bmp);;"
                                                       "EMF (*.emf);;Metafiles (*.wmf)"));
    if (file.isEmpty()) {
        m_editor->setFocus();
        return;
    }
    QString error;
    if (!InsertEditorPictureFile(m_editor, file, TPicturePlace::AtLeftMargin, &error))
        ShowError(error);
    // Remembered even when the insertion failed, so the next attempt opens in the folder just
    // visited.
    SetPictureFolder(QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
    m_editor->setFocus();
}

void TFormatBar::FontSizeChange(const QString &text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // Spaces around the number are allowed, so " 14 " gives 14. "12,5", "abc", an empty text and 0
    // are refused, and the text in the editor keeps its size.
    if (!ok || size < 1 || size > 1638) {
        ShowError(QStringLiteral("\"%1\" is geen geldige lettergrootte. Kies een heel getal van 1 tot en met 1638.")
                      .arg(text));
        // Puts the size in force back in the box, in place of the refused entry.
        EditorCharacterAttrChange();
    } else {
        QTextCharFormat f;
        f.setFontPointSize(size);
        m_editor->mergeCurrentCharFormat(f);
    }
    m_editor->setFocus();
}

void TFormatBar::btTextColourClick()
{
    const QColor c = m_host.AskColour(this, m_editor->textColor(), QStringLiteral("Letterkleur"));
    // A cancelled dialog returns an invalid colour, and the text then keeps the one it has.
    if (c.isValid())
        m_editor->setTextColor(c);
    m_editor->setFocus();
}

void TFormatBar::btCharBackColourClick()
{
    const QBrush bg = m_editor->currentCharFormat().background();
    // Characters without a background have an empty brush whose colour reads as black, so the
    // dialog is offered white instead.
    const QColor current = bg.style() != Qt::NoBrush ? bg.color() : QColor(Qt::white);
    const QColor c = m_host.AskColour(this, current, QStringLiteral("Achtergrondkleur letter"));
    if (c.isValid())
        m_editor->setTextBackgroundColor(c);
    m_editor->setFocus();
}

void TFormatBar::btPickBackGroundImage()
{
    const QString file = m_host.AskFile(this, QStringLiteral("Achtergrondplaatje"), m_backgroundFolder,
                                        QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    if (file.isEmpty()) {
        m_editor->setFocus();
        return;
    }
    // a picture that cannot be read is refused now, not at every paint
    const TPicture check = ReadPicture(file, QSize(32, 32), TPictureFit::Inside);
    // Only the outcome of the reading counts and the picture itself is dropped, which is why a
    // small size is asked for. On refusal both the present background and the remembered folder
    // stay.
    if (!check.ok()) {
        ShowError(check.errorText);
        m_editor->setFocus();
        return;
    }
    m_editor->SetBackgroundPicture(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    SetBackgroundFolder(QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
    m_editor->setFocus();
}

void TFormatBar::sbTableClick()
{
    // Starting values for the host. TFormatBarDialogs doesn't read them and replaces both when its
    // form is accepted.
    int columns = 2, rows = 1;
    if (m_host.AskTable(this, &columns, &rows)) {
        QTextCursor c = m_editor->textCursor();
        // InsertTable works with the copy c, so the editor's own insertion point moves along only
        // when c is set back. If it returns false, the insertion point is left alone.
        if (InsertTable(c, columns, rows, m_editor->TextWidthPixels()))
            m_editor->setTextCursor(c);
    }
    m_editor->setFocus();
}

void TFormatBar::btIndentClick()
{
    QTextCursor c = m_editor->textCursor();
    // In a list the step goes into the list's format, so all its items move together, also those
    // outside the selection. Elsewhere the selected paragraphs get the indent of the paragraph at
    // the insertion point plus one, for example 0 becomes 1.
    if (QTextList *list = c.currentList()) {
        QTextListFormat f = list->format();
        f.setIndent(f.indent() + 1);
        list->setFormat(f);
    } else {
        QTextBlockFormat f = c.blockFormat();
        f.setIndent(f.indent() + 1);
        c.mergeBlockFormat(f);
    }
    m_editor->setFocus();
}

void TFormatBar::btOutdentClick()
{
    QTextCursor c = m_editor->textCursor();
    if (QTextList *list = c.currentList()) {
        QTextListFormat f = list->format();
        // A list goes back no further than 1, the indent Qt gives a new list: 3 becomes 2, and 1
        // stays 1. A plain paragraph can go back to 0.
        f.setIndent(qMax(1, f.indent() - 1));
        list->setFormat(f);
    } else {
        QTextBlockFormat f = c.blockFormat();
        f.setIndent(qMax(0, f.indent() - 1));
        c.mergeBlockFormat(f);
    }
    m_editor->setFocus();
}

void TFormatBar::btBulletsClick()
{
    toggleList(QTextListFormat::ListDisc);
}

void TFormatBar::sbNumberingClick()
{
    toggleList(QTextListFormat::ListDecimal);
}

void TFormatBar::toggleList(int style)
{
    // The pupil's font, size and colour go on in and out of lists, also on
    // an empty paragraph, where they live only at the insertion point.
    const QTextCharFormat typing = m_editor->TypingFormat();
    QTextCursor c = m_editor->textCursor();
    // Groups the changes below, so that one undo takes back the whole switch. Each path has to
    // reach endEditBlock.
    c.beginEditBlock();
    QTextList *list = c.currentList();
    // The kinds are compared, not the exact styles. The bullet button on a list of squares finds
    // bullets on both sides and removes the list; on a numbered list the kinds differ, and the
    // next branch changes the style.
    if (list && isBulletStyle(list->format().style()) == isBulletStyle(style)) {
        // every selected paragraph leaves the list
        const QTextBlock first = m_editor->document()->findBlock(c.selectionStart());
        const QTextBlock last = m_editor->document()->findBlock(c.selectionEnd());
        // Runs up to and including the block where the selection ends. Without a selection first
        // and last are the same block, so one paragraph is handled.
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            // The selection can run past the list, so each paragraph is asked for its own list,
            // which may be another one or none.
            if (QTextList *l = b.textList())
                l->remove(b);
            // Qt hands the list's indent to a paragraph it removes, so without the 0 the text
            // would stay indented. The format is read after the removal; an earlier one would
            // still tie the paragraph to the list.
            QTextCursor bc(b);
            QTextBlockFormat f = bc.blockFormat();
            f.setIndent(0);
            bc.setBlockFormat(f);
            if (b == last)
                break;
        }
    } else if (list) {
        // a bullet list becomes numbered, or the other way round
        QTextListFormat f = list->format();
        // The format belongs to the whole list, so items outside the selection change too, while
        // the list's indent is kept.
        f.setStyle(QTextListFormat::Style(style));
        list->setFormat(f);
    } else {
        c.createList(QTextListFormat::Style(style));
    }
    // A block's length includes its end mark, so 1 means an empty paragraph. It has no characters
    // to carry the font, so the paragraph itself gets it.
    if (!c.hasSelection() && c.block().length() == 1)
        c.setBlockCharFormat(typing);
    c.endEditBlock();
    // With a selection this call would give all the selected text one format and wipe out its
    // differences, so it is made only for a bare insertion point.
    if (!m_editor->textCursor().hasSelection())
        m_editor->setCurrentCharFormat(typing);
    EditorCharacterAttrChange();
    m_editor->setFocus();
}

void TFormatBar::ShowToolWindow(QWidget *window, QToolButton *under)
{
    if (!window || !under)
        return;
    // The width is used for the position below, so the window takes its final size first.
    window->adjustSize();
    const QPoint below = mapToGlobal(QPoint(under->x(), height()));
    // The window's middle comes at the button's left edge: with that edge at 300 on the screen and
    // a window 200 wide, it starts at 200. Its top lies 23 pixels below the bar.
    window->move(below.x() - window->width() / 2, below.y() + 23);
    window->show();
    window->raise();
    // The tool window stays open while the typing goes on in the editor.
    m_editor->setFocus();
}

void TFormatBar::AlignClick(int align)
{
    if (m_guard)
        return;
    // A value other than 1 or 2 means left.
    const Qt::Alignment a = align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft;
    m_editor->setAlignment(a);
    // A click toggles a checkable button by itself, so pressing the one already down could leave
    // it up. Setting all three from align keeps exactly one down.
    btLeftJustify->setChecked(align == 0);
    btCenterJustify->setChecked(align == 1);
    btRightJustify->setChecked(align == 2);
    m_editor->setFocus();
}

void TFormatBar::EditorCharacterAttrChange()
{
    if (!m_editor || !cbFonts)
        return;
    // Must be cleared again at the end: a return added in between would leave the font, style and
    // alignment handlers ignoring the user.
    m_guard = true;
    const QTextCharFormat f = m_editor->currentCharFormat();
    const QFont font = f.font();
    // the list of fonts is long: looked through only when the font changes
    if (cbFonts->currentText().compare(font.family(), Qt::CaseInsensitive) != 0) {
        // MatchFixedString ignores case, like the comparison above. A family that isn't in the
        // list gives -1, and the box then keeps its entry.
        const int i = cbFonts->findText(font.family(), Qt::MatchFixedString);
        if (i >= 0)
            cbFonts->setCurrentIndex(i);
    }
    // A format without a size of its own reports 0, and the document's default font supplies it.
    // The box shows whole points, so 10.5 appears as 11; the text itself isn't changed by that.
    const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : m_editor->document()->defaultFont().pointSizeF();
    cbFontSize->setEditText(QString::number(qRound(size)));
    btBold->setChecked(font.bold());
    btItalic->setChecked(font.italic());
    btUnderline->setChecked(font.underline());
    const QTextList *list = m_editor->textCursor().currentList();
    // Outside a list both buttons come up; inside one exactly one of them is down.
    btBullets->setChecked(list && isBulletStyle(list->format().style()));
    sbNumbering->setChecked(list && !isBulletStyle(list->format().style()));
    updateClipboardButtons();
    const Qt::Alignment a = m_editor->alignment();
    // Justified text has no button on this bar, so the three keep the state they had.
    if (!(a & Qt::AlignJustify)) {
        btLeftJustify->setChecked(a & Qt::AlignLeft || a & Qt::AlignLeading);
        btCenterJustify->setChecked(a & Qt::AlignHCenter);
        btRightJustify->setChecked(a & Qt::AlignRight || a & Qt::AlignTrailing);
    }
    m_guard = false;
}

