/*
 * Runs the script text of a cell by finding a named block, cutting it into lines and dispatching
 * each line on its wording. Each public run creates a Run on the stack; control goes from event to
 * line and on to an if, cell, assignment or command handler, and nested statements come back to
 * event or line one level deeper. Values travel as text through EvaluateScriptExpression.
 * Variables live in the cell's own list of name=value lines, so one statement sees what an earlier
 * one stored. Errors are thrown from any depth and caught once, at the top of the run.
 */
#include "cards/cellscript.h"

#include "core/messages.h"

#include "cards/cardformat.h"
#include "cards/colours.h"

#include <QApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

#include <climits>

namespace {

// Ends the statement and the rest of the block; an empty message shows
// nothing (the cell went away during a pause).
struct ScriptAbort
{
    QString Message;
};

// Characters that make an expression arithmetic. "/" is among them so that a
// division written with it is computed.
bool HasOperator(const QString &e)
{
    // A sign counts as well, so "-5" is taken as arithmetic and goes to the evaluator, not back as
    // plain text.
    for (const QChar c : e) {
        if (c == u'+' || c == u'-' || c == u':' || c == u'*' || c == u'/')
            return true;
    }
    return false;
}

// ---- name=value lines; names compared without regard to case ----

qsizetype IndexOfVar(const QStringList &vars, const QString &name)
{
    // The first matching line wins when a name occurs twice. Lines without "=" are passed over,
    // and blanks around the name are part of it.
    for (qsizetype i = 0; i < vars.size(); ++i) {
        const qsizetype eq = vars.at(i).indexOf(u'=');
        if (eq >= 0 && QStringView(vars.at(i)).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString VarValue(const QStringList &vars, const QString &name)
{
    // The value starts after the first "=", so "a=b=c" gives "b=c". An unknown name gives an empty
    // text, the same as a variable with an empty value.
    const qsizetype i = IndexOfVar(vars, name);
    return i < 0 ? QString() : vars.at(i).mid(vars.at(i).indexOf(u'=') + 1);
}

// A value the script may keep; a longer one ends the block.
const QString &Bounded(const QString &value)
{
    // Returns the reference it was given, so a temporary must be copied in the same statement, as
    // the callers do by initialising a QString.
    if (value.size() > TCellScriptInterpreter::MaxValueLength)
        throw TEvaluatorError{TCellScriptInterpreter::TooLongMessage()};
    return value;
}

// Puts the values in by plain text replacement, one variable after another in list order. A value
// put in early can itself contain a later name: with "a=b+1" and "b=2", "a*3" becomes "b+1*3" and
// then "2+1*3". Unlike a lookup through IndexOfVar, the match is case-sensitive.
QString ReplaceVars(QString e, const QStringList &vars)
{
    for (const QString &line : vars) {
        const qsizetype eq = line.indexOf(u'=');
        // Also skips a line with an empty name, since an empty search text would match at every
        // position.
        if (eq <= 0)
            continue;
        const QStringView name = QStringView(line).left(eq);
        // Value length minus name length: for "#a=12345" that is 8 - 2 - 1 - 2 = 3. Only a
        // positive difference can break the limit.
        const qsizetype grows = line.size() - eq - 1 - eq;
        // The length after the replacement, known before it is made.
        if (grows > 0) {
            // count includes overlapping matches, which replace does not, so the predicted length
            // is never too low.
            const qsizetype count = e.count(name, Qt::CaseSensitive);
            if (count > 0 && e.size() + count * grows > TCellScriptInterpreter::MaxValueLength)
                throw TEvaluatorError{TCellScriptInterpreter::TooLongMessage()};
        }
        e.replace(line.left(eq), line.mid(eq + 1), Qt::CaseSensitive);
    }
    return e;
}

QString IntegerError(const QString &text)
{
    return QStringLiteral("'%1' is geen geldig geheel getal").arg(text);
}

// For arguments where a missing or unreadable number counts as 0, not as an error.
int ReadIntOrZero(const QString &text)
{
    int v = 0;
    return ReadScriptInteger(text, &v) ? v : 0;
}

// Fields of an argument text: separated by ",", blanks removed at both ends.
QStringList Fields(const QString &args)
{
    // Quotes are not considered, so a comma inside quoted text also starts a new field. An empty
    // argument text still gives one empty field.
    QStringList f = args.split(u',');
    for (QString &s : f)
        s = s.trimmed();
    return f;
}

// A missing argument reads as empty text, so callers can ask for an optional field without
// checking how many there are.
QString Field(const QStringList &fields, int index)
{
    return index < fields.size() ? fields.at(index) : QString();
}

bool IsTrue(const QString &value)
{
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// A template because each signal has its own pointer type. Callers use it to skip work that nobody
// is connected to receive.
template <typename Signal>
bool Handled(const TWordBankCell &cell, Signal signal)
{
    return cell.HasHandler(QMetaMethod::fromSignal(signal));
}

// Per cell: its expression evaluator.
class CellEvaluator : public TCellScriptState
{
public:
    TExpressionEvaluator Evaluator;
};

// Makes the evaluator on first use and leaves it with the cell, so later expressions of that cell
// use the same one. A script state of another type would be replaced.
const TExpressionEvaluator &EvaluatorOf(TWordBankCell &cell)
{
    auto *state = dynamic_cast<CellEvaluator *>(cell.ScriptState());
    if (!state) {
        auto made = std::make_unique<CellEvaluator>();
        // The plain pointer is taken before ownership moves to the cell, because made is empty
        // afterwards.
        state = made.get();
        cell.SetScriptState(std::move(made));
    }
    return state->Evaluator;
}

class MessageBoxHost : public TScriptHost
{
public:
    void ShowMessage(const QString &text) override { ShowInformation(QStringLiteral("Taveno 3"), text); }
    // The "::" is required: without it the name finds this member function, which would call
    // itself without end.
    void ShowWarning(const QString &text) override { ::ShowWarning(text); }
    void ShowError(const QString &text) override { ::ShowError(text); }
    void Pause(int milliseconds) override
    {
        // Handling events can run any slot, including one that deletes the cell whose script is
        // waiting, so the caller has to check the cell after this returns.
        QCoreApplication::processEvents();
        if (milliseconds > 0)
            QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
};

} // namespace

// Takes off one sign, then reads the rest as hexadecimal or decimal. On failure *value keeps what
// it had. A second sign or a blank after the sign is refused: "--5" and "- 5" both fail.
bool ReadScriptInteger(const QString &text, int *value)
{
    QString s = text.trimmed();
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    bool ok = false;
    qint64 v = 0;
    if (s.startsWith(u'$') || s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // With no digits, or with a sign after the prefix, ok stays false and the text is refused.
        const QString digits = s.mid(s.startsWith(u'$') ? 1 : 2);
        // Hexadecimal fills the 32 bits: $FFFFFFFF is -1.
        const quint32 u = digits.isEmpty() || digits.startsWith(u'+') || digits.startsWith(u'-')
                              ? 0
                              : digits.toUInt(&ok, 16);
        v = qint32(u);
    } else if (!s.isEmpty() && s.at(0).isDigit()) {
        v = s.toLongLong(&ok, 10);
        // The negative range reaches one further than the positive: "-2147483648" is accepted,
        // "2147483648" is not. Working in 64 bits lets the magnitude be held before the sign is
        // applied.
        ok = ok && v <= qint64(INT_MAX) + (negative ? 1 : 0);
    }
    if (!ok)
        return false;
    *value = int(negative ? -v : v);
    return true;
}

// The order of the tests decides the meaning. Quotes come first, so that text such as 'a-b' is not
// computed; operators come next, and only then a lone "#" name.
QString EvaluateScriptExpression(const QString &text, const QStringList &vars,
                                 const TExpressionEvaluator &evaluator)
{
    const QString e = text.trimmed();
    if (e.contains(u'\'')) {
        QString r = e;
        r.remove(u'\'');
        // Joins by dropping every "+": with "#n=5", 'abc'+#n becomes abc+#n, then abc+5, then
        // abc5. Quoted text without an operator character comes back without variables filled in.
        if (HasOperator(r))
            r = ReplaceVars(r, vars).remove(u'+');
        return r;
    }
    if (HasOperator(e))
        return evaluator.FormatNumber(evaluator.Evaluate(ReplaceVars(e, vars)));
    // A lone name gives its stored text unchanged, so a value of "2+3" is not computed here. The
    // "#" is part of the stored name.
    if (e.startsWith(u'#'))
        return VarValue(vars, e);
    return e;
}

// One top-level run of the interpreter. Statements below it throw ScriptAbort
// or TEvaluatorError to end the block; the run shows the message.
class TCellScriptInterpreter::Run
{
public:
    explicit Run(TCellScriptInterpreter &interpreter) : host(*interpreter.m_host) {}

    // The catch sits outside all nested events and lines, so an error in a block started by
    // ExecScript also ends the blocks that called it, with one message at most.
    template <typename F>
    void guarded(F &&f)
    {
        try {
            f();
        } catch (const TEvaluatorError &e) {
            host.ShowError(e.Message);
        } catch (const ScriptAbort &e) {
            if (!e.Message.isEmpty())
                host.ShowError(e.Message);
        }
    }

    // The block "eventName; ... end;" of the cell's script, line by line.
    void event(TWordBankCell &cell, const QString &eventName, int depth);
    // One statement.
    void line(TWordBankCell &cell, const QString &l, int depth);

private:
    TScriptHost &host;

    void enter(int depth);
    QString eval(TWordBankCell &cell, const QString &text);
    // ThisCell, TargetCell, ActionCell or CellByID(expression).
    TWordBankCell *resolve(TWordBankCell &cell, const QString &reference);
    QColor readColour(const QString &value);

    // Statements on a cell: Reference.Property := value, Reference.Command,
    // Reference.Method(arguments).
    void cellStatement(TWordBankCell &cell, const QString &t, int depth);
    // cell supplies the variables for value; target is the cell that changes.
    void setProperty(TWordBankCell &cell, TWordBankCell &target, const QString &name, const QString &value);
    void cellCommand(TWordBankCell &target, const QString &name);
    void method(TWordBankCell &cell, TWordBankCell &target, const QString &name, const QString &args, int depth);

    // Statements of the script itself.
    void assignment(TWordBankCell &cell, const QString &t);
    void command(TWordBankCell &cell, const QString &name, const QString &args);
    void ifStatement(TWordBankCell &cell, const QString &t, int depth);
};

// Cuts the block out of the joined script and runs the lines between its first and last. An
// unknown event, or a block without "end;", does nothing and shows nothing.
void TCellScriptInterpreter::Run::event(TWordBankCell &cell, const QString &eventName, int depth)
{
    enter(depth);
    const QString text = cell.Script().join(u'\n');
    const qsizetype at = text.indexOf(eventName + u';', 0, Qt::CaseInsensitive);
    // An empty name is refused because the search would then match the first ";" in the script.
    if (eventName.isEmpty() || at < 0)
        return;
    // The limit applies before the end is looked for, so a block whose "end;" lies beyond it is
    // not run at all, not even in part.
    QString block = text.mid(at, MaxBlockLength);
    const qsizetype end = block.indexOf(QLatin1String("end;"));
    if (end < 0)
        return;
    block.truncate(end + 4);
    // Must follow the search for "end;", which needs the semicolon. The statements go on without
    // theirs.
    block.remove(u';');
    // "\r\n" stands first so that the pair counts as one break and leaves no empty line between
    // statements.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = block.split(lineBreak);
    // The first line holds the event name and the last one "end", so a block needs a third line to
    // contain a statement.
    if (lines.size() <= 2)
        return;
    // A statement can pause or emit signals whose handlers delete the cell; the QPointer then
    // turns null and the remaining lines are dropped.
    QPointer<TWordBankCell> alive(&cell);
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        if (!alive)
            return;
        line(cell, lines.at(i), depth);
    }
}

// Sorts a statement by its wording, and the order of the tests matters: an if may contain cell
// references, and a cell statement may contain parentheses or ":=".
void TCellScriptInterpreter::Run::line(TWordBankCell &cell, const QString &l, int depth)
{
    enter(depth);
    const QString t = l.trimmed();
    if (Handled(cell, &TWordBankCell::OnLog))
        Q_EMIT cell.OnLog(l, ltDebug);

    // Placed after the log, so comment lines are logged too, but not run.
    if (t.startsWith(QLatin1String("//")))
        return;
    if (t.left(2).compare(QLatin1String("if"), Qt::CaseInsensitive) == 0) {
        ifStatement(cell, t, depth);
        return;
    }
    const QString lower = t.toLower();
    // The reference may stand anywhere in the statement, not just at its start.
    if (lower.contains(QLatin1String("thiscell.")) || lower.contains(QLatin1String("targetcell."))
        || lower.contains(QLatin1String("actioncell.")) || lower.contains(QLatin1String("cellbyid"))) {
        cellStatement(cell, t, depth);
        return;
    }
    const qsizetype paren = t.indexOf(u'(');
    if (paren < 0) {
        if (t.contains(QLatin1String(":="))) {
            assignment(cell, t);
        } else if (t.compare(QLatin1String("WriteResults"), Qt::CaseInsensitive) == 0) {
            Q_EMIT cell.OnWriteResults(&cell);
        } else if (t.compare(QLatin1String("NextItem"), Qt::CaseInsensitive) == 0) {
            Q_EMIT cell.OnNextItem(&cell);
        } else {
            host.ShowWarning(QStringLiteral("Opdracht \"%1\" onbekend").arg(t));
        }
        return;
    }
    // Every ")" is dropped, not only the last: "inc(#n,2)" gives the name "inc" and the arguments
    // "#n,2".
    command(cell, t.left(paren), QString(t.mid(paren + 1)).remove(u')'));
}

void TCellScriptInterpreter::Run::enter(int depth)
{
    // A run starts at depth 0, so level 32 still runs and 33 throws. Throwing, unlike returning,
    // also ends all the levels above.
    if (depth > MaxNesting)
        throw ScriptAbort{QStringLiteral("Het script roept zichzelf steeds opnieuw aan en is gestopt.")};
}

QString TCellScriptInterpreter::Run::eval(TWordBankCell &cell, const QString &text)
{
    return EvaluateScriptExpression(text, cell.Vars(), EvaluatorOf(cell));
}

// ThisCell, TargetCell, ActionCell or CellByID(expression).
TWordBankCell *TCellScriptInterpreter::Run::resolve(TWordBankCell &cell, const QString &reference)
{
    const QString r = reference.trimmed();
    if (r.compare(QLatin1String("ThisCell"), Qt::CaseInsensitive) == 0)
        return &cell;
    if (r.compare(QLatin1String("TargetCell"), Qt::CaseInsensitive) == 0)
        return cell.TargetCell();
    if (r.compare(QLatin1String("ActionCell"), Qt::CaseInsensitive) == 0)
        return cell.ActionCell();
    const qsizetype open = r.indexOf(u'(');
    if (open >= 0 && r.left(open).trimmed().compare(QLatin1String("CellByID"), Qt::CaseInsensitive) == 0) {
        const qsizetype close = r.indexOf(u')', open + 1);
        // Without a ")" the rest of the text is taken. Validate needs this, because its argument
        // has already lost its closing brackets and arrives as "CellByID(3".
        const QString inner = r.mid(open + 1, close < 0 ? -1 : close - open - 1);
        return cell.FindCellByID(eval(cell, inner));
    }
    return nullptr;
}

void TCellScriptInterpreter::Run::cellStatement(TWordBankCell &cell, const QString &t, int depth)
{
    const qsizetype dot = t.indexOf(u'.');
    const QString reference = dot < 0 ? QString() : t.left(dot);
    const QString member = t.mid(dot + 1);
    TWordBankCell *target = resolve(cell, reference);
    if (!target) {
        // Only a message: the statement is skipped and the block goes on.
        host.ShowMessage(QStringLiteral("niet assigned: (") + reference + QStringLiteral(") > ") + t);
        return;
    }
    // Tested before the parenthesis, because an assigned value may contain one, as in
    // ThisCell.CellText:='a(b)'.
    const qsizetype assign = member.indexOf(QLatin1String(":="));
    if (assign >= 0) {
        setProperty(cell, *target, member.left(assign), member.mid(assign + 2));
        return;
    }
    const qsizetype paren = member.indexOf(u'(');
    if (paren < 0) {
        cellCommand(*target, member);
        return;
    }
    method(cell, *target, member.left(paren), QString(member.mid(paren + 1)).remove(u')'), depth);
}

// A text starting with "cl" is only tried as a colour name; anything else must be a whole number.
// The value is read as written, without variables.
QColor TCellScriptInterpreter::Run::readColour(const QString &value)
{
    if (value.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        QColor c;
        if (ColourFromName(value, &c))
            return c;
    } else {
        int v = 0;
        // The cast keeps the 32 bits of a negative reading, such as the -1 that $FFFFFFFF gives.
        if (ReadScriptInteger(value, &v))
            return ColourFromWin(quint32(v));
    }
    throw ScriptAbort{QStringLiteral("'%1' is geen geldige kleur").arg(value)};
}

// Only CellText and ImageFilename are evaluated, with the variables of the running cell and not
// those of target. The other properties take their value literally, and an unknown property name
// is ignored.
void TCellScriptInterpreter::Run::setProperty(TWordBankCell &cell, TWordBankCell &target, const QString &name, const QString &value)
{
    auto is = [&name](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("LineColor")) {
        target.setLineColor(readColour(value));
    } else if (is("CellColor")) {
        target.setBackColor(readColour(value));
    } else if (is("CellText")) {
        target.setCellText(eval(cell, value));
    } else if (is("ImageFilename")) {
        target.setImageFileName(eval(cell, value));
    } else if (is("MagneticAlign")) {
        int v = 0;
        if (!ReadScriptInteger(value, &v))
            throw ScriptAbort{IntegerError(value)};
        // Checked before the cast, so that no number outside the enum's range reaches the cell.
        if (v < maNone || v > maTopRight)
            throw ScriptAbort{QStringLiteral("'%1' is geen geldige waarde voor MagneticAlign").arg(value)};
        target.setMagneticAlign(TMagneticAlign(v));
    } else if (is("CanMove")) {
        target.setCanMove(IsTrue(value));
    } else if (is("ImageVisible")) {
        target.setImageVisible(IsTrue(value));
    } else if (is("CellVisible")) {
        target.setCellVisible(IsTrue(value));
    } else if (is("Enabled")) {
        target.setEnabled(IsTrue(value));
    }
}

void TCellScriptInterpreter::Run::cellCommand(TWordBankCell &target, const QString &name)
{
    auto is = [&name](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("SendToBack"))
        target.lower();
    else if (is("BringToFront"))
        target.raise();
    else if (is("SendBack"))
        target.GlideBack();
    else if (is("VisualizeButtonClick"))
        target.PressLook(true);
    else if (is("VisualizeButtonUnClick"))
        target.PressLook(false);
}

void TCellScriptInterpreter::Run::method(TWordBankCell &cell, TWordBankCell &target, const QString &name, const QString &args, int depth)
{
    auto is = [&name](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    const QStringList f = Fields(args);
    if (is("MoveTo")) {
        // The coordinates are read as plain numbers, not evaluated; a missing one is 0.
        target.GlideTo(ReadIntOrZero(Field(f, 0)), ReadIntOrZero(Field(f, 1)));
    } else if (is("ExecScript")) {
        // The event name is worked out with the caller's variables, but the block is taken from
        // target's script and runs with target as ThisCell.
        event(target, eval(cell, Field(f, 0)), depth + 1);
    } else if (is("ExecLine")) {
        // Passes the whole argument text instead of a field, so that commas within the nested
        // statement survive.
        line(target, args, depth + 1);
    } else if (is("Validate")) {
        const TValidateAnswer va = cell.ValidateAnswer();
        // Validation reads its mode from the running cell, not from target, and goes on only for
        // these two answers and with a handler connected.
        if ((va != vaCellID && va != vaItemAnswer) || !Handled(cell, &TWordBankCell::OnCheckAnswer))
            return;
        TWordBankCell *named = resolve(cell, Field(f, 0));
        if (named && named->Role() != rlNormal) {
            bool handled = false;
            Q_EMIT cell.OnCheckAnswer(&cell, named, va, &handled);
        }
    }
}

void TCellScriptInterpreter::Run::assignment(TWordBankCell &cell, const QString &t)
{
    const qsizetype at = t.indexOf(QLatin1String(":="));
    const QString name = t.left(at);
    // Evaluated and measured before the list is touched, so a failing expression leaves the old
    // value in place.
    const QString value = Bounded(eval(cell, t.mid(at + 2)));
    QStringList &vars = cell.VarsRef();
    const qsizetype i = IndexOfVar(vars, name);
    if (i < 0)
        vars.append(name + u'=' + value);
    else
        vars[i] = vars.at(i).left(vars.at(i).indexOf(u'=') + 1) + value;
}

void TCellScriptInterpreter::Run::command(TWordBankCell &cell, const QString &name, const QString &args)
{
    auto is = [&name](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    const QStringList f = Fields(args);
    if (is("ShowStr")) {
        host.ShowMessage(eval(cell, Field(f, 0)));
    } else if (is("Pause")) {
        // The evaluated time is held between 0 and the maximum: 5000 becomes 1000.
        const int ms = qBound(0, ReadIntOrZero(eval(cell, Field(f, 0))), int(MaxPauseMilliseconds));
        QPointer<TWordBankCell> alive(&cell);
        host.Pause(ms);
        if (!alive)
            throw ScriptAbort{};
    } else if (is("inc") || is("dec")) {
        const QString var = Field(f, 0);
        const QString step = Field(f, 1);
        const QChar sign = is("inc") ? u'+' : u'-';
        // Builds an ordinary expression: inc(#n,2) with "#n=4" evaluates "#n+2" as "4+2". Without
        // a second argument the step is 1.
        const QString value = Bounded(eval(cell, var + sign + (step.isEmpty() ? QStringLiteral("1") : step)));
        QStringList &vars = cell.VarsRef();
        const qsizetype i = IndexOfVar(vars, var);
        // An empty result removes the variable, whereas an assignment would keep it with an empty
        // value.
        if (value.isEmpty()) {
            if (i >= 0)
                vars.removeAt(i);
        } else if (i < 0) {
            vars.append(var + u'=' + value);
        } else {
            vars[i] = vars.at(i).left(vars.at(i).indexOf(u'=') + 1) + value;
        }
    } else if (is("SetVar")) {
        Q_EMIT cell.OnSetVar(&cell, Field(f, 0));
    } else if (is("Log")) {
        const QString text = eval(cell, Field(f, 0));
        const QString type = eval(cell, Field(f, 1));
        // Stays ltNone for any type name other than the two below, and then nothing is logged.
        TLogType lt = ltNone;
        if (type.compare(QLatin1String("ltReport"), Qt::CaseInsensitive) == 0)
            lt = ltReport;
        else if (type.compare(QLatin1String("ltPersonalSums"), Qt::CaseInsensitive) == 0)
            lt = ltPersonalSums;
        if (lt != ltNone)
            Q_EMIT cell.OnLog(text, lt);
    } else if (is("talkballoon")) {
        const int x = ReadIntOrZero(eval(cell, Field(f, 0)));
        const int y = ReadIntOrZero(eval(cell, Field(f, 1)));
        if (Handled(cell, &TWordBankCell::OnTalkBalloon))
            Q_EMIT cell.OnTalkBalloon(&cell, x, y, eval(cell, Field(f, 2)));
    } else if (is("SetStateGroup")) {
        eval(cell, Field(f, 0));
    }
}

// Splits the statement by text search: "if (#n>=3) then NextItem else WriteResults" gives the
// condition "#n>=3" and the two statements. The condition ends at the first ")", so it cannot hold
// brackets of its own.
void TCellScriptInterpreter::Run::ifStatement(TWordBankCell &cell, const QString &t, int depth)
{
    const qsizetype open = t.indexOf(u'(');
    const qsizetype close = t.indexOf(u')');
    if (open < 0 || close <= open)
        return;
    const QString condition = t.mid(open + 1, close - open - 1);

    const qsizetype thenAt = t.indexOf(QLatin1String("then"));
    // The first "else" ends the then part, so with an if nested there it belongs to the outer if.
    const qsizetype elseAt = t.indexOf(QLatin1String("else"));
    QString thenPart;
    if (thenAt >= 0) {
        const qsizetype from = thenAt + 4;
        const qsizetype to = elseAt >= 0 ? elseAt : t.size();
        if (to > from)
            thenPart = t.mid(from, to - from).trimmed();
    }
    const QString elsePart = elseAt >= 0 ? t.mid(elseAt + 4, 1024).trimmed() : QString();

    // Tried in this order, so that "<=" is not taken for "=" nor "<>" for "<". A condition without
    // any of them runs neither part.
    static const char *const ops[] = {">=", "<=", "=", "<>", "<", ">"};
    for (const char *op : ops) {
        const QLatin1String o(op);
        const qsizetype at = condition.indexOf(o);
        if (at < 0)
            continue;
        const QString left = eval(cell, condition.left(at));
        const QString right = eval(cell, condition.mid(at + o.size()));
        bool holds = false;
        if (o == QLatin1String("=")) {
            // Equality compares text, so "05" and "5" differ; the ordering operators below compare
            // whole numbers, with unreadable text as 0.
            holds = left == right;
        } else if (o == QLatin1String("<>")) {
            holds = left != right;
        } else {
            const int a = ReadIntOrZero(left), b = ReadIntOrZero(right);
            holds = o == QLatin1String(">=") ? a >= b
                  : o == QLatin1String("<=") ? a <= b
                  : o == QLatin1String("<")  ? a < b
                                             : a > b;
        }
        if (holds)
            line(cell, thenPart, depth + 1);
        else if (!elsePart.isEmpty())
            line(cell, elsePart, depth + 1);
        return;
    }
}

QString TCellScriptInterpreter::TooLongMessage()
{
    return QStringLiteral("Een waarde in het script wordt langer dan %1 tekens; het script is gestopt.")
        .arg(MaxValueLength);
}

TCellScriptInterpreter::TCellScriptInterpreter(TScriptHost *host) : m_host(host)
{
    // m_ownHost is set only for a host made here, so the destructor leaves a caller's host alone;
    // that one must outlive the interpreter's use of it.
    if (!m_host)
        m_host = m_ownHost = new MessageBoxHost;
}

TCellScriptInterpreter::~TCellScriptInterpreter()
{
    delete m_ownHost;
}

void TCellScriptInterpreter::RunScriptEvent(TWordBankCell &cell, const QString &eventName)
{
    // A fresh Run at depth 0, so a script started from a signal handler during another run counts
    // its nesting anew and shows its own errors.
    Run run(*this);
    run.guarded([&] { run.event(cell, eventName, 0); });
}

void TCellScriptInterpreter::RunScriptLine(TWordBankCell &cell, const QString &line)
{
    Run run(*this);
    run.guarded([&] { run.line(cell, line, 0); });
}

QString TCellScriptInterpreter::EvaluateExpression(TWordBankCell &cell, const QString &text)
{
    // Not wrapped in guarded, so no message is shown and the exception reaches the caller.
    return EvaluateScriptExpression(text, cell.Vars(), EvaluatorOf(cell));
}
