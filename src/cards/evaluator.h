#pragma once
// Arithmetic evaluator of the cell script: a small recursive-descent parser
// over numbers, + - * / ^, parentheses and a fixed set of functions.

#include <QChar>
#include <QString>

// Raised by TExpressionEvaluator::Evaluate; Message is the text shown to the
// user ("Syntax error", "Divide by zero", "Invalid condition (no cramp)", ...).
struct TEvaluatorError
{
    QString Message;
};

class TExpressionEvaluator
{
public:
    static const QString SyntaxError;       // "Syntax error"
    static const QString DivideByZero;      // "Divide by zero"
    static const QString NoCramp;           // "Invalid condition (no cramp)"
    static const QString InvalidOperation;  // result outside the numbers (root of -1, ...)
    static const QString TooDeep;           // more nested parentheses or signs than MaxDepth

    // Parentheses, signs and functions nested deeper than this end the
    // computation with TooDeep instead of exhausting the stack.
    static constexpr int MaxDepth = 200;

    // decimalSeparator is accepted besides "." in numbers and written by
    // FormatNumber; by default the decimal separator of the program's locale
    // (Dutch: ",").
    explicit TExpressionEvaluator(QChar decimalSeparator = SystemDecimalSeparator());

    // Computes the expression. Characters below "!" are ignored, letters are
    // read in upper case, a leading sign counts from 0. "+" and "-" bind
    // weakest; "*", "/" and "^" (power) bind stronger and go left to right
    // among themselves. Throws TEvaluatorError.
    double Evaluate(const QString &expression) const;

    // The number in its shortest general form: up to 15 significant digits,
    // fixed notation for moderate sizes, otherwise "1,5E-7" / "1E20".
    QString FormatNumber(double value) const;

    QChar DecimalSeparator() const { return m_decimal; }
    static QChar SystemDecimalSeparator();

private:
    QChar m_decimal;
};
