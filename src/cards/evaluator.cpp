/*
 * Computes arithmetic text in one pass, without building a tree, and formats numbers for display.
 * Evaluate strips blanks, upper-cases letters and checks that the brackets balance; the Parser
 * then walks the cleaned text with one shared position, from expression to term to factor and back
 * into expression for brackets and function arguments. A level that meets a character it does not
 * know leaves it to its caller, so run can spot leftovers. Errors in the text travel as a thrown
 * TEvaluatorError.
 */
#include "cards/evaluator.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

const QString TExpressionEvaluator::SyntaxError = QStringLiteral("Syntax error");
const QString TExpressionEvaluator::DivideByZero = QStringLiteral("Divide by zero");
const QString TExpressionEvaluator::NoCramp = QStringLiteral("Invalid condition (no cramp)");
const QString TExpressionEvaluator::InvalidOperation = QStringLiteral("Ongeldige berekening");
const QString TExpressionEvaluator::TooDeep =
    QStringLiteral("De berekening heeft te veel haakjes of tekens na elkaar.");

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw TEvaluatorError{message};
}

// Overflow and undefined results show up as infinity or NaN, so one test after the operation
// catches both, as for EXP(1000) or (0-8)^0.5.
double checked(double v)
{
    if (!std::isfinite(v))
        fail(TExpressionEvaluator::InvalidOperation);
    return v;
}

// The value of a function of the evaluator applied to x.
double applyFunction(const QString &name, double x)
{
    // Names can be compared in upper case because Evaluate has already converted the text.
    if (name == u"ARCTAN")
        return std::atan(x);
    if (name == u"COS")
        return std::cos(x);
    if (name == u"SIN")
        return std::sin(x);
    if (name == u"TAN")
        return checked(std::tan(x));
    if (name == u"ABS")
        return std::fabs(x);
    if (name == u"EXP")
        return checked(std::exp(x));
    if (name == u"LN" || name == u"LOG") {
        // Tested beforehand because the result below does not pass through checked: the logarithm
        // of 0 would come out as minus infinity.
        if (x <= 0)
            fail(TExpressionEvaluator::InvalidOperation);
        return name == u"LN" ? std::log(x) : std::log10(x);
    }
    if (name == u"SQRT") {
        if (x < 0)
            fail(TExpressionEvaluator::InvalidOperation);
        return std::sqrt(x);
    }
    if (name == u"SQR")
        return checked(x * x);
    if (name == u"INT" || name == u"TRUNC")
        return std::trunc(x);
    if (name == u"FRAC")
        return x - std::trunc(x);
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (name == u"ROUND")
        return std::round(x);
    if (name == u"ARCSIN" || name == u"ARCCOS") {
        if (x < -1 || x > 1)
            fail(TExpressionEvaluator::InvalidOperation);
        return name == u"ARCSIN" ? std::asin(x) : std::acos(x);
    }
    if (name == u"SIGN")
        return x > 0 ? 1 : (x < 0 ? -1 : 0);
    if (name == u"NOT")
        return x == 0 ? 1 : 0;
    fail(TExpressionEvaluator::SyntaxError);
}

// Reads text that Evaluate has already cleaned. pos is not reset, so an instance serves a single
// run.
class Parser
{
public:
    Parser(const QString &text, QChar decimal) : s(text), dec(decimal) {}

    double run();

private:
    // A reference, so the text must outlive the parser.
    const QString &s;
    QChar dec;
    qsizetype pos = 0;
    int depth = 0;

    // Counts one level of nesting for as long as it lives.
    struct Level
    {
        // When this constructor throws, the destructor does not run and depth stays raised; that
        // no longer matters, as the exception abandons the whole parse.
        explicit Level(int &d) : depth(d)
        {
            if (++depth > TExpressionEvaluator::MaxDepth)
                fail(TExpressionEvaluator::TooDeep);
        }
        ~Level() { --depth; }
        int &depth;
    };

    // Past the end this gives a null QChar, which matches no operator, bracket, digit or letter,
    // so the tests for those need no bounds check.
    QChar peek() const { return pos < s.size() ? s.at(pos) : QChar(); }

    double expression();
    double term();
    double factor();
    double number();
    void exponent(QString &digits);
    double function();
};

double Parser::run()
{
    if (s.isEmpty())
        fail(TExpressionEvaluator::SyntaxError);
    const double v = expression();
    // Text is left over when no level accepted it: 2(3) stops at the opening bracket.
    if (pos != s.size())
        fail(TExpressionEvaluator::SyntaxError);
    return v;
}

double Parser::expression()
{
    double v = term();
    for (;;) {
        const QChar c = peek();
        if (c == u'+') {
            ++pos;
            // v gathers the result before the next term is read, so 10-4-3 is (10-4)-3 = 3.
            v = checked(v + term());
        } else if (c == u'-') {
            ++pos;
            v = checked(v - term());
        } else {
            return v;
        }
    }
}

double Parser::term()
{
    double v = factor();
    for (;;) {
        const QChar c = peek();
        if (c == u'*') {
            ++pos;
            v = checked(v * factor());
        } else if (c == u'/') {
            ++pos;
            const double d = factor();
            if (d == 0)
                fail(TExpressionEvaluator::DivideByZero);
            v = checked(v / d);
        } else if (c == u'^') {
            // Power shares this loop with * and /, so 2*3^2 is (2*3)^2 = 36 and 2^3^2 is 8^2 = 64.
            ++pos;
            const double e = factor();
            if (v == 0 && e < 0)
                fail(TExpressionEvaluator::DivideByZero);
            v = checked(std::pow(v, e));
        } else {
            return v;
        }
    }
}

double Parser::factor()
{
    // Signs, brackets and function arguments all come back through factor, so counting here bounds
    // the whole recursion. A bare number takes one level itself, which leaves room for 199
    // brackets around it.
    const Level level(depth);
    const QChar c = peek();
    if (c == u'-') {
        ++pos;
        return -factor();
    }
    if (c == u'+') {
        ++pos;
        return factor();
    }
    if (c == u'(') {
        ++pos;
        const double v = expression();
        if (peek() != u')')
            fail(TExpressionEvaluator::SyntaxError);
        ++pos;
        return v;
    }
    if (c.isDigit() || c == u'.' || c == dec)
        return number();
    if (c >= u'A' && c <= u'Z')
        return function();
    fail(TExpressionEvaluator::SyntaxError);
}

double Parser::number()
{
    QString digits;
    bool any = false;
    while (peek().isDigit()) {
        digits += peek();
        ++pos;
        any = true;
    }
    if (peek() == u'.' || peek() == dec) {
        digits += u'.';
        ++pos;
        while (peek().isDigit()) {
            digits += peek();
            ++pos;
            any = true;
        }
    }
    // One digit on either side of the separator is enough: .5 passes, a lone separator does not.
    if (!any)
        fail(TExpressionEvaluator::SyntaxError);
    exponent(digits);
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (!ok)
        fail(TExpressionEvaluator::SyntaxError);
    return checked(v);
}

// An exponent only when "E" is followed by digits; otherwise the "E" is left
// for the caller (and ends in a syntax error there).
void Parser::exponent(QString &digits)
{
    if (peek() != u'E')
        return;
    // p runs ahead, and pos moves once a digit proves the exponent: 2E+3 is taken whole, while 2E+
    // leaves pos and digits as they were.
    qsizetype p = pos + 1;
    QString exp = QStringLiteral("e");
    if (p < s.size() && (s.at(p) == u'+' || s.at(p) == u'-'))
        exp += s.at(p++);
    if (p < s.size() && s.at(p).isDigit()) {
        while (p < s.size() && s.at(p).isDigit())
            exp += s.at(p++);
        digits += exp;
        pos = p;
    }
}

// NAME(expression)
double Parser::function()
{
    const qsizetype start = pos;
    while (peek() >= u'A' && peek() <= u'Z')
        ++pos;
    const QString name = s.mid(start, pos - start);
    if (peek() != u'(')
        fail(TExpressionEvaluator::SyntaxError);
    ++pos;
    const double x = expression();
    if (peek() != u')')
        fail(TExpressionEvaluator::SyntaxError);
    ++pos;
    // The name is checked after its argument has been computed, so an error in the argument is
    // reported before an unknown name.
    return applyFunction(name, x);
}

} // namespace

TExpressionEvaluator::TExpressionEvaluator(QChar decimalSeparator) : m_decimal(decimalSeparator) {}

QChar TExpressionEvaluator::SystemDecimalSeparator()
{
    const QString d = QLocale().decimalPoint();
    return d.size() == 1 ? d.at(0) : QChar(u'.');
}

double TExpressionEvaluator::Evaluate(const QString &expression) const
{
    QString e;
    e.reserve(expression.size() + 1);
    int depth = 0;
    for (const QChar c : expression) {
        // Blanks vanish inside numbers too: "1 000" is read as 1000.
        if (c.unicode() < u'!')
            continue;
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // Fails at the first closing bracket without a partner, so )( is refused although its
            // counts are equal.
            if (--depth < 0)
                fail(NoCramp);
        }
        e += c.toUpper();
    }
    if (depth != 0)
        fail(NoCramp);
    // The 0 turns the sign into a subtraction of the whole first term: -2^2 is 0-4 = -4, while in
    // (-2^2) the sign belongs to the factor and the result is 4.
    if (e.startsWith(u'+') || e.startsWith(u'-'))
        e.prepend(u'0');
    const double v = Parser(e, m_decimal).run();
    return v == 0 ? 0.0 : v; // no "-0"
}

QString TExpressionEvaluator::FormatNumber(double value) const
{
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);

    // 15 significant digits, rounded once: "d.dddddddddddddde+XX".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const QString sci = QString::fromLatin1(buf);
    const qsizetype epos = sci.indexOf(u'e');
    const bool negative = sci.startsWith(u'-');
    // The digits without sign and point; the exponent says where the point goes. 1234.5 prints as
    // 1.23450000000000e+03, which leaves digits 12345 and exponent 3 once the trailing zeros are
    // cut.
    QString digits = sci.left(epos).remove(u'-').remove(u'.');
    const int exponent = sci.mid(epos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString out;
    // The three fixed forms by example, with a point as separator: digits 15 with exponent -3 give
    // 0.0015, digits 12 with exponent 3 give 1200, digits 125 with exponent 1 give 12.5.
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            out = QStringLiteral("0") + m_decimal + QString(-exponent - 1, u'0') + digits;
        } else if (digits.size() <= exponent + 1) {
            out = digits + QString(exponent + 1 - digits.size(), u'0');
        } else {
            out = digits.left(exponent + 1) + m_decimal + digits.mid(exponent + 1);
        }
    } else {
        out = digits.left(1);
        if (digits.size() > 1)
            out += m_decimal + digits.mid(1);
        out += u'E' + QString::number(exponent);
    }
    return negative ? u'-' + out : out;
}
