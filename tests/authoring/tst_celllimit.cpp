// A card shows cells 1 to 150: the 150th cell can be added, the 151st not.
#include <QtTest>

#include "authoring/cardeditor.h"
#include "cards/cardformat.h"
#include "cards/cardpanel.h"
#include "core/session.h"
#include "support/fixture.h"
#include "support/messagerecorder.h"
#include "support/testcardeditorhost.h"
#include "support/testcardhost.h"

// Drives a real panel and editor over a card file whose highest cell number is 149, so one added
// cell reaches the limit and the next one passes it. After both calls the test looks at the
// message, the panel and the card file, because a refused cell must leave neither a cell on screen
// nor a section behind.
class TestCellLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hundredFiftiethCellFitsAndNoMore()
    {
        TestInstallation inst;
        TestMessages messages;
        TSession session;
        TTestCardHost host;
        host.session = &session;
        TCardPanel panel(host, session);
        host.panel = &panel;
        panel.resize(640, 330);
        TTestCardEditorHost editorHost;
        TCardEditor editor(&panel, &session, nullptr, editorHost, &panel);
        editor.Attach();
        session.SetTeacherMode(true);
        session.SetCardEditMode(true);

        // Only cells 1 and 149 exist, so getting 150 shows that a new cell is numbered after the
        // highest number in use, not by the count of cells (3) or the first gap (2).
        inst.writeText("taalkaarten/test/kaart.tk",
                       {"[algemeen]", "[cel 1]", "x=8", "y=8", "w=100", "h=40", "[cel 149]", "x=300", "y=8", "w=100",
                        "h=40"});
        panel.LoadCard(inst.path("taalkaarten/test/kaart.tk"));
        panel.SetCellsEditable(true);

        editor.AddCell();
        QVERIFY2(!messages.contains("Taalkaart vol"), "the 150th cell must fit");
        QVERIFY(panel.CellByNumber(150));
        QVERIFY(panel.CardFile().SectionExists(CellSectionName(150)));

        editor.AddCell();
        QVERIFY(messages.contains("Taalkaart vol"));
        QVERIFY(messages.contains("nummer 151"));
        QVERIFY(!panel.CellByNumber(151));
        QVERIFY(!panel.CardFile().SectionExists(CellSectionName(151)));
    }
};

QTEST_MAIN(TestCellLimit)
#include "tst_celllimit.moc"
