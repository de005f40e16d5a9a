/*
 * Three dialogs accompany a card export or import: a list to tick what goes along, a progress
 * window during the work, and a summary afterwards. The work runs in the window's own thread and
 * calls Update, directly or through Function(); the result of that call is the only way a press on
 * the cancel button reaches the work. A cancel is final, since nothing here resets m_cancelled.
 * The export list keeps its cards in m_cards and ties each row to one by a stored index, which
 * Cards() uses to bring the ticks back.
 */
#include "authoring/transferprogress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TTransferProgressForm::TTransferProgressForm(const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TransferProgressForm"));
    setWindowTitle(caption);
    // Update handles events in the middle of the work, so clicks on the other windows have to be
    // blocked until it is done.
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(420);
    auto *v = new QVBoxLayout(this);
    lbWhat = new QLabel(this);
    lbWhat->setObjectName(QStringLiteral("lbWhat"));
    // Plain text, since a name containing "<" could otherwise be taken for markup.
    lbWhat->setTextFormat(Qt::PlainText);
    lbWhat->setMinimumWidth(380);
    v->addWidget(lbWhat);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    // A fixed scale of thousandths, because the 64-bit amounts given to Update may not fit the
    // bar's int range.
    pbProgress->setRange(0, 1000);
    pbProgress->setValue(0);
    v->addWidget(pbProgress);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    btCancel = new QPushButton(QStringLiteral("Annuleren"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    h->addWidget(btCancel);
    v->addLayout(h);
    // The click only sets the flag and does not close the window; the work stops when its next
    // Update returns false. Disabling the button also turns a later Escape into a no-op.
    connect(btCancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        lbWhat->setText(QStringLiteral("Bezig met afbreken..."));
        btCancel->setEnabled(false);
    });
    // The delay before showing counts from here, so the form has to be made right before the work
    // starts.
    m_started.start();
    m_lastEvents.start();
}

// QDialog::reject is not called, so Escape or the close box never hides the window by itself.
// While the button is disabled they do nothing.
void TTransferProgressForm::reject()
{
    // Escape and the close box cancel, as the button does.
    if (btCancel->isEnabled())
        btCancel->click();
}

void TTransferProgressForm::SetCancelEnabled(bool on)
{
    // After a cancel the button stays off, whatever the caller asks.
    btCancel->setEnabled(on && !m_cancelled);
}

// Called by the work between its steps. The early return after a cancel also keeps the "Bezig met
// afbreken..." text from being overwritten.
bool TTransferProgressForm::Update(qint64 done, qint64 total, const QString &what)
{
    if (m_cancelled)
        return false;
    // Only every few hundredths of a second: the work calls often.
    if (m_lastEvents.elapsed() < 40 && isVisible())
        return true;
    // A call skipped by the test above leaves bar and text as they were. While the window is
    // hidden no call is skipped, so the check for showing it is made each time.
    m_lastEvents.restart();
    // Multiplied before dividing, as done / total would be 0 until the end: 512 of 2048 gives
    // 512000 / 2048 = 250, a quarter of the bar. An unknown total (0) leaves the bar where it is.
    if (total > 0)
        pbProgress->setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
    // An empty text keeps the previous one.
    if (!what.isEmpty() && !m_cancelled)
        lbWhat->setText(what);
    // Tested only when the work calls: a step of five seconds without calls shows nothing until it
    // ends.
    if (!isVisible() && m_started.elapsed() >= ShowAfterMs)
        show();
    // This paints the window and delivers the click on the cancel button, whose handler runs
    // inside this call. That is why m_cancelled is read again below.
    if (isVisible())
        QApplication::processEvents();
    return !m_cancelled;
}

cardarchive::TProgressFn TTransferProgressForm::Function()
{
    // The function holds a bare pointer to this form, so it must not be called after the form is
    // gone.
    return [this](qint64 done, qint64 total, const QString &what) { return Update(done, total, what); };
}

// ---------------------------------------------------------------- summary

QString SummaryText(const TTransferSummary &summary)
{
    // With counts "3 taalkaarten" and "1 tabpagina" the message is followed by an empty line and
    // "3 taalkaarten, 1 tabpagina."; the details come directly under that.
    QStringList lines{summary.message};
    if (!summary.counts.isEmpty())
        lines << QString() << summary.counts.join(QStringLiteral(", ")) + QLatin1Char('.');
    lines += summary.details;
    if (!summary.skipped.isEmpty()) {
        lines << QString() << QStringLiteral("Overgeslagen:");
        for (const auto &s : summary.skipped)
            lines << (s.reason.isEmpty() ? s.name : s.name + QStringLiteral(": ") + s.reason);
    }
    return lines.join(QLatin1Char('\n'));
}

TTransferSummaryForm::TTransferSummaryForm(const TTransferSummary &summary, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TransferSummaryForm"));
    setWindowTitle(summary.caption);
    setMinimumWidth(480);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    // One skipped item is enough to turn the icon into a warning.
    icon->setPixmap(style()->standardIcon(summary.skipped.isEmpty() ? QStyle::SP_MessageBoxInformation
                                                                    : QStyle::SP_MessageBoxWarning)
                        .pixmap(40, 40));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    lbMessage = new QLabel(summary.message, this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setTextFormat(Qt::PlainText);
    lbMessage->setWordWrap(true);
    lbMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(lbMessage, 1);
    v->addLayout(top);

    lbCounts = new QLabel(this);
    lbCounts->setObjectName(QStringLiteral("lbCounts"));
    lbCounts->setTextFormat(Qt::PlainText);
    lbCounts->setWordWrap(true);
    QFont bold = lbCounts->font();
    bold.setBold(true);
    lbCounts->setFont(bold);
    lbCounts->setText(summary.counts.isEmpty() ? QString() : summary.counts.join(QStringLiteral(", ")) + QLatin1Char('.'));
    // A hidden label takes no room in the layout, so without counts there is no gap.
    lbCounts->setVisible(!summary.counts.isEmpty());
    v->addWidget(lbCounts);
    for (const QString &line : summary.details) {
        auto *l = new QLabel(line, this);
        l->setObjectName(QStringLiteral("lbDetail"));
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(l);
    }

    // Made even when nothing was skipped, so lbSkipped is valid in either case; it is then just
    // hidden.
    lbSkipped = new QListWidget(this);
    lbSkipped->setObjectName(QStringLiteral("lbSkipped"));
    lbSkipped->setWordWrap(true);
    lbSkipped->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbSkipped->setAlternatingRowColors(true);
    for (const auto &s : summary.skipped)
        lbSkipped->addItem(s.reason.isEmpty() ? s.name : s.name + QStringLiteral(": ") + s.reason);
    lbSkipped->setVisible(!summary.skipped.isEmpty());
    lbSkipped->setMaximumHeight(160);
    // Added to the layout before the list, which puts the heading above it.
    if (!summary.skipped.isEmpty()) {
        auto *caption = new QLabel(QStringLiteral("Overgeslagen:"), this);
        v->addWidget(caption);
    }
    v->addWidget(lbSkipped);

    auto *h = new QHBoxLayout;
    h->addStretch(1);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    h->addWidget(btOK);
    v->addLayout(h);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
}

// ---------------------------------------------------------------- export list

QString TExportListForm::ItemText(const cardarchive::TExportCard &card)
{
    QString name = card.name;
    // Both extensions are three characters long, so one chop serves: "Dieren.TK" becomes "Dieren".
    // Another ending stays in the text.
    if (name.endsWith(QLatin1String(".tk"), Qt::CaseInsensitive) || name.endsWith(QLatin1String(".tb"), Qt::CaseInsensitive))
        name.chop(3);
    QString text = name + (card.tabPage ? QStringLiteral(" (tabpagina)") : QStringLiteral(" (taalkaart)"));
    if (!card.exists)
        text += QStringLiteral(" - niet gevonden");
    return text;
}

// The first card in the list must be the one the export starts from, as index 0 is treated as such
// here and in Cards(). The help host is kept by reference and has to outlive the form.
TExportListForm::TExportListForm(const QString &question, const QList<cardarchive::TExportCard> &cards,
                                 THelpHost &help, QWidget *parent)
    : QDialog(parent)
    , m_help(help)
    , m_cards(cards)
{
    setObjectName(QStringLiteral("ExportListForm"));
    setWindowTitle(QStringLiteral("Exporteren"));
    setMinimumSize(480, 360);
    auto *v = new QVBoxLayout(this);
    lbQuestion = new QLabel(question, this);
    lbQuestion->setObjectName(QStringLiteral("lbQuestion"));
    lbQuestion->setTextFormat(Qt::PlainText);
    lbQuestion->setWordWrap(true);
    QFont bold = lbQuestion->font();
    bold.setBold(true);
    lbQuestion->setFont(bold);
    v->addWidget(lbQuestion);
    auto *note = new QLabel(QStringLiteral("Deze taalkaarten gaan mee, met hun plaatjes en geluiden. Een kaart zonder "
                                           "vinkje gaat niet mee: een koppeling ernaar wijst dan naar de kaart met "
                                           "die naam op de school die het archief importeert. De beginkaart "
                                           "(standaard) heeft elke school al."),
                            this);
    note->setWordWrap(true);
    v->addWidget(note);
    lbCards = new QListWidget(this);
    lbCards->setObjectName(QStringLiteral("lbCards"));
    lbCards->setAccessibleName(QStringLiteral("Taalkaarten die meegaan"));
    for (int i = 0; i < m_cards.size(); ++i) {
        const cardarchive::TExportCard &c = m_cards[i];
        // Giving the list as parent appends the row and makes the list its owner.
        auto *item = new QListWidgetItem(ItemText(c), lbCards);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // The start always goes; a card that is not there cannot.
        if (i > 0 && c.exists)
            flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        // A check state draws the box even on a row that cannot be ticked, so the start shows its
        // tick but does not react to clicks.
        item->setCheckState(c.ticked && c.exists ? Qt::Checked : Qt::Unchecked);
        // The index into m_cards, read back by Cards().
        item->setData(Qt::UserRole, i);
    }
    v->addWidget(lbCards, 1);
    auto *h = new QHBoxLayout;
    btHelp = new QPushButton(QStringLiteral("&Help"), this);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    h->addWidget(btHelp);
    h->addStretch(1);
    btOK = new QPushButton(QStringLiteral("Exporteren"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Annuleren"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    h->addWidget(btOK);
    h->addWidget(btCancel);
    v->addLayout(h);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this,
            [this] { m_help.ShowHelp(QStringLiteral("leerkrachten#uitwisselen")); });
}

QList<cardarchive::TExportCard> TExportListForm::Cards() const
{
    // Works on a copy, so the start keeps the tick it came with. A missing card comes back
    // unticked, because its row was built that way and cannot be changed.
    QList<cardarchive::TExportCard> cards = m_cards;
    for (int r = 0; r < lbCards->count(); ++r) {
        const QListWidgetItem *item = lbCards->item(r);
        const int i = item->data(Qt::UserRole).toInt();
        if (i > 0)
            cards[i].ticked = item->checkState() == Qt::Checked;
    }
    return cards;
}
