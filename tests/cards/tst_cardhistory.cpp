/*
 * Replays short navigation scripts on a TCardHistory and compares what is left at the end. QtTest
 * runs sequence() once for each row of sequence_data(); a run starts with an empty history and
 * card A shown, and keeps the shown card itself, because the history only hands back names. The
 * test of the ends checks that a refused move returns an empty name and adds nothing.
 */
#include <QtTest>

#include "cards/cardhistory.h"

// Each step is an operation on the history followed by the expected state:
// "link X" follows a link from the shown card to X (truncate, push shown),
// "back" and "forward" move, "home" clears. The shown card is tracked the
// way the card panel does it.
class TestCardHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sequence_data();
    void sequence();
    void backAndForwardAtTheEnds();
};

void TestCardHistory::sequence_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("canBack");
    QTest::addColumn<bool>("canForward");

    const QStringList toC{"link B", "link C"};
    // The shown card is not an entry yet: C is on screen, A and B are stored, and index 2 points
    // just past the last entry.
    QTest::newRow("links A to B to C") << toC << "C" << QStringList{"A", "B"} << 2 << true << false;
    // The first step back stores the card being left, so that forward can find it again: A, B
    // becomes A, B, C and the index goes from 2 to 1.
    QTest::newRow("back once") << (toC + QStringList{"back"}) << "B"
                               << QStringList{"A", "B", "C"} << 1 << true << true;
    QTest::newRow("back twice") << (toC + QStringList{"back", "back"}) << "A"
                                << QStringList{"A", "B", "C"} << 0 << false << true;
    QTest::newRow("back twice, forward") << (toC + QStringList{"back", "back", "forward"}) << "B"
                                         << QStringList{"A", "B", "C"} << 1 << true << true;
    QTest::newRow("forward to the newest") << (toC + QStringList{"back", "forward"}) << "C"
                                           << QStringList{"A", "B", "C"} << 2 << true << false;
    QTest::newRow("back from newest again does not add")
        << (toC + QStringList{"back", "forward", "back"}) << "B"
        << QStringList{"A", "B", "C"} << 1 << true << true;
    // At B the index is 1. Truncate keeps only A, the push adds B again, and D is shown with index
    // 2.
    QTest::newRow("link from B to D drops B and C")
        << (toC + QStringList{"back", "back", "forward", "link D"}) << "D"
        << QStringList{"A", "B"} << 2 << true << false;
    // Clearing does not choose a card, so B, reached by the step back, is still the shown one
    // here.
    QTest::newRow("home clears") << (toC + QStringList{"back", "home"}) << "B"
                                 << QStringList{} << 0 << false << false;
    QTest::newRow("link after home") << (toC + QStringList{"home", "link E"}) << "E"
                                     << QStringList{"C"} << 1 << true << false;
}

void TestCardHistory::sequence()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(QStringList, entries);
    QFETCH(int, index);
    QFETCH(bool, canBack);
    QFETCH(bool, canForward);

    TCardHistory h;
    QString current = "A";
    for (const QString &step : steps) {
        if (step.startsWith("link ")) {
            h.Truncate();
            h.Push(current);
            current = step.mid(5);
        } else if (step == "back") {
            const QString to = h.Back(current);
            QVERIFY2(!to.isEmpty(), qPrintable(step));
            current = to;
        } else if (step == "forward") {
            const QString to = h.Forward();
            QVERIFY2(!to.isEmpty(), qPrintable(step));
            current = to;
        } else if (step == "home") {
            h.Clear();
        }
    }
    QCOMPARE(current, shown);
    QCOMPARE(h.Entries(), entries);
    QCOMPARE(h.Index(), index);
    QCOMPARE(h.CanGoBack(), canBack);
    QCOMPARE(h.CanGoForward(), canForward);
}

void TestCardHistory::backAndForwardAtTheEnds()
{
    TCardHistory h;
    // Nothing to go back to: no entry is added and nothing is shown.
    QVERIFY(h.Back("A").isEmpty());
    QCOMPARE(h.Count(), 0);
    QVERIFY(h.Forward().isEmpty());
    h.Push("A");
    QVERIFY(h.Forward().isEmpty());
    // The push moved the index to 1; the refused Forward must leave it there.
    QCOMPARE(h.Index(), 1);
}

QTEST_GUILESS_MAIN(TestCardHistory)
#include "tst_cardhistory.moc"
