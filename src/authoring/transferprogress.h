#pragma once
// The windows of card export and import: a progress window with a cancel
// button that appears only when the work takes longer than a second, and the
// summary at the end (what was packed or installed, and what was left out
// and why).
#include "authoring/cardarchive.h"
#include "core/helphost.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class TTransferProgressForm : public QDialog
{
    Q_OBJECT
public:
    TTransferProgressForm(const QString &caption, QWidget *parent = nullptr);

    // Records the work done; shows the window once ShowAfterMs have passed
    // and lets the cancel button be pressed. False once it was pressed.
    bool Update(qint64 done, qint64 total, const QString &what);
    bool Cancelled() const { return m_cancelled; }
    // The cancel button is of no use while files are moved into place.
    void SetCancelEnabled(bool on);
    // A progress function for the work that calls Update.
    cardarchive::TProgressFn Function();

    int ShowAfterMs = 1000;

    QLabel *lbWhat = nullptr;
    QProgressBar *pbProgress = nullptr;
    QPushButton *btCancel = nullptr;

protected:
    void reject() override;

private:
    QElapsedTimer m_started;
    QElapsedTimer m_lastEvents;
    bool m_cancelled = false;
};

struct TTransferSummary
{
    QString caption;        // "Exporteren" or "Importeren"
    QString message;        // the closing message
    QStringList counts;     // lines such as "3 taalkaarten"
    // Lines under the counts, each shown on its own ("Mee: dieren, kat").
    QStringList details;
    QList<cardarchive::TSkipped> skipped;
};

// The lines of a summary as plain text (for tests and the log of the window).
QString SummaryText(const TTransferSummary &summary);

// Before an export: the question, and the cards and tab pages that will go,
// each with a tick the teacher can change. The card or tab page the export
// starts from always goes.
class TExportListForm : public QDialog
{
    Q_OBJECT
public:
    TExportListForm(const QString &question, const QList<cardarchive::TExportCard> &cards, THelpHost &help,
                    QWidget *parent = nullptr);
    // The cards with the ticks as the teacher left them.
    QList<cardarchive::TExportCard> Cards() const;
    // The text of a card in the list: its name, and what it is.
    static QString ItemText(const cardarchive::TExportCard &card);

    QLabel *lbQuestion = nullptr;
    QListWidget *lbCards = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btCancel = nullptr;
    QPushButton *btHelp = nullptr;

private:
    THelpHost &m_help;
    QList<cardarchive::TExportCard> m_cards;
};

class TTransferSummaryForm : public QDialog
{
    Q_OBJECT
public:
    TTransferSummaryForm(const TTransferSummary &summary, QWidget *parent = nullptr);

    QLabel *lbMessage = nullptr;
    QLabel *lbCounts = nullptr;
    QListWidget *lbSkipped = nullptr;
    QPushButton *btOK = nullptr;
};
