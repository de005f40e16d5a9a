/*
 * Builds the dialog that edits one cell of a card and carries the cell's settings from the card
 * file to the fields and back. SetWordBankFile and then SetCellNo load a cell: ReadCellSettings
 * keeps what it read in m_read and fills the fields. A change in a field runs UpdateExample, which
 * collects the fields through Values and redraws the example cell. OK writes the same Values to
 * the file; Cancel writes nothing. Values starts from m_read, so a setting that no field can show
 * goes back as it was read.
 */
#include "authoring/edcellform.h"

#include "authoring/dialogparts.h"
#include "authoring/pickkaartform.h"
#include "media/pickmapform.h"
#include "cards/carddocument.h"
#include "cards/picturecache.h"
#include "cards/wordbankcell.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/utils.h"
#include "platform/installfolder.h"
#include "platform/storedpath.h"
#include "platform/xmeminifile.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Static, so the pages are remembered from one dialog to the next while the program runs. OkPage
// is the tab at the last OK, ClosePage the tab at the last close of either kind; showEvent uses
// both.
int TEdCellForm::OkPage = 0;
int TEdCellForm::ClosePage = 0;

namespace {

const QColor Background(223, 239, 255);
const QColor TabColour(111, 183, 255);
const QColor SquareGreen(0, 160, 0);
const QColor SquareYellow(255, 255, 0);

// The entries in the order of the list. The text of an entry is the value in the file, not its
// index: "6" stands at index 5 and "5" at index 6, so reading and writing go by the text.
const QStringList LineStyles = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("5")};

// A check box made here needs no connection of its own: Connect finds the check boxes of the
// dialog by their type.
QCheckBox *check(const char *name, const QString &caption, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Takes out every double quote, also inside the text, so a path pasted with quotes around it can
// be used as a file name.
QString removeQuotes(QString s)
{
    s.remove(u'"');
    return s;
}

// The full path a stored path names, as the fields show it.
QString shownPath(const QString &stored)
{
    // Nothing stored gives an empty field; MakeAbsolute is asked only when something is left after
    // the quotes are gone.
    const QString s = removeQuotes(stored);
    return s.isEmpty() ? QString() : QDir::toNativeSeparators(MakeAbsolute(s));
}

// One line style entry: "5" as "[doorzichtig]"; the others on white, two
// pixels in from the edges, "6" as a grey line with a black one below, the
// rest as a line across the middle in that pen style.
void drawLineStyle(QPainter &p, const QRect &rect, const QString &entry, const QPalette &pal)
{
    if (entry == QLatin1String("5")) {
        p.setPen(pal.text().color());
        p.drawText(rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("[doorzichtig]"));
        return;
    }
    const QRect r = rect.adjusted(2, 2, -2, -2);
    p.fillRect(r, Qt::white);
    const int y = r.center().y();
    if (entry == QLatin1String("6")) {
        p.setPen(Qt::gray);
        p.drawLine(r.left() + 2, y, r.right() - 2, y);
        p.setPen(Qt::black);
        p.drawLine(r.left() + 2, y + 1, r.right() - 2, y + 1);
        return;
    }
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    const int i = entry.toInt();
    // An entry that is no number reads as 0 and gives a solid line. The bound keeps the index
    // inside the five styles: a 9 would be drawn like 4, as dash-dot-dot.
    p.setPen(QPen(Qt::black, 1, styles[qBound(0, i, 4)]));
    p.drawLine(r.left() + 2, y, r.right() - 2, y);
}

// Draws the rows of the opened list. The highlight is filled first, but drawLineStyle paints white
// over all but a two pixel edge, so a selected line shows as a frame around it. Only "5", which is
// text, keeps the highlight over the whole row.
class TLineStyleDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        drawLineStyle(*p, option.rect, index.data().toString(), option.palette);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Raises the usual size to at least 80 by 20 and never lowers it: 50 by 24 becomes 80 by
        // 24.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(80, 20));
    }
};

// The delegate serves only the opened list, so the closed box draws its own field, with the same
// drawLineStyle.
class TLineStyleBox : public QComboBox
{
public:
    explicit TLineStyleBox(QWidget *parent)
        : QComboBox(parent)
    {
        setItemDelegate(new TLineStyleDelegate(this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // The field must show the line itself and not the entry's number, so the style gets no
        // text to draw.
        opt.currentText.clear();
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        // Without a current entry the field stays blank; that happens when the file holds a line
        // style the list does not have.
        if (currentIndex() >= 0)
            drawLineStyle(p, field, currentText(), palette());
    }
};

// One square of a position grid. It only paints itself: the grid catches the clicks with its event
// filter, and SetValue there sets marked and asks for the repaint.
class TSquare : public QWidget
{
public:
    TSquare(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(11, 11);
        setCursor(Qt::PointingHandCursor);
    }
    bool marked = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), marked ? SquareYellow : SquareGreen);
        p.setPen(QColor(60, 60, 60));
        // A one pixel outline falls one pixel past the right and bottom of the rectangle it is
        // given, so the rectangle is made smaller to keep those two sides inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The label must fill its own background; without that the colour paintSwatch puts in the palette
// would not be seen.
QLabel *swatch(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(40, 20);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    return l;
}

void paintSwatch(QLabel *l, const QColor &c)
{
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, c);
    l->setPalette(pal);
}

} // namespace

// ---------------------------------------------------------------- file field

TFileField::TFileField(QWidget *parent)
    : QWidget(parent)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    m_button->setToolTip(QStringLiteral("Bladeren"));
    l->addWidget(m_edit, 1);
    l->addWidget(m_button);
    // Focus given to the field as a whole lands in the edit, so a label or form row can have the
    // field itself as its buddy.
    setFocusProxy(m_edit);
    // textChanged comes for SetText as well as for typing, so a path put in by a browse dialog
    // refreshes the example too.
    connect(m_edit, &QLineEdit::textChanged, this, &TFileField::changed);
    connect(m_button, &QToolButton::clicked, this, &TFileField::browseClicked);
}

QString TFileField::Text() const
{
    return m_edit->text();
}

void TFileField::SetText(const QString &text)
{
    m_edit->setText(text);
}

// ---------------------------------------------------------------- position grid

TPositionGrid::TPositionGrid(int firstName, QWidget *parent)
    : QWidget(parent)
{
    auto *g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(3);
    // The squares run row by row from the top left: k = 5 lands in row 1, column 2 (counted from
    // 0) and stands for value 6. The object names go on from firstName, so the grids made with 1
    // and 10 get button1 to button9 and button10 to button18.
    for (int k = 0; k < 9; ++k) {
        auto *s = new TSquare(this);
        s->setObjectName(QStringLiteral("button%1").arg(firstName + k));
        s->installEventFilter(this);
        g->addWidget(s, k / 3, k % 3);
        m_squares << s;
    }
    // Three squares of 11 and two gaps of 3 make 39 pixels each way; the fixed size leaves the
    // layout no room to spread the squares.
    setFixedSize(3 * 11 + 2 * 3, 3 * 11 + 2 * 3);
}

// Numbers run from 1 to 9, as the values do; any other number gives a null pointer.
QWidget *TPositionGrid::Square(int number) const
{
    return number >= 1 && number <= 9 ? m_squares[number - 1] : nullptr;
}

// A value outside 1 to 9 becomes 0 and marks no square, which Values takes as "leave the stored
// position alone". No signal goes out from here; changed comes only from a click.
void TPositionGrid::SetValue(int value)
{
    m_value = value >= 1 && value <= 9 ? value : 0;
    for (int k = 0; k < 9; ++k) {
        // TSquare has no Q_OBJECT, so qobject_cast cannot be used. The plain cast holds because
        // the constructor puts nothing but TSquare widgets in m_squares.
        auto *s = static_cast<TSquare *>(m_squares[k]);
        s->marked = (k + 1 == m_value);
        s->update();
    }
}

// Handles the clicks on the squares. A click counts at the release of the left button with the
// pointer still on the square, so pressing and dragging off cancels it. Releases of other buttons
// are swallowed without effect; other events go on as usual.
bool TPositionGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *w = qobject_cast<QWidget *>(watched);
        auto *me = static_cast<QMouseEvent *>(event);
        const int k = int(m_squares.indexOf(w));
        if (k >= 0 && me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) {
            // The value is set before the signal goes out, because the listener, UpdateExample,
            // reads it back through Values.
            SetValue(k + 1);
            Q_EMIT changed(k + 1);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- dialog

TEdCellForm::TEdCellForm(TSession *session, TEdCellFormHost &host, const TCardDocument *document, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_session(session)
    , m_document(document)
{
    setObjectName(QStringLiteral("EdCellForm"));
    setWindowTitle(QStringLiteral("Eigenschappen van de cel"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Background);
    setPalette(pal);
    setAutoFillBackground(true);
    // Connect uses the widgets BuildPages makes, so it comes second. This order also keeps the
    // signals sent while the lists are being filled from reaching UpdateExample before the other
    // fields exist.
    BuildPages();
    Connect();
    resize(600, 500);
}

TEdCellForm::~TEdCellForm() = default;

void TEdCellForm::BuildPages()
{
    auto *outer = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    // Tabs drawn as the program's own: light blue, white captions.
    PageControl->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: rgb(111,183,255); color: white; min-width: 51px; height: 25px;"
        " padding-left: 14px; padding-right: 0px; margin-right: 2px; text-align: left; }"
        " QTabBar::tab:selected { background: rgb(60,140,230); }"
        " QTabWidget::pane { background: rgb(223,239,255); }"));
    outer->addWidget(PageControl, 1);

    // The order of these calls is the order of the tabs. OkPage, ClosePage and pgTekst are
    // compared with or used as tab indexes, so a page put in between shifts what they point to.
    BuildTextPage();
    BuildPicturePage();
    BuildLookPage();
    BuildClickPage();
    BuildExtraPage();
    BuildMorePage();

    const THelpOkCancel row = AddHelpOkCancelRow(outer, this);
    btHelp = row.help;
    btOk = row.ok;
    btCancel = row.cancel;
}

// Adds a tab and returns the layout of its page; the Build methods get the page itself from the
// layout's parentWidget. The page is made without a parent because the tab widget takes it over in
// addTab.
QVBoxLayout *TEdCellForm::AddPage(const QString &title)
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Background);
    w->setPalette(pal);
    PageControl->addTab(w, title);
    return new QVBoxLayout(w);
}

void TEdCellForm::BuildTextPage()
{
    QVBoxLayout *v = AddPage(QStringLiteral("Tekst"));
    QWidget *w = v->parentWidget();
    edText = new QPlainTextEdit(w);
    edText->setObjectName(QStringLiteral("edText"));
    edAlternativeText = new QPlainTextEdit(w);
    edAlternativeText->setObjectName(QStringLiteral("edAlternativeText"));
    edHint = new QLineEdit(w);
    edHint->setObjectName(QStringLiteral("edHint"));
    auto *l1 = new QLabel(QStringLiteral("Celtekst:"), w);
    l1->setBuddy(edText);
    v->addWidget(l1);
    // Both text boxes get stretch 1 and so share the spare height evenly, while the hint stays one
    // line high.
    v->addWidget(edText, 1);
    v->addWidget(GreyNote(QStringLiteral("Deze tekst wordt in de cel getoond"), w));
    auto *l2 = new QLabel(QStringLiteral("&Alternatieve celtekst:"), w);
    l2->setBuddy(edAlternativeText);
    v->addWidget(l2);
    v->addWidget(edAlternativeText, 1);
    v->addWidget(GreyNote(
        QStringLiteral("Als ingevuld dan wordt deze tekst ingevoegd in plaats van de celtekst. Als de cel de rol "
                       "heeft van het \"geheime woord\" (zie: Meer), dan vult u hier het geheime woord in."),
        w));
    auto *l3 = new QLabel(QStringLiteral("Hint:"), w);
    l3->setBuddy(edHint);
    v->addWidget(l3);
    v->addWidget(edHint);
    v->addWidget(GreyNote(QStringLiteral("Deze tekst wordt getoond als de gebruiker de muis over de cel beweegt"), w));
}

void TEdCellForm::BuildPicturePage()
{
    QVBoxLayout *v = AddPage(QStringLiteral("Plaatje"));
    QWidget *w = v->parentWidget();
    feImage = new TFileField(w);
    feImage->setObjectName(QStringLiteral("feImage"));
    auto *l = new QLabel(QStringLiteral("&Bestandsnaam:"), w);
    l->setBuddy(feImage->Edit());
    v->addWidget(l);
    v->addWidget(feImage);
    v->addWidget(GreyNote(
        QStringLiteral("U kunt ook een plaatje naar de cel slepen vanuit één van de plaatjesmappen."), w));
    cbStretchImage = check("cbStretchImage", QStringLiteral("&Het plaatje aanpassen aan de celgrootte"), w);
    cbStretchCell = check("cbStretchCell", QStringLiteral("&De cel aanpassen aan de grootte van het plaatje"), w);
    v->addWidget(cbStretchImage);
    v->addWidget(cbStretchCell);
    v->addStretch(1);
}

void TEdCellForm::BuildLookPage()
{
    QVBoxLayout *v = AddPage(QStringLiteral("Beeld"));
    QWidget *w = v->parentWidget();
    auto *gBeeld = new QGroupBox(QStringLiteral("Beeld"), w);
    auto *bl = new QHBoxLayout(gBeeld);
    // The example lies in a holder of fixed size without a layout. The holder keeps its place in
    // the group box, and the cell's geometry is set by hand, so the dialog can grow without
    // stretching the example.
    auto *holder = new QWidget(gBeeld);
    holder->setFixedSize(ExampleWidth, ExampleHeight);
    CellExample = new TWordBankCell(holder);
    CellExample->setObjectName(QStringLiteral("CellExample"));
    CellExample->setIgnoreXYWH(true);
    CellExample->setGeometry(0, 0, ExampleWidth, ExampleHeight);
    CellExample->setCursor(Qt::ArrowCursor);
    bl->addWidget(holder);
    auto *fontBox = new QVBoxLayout;
    fontBox->addWidget(new QLabel(QStringLiteral("Lettertype:"), gBeeld));
    sbFontCell = new QToolButton(gBeeld);
    sbFontCell->setObjectName(QStringLiteral("sbFontCell"));
    sbFontCell->setText(QStringLiteral("Aa"));
    sbFontCell->setToolTip(QStringLiteral("Kies het lettertype van de cel"));
    sbFontColour = new QToolButton(gBeeld);
    sbFontColour->setObjectName(QStringLiteral("sbFontColour"));
    sbFontColour->setText(QStringLiteral("Letterkleur"));
    sbFontColour->setToolTip(QStringLiteral("Kies de kleur van de letters in de cel"));
    fontBox->addWidget(sbFontCell);
    fontBox->addWidget(sbFontColour);
    fontBox->addStretch(1);
    bl->addLayout(fontBox);
    bl->addStretch(1);
    v->addWidget(gBeeld);

    auto *row = new QHBoxLayout;
    auto *gKleur = new QGroupBox(QStringLiteral("Kleur en lijnstijl"), w);
    auto *kl = new QGridLayout(gKleur);
    pnBackColorCel = swatch("pnBackColorCel", gKleur);
    btBackColor = new QPushButton(QStringLiteral("..."), gKleur);
    btBackColor->setObjectName(QStringLiteral("btBackColor"));
    btBackColor->setFixedWidth(30);
    cbAchtergrondCelDoorzichtig = check("cbAchtergrondCelDoorzichtig", QStringLiteral("Doorzichtig"), gKleur);
    pnLineColor = swatch("pnLineColor", gKleur);
    btLineColor = new QPushButton(QStringLiteral("..."), gKleur);
    btLineColor->setObjectName(QStringLiteral("btLineColor"));
    btLineColor->setFixedWidth(30);
    cbPickLineStyle = new TLineStyleBox(gKleur);
    cbPickLineStyle->setObjectName(QStringLiteral("cbPickLineStyle"));
    cbPickLineStyle->addItems(LineStyles);
    cbPickLineStyle->setMinimumWidth(110);
    edLineWidth = new QSpinBox(gKleur);
    edLineWidth->setObjectName(QStringLiteral("edLineWidth"));
    edLineWidth->setRange(0, 99);
    kl->addWidget(new QLabel(QStringLiteral("Celkleur:"), gKleur), 0, 0);
    kl->addWidget(pnBackColorCel, 0, 1);
    kl->addWidget(btBackColor, 0, 2);
    kl->addWidget(cbAchtergrondCelDoorzichtig, 0, 3);
    kl->addWidget(new QLabel(QStringLiteral("Lijnkleur:"), gKleur), 1, 0);
    kl->addWidget(pnLineColor, 1, 1);
    kl->addWidget(btLineColor, 1, 2);
    kl->addWidget(new QLabel(QStringLiteral("Lijnstijl:"), gKleur), 2, 0);
    kl->addWidget(cbPickLineStyle, 2, 1, 1, 3);
    kl->addWidget(new QLabel(QStringLiteral("Lijndikte"), gKleur), 3, 0);
    kl->addWidget(edLineWidth, 3, 1, 1, 2);
    row->addWidget(gKleur, 1);

    auto *gPos = new QGroupBox(QStringLiteral("Positie"), w);
    auto *pl = new QGridLayout(gPos);
    pnPositionText = new TPositionGrid(1, gPos);
    pnPositionText->setObjectName(QStringLiteral("pnPositionText"));
    pnPositionImage = new TPositionGrid(10, gPos);
    pnPositionImage->setObjectName(QStringLiteral("pnPositionImage"));
    pl->addWidget(new QLabel(QStringLiteral("Tekst:"), gPos), 0, 0);
    pl->addWidget(new QLabel(QStringLiteral("Plaatje:"), gPos), 0, 1);
    pl->addWidget(pnPositionText, 1, 0);
    pl->addWidget(pnPositionImage, 1, 1);
    pl->setRowStretch(2, 1);
    row->addWidget(gPos);
    v->addLayout(row);
    v->addStretch(1);
}

void TEdCellForm::BuildClickPage()
{
    QVBoxLayout *v = AddPage(QStringLiteral("Muisklik"));
    QWidget *w = v->parentWidget();
    auto *gTekst = new QGroupBox(QStringLiteral("Tekst"), w);
    auto *tl = new QVBoxLayout(gTekst);
    cbInsertTextAtCursor = check("cbInsertTextAtCursor", QStringLiteral("Celtekst invoegen in het document"), gTekst);
    cbSpeakText = check("cbSpeakText", QStringLiteral("Celtekst uitspreken"), gTekst);
    cbExtraSpatieWord = check("cbExtraSpatieWord",
                              QStringLiteral("Na het invoegen van de celtekst in het document een extra spatie invoegen"), gTekst);
    cbNieuweRegelTekst = check("cbNieuweRegelTekst",
                               QStringLiteral("Nieuwe regel na het invoegen van de celtekst in de tekst"), gTekst);
    cbUnderLineText = check("cbUnderLineText", QStringLiteral("Onderstreept"), gTekst);
    cbBoldText = check("cbBoldText", QStringLiteral("Vet"), gTekst);
    cbItalicText = check("cbItalicText", QStringLiteral("Cursief"), gTekst);
    tl->addWidget(cbInsertTextAtCursor);
    tl->addWidget(cbSpeakText);
    tl->addWidget(cbExtraSpatieWord);
    tl->addWidget(cbNieuweRegelTekst);
    tl->addWidget(new QLabel(QStringLiteral("Tekenstijl van de in te voegen tekst:"), gTekst));
    auto *styles = new QHBoxLayout;
    styles->addWidget(cbUnderLineText);
    styles->addWidget(cbBoldText);
    styles->addWidget(cbItalicText);
    styles->addStretch(1);
    tl->addLayout(styles);
    v->addWidget(gTekst);

    auto *gPlaatje = new QGroupBox(QStringLiteral("Plaatje"), w);
    auto *il = new QVBoxLayout(gPlaatje);
    cbInsertImageFormCell = check("cbInsertImageFormCell", QStringLiteral("Plaatje invoegen"), gPlaatje);
    cbExtraSpatieImage = check("cbExtraSpatieImage", QStringLiteral("Extra spatie na het invoegen van het plaatje"), gPlaatje);
    cbNieuweRegelPlaatje = check("cbNieuweRegelPlaatje", QStringLiteral("Nieuwe regel na het invoegen van het plaatje"), gPlaatje);
    il->addWidget(cbInsertImageFormCell);
    il->addWidget(cbExtraSpatieImage);
    il->addWidget(cbNieuweRegelPlaatje);
    v->addWidget(gPlaatje);

    auto *gOverig = new QGroupBox(QStringLiteral("Overig"), w);
    auto *ol = new QFormLayout(gOverig);
    feSound = new TFileField(gOverig);
    feSound->setObjectName(QStringLiteral("feSound"));
    edHyperlink = new QLineEdit(gOverig);
    edHyperlink->setObjectName(QStringLiteral("edHyperlink"));
    feVideo = new TFileField(gOverig);
    feVideo->setObjectName(QStringLiteral("feVideo"));
    // addRow makes the field the buddy of its label. For a TFileField the focus proxy then passes
    // the shortcut key on to the edit inside.
    ol->addRow(QStringLiteral("&Geluid afspelen:"), feSound);
    ol->addRow(QStringLiteral("&Internetpagina weergeven:"), edHyperlink);
    ol->addRow(QStringLiteral("&Video weergeven:"), feVideo);
    v->addWidget(gOverig);
    v->addStretch(1);
}

void TEdCellForm::BuildExtraPage()
{
    QVBoxLayout *v = AddPage(QStringLiteral("Extra"));
    QWidget *w = v->parentWidget();
    auto *gOpen = new QGroupBox(QStringLiteral("Na een linker muisklik de volgende actie ondernemen"), w);
    auto *ol = new QFormLayout(gOpen);
    feOpenSjabloon = new TFileField(gOpen);
    feOpenSjabloon->setObjectName(QStringLiteral("feOpenSjabloon"));
    cbExampleForm = check("cbExampleForm", QStringLiteral("In voorbeeldvenster"), gOpen);
    cbNewText = check("cbNewText", QStringLiteral("&Nieuwe tekst"), gOpen);
    // Hidden, but filled and read back like the other boxes, so a cell that has this setting keeps
    // it when the dialog is closed with OK.
    cbNewText->setVisible(false);
    feOpenTaalkaart = new TFileField(gOpen);
    feOpenTaalkaart->setObjectName(QStringLiteral("feOpenTaalkaart"));
    deOpenImagesDir = new TFileField(gOpen);
    deOpenImagesDir->setObjectName(QStringLiteral("deOpenImagesDir"));
    ol->addRow(QStringLiteral("Openen &tekst:"), feOpenSjabloon);
    ol->addRow(QString(), GreyNote(QStringLiteral("Deze tekst wordt als sjabloon bij deze taalkaart geopend"), gOpen));
    ol->addRow(QString(), cbExampleForm);
    ol->addRow(QStringLiteral("Openen taal&kaart:"), feOpenTaalkaart);
    ol->addRow(QString(), GreyNote(QStringLiteral("Hiermee koppelt u taalkaarten aan elkaar"), gOpen));
    ol->addRow(QStringLiteral("Openen &plaatjesmap:"), deOpenImagesDir);
    v->addWidget(gOpen);

    auto *gLeft = new QGroupBox(QStringLiteral("Na een linker muisklik onderneemt de gebruiker de volgende actie"), w);
    auto *ll = new QFormLayout(gLeft);
    ll->addRow(GreyNote(QStringLiteral("Deze actie wordt uitgevoerd naast de overige reacties"), gLeft));
    cbLeftClick = new QComboBox(gLeft);
    cbLeftClick->setObjectName(QStringLiteral("cbLeftClick"));
    // The index of an entry is the number stored for the left click, from 0 for no reaction to 5
    // for the previous card. Another order would give existing cards another meaning; a new entry
    // belongs at the end.
    cbLeftClick->addItems({QStringLiteral("Geen reactie"), QStringLiteral("Tekst openen"),
                           QStringLiteral("Taalkaart openen"), QStringLiteral("Plaatjesmap openen"),
                           QStringLiteral("Nieuwe tekst"), QStringLiteral("Vorige taalkaart")});
    ll->addRow(QStringLiteral("Actie door &gebruiker:"), cbLeftClick);
    v->addWidget(gLeft);

    auto *gRight = new QGroupBox(QStringLiteral("Na een rechter muisklik de volgende actie ondernemen"), w);
    auto *rl = new QFormLayout(gRight);
    cbRightClick = new QComboBox(gRight);
    cbRightClick->setObjectName(QStringLiteral("cbRightClick"));
    // Here too the index is the stored number, 0 to 2.
    cbRightClick->addItems({QStringLiteral("Geen reactie"), QStringLiteral("Tekst uitspreken"),
                            QStringLiteral("Geluidsbestand afspelen")});
    rl->addRow(QStringLiteral("Actie:"), cbRightClick);
    v->addWidget(gRight);

    auto *gSpraak = new QGroupBox(QStringLiteral("Spraak"), w);
    auto *sl = new QVBoxLayout(gSpraak);
    cbSpeakAsWords = check("cbSpeakAsWords", QStringLiteral("Tekst uitspreken als losse woorden"), gSpraak);
    sl->addWidget(cbSpeakAsWords);
    v->addWidget(gSpraak);
    v->addStretch(1);
}

void TEdCellForm::BuildMorePage()
{
    QVBoxLayout *v = AddPage(QStringLiteral("Meer"));
    QWidget *w = v->parentWidget();
    auto *gRole = new QGroupBox(QStringLiteral("Rol van de cel"), w);
    auto *rl = new QFormLayout(gRole);
    cbRole = new QComboBox(gRole);
    cbRole->setObjectName(QStringLiteral("cbRole"));
    // The index is the stored role: 0 normal, 1 the secret word, 2 the word count.
    cbRole->addItems({QStringLiteral("Normaal"), QStringLiteral("Het geheime woord"), QStringLiteral("Aantal woorden")});
    rl->addRow(QStringLiteral("Rol:"), cbRole);
    rl->addRow(GreyNote(QStringLiteral("Het geheime woord: de cel laat het woord zien dat u bij \"Alternatieve "
                                       "celtekst\" (Tekst) invult, zodra de leerling het schrijft. Aantal woorden: "
                                       "de cel telt de woorden van de tekst."),
                        gRole));
    v->addWidget(gRole);
    v->addStretch(1);
}

// Leads the fields to UpdateExample and the buttons to their handlers. The font and the colours
// are not among the fields here, because SetExampleFont, SetFontColour, SetBackColour and
// SetLineColour call UpdateExample themselves.
void TEdCellForm::Connect()
{
    auto update = [this] { UpdateExample(); };
    for (QPlainTextEdit *e : {edText, edAlternativeText})
        connect(e, &QPlainTextEdit::textChanged, this, update);
    for (QLineEdit *e : {edHint, edHyperlink})
        connect(e, &QLineEdit::textChanged, this, update);
    for (TFileField *f : {feImage, feSound, feVideo, feOpenSjabloon, feOpenTaalkaart, deOpenImagesDir})
        connect(f, &TFileField::changed, this, update);
    for (QCheckBox *c : findChildren<QCheckBox *>())
        connect(c, &QCheckBox::toggled, this, update);
    for (QComboBox *c : {cbPickLineStyle, cbLeftClick, cbRightClick, cbRole})
        connect(c, &QComboBox::currentIndexChanged, this, update);
    connect(edLineWidth, &QSpinBox::valueChanged, this, update);
    connect(pnPositionText, &TPositionGrid::changed, this, update);
    connect(pnPositionImage, &TPositionGrid::changed, this, update);
    connect(PageControl, &QTabWidget::currentChanged, this, update);

    connect(feImage, &TFileField::browseClicked, this, &TEdCellForm::BrowsePicture);
    connect(feSound, &TFileField::browseClicked, this, &TEdCellForm::BrowseSound);
    connect(feVideo, &TFileField::browseClicked, this, &TEdCellForm::BrowseVideo);
    connect(feOpenSjabloon, &TFileField::browseClicked, this, &TEdCellForm::BrowseTemplate);
    connect(feOpenTaalkaart, &TFileField::browseClicked, this, &TEdCellForm::BrowseCard);
    connect(deOpenImagesDir, &TFileField::browseClicked, this, &TEdCellForm::BrowsePictureFolder);
    connect(sbFontCell, &QToolButton::clicked, this, &TEdCellForm::ChooseFont);
    connect(sbFontColour, &QToolButton::clicked, this, [this] {
        // Starts from the colour in force now, either chosen in this dialog or read from the file.
        // A cancel gives an invalid colour and changes nothing.
        const QColor c = QColorDialog::getColor(Values().fontColour, this, QStringLiteral("Letterkleur"));
        if (c.isValid())
            SetFontColour(c);
    });
    connect(btBackColor, &QPushButton::clicked, this, [this] { ChooseColour(true); });
    connect(btLineColor, &QPushButton::clicked, this, [this] { ChooseColour(false); });
    connect(btOk, &QPushButton::clicked, this, &TEdCellForm::OkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] { m_host.ShowHelp(HelpTopic); });
}

// Keeps the pointer and shows the card's title in the window; the file must stay alive as long as
// the dialog reads or writes through it. The fields are filled only by SetCellNo, so this call has
// to come first. A null file leaves the window title as it is.
void TEdCellForm::SetWordBankFile(TXMemIniFile *file)
{
    m_file = file;
    if (m_file)
        setWindowTitle(m_file->ReadString(card::General, card::KeyTitle, QString()));
}

void TEdCellForm::SetCellNo(int number)
{
    m_cellNo = number;
    CellExample->setTag(number);
    ReadCellSettings();
    // Forces a redraw: the new cell may have the same values as the one drawn last, and
    // UpdateExample would then leave the example as it is although the cell number has changed.
    m_exampleValid = false;
    UpdateExample();
}

// Fills the fields from the file, or with the defaults of TCellValues when there is no file.
// m_reading holds UpdateExample back meanwhile: the fields send their change signals one by one,
// and Values would mix settings of the new cell with those of the cell before.
void TEdCellForm::ReadCellSettings()
{
    m_reading = true;
    m_read = m_file ? ReadCellValues(*m_file, m_cellNo) : TCellValues();
    // Font and letter colour have no field to compare with, so these flags tell whether one was
    // chosen. While they are off, Values keeps the font and the letter colour from m_read.
    m_fontChosen = false;
    m_fontColourChosen = false;
    const TCellValues &v = m_read;
    edText->setPlainText(v.text);
    edAlternativeText->setPlainText(v.altText);
    edHint->setText(v.hint);
    // The texts put in the path fields are kept, so that StoredPath can tell a field nobody
    // touched from an edited one.
    m_shownPicture = shownPath(v.picture);
    m_shownSound = shownPath(v.sound);
    m_shownVideo = shownPath(v.video);
    m_shownTemplate = shownPath(v.openTemplate);
    m_shownCard = shownPath(v.openCard);
    m_shownFolder = shownPath(v.openPictureFolder);
    feImage->SetText(m_shownPicture);
    feSound->SetText(m_shownSound);
    feVideo->SetText(m_shownVideo);
    feOpenSjabloon->SetText(m_shownTemplate);
    feOpenTaalkaart->SetText(m_shownCard);
    deOpenImagesDir->SetText(m_shownFolder);
    cbStretchImage->setChecked(v.stretchPicture);
    cbStretchCell->setChecked(v.stretchCell);
    // This setter and SetLineColour end in UpdateExample, which returns at once while m_reading is
    // on.
    SetBackColour(v.cellColour);
    cbAchtergrondCelDoorzichtig->setChecked(v.transparent);
    SetLineColour(v.lineColour);
    // A stored line style that is no entry selects nothing.
    const QString style = m_file ? m_file->ReadString(CellSectionName(m_cellNo), card::KeyLineStyle, QStringLiteral("0")).trimmed()
                                 : QStringLiteral("0");
    // The lookup goes by text: "6" gives index 5, and a "7" gives -1, which selects nothing. In
    // that case Values keeps the line style as it was read.
    cbPickLineStyle->setCurrentIndex(int(LineStyles.indexOf(style)));
    edLineWidth->setValue(qMax(0, v.lineWidth));
    pnPositionText->SetValue(v.textAlign);
    pnPositionImage->SetValue(v.imageAlign);
    cbInsertTextAtCursor->setChecked(v.insertAtCursor);
    cbSpeakText->setChecked(v.speakText);
    cbExtraSpatieWord->setChecked(v.spaceAfterWord);
    cbNieuweRegelTekst->setChecked(v.newLineAfterWord);
    cbUnderLineText->setChecked(v.insertUnderline);
    cbBoldText->setChecked(v.insertBold);
    cbItalicText->setChecked(v.insertItalic);
    // Absent reads as on, as a click reads it.
    cbInsertImageFormCell->setChecked(v.insertPicture.value_or(true));
    cbExtraSpatieImage->setChecked(v.spaceAfterPicture);
    cbNieuweRegelPlaatje->setChecked(v.newLineAfterPicture);
    edHyperlink->setText(v.hyperlink);
    cbExampleForm->setChecked(v.templateInExample);
    cbNewText->setChecked(v.newText);
    // A number the list does not have, such as 6 here, selects nothing. Values then leaves the
    // stored number alone instead of replacing it with a choice nobody made. The right click and
    // the role below work the same way.
    cbLeftClick->setCurrentIndex(v.leftButton >= 0 && v.leftButton < cbLeftClick->count() ? v.leftButton : -1);
    cbRightClick->setCurrentIndex(v.rightButton >= 0 && v.rightButton < cbRightClick->count() ? v.rightButton : -1);
    cbSpeakAsWords->setChecked(v.speakWordByWord);
    cbRole->setCurrentIndex(v.role >= 0 && v.role < cbRole->count() ? v.role : -1);
    m_reading = false;
}

// Gives the path to write for one field. A field that still shows its first text returns the
// stored path exactly as it was read, with its quotes and its own form; otherwise OK would rewrite
// paths nobody changed. An edited text loses its quotes and outer spaces and goes through
// MakeRelative; an emptied field gives an empty path.
QString TEdCellForm::StoredPath(const TFileField *field, const QString &readStored) const
{
    QString shown;
    // The last branch stands for the picture folder. A new file field needs a branch of its own
    // here, or its text would be compared with that of the folder.
    if (field == feImage)
        shown = m_shownPicture;
    else if (field == feSound)
        shown = m_shownSound;
    else if (field == feVideo)
        shown = m_shownVideo;
    else if (field == feOpenSjabloon)
        shown = m_shownTemplate;
    else if (field == feOpenTaalkaart)
        shown = m_shownCard;
    else
        shown = m_shownFolder;
    const QString text = field->Text();
    if (text == shown)
        return readStored;
    // Quotes removed; below the installation folder the path is stored
    // relative to it.
    const QString clean = removeQuotes(text).trimmed();
    return clean.isEmpty() ? QString() : MakeRelative(clean);
}

// The cell as the fields have it now. It starts as a copy of m_read and is overwritten field by
// field, so a setting without a field and a list without a selection keep the stored value. Both
// the example and WriteCellSettings take their values from here, so a new field must be added here
// as well as in ReadCellSettings.
TCellValues TEdCellForm::Values() const
{
    TCellValues v = m_read;
    v.text = edText->toPlainText();
    v.altText = edAlternativeText->toPlainText();
    v.hint = edHint->text();
    v.picture = StoredPath(feImage, m_read.picture);
    v.sound = StoredPath(feSound, m_read.sound);
    v.video = StoredPath(feVideo, m_read.video);
    v.openTemplate = StoredPath(feOpenSjabloon, m_read.openTemplate);
    v.openCard = StoredPath(feOpenTaalkaart, m_read.openCard);
    v.openPictureFolder = StoredPath(deOpenImagesDir, m_read.openPictureFolder);
    v.stretchPicture = cbStretchImage->isChecked();
    v.stretchCell = cbStretchCell->isChecked();
    v.cellColour = m_backColour;
    v.transparent = cbAchtergrondCelDoorzichtig->isChecked();
    v.lineColour = m_lineColour;
    // The number comes from the text of the entry and not from its index: the entry at index 5
    // gives 6.
    if (cbPickLineStyle->currentIndex() >= 0)
        v.lineStyle = cbPickLineStyle->currentText().toInt();
    v.lineWidth = edLineWidth->value();
    // 0 means that no square is marked, because the value read was outside 1 to 9 and no square
    // has been clicked since; the value read then stays.
    if (pnPositionText->Value() > 0)
        v.textAlign = pnPositionText->Value();
    if (pnPositionImage->Value() > 0)
        v.imageAlign = pnPositionImage->Value();
    v.insertAtCursor = cbInsertTextAtCursor->isChecked();
    v.speakText = cbSpeakText->isChecked();
    v.spaceAfterWord = cbExtraSpatieWord->isChecked();
    v.newLineAfterWord = cbNieuweRegelTekst->isChecked();
    v.insertUnderline = cbUnderLineText->isChecked();
    v.insertBold = cbBoldText->isChecked();
    v.insertItalic = cbItalicText->isChecked();
    // An absent key stays absent while the box stays as it was read (on).
    if (cbInsertImageFormCell->isChecked() != m_read.insertPicture.value_or(true))
        v.insertPicture = cbInsertImageFormCell->isChecked();
    v.spaceAfterPicture = cbExtraSpatieImage->isChecked();
    v.newLineAfterPicture = cbNieuweRegelPlaatje->isChecked();
    v.hyperlink = edHyperlink->text();
    v.templateInExample = cbExampleForm->isChecked();
    v.newText = cbNewText->isChecked();
    if (cbLeftClick->currentIndex() >= 0)
        v.leftButton = cbLeftClick->currentIndex();
    if (cbRightClick->currentIndex() >= 0)
        v.rightButton = cbRightClick->currentIndex();
    v.speakWordByWord = cbSpeakAsWords->isChecked();
    if (cbRole->currentIndex() >= 0)
        v.role = cbRole->currentIndex();
    // The parts of the font go over together, since they come from one choice in the font dialog.
    if (m_fontChosen) {
        v.fontName = m_fontName;
        v.fontSize = m_fontSize;
        v.fontPitch = m_fontPitch;
        v.fontBold = m_fontBold;
        v.fontItalic = m_fontItalic;
        v.fontUnderline = m_fontUnderline;
        v.fontStrikeOut = m_fontStrikeOut;
    }
    if (m_fontColourChosen)
        v.fontColour = m_fontColour;
    return v;
}

// Writes the fields to the cell's section of the card file. Without a file, or with a cell number
// below 1, there is nothing to write to and the call does nothing.
void TEdCellForm::WriteCellSettings()
{
    if (!m_file || m_cellNo <= 0)
        return;
    WriteCellValues(*m_file, m_cellNo, Values(), TCellWrite::Changed);
}

// Brings the example and the greyed boxes in line with the fields. The example is loaded again
// only when the values differ from those drawn last, so a signal without a real change, such as
// another tab, costs no redraw. The enabling at the end is done on each call outside reading.
void TEdCellForm::UpdateExample()
{
    if (m_reading)
        return;
    const TCellValues v = Values();
    if (!m_exampleValid || !(v == m_shown)) {
        CellExample->LoadValues(v);
        // A large picture stretched into the small example is drawn from a
        // reduced copy: a new frame or stretching then scales that copy, not
        // the whole photograph (the cell on the card is not affected).
        if (v.stretchPicture && !CellExample->ImageFileName().isEmpty()) {
            // Taken after LoadValues, which has just given the example its picture, so this is the
            // size of the picture now in the cell.
            const QSize own = CellExample->PictureSize();
            const QSize reduced(2 * ExampleWidth, 2 * ExampleHeight);
            // Only a picture larger in both directions is replaced. If the example were 100 by 60,
            // the limit would be 200 by 120: a picture of 3000 by 2000 would be reduced, one of
            // 3000 by 100 left as it is.
            if (own.width() > reduced.width() && own.height() > reduced.height()) {
                // The copy is kept with the file name it was made for, so trying out colours or
                // line widths uses it again; only another picture asks for a new one.
                if (m_reducedFor != CellExample->ImageFileName()) {
                    m_reducedFor = CellExample->ImageFileName();
                    m_reduced = PictureCache::Drawn(m_reducedFor, reduced, false);
                }
                // When no reduced copy could be had, the cell keeps the picture LoadValues gave
                // it.
                if (!m_reduced.isNull())
                    CellExample->setPicture(m_reduced);
            }
        }
        CellExample->update();
        m_shown = v;
        m_exampleValid = true;
    }
    // Boxes whose main choice is off are greyed, not cleared. Their ticks stay and Values still
    // reads them, so turning the main choice on again brings the earlier settings back.
    const bool insert = cbInsertTextAtCursor->isChecked();
    for (QCheckBox *c : {cbExtraSpatieWord, cbNieuweRegelTekst, cbUnderLineText, cbBoldText, cbItalicText})
        c->setEnabled(insert);
    const bool picture = cbInsertImageFormCell->isChecked();
    cbExtraSpatieImage->setEnabled(picture);
    cbNieuweRegelPlaatje->setEnabled(picture);
    cbSpeakAsWords->setEnabled(cbSpeakText->isChecked());
    // Only the button is greyed: m_backColour keeps its colour while the cell is transparent and
    // counts again when the tick goes.
    btBackColor->setEnabled(!cbAchtergrondCelDoorzichtig->isChecked());
}

// Takes over a font from the font dialog, split into the parts that are stored. Afterwards it
// compares the result with the font that was read, so choosing the same font again counts as no
// choice.
void TEdCellForm::SetExampleFont(const QFont &font)
{
    // Must be on before Values is called below, because Values uses the new font only with this
    // flag set. The comparison then decides whether it stays on.
    m_fontChosen = true;
    m_fontName = font.family();
    // Stored as the character height in pixels (a negative height).
    int px = font.pixelSize();
    // A font set in points has no pixel size, so the points are converted at 96 pixels to the
    // inch: 12 points give 12 * 96 / 72 = 16, stored as -16, and 10 points give 13.33, stored as
    // -13. The result is at least one pixel.
    if (px <= 0)
        px = qMax(1, int(std::lround(font.pointSizeF() * 96.0 / 72.0)));
    m_fontSize = -px;
    m_fontPitch = font.fixedPitch() ? 2 : 0;
    m_fontBold = font.bold();
    m_fontItalic = font.italic();
    m_fontUnderline = font.underline();
    m_fontStrikeOut = font.strikeOut();
    // As read when nothing changed: the keys stay as they were.
    const TCellValues v = Values();
    if (v.fontName == m_read.fontName && v.font() == m_read.font() && v.fontPitch == m_read.fontPitch)
        m_fontChosen = false;
    UpdateExample();
}

void TEdCellForm::SetFontColour(const QColor &colour)
{
    // Going back to the colour that was read clears the flag, so Values takes the letter colour
    // from m_read again.
    m_fontColourChosen = colour != m_read.fontColour;
    m_fontColour = colour;
    UpdateExample();
}

// Also called by ReadCellSettings, so after a cell is read m_backColour holds its colour and
// Values can take it without a flag. SetLineColour does the same for the line.
void TEdCellForm::SetBackColour(const QColor &colour)
{
    m_backColour = colour;
    paintSwatch(pnBackColorCel, colour);
    UpdateExample();
}

void TEdCellForm::SetLineColour(const QColor &colour)
{
    m_lineColour = colour;
    paintSwatch(pnLineColor, colour);
    UpdateExample();
}

void TEdCellForm::ChooseFont()
{
    bool ok = false;
    // On a cancel getFont still returns a font, so ok has to be tested and not the font.
    const QFont f = QFontDialog::getFont(&ok, CellExample->font(), this, QStringLiteral("Lettertype"));
    if (ok)
        SetExampleFont(f);
    CellExample->repaint();
}

void TEdCellForm::ChooseColour(bool back)
{
    const QColor start = back ? m_backColour : m_lineColour;
    const QColor c = QColorDialog::getColor(start, this, back ? QStringLiteral("Celkleur") : QStringLiteral("Lijnkleur"));
    // A cancel gives an invalid colour; the colour in use then stays.
    if (c.isValid()) {
        if (back)
            SetBackColour(c);
        else
            SetLineColour(c);
    }
    UpdateExample();
}

// Opens in the program's picture folder, whatever the field holds. A cancel returns an empty name
// and leaves the field alone. SetText sends the change signal that refreshes the example; the full
// path is put in here and is made relative only when Values asks for it.
void TEdCellForm::BrowsePicture()
{
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Kies een plaatje"), InstallPath(QStringLiteral("\\plaatjes")),
                                                   QStringLiteral("Plaatjes (*.jpg *.jpeg *.bmp)"));
    if (!f.isEmpty())
        feImage->SetText(QDir::toNativeSeparators(f));
}

// Works like BrowsePicture, from the folder with sound effects. The filter limits only what the
// dialog lists; another name can still be typed in the field.
void TEdCellForm::BrowseSound()
{
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Kies een geluid"),
                                                   InstallPath(QStringLiteral("\\standaard\\geluidseffecten")),
                                                   QStringLiteral("Geluiden (*.wav)"));
    if (!f.isEmpty())
        feSound->SetText(QDir::toNativeSeparators(f));
}

void TEdCellForm::BrowseVideo()
{
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Kies een video"),
                                                   InstallPath(QStringLiteral("\\standaard\\video")),
                                                   QStringLiteral("Video (*.mpg *.avi)"));
    if (!f.isEmpty())
        feVideo->SetText(QDir::toNativeSeparators(f));
}

void TEdCellForm::BrowseTemplate()
{
    // The texts of the current user: the teacher's own in teacher mode.
    QString folder;
    // The pupil's folder is used only outside teacher mode and when the session knows it. No
    // session, teacher mode or an empty user folder leads to the teacher's texts.
    if (m_session && !m_session->TeacherMode() && !m_session->Pupil().UserFolder.isEmpty()) {
        folder = QDir(m_session->Pupil().UserFolder).filePath(QStringLiteral("teksten"));
    } else {
        folder = InstallPath(QStringLiteral("\\gebruikers\\leerkracht\\teksten"));
    }
    // The folder worked out above need not exist, for instance when a user has no "teksten" yet;
    // the picker then starts in the installation folder.
    if (!QFileInfo(folder).isDir())
        folder = InstallFolder();
    // The program's text picker, as the card properties use it; it names
    // the user's texts ("teksten van ...") itself.
    const QString f = m_host.PickText(QDir::toNativeSeparators(folder));
    if (!f.isEmpty())
        feOpenSjabloon->SetText(QDir::toNativeSeparators(f));
}

// Lets the user pick the card this cell opens. The picker starts in the folder of the card in the
// field; with an empty field, in that of the session's last opened card; without one, in the
// teacher's card folder.
void TEdCellForm::BrowseCard()
{
    TPickKaartForm picker(m_session, m_document, this);
    const QString field = removeQuotes(feOpenTaalkaart->Text()).trimmed();
    QString start;
    if (!field.isEmpty()) {
        // The field may hold a full path or one below the installation folder; going through
        // relative to absolute brings both to a full path.
        const QString full = QDir::toNativeSeparators(MakeAbsolute(MakeRelative(field)));
        start = QFileInfo(full).absolutePath();
        // Done before the picker runs, so the session keeps this card as the last opened one after
        // a cancel too.
        if (m_session)
            m_session->SetLastOpenedCard(full);
    } else if (m_session && !m_session->LastOpenedCard().isEmpty()) {
        start = QFileInfo(m_session->LastOpenedCard()).absolutePath();
    } else {
        start = InstallPath(QStringLiteral("\\taalkaarten\\leerkracht"));
    }
    picker.SetStartDir(start);
    picker.lbCaption->setText(QStringLiteral("kies een taalkaart"));
    // ChosenPath only tells whether there is a choice; the text for the field is put together from
    // the picker's folder and the name chosen in it.
    if (picker.exec() == QDialog::Accepted && !picker.ChosenPath().isEmpty())
        feOpenTaalkaart->SetText(QDir::toNativeSeparators(picker.CurrentDir() + QDir::separator() + picker.ChosenName()));
}

void TEdCellForm::BrowsePictureFolder()
{
    // The program's folder picker, as the card properties use it.
    TPickMapForm picker(InstallPath(QStringLiteral("\\plaatjes")), m_session, m_host, this);
    // An accepted picker without a result counts as a cancel, so the field is not emptied by it.
    if (picker.exec() == QDialog::Accepted && !picker.Result().isEmpty())
        deOpenImagesDir->SetText(QDir::toNativeSeparators(picker.Result()));
}

// Chooses the tab to start on. After an OK both remembered pages are the same; after a Cancel they
// can differ, and the page of the last OK wins: OK on tab 2 and later Cancel on tab 0 opens on tab
// 2 again. The page of the last close comes first only to prepare the cell text.
void TEdCellForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    PageControl->setCurrentIndex(ClosePage);
    if (ClosePage == pgTekst) {
        // With the whole text selected, the first key typed replaces it, so a new cell text can be
        // entered at once.
        edText->selectAll();
        edText->setFocus();
    }
    PageControl->setCurrentIndex(OkPage);
    UpdateExample();
}

// Remembers the tab here and not in done, which also runs for Cancel. The settings are written
// before accept, so whoever waits for the dialog finds them in the file as soon as it returns.
void TEdCellForm::OkClick()
{
    OkPage = PageControl->currentIndex();
    WriteCellSettings();
    UpdateExample();
    accept();
}

// QDialog sends both accept and reject through done, so this one place sees the tab for either way
// of closing. OkClick has set OkPage by then.
void TEdCellForm::done(int result)
{
    ClosePage = PageControl->currentIndex();
    QDialog::done(result);
}
