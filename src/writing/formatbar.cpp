#include "writing/formatbar.h"

#include "core/toolicons.h"
#include "platform/editor.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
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
        opt.text.clear();
        QStyledItemDelegate::paint(p, opt, index);
        QFont f(name);
        f.setPointSize(10);
        p->save();
        p->setFont(f);
        p->setPen(opt.state & QStyle::State_Selected ? opt.palette.highlightedText().color()
                                                     : opt.palette.text().color());
        p->drawText(opt.rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        p->restore();
    }
};

} // namespace

TFormatBar::TFormatBar(TEditor *editor, QWidget *parent)
    : QFrame(parent)
    , m_editor(editor)
{
    build();
    connectEditor();
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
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
    cbFonts->setFocusPolicy(Qt::ClickFocus);
    l->addWidget(cbFonts);
    cbFontSize = new QComboBox(this);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    cbFontSize->setToolTip(QStringLiteral("Lettergrootte"));
    cbFontSize->setEditable(true);
    cbFontSize->addItems({"8", "10", "12", "14", "18", "24", "36", "48", "72"});
    cbFontSize->setFocusPolicy(Qt::ClickFocus);
    l->addWidget(cbFontSize);
    btBold = MakeToolButton(this, l, "btBold", "bold", QStringLiteral("Vet"), s);
    btItalic = MakeToolButton(this, l, "btItalic", "italic", QStringLiteral("Schuin"), s);
    btUnderline = MakeToolButton(this, l, "btUnderline", "underline", QStringLiteral("Onderstreept"), s);
    for (QToolButton *b : {btBold, btItalic, btUnderline})
        b->setCheckable(true);
    SpeedButton1 = MakeToolButton(this, l, "SpeedButton1", "textcolor", QStringLiteral("Letterkleur"), s);
    SpeedButton3 = MakeToolButton(this, l, "SpeedButton3", "backcolor", QStringLiteral("Achtergrondkleur letter"), s);
    sbSetUpPage = MakeToolButton(this, l, "sbSetUpPage", "pagebackground", QStringLiteral("Achtergrondplaatje"), s);
    btSettings = MakeToolButton(this, l, "btSettings", "pagesettings", QStringLiteral("Werkbalk achtergrond"), s);
    btLeftJustify = MakeToolButton(this, l, "btLeftJustify", "alignleft", QStringLiteral("Links uitlijnen"), s);
    btCenterJustify = MakeToolButton(this, l, "btCenterJustify", "aligncenter", QStringLiteral("Centreren"), s);
    btRightJustify = MakeToolButton(this, l, "btRightJustify", "alignright", QStringLiteral("Rechts uitlijnen"), s);
    SpeedButton6 = MakeToolButton(this, l, "SpeedButton6", "indent", QStringLiteral("Inspringen"), s);
    SpeedButton7 = MakeToolButton(this, l, "SpeedButton7", "outdent", QStringLiteral("Terug"), s);
    SpeedButton9 = MakeToolButton(this, l, "SpeedButton9", "list", QStringLiteral("Lijst"), s);
    sbTable = MakeToolButton(this, l, "sbTable", "table", QStringLiteral("Tabel maken"), s);
    sbTableLines = MakeToolButton(this, l, "sbTableLines", "tablelines", QStringLiteral("Werkbalk lijnen"), s);
    l->addStretch(1);
    for (QToolButton *b : {btLeftJustify, btCenterJustify, btRightJustify})
        b->setCheckable(true);
    // The page background, page settings and table tools come with the
    // formatting tool windows; until then they are shown but not active.
    for (QToolButton *b : {sbSetUpPage, btSettings, sbTable, sbTableLines})
        b->setEnabled(false);
}

void TFormatBar::connectEditor()
{
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, [this] { EditorCharacterAttrChange(); });
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] { EditorCharacterAttrChange(); });
    connect(m_editor, &QTextEdit::undoAvailable, btUndo, &QWidget::setEnabled);
    btUndo->setEnabled(false);
    connect(btCut, &QToolButton::clicked, m_editor, &QTextEdit::cut);
    connect(btCopy, &QToolButton::clicked, m_editor, &QTextEdit::copy);
    connect(btPaste, &QToolButton::clicked, m_editor, &QTextEdit::paste);
    connect(btUndo, &QToolButton::clicked, m_editor, &QTextEdit::undo);
    connect(cbFonts, &QComboBox::textActivated, this, [this](const QString &family) {
        if (m_guard)
            return;
        QTextCharFormat f;
        f.setFontFamilies({family});
        m_editor->mergeCurrentCharFormat(f);
        m_editor->setFocus();
    });
    connect(cbFontSize, &QComboBox::textActivated, this, [this](const QString &text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        if (ok && size > 0 && size <= 1638) {
            QTextCharFormat f;
            f.setFontPointSize(size);
            m_editor->mergeCurrentCharFormat(f);
        }
        m_editor->setFocus();
    });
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
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(m_editor->textColor(), this, QStringLiteral("Letterkleur"));
        if (c.isValid())
            m_editor->setTextColor(c);
        m_editor->setFocus();
    });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(Qt::yellow, this, QStringLiteral("Achtergrondkleur letter"));
        if (c.isValid())
            m_editor->setTextBackgroundColor(c);
        m_editor->setFocus();
    });
    int align = 0;
    for (QToolButton *b : {btLeftJustify, btCenterJustify, btRightJustify})
        connect(b, &QToolButton::clicked, this, [this, a = align++] { AlignClick(a); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] {
        QTextBlockFormat f = m_editor->textCursor().blockFormat();
        f.setIndent(f.indent() + 1);
        m_editor->textCursor().mergeBlockFormat(f);
    });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] {
        QTextBlockFormat f = m_editor->textCursor().blockFormat();
        f.setIndent(qMax(0, f.indent() - 1));
        m_editor->textCursor().mergeBlockFormat(f);
    });
    connect(SpeedButton9, &QToolButton::clicked, this, [this] {
        QTextCursor c = m_editor->textCursor();
        if (QTextList *list = c.currentList()) {
            list->remove(c.block());
            QTextBlockFormat f = c.blockFormat();
            f.setIndent(0);
            c.setBlockFormat(f);
        } else {
            c.createList(QTextListFormat::ListDisc);
        }
    });
}

void TFormatBar::AlignClick(int align)
{
    if (m_guard)
        return;
    const Qt::Alignment a = align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft;
    m_editor->setAlignment(a);
    btLeftJustify->setChecked(align == 0);
    btCenterJustify->setChecked(align == 1);
    btRightJustify->setChecked(align == 2);
}

void TFormatBar::EditorCharacterAttrChange()
{
    if (!m_editor || !cbFonts)
        return;
    m_guard = true;
    const QTextCharFormat f = m_editor->currentCharFormat();
    const QFont font = f.font();
    const int i = cbFonts->findText(font.family(), Qt::MatchFixedString);
    if (i >= 0)
        cbFonts->setCurrentIndex(i);
    const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : m_editor->document()->defaultFont().pointSizeF();
    cbFontSize->setEditText(QString::number(qRound(size)));
    btBold->setChecked(font.bold());
    btItalic->setChecked(font.italic());
    btUnderline->setChecked(font.underline());
    const Qt::Alignment a = m_editor->alignment();
    if (!(a & Qt::AlignJustify)) {
        btLeftJustify->setChecked(a & Qt::AlignLeft || a & Qt::AlignLeading);
        btCenterJustify->setChecked(a & Qt::AlignHCenter);
        btRightJustify->setChecked(a & Qt::AlignRight || a & Qt::AlignTrailing);
    }
    m_guard = false;
}

