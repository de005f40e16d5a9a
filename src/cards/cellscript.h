#pragma once
// The cell script: named blocks of one-line statements in a cell's Script
// that run on mouse events. A statement changes a property of this or another
// cell, calls a cell method, runs a command, assigns a variable of the cell's
// Vars (name=value lines) or is an if statement. Expressions are text; those
// with an operator character are computed by TExpressionEvaluator.

#include "cards/evaluator.h"
#include "cards/wordbankcell.h"

#include <QString>
#include <QStringList>

// What a script needs from the program around the cells: the message boxes
// and the pause. The program uses message boxes; tests put in a recorder.
class TScriptHost
{
public:
    virtual ~TScriptHost() = default;
    // A plain message box (ShowStr, an unknown cell reference).
    virtual void ShowMessage(const QString &text) = 0;
    // A warning with an OK button (an unknown statement); the block goes on.
    virtual void ShowWarning(const QString &text) = 0;
    // An error that ended the block (arithmetic, conversion).
    virtual void ShowError(const QString &text) = 0;
    // Lets the window handle its pending messages once, then waits.
    virtual void Pause(int milliseconds) = 0;
};

class TCellScriptInterpreter : public TCellScriptEngine
{
public:
    // Without a host the interpreter shows the program's message boxes.
    explicit TCellScriptInterpreter(TScriptHost *host = nullptr);
    ~TCellScriptInterpreter() override;

    // Runs the block "<eventName>;" ... "end;" of the cell's script.
    void RunScriptEvent(TWordBankCell &cell, const QString &eventName) override;
    // Runs one statement with cell as ThisCell.
    void RunScriptLine(TWordBankCell &cell, const QString &line) override;
    // The value of an expression with the cell's variables. Throws
    // TEvaluatorError when the arithmetic fails.
    QString EvaluateExpression(TWordBankCell &cell, const QString &text);

    TScriptHost &Host() const { return *m_host; }

    // A pause longer than this would leave the window frozen; it is cut short.
    static constexpr int MaxPauseMilliseconds = 1000;
    // Nested ExecScript/ExecLine/if levels before the script is stopped (a
    // block that runs itself would otherwise never end).
    static constexpr int MaxNesting = 32;
    // At most this much of the script is read from an event name on.
    static constexpr int MaxBlockLength = 10240;
    // A variable's value, or an expression with the variables put in, may
    // not grow longer than this: a script that doubles a value line by line
    // is stopped with TooLongMessage instead of asking for gigabytes.
    static constexpr int MaxValueLength = 10240;
    static QString TooLongMessage();

private:
    class Run;
    TScriptHost *m_host;
    TScriptHost *m_ownHost = nullptr;
};

// The value of an expression (text) with the given name=value variables:
// quoted text is joined, text with an operator character computed, a "#" name
// looked up; anything else is itself. Throws TEvaluatorError.
QString EvaluateScriptExpression(const QString &text, const QStringList &vars,
                                 const TExpressionEvaluator &evaluator);

// A whole number as a script reads it: decimal, or hexadecimal after "$" or
// "0x", with an optional sign.
bool ReadScriptInteger(const QString &text, int *value);
