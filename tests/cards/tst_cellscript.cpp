/*
 * Runs small cell scripts through the interpreter and checks what they leave behind: cell
 * properties, variables, emitted signals and the messages asked of the host. A fresh interpreter,
 * card and pair of cells is built before each test function and each data row, so rows cannot
 * affect one another. The table-driven tests take their rows from the function of the same name
 * ending in _data, and most statement tests go through a helper that wraps lines in a named block.
 * The host log is shared by the interpreter and the checks, and its order is part of what is
 * compared.
 */
#include "cards/cardformat.h"
#include "cards/cellscript.h"
#include "cards/wordbankcell.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Records what the script asks of the program instead of showing boxes.
class RecordingHost : public TScriptHost
{
public:
    // Entries stand in the order the script caused them, each with a Dutch prefix for its kind.
    // Expected values in the rows must repeat that prefix exactly.
    QStringList log;
    void ShowMessage(const QString &text) override { log << "bericht: " + text; }
    void ShowWarning(const QString &text) override { log << "waarschuwing: " + text; }
    void ShowError(const QString &text) override { log << "fout: " + text; }
    // Returns at once, so scripts with pauses do not slow the test. The number kept is the one the
    // interpreter passes, after any limit it applies.
    void Pause(int milliseconds) override { log << "pauze: " + QString::number(milliseconds); }
};

// Script colours are numbers with red in the low byte, so win(0x0000FF) is red, the same colour as
// clRed and decimal 255 in the rows below.
QColor win(quint32 v)
{
    return ColourFromWin(v);
}

} // namespace

class TestCellScript : public QObject
{
    Q_OBJECT

    RecordingHost host;
    // Gets a plain pointer to host, so host has to outlive it.
    std::unique_ptr<TCellScriptInterpreter> interp;
    std::unique_ptr<QWidget> card;
    // Both cells are children of card, which deletes them. These pointers dangle between cleanup
    // and the next init.
    TWordBankCell *cell = nullptr;
    TWordBankCell *other = nullptr;

    // Runs lines as the block "test" of the cell.
    void runBlock(const QStringList &lines)
    {
        // Replaces the cell's whole script but leaves its variables and properties, so a test can
        // call this repeatedly and build on earlier effects. The lines need no semicolons of their
        // own, as the interpreter drops those anyway.
        cell->setScript(QStringList{"test;"} + lines + QStringList{"end;"});
        interp->RunScriptEvent(*cell, "test");
    }

private slots:
    // Qt Test calls this before each test function, and again for each row of a table.
    void init()
    {
        // The host is a plain member that survives from row to row, unlike the objects rebuilt
        // below, so its log must be emptied by hand.
        host.log.clear();
        interp = std::make_unique<TCellScriptInterpreter>(&host);
        card = std::make_unique<QWidget>();
        card->resize(400, 300);
        cell = new TWordBankCell(card.get(), interp.get());
        // The text "start" and the blue background are the baseline: a row that expects them back
        // asserts that its script did not change them.
        cell->setCellText("start");
        cell->setBackColor(Qt::blue);
        // Created second, so it lies above cell in the stacking order; stackingAndMoving starts
        // from that.
        other = new TWordBankCell(card.get(), interp.get());
        other->setCellText("ander");
    }
    void cleanup()
    {
        // The card goes first because deleting it deletes the cells, which were given a plain
        // pointer to the interpreter.
        card.reset();
        interp.reset();
    }

    void loginButtonLightsUp()
    {
        // One script holds two blocks, and the event name picks which one runs. Each event must
        // change the colour to its own block's value.
        cell->setScript({"onmouseenter;", "ThisCell.LineColor:=$00C08000;", "end;", "onmouseleave;",
                         "ThisCell.LineColor:=$00FFB111;", "end;"});
        interp->RunScriptEvent(*cell, "onmouseenter");
        QCOMPARE(cell->LineColor(), win(0x00C08000));
        interp->RunScriptEvent(*cell, "onmouseleave");
        QCOMPARE(cell->LineColor(), win(0x00FFB111));
        QVERIFY(host.log.isEmpty());
    }

    void statements_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("vars");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("varsAfter");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("line");

        const QStringList a5{"#a=5"}, none;
        const QColor blue(Qt::blue), black(Qt::black), red = win(0x0000FF), white = win(0xFFFFFF);
        // The default colours equal those of an untouched cell, so a row that names none still
        // checks that neither colour changed. The typed parameters also turn literals and braced
        // lists into the exact column types that the fetches need.
        auto row = [&](const char *name, QStringList lines, QStringList vars, QString text,
                       QStringList varsAfter, QStringList log, QColor back = QColor(Qt::blue),
                       QColor line = QColor(Qt::black)) {
            // Values must be streamed in the order of the addColumn calls above.
            QTest::newRow(name) << lines << vars << text << varsAfter << log << back << line;
        };

        // texts and expressions
        row("quoted text", {"ThisCell.CellText:='Hallo'"}, none, "Hallo", none, {});
        row("sum is computed", {"ThisCell.CellText:=3+4"}, none, "7", none, {});
        row("parentheses in a property value", {"ThisCell.CellText:=(1+2)*3"}, none, "9", none, {});
        // The variable is filled in first, giving 5/5, and the whole result is written as "1"
        // without decimals.
        row("division with slash", {"ThisCell.CellText:=#a/5"}, a5, "1", a5, {});
        row("texts joined", {"ThisCell.CellText:='Dag '+#naam"}, {"#naam=Piet"}, "Dag Piet", {"#naam=Piet"}, {});
        row("variable looked up", {"ThisCell.CellText:=#a"}, a5, "5", a5, {});
        row("missing variable is empty", {"ThisCell.CellText:=#b"}, a5, "", a5, {});
        row("plain word is itself", {"thiscell.celltext:=hond"}, none, "hond", none, {});
        // What is read back is "de " with its trailing blank; the part in brackets is not in the
        // text.
        row("bracket rule of the cell", {"ThisCell.CellText:='de [hond]'"}, none, "de ", none, {});

        // messages and variables
        row("ShowStr computes", {"ShowStr(#a*2)"}, a5, "start", a5, {"bericht: 10"});
        row("ShowStr variable", {"ShowStr(#a)"}, a5, "start", a5, {"bericht: 5"});
        row("inc by one", {"inc(#a)"}, a5, "start", {"#a=6"}, {});
        // Each statement sees the result of the one before: 5+1=6, then 6+4=10.
        row("inc twice", {"inc(#a)", "inc(#a,4)"}, a5, "start", {"#a=10"}, {});
        row("dec below zero", {"dec(#a,7)"}, a5, "start", {"#a=-2"}, {});
        row("INC in capitals", {"INC(#a)"}, a5, "start", {"#a=6"}, {});
        // Assigning to an unknown name adds it at the end of Vars, whereas inc on an unknown name
        // is an error, as a later row shows.
        row("new variable gets the value", {"#b:=2*3"}, a5, "start", {"#a=5", "#b=6"}, {});
        // The right side is computed with the old value before storing, so 5+1 gives 6.
        row("existing variable gets the value", {"#a:=#a+1"}, a5, "start", {"#a=6"}, {});
        row("counting", {"#a:=#a+1", "#a:=#a+1", "ShowStr(#a)"}, a5, "start", {"#a=7"}, {"bericht: 7"});
        row("variable of text", {"#n:='Piet'"}, none, "start", {"#n=Piet"}, {});

        // the if statement
        const char *ifRed = "if (#a>=5) then ThisCell.CellColor:=clRed else ThisCell.CellColor:=clWhite";
        // Tests the boundary: 5>=5 holds.
        row("if true takes then", {ifRed}, a5, "start", a5, {}, red);
        row("if false takes else", {ifRed}, {"#a=4"}, "start", {"#a=4"}, {}, white);
        // 5.5 is larger than 5, yet the else branch runs, because ordering comparisons accept
        // whole numbers only.
        row("if compares whole numbers only", {ifRed}, {"#a=5.5"}, "start", {"#a=5.5"}, {}, white);
        row("if = compares text", {"if (#a=5) then ThisCell.CellText:='vijf'"}, a5, "vijf", a5, {});
        // As numbers 05 and 5 are equal, but = compares the characters, so the then branch is
        // skipped.
        row("if = is exact text", {"if (#a=5) then ThisCell.CellText:='vijf'"}, {"#a=05"}, "start", {"#a=05"}, {});
        row("if <> ", {"if (#a<>5) then ThisCell.CellText:='anders'"}, {"#a=6"}, "anders", {"#a=6"}, {});
        row("if < without else does nothing", {"if (#a<3) then ThisCell.CellText:='klein'"}, a5, "start", a5, {});
        row("IF in capitals", {"IF (#a>4) then ShowStr(ja)"}, a5, "start", a5, {"bericht: ja"});
        // A malformed condition runs neither branch and reports nothing; the empty log is the
        // point of this row and the next.
        row("if without parentheses runs nothing", {"if #a>4 then ShowStr(ja)"}, a5, "start", a5, {});
        row("if without operator runs nothing", {"if (#a) then ShowStr(ja)"}, a5, "start", a5, {});

        // colours and flags
        row("colour by name", {"ThisCell.LineColor:=clRed"}, none, "start", none, {}, blue, red);
        row("colour name any case", {"ThisCell.LineColor:=CLRED"}, none, "start", none, {}, blue, red);
        row("colour decimal", {"ThisCell.CellColor:=255"}, none, "start", none, {}, red);
        // With a blank before := the name does not match LineColor. The statement is ignored
        // silently, and the line colour stays black.
        row("blanks around := name no property", {"ThisCell.LineColor := $00C08000"}, none, "start", none, {});
        row("unknown property", {"ThisCell.Breedte:=5"}, none, "start", none, {});
        row("unknown cell command", {"ThisCell.Springen"}, none, "start", none, {});
        row("unknown method", {"ThisCell.Springen(5)"}, none, "start", none, {});
        // With parentheses an unknown command is passed over in silence; the bare word in the
        // failure rows gives a warning instead.
        row("unknown command", {"Springen(5)"}, none, "start", none, {});

        // failures
        row("unknown statement warns and goes on", {"Springen", "ThisCell.CellText:='na'"}, none, "na", none,
            {"waarschuwing: Opdracht \"Springen\" onbekend"});
        row("comment", {"// ThisCell.CellText:='x'"}, none, "start", none, {});
        // The message names the cell expression that gave no cell, then quotes the statement as
        // written.
        row("no cell identity", {"cellbyid(x).CellText:=1"}, none, "start", none,
            {"bericht: niet assigned: (cellbyid(x)) > cellbyid(x).CellText:=1"});
        // A missing cell skips just its own statement; the next one still runs.
        row("no target cell", {"TargetCell.CellText:='x'", "ThisCell.CellText:='na'"}, none, "na", none,
            {"bericht: niet assigned: (TargetCell) > TargetCell.CellText:='x'"});
        row("colon is no division", {"ShowStr(10:2)", "ThisCell.CellText:='na'"}, none, "start", none,
            {"fout: Syntax error"});
        // An error, logged as "fout", ends the block, so the text stays "start" and "na" is not
        // written.
        row("divide by zero stops the block", {"ThisCell.CellText:=1/0", "ThisCell.CellText:='na'"}, none,
            "start", none, {"fout: Divide by zero"});
        row("unbalanced parentheses", {"ThisCell.CellText:=(1+2"}, none, "start", none,
            {"fout: Invalid condition (no cramp)"});
        // Vars must come back unchanged: a failed inc does not create #b.
        row("inc of a missing variable", {"inc(#b)"}, a5, "start", a5, {"fout: Syntax error"});
        row("bad colour stops the block", {"ThisCell.LineColor:=clGeenKleur", "ThisCell.CellText:='na'"},
            none, "start", none, {"fout: 'clGeenKleur' is geen geldige kleur"});
        row("bad hexadecimal colour", {"ThisCell.CellColor:=$GG"}, none, "start", none,
            {"fout: '$GG' is geen geldige kleur"});
        row("bad whole number", {"ThisCell.MagneticAlign:=twee"}, none, "start", none,
            {"fout: 'twee' is geen geldig geheel getal"});
    }
    void statements()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, vars);
        // Set before the run; runBlock replaces the script but keeps these variables.
        cell->setVars(vars);
        runBlock(lines);
        QTEST(cell->CellText(), "text");
        QTEST(cell->Vars(), "varsAfter");
        QTEST(host.log, "log");
        QTEST(cell->BackColor(), "back");
        QTEST(cell->LineColor(), "line");
    }

    void blocks_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("log");

        // Block names match without regard to case, but the next row shows that the end marker
        // does not: "End;" closes nothing, so no block is found.
        QTest::newRow("event name in capitals is found")
            << QStringList{"OnMouseEnter;", "ThisCell.CellText:='binnen';", "end;"} << "onmouseenter" << "binnen"
            << QStringList{};
        QTest::newRow("End; with a capital never runs")
            << QStringList{"onmouseenter;", "ThisCell.CellText:='binnen';", "End;"} << "onmouseenter" << "start"
            << QStringList{};
        QTest::newRow("no such block")
            << QStringList{"onmouseleave;", "ThisCell.CellText:='buiten';", "end;"} << "onmouseenter" << "start"
            << QStringList{};
        QTest::newRow("first block of that name, up to its own end")
            << QStringList{"onmousedown;", "ShowStr(1);", "end;", "onmouseup;", "ShowStr(2);", "end;"}
            << "onmousedown" << "start" << QStringList{"bericht: 1"};
        // Only whole lines strictly between the name line and the end line run. Here that is
        // ShowStr(2); text sharing a line with the name or with end is skipped.
        QTest::newRow("statements on the name and end lines are not run")
            << QStringList{"onmouseup; ShowStr(1);", "ShowStr(2);", "ShowStr(3); end;"} << "onmouseup" << "start"
            << QStringList{"bericht: 2"};
        QTest::newRow("block of only a name and end runs nothing")
            << QStringList{"onmouseup; ShowStr(1);", "end;"} << "onmouseup" << "start" << QStringList{};
        QTest::newRow("empty line is an unknown statement")
            << QStringList{"onmouseup;", "ShowStr(1);", "", "ShowStr(2);", "end;"} << "onmouseup" << "start"
            << QStringList{"bericht: 1", "waarschuwing: Opdracht \"\" onbekend", "bericht: 2"};
        // Semicolons go even inside quotes, so 'a;b' arrives as "ab".
        QTest::newRow("semicolons are dropped everywhere")
            << QStringList{"onmouseup;", "ThisCell.CellText:='a;b';", "end;"} << "onmouseup" << "ab"
            << QStringList{};
        // After the inner block ends, the caller continues with its next statement, hence "klaar"
        // in the log.
        QTest::newRow("ExecScript runs another block")
            << QStringList{"onmouseup;", "ThisCell.ExecScript(tekst);", "ShowStr(klaar);", "end;", "tekst;",
                           "ThisCell.CellText:='uit blok';", "end;"}
            << "onmouseup" << "uit blok" << QStringList{"bericht: klaar"};
        QTest::newRow("ExecLine runs its argument")
            << QStringList{"onmouseup;", "ThisCell.ExecLine(ShowStr(5));", "end;"} << "onmouseup" << "start"
            << QStringList{"bericht: 5"};
        // Each level logs 1 before calling itself, so the log holds MaxNesting entries and then a
        // single error. That error ends the outer block as well, leaving the text at "start".
        QTest::newRow("a block that runs itself is stopped")
            << QStringList{"lus;", "ShowStr(1);", "ThisCell.ExecScript(lus);", "end;", "onmouseup;",
                           "ThisCell.ExecScript(lus);", "ThisCell.CellText:='na';", "end;"}
            << "onmouseup" << "start"
            << (QStringList() << QStringList(TCellScriptInterpreter::MaxNesting, "bericht: 1")
                              << "fout: Het script roept zichzelf steeds opnieuw aan en is gestopt.");
        QTest::newRow("a value that doubles every line is stopped")
            << (QStringList{"onmouseup;"} << QStringList(32, "a:='a'+'a'") << "ShowStr(niet bereikt)" << "end;")
            << "onmouseup" << "start"
            << QStringList{"fout: Een waarde in het script wordt langer dan 10240 tekens; het script is gestopt."};
        // Values are capped at 1000 milliseconds, smaller ones pass as they are, and a word counts
        // as 0.
        QTest::newRow("pause is cut short")
            << QStringList{"onmouseup;", "Pause(5000);", "Pause(20);", "Pause(x);", "end;"} << "onmouseup" << "start"
            << QStringList{"pauze: 1000", "pauze: 20", "pauze: 0"};
    }
    void blocks()
    {
        QFETCH(QStringList, script);
        QFETCH(QString, event);
        cell->setScript(script);
        interp->RunScriptEvent(*cell, event);
        QTEST(cell->CellText(), "text");
        QTEST(host.log, "log");
    }

    void otherCells()
    {
        other->setCellID("doel");
        // Covers identities with and without quotes and in another case, flags written as "True"
        // or as a word that is not true, and an enum set by its number.
        runBlock({"CellByID('doel').CellText:='hoi'", "cellbyid(DOEL).CellColor:=clRed", "ThisCell.Enabled:=false",
                  "ThisCell.CanMove:=True", "ThisCell.ImageVisible:=nee", "CellByID(doel).CellVisible:=false",
                  "CellByID(doel).MagneticAlign:=1"});
        QVERIFY(host.log.isEmpty());
        QCOMPARE(other->CellText(), QString("hoi"));
        QCOMPARE(other->BackColor(), win(0x0000FF));
        QCOMPARE(other->MagneticAlign(), maCenter);
        // The card is not shown in this test, so isVisible would be false in any case; isHidden
        // tells that the cell itself was hidden.
        QVERIFY(other->isHidden());
        QVERIFY(!cell->isEnabled());
        QVERIFY(cell->CanMove());
        QVERIFY(!cell->ImageVisible());

        // A statement run in the other cell sees that cell as ThisCell and its variables.
        other->setVars({"#x=3"});
        other->move(10, 10);
        // #x exists only in the other cell, so 3*2=6 proves that the argument is evaluated there
        // and not in the calling cell.
        runBlock({"CellByID(doel).ExecLine(ShowStr(#x*2))", "CellByID(doel).ExecLine(ThisCell.VisualizeButtonClick)"});
        QCOMPARE(host.log, QStringList{"bericht: 6"});
        QCOMPARE(other->pos(), QPoint(11, 11));
    }

    void stackingAndMoving()
    {
        cell->move(40, 40);
        // Qt keeps child widgets in stacking order, the last being on top, so the position in
        // children() shows what raising and lowering did.
        QCOMPARE(card->children().last(), other);
        runBlock({"ThisCell.BringToFront"});
        QCOMPARE(card->children().last(), cell);
        runBlock({"ThisCell.SendToBack"});
        QCOMPARE(card->children().first(), cell);

        runBlock({"ThisCell.VisualizeButtonClick"});
        QCOMPARE(cell->pos(), QPoint(41, 41));
        runBlock({"ThisCell.VisualizeButtonUnClick"});
        QCOMPARE(cell->pos(), QPoint(40, 40));

        runBlock({"ThisCell.MoveTo(64, 16)"});
        // Polls while events are processed, so the cell may reach its target some time after the
        // statement has returned.
        QTRY_COMPARE(cell->pos(), QPoint(64, 16));
        // A coordinate that is not a number counts as 0, so the cell goes to (0, 8).
        runBlock({"ThisCell.MoveTo(x,8)"});
        QTRY_COMPARE(cell->pos(), QPoint(0, 8));
        QVERIFY(host.log.isEmpty());
    }

    void cellEvents()
    {
        // The spies must exist before the block runs, since they record only later emissions.
        QSignalSpy log(cell, &TWordBankCell::OnLog);
        QSignalSpy setVar(cell, &TWordBankCell::OnSetVar);
        QSignalSpy balloon(cell, &TWordBankCell::OnTalkBalloon);
        QSignalSpy results(cell, &TWordBankCell::OnWriteResults);
        QSignalSpy next(cell, &TWordBankCell::OnNextItem);
        cell->setVars({"#a=5"});
        // Also checks that leading blanks and other letter cases are accepted in command names.
        runBlock({"  SetVar(#a)", "Log('klaar',ltReport)", "Log(x,ltFile)", "talkballoon(#a*2,20,'hoi')",
                  "writeresults", "NextItem", "SetStateGroup(1)"});
        QVERIFY(host.log.isEmpty());
        QCOMPARE(setVar.size(), 1);
        // SetVar passes on the variable's name, not its value 5; the balloon's first number, by
        // contrast, is computed from #a*2 to 10.
        QCOMPARE(setVar.at(0).at(1).toString(), QString("#a"));
        QCOMPARE(balloon.size(), 1);
        QCOMPARE(balloon.at(0).at(1).toInt(), 10);
        QCOMPARE(balloon.at(0).at(2).toInt(), 20);
        QCOMPARE(balloon.at(0).at(3).toString(), QString("hoi"));
        QCOMPARE(results.size(), 1);
        QCOMPARE(next.size(), 1);
        // Every statement is logged for debugging, as written; the report entry once.
        QStringList debug, report;
        for (const auto &args : log) {
            const auto type = args.at(1).value<TLogType>();
            (type == ltDebug ? debug : report) << args.at(0).toString();
            // The line logged with ltFile must produce no entry of that type.
            QVERIFY(type == ltDebug || type == ltReport);
        }
        QCOMPARE(debug.first(), QString("  SetVar(#a)"));
        // One entry for each of the seven statements; the block's name and end lines are not
        // logged.
        QCOMPARE(debug.size(), 7);
        QCOMPARE(report, QStringList{"klaar"});

        // Arithmetic errors in SetStateGroup still end the block.
        runBlock({"SetStateGroup(1/0)", "ShowStr(na)"});
        QCOMPARE(host.log, QStringList{"fout: Divide by zero"});
    }

    void validate()
    {
        QSignalSpy check(cell, &TWordBankCell::OnCheckAnswer);
        other->setCellID("antwoord");
        // The signal needs both a validation mode on the asking cell and a special role on the
        // named one. Each step below adds one condition, and the spy keeps counting across the
        // runs.
        runBlock({"ThisCell.Validate(CellByID(antwoord))"});
        QCOMPARE(check.size(), 0); // ValidateAnswer is vaNone
        cell->setValidateAnswer(vaCellID);
        runBlock({"ThisCell.Validate(CellByID(antwoord))"});
        QCOMPARE(check.size(), 0); // the named cell has the normal role
        other->setRole(rlSecretWord);
        // The second statement names a cell that does not exist and must add no signal, so the
        // count is 1.
        runBlock({"ThisCell.Validate(CellByID(antwoord))", "ThisCell.Validate(CellByID(niemand))"});
        QCOMPARE(check.size(), 1);
        QCOMPARE(check.at(0).at(0).value<TWordBankCell *>(), cell);
        QCOMPARE(check.at(0).at(1).value<TWordBankCell *>(), other);
        QCOMPARE(check.at(0).at(2).value<TValidateAnswer>(), vaCellID);
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks trimmed") << "  hond  " << "hond";
        QTest::newRow("quotes removed, no operator") << "'#a'" << "#a";
        // An operator anywhere, even inside the quotes, switches on replacement of variables. As
        // "twee" is no number, the minus stays as text.
        QTest::newRow("quotes with operator replace variables") << "'#a-#b'" << "5-twee";
        // The quotes and the plus disappear but the blanks on both sides of the plus remain, which
        // gives two blanks.
        QTest::newRow("blanks around the plus stay") << "'x' + #a" << "x  5";
        // #a comes before #ab in Vars and replaces the front of #ab, leaving "5b"; the 50 is not
        // used. Joining 1 gives "5b1".
        QTest::newRow("names replaced as plain text in Vars order") << "'#ab'+1" << "5b1";
        QTest::newRow("variable names count case") << "'#A+#a'" << "#A5";
        QTest::newRow("lookup by name") << "#b" << "twee";
        QTest::newRow("negative number") << "-4" << "-4";
        QTest::newRow("product") << "#a*#a" << "25";
        // The ^ sign does not by itself mark the text as something to compute.
        QTest::newRow("power alone is not computed") << "2^3" << "2^3";
    }
    void expressions()
    {
        QFETCH(QString, expression);
        // The order matters: #a has to precede #ab for the plain text replacement row.
        cell->setVars({"#a=5", "#b=twee", "#ab=50"});
        QTEST(interp->EvaluateExpression(*cell, expression), "value");
    }

    void dutchDecimalCommaRoundTrip()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
        // Lives on the stack with card as parent. It is destroyed when this function ends, before
        // cleanup deletes the card, so it is not deleted twice.
        TWordBankCell fresh(card.get());
        // No cell is called "vers" yet, so the middle statement only gives a message. The outer
        // ones store the fraction 7/2 and read it back, which must make 7 again.
        runBlock({"#h:=7/2", "CellByID(vers).CellText:=#h", "#h:=#h*2"});
        fresh.setCellID("vers");
        fresh.setVars({"#h=0,25"});
        interp->RunScriptLine(fresh, "ThisCell.CellText:=#h+1");
        // Restored before the comparisons, because a failing one returns at once and would leave
        // the Dutch locale in force for later tests.
        QLocale::setDefault(before);
        QCOMPARE(cell->Vars(), QStringList{"#h=7"});
        QCOMPARE(fresh.CellText(), QString("1,25"));
        QCOMPARE(host.log, QStringList{"bericht: niet assigned: (CellByID(vers)) > CellByID(vers).CellText:=#h"});
    }

    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "42" << true << 42;
        QTest::newRow("negative") << "-7" << true << -7;
        QTest::newRow("hexadecimal") << "$00C08000" << true << 0x00C08000;
        // Hexadecimal may fill all 32 bits, and the pattern is taken as a signed int, giving -1.
        // The decimal 3000000000 below is above 2147483647 and is refused.
        QTest::newRow("hexadecimal fills 32 bits") << "$FFFFFFFF" << true << -1;
        QTest::newRow("0x form") << "0x1F" << true << 31;
        QTest::newRow("blanks around") << " 12 " << true << 12;
        QTest::newRow("fraction") << "1.5" << false << 0;
        QTest::newRow("word") << "twee" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("too large") << "3000000000" << false << 0;
        QTest::newRow("bare dollar") << "$" << false << 0;
    }
    void integers()
    {
        QFETCH(QString, text);
        // Failing rows expect 0, so a refused text must not leave a partial number in v.
        int v = 0;
        QTEST(ReadScriptInteger(text, &v), "ok");
        QTEST(v, "value");
    }

    void cellRunsItsScriptOnMouseEvents()
    {
        cell->setScript({"onmouseenter;", "ThisCell.LineColor:=$00C08000;", "end;", "onmousedown;",
                         "inc(#klik);", "end;", "onmouseup;", "ThisCell.CellText:=#klik;", "end;"});
        cell->setVars({"#klik=0"});
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card.get()));
        // Goes through the cell's own method, which has to reach the interpreter given to its
        // constructor.
        cell->RunScriptEvent("onmouseenter");
        QCOMPARE(cell->LineColor(), win(0x00C08000));
        // A click is a press followed by a release: onmousedown raises #klik from 0 to 1, then
        // onmouseup copies it into the text.
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(cell->CellText(), QString("1"));
        cell->RunScriptLine("ThisCell.CellText:='regel'");
        QCOMPARE(cell->CellText(), QString("regel"));
    }
};

// Supplies the QApplication that widgets need before they can be created.
QTEST_MAIN(TestCellScript)
#include "tst_cellscript.moc"
