/*
 * Checks arithmetic on text expressions, the errors for malformed or impossible ones, and the text
 * a double turns into. Qt Test pairs a method with the table of the same name ending in _data and
 * runs it once per row, so a new case is normally a new row. The evaluator takes its decimal
 * separator as constructor argument, which the tests fix themselves, so results do not depend on
 * the system's locale. Failures inside the evaluator arrive as TEvaluatorError, whose Message is
 * the text compared.
 */
#include "cards/evaluator.h"

#include <QtTest>

#include <cmath>

class TestEvaluator : public QObject
{
    Q_OBJECT
private slots:
    void values_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<double>("expected");
        QTest::newRow("sum") << "3+4" << 7.0;
        QTest::newRow("blanks and control characters ignored") << " 3 +\t4\r\n" << 7.0;
        QTest::newRow("product before sum") << "2+3*4" << 14.0;
        QTest::newRow("left to right") << "10-3-2" << 5.0;
        QTest::newRow("division") << "7/2" << 3.5;
        // Reads as (2*3)^2 = 36. With the usual precedence of powers it would be 2*9 = 18, so this
        // row guards against a well-meant correction of the order.
        QTest::newRow("power binds like product, left to right") << "2*3^2" << 36.0;
        QTest::newRow("power then product") << "2^3*2" << 16.0;
        QTest::newRow("parentheses") << "(2+3)*4" << 20.0;
        QTest::newRow("nested parentheses") << "((1+1)*(2+1))^2" << 36.0;
        QTest::newRow("leading minus") << "-5+2" << -3.0;
        QTest::newRow("leading plus") << "+5" << 5.0;
        QTest::newRow("sign after operator") << "5+-2" << 3.0;
        QTest::newRow("decimal point") << "1.25*4" << 5.0;
        QTest::newRow("exponent") << "1.5e3+1" << 1501.0;
        QTest::newRow("negative exponent") << "2E-2*100" << 2.0;
        QTest::newRow("lower-case function") << "sqrt(16)+abs(-2)" << 6.0;
        QTest::newRow("SQR squares") << "SQR(3)" << 9.0;
        // INT gives -2 here, and -2+2 = 0. Rounding down would give -3 and a sum of -1.
        QTest::newRow("INT and TRUNC towards zero") << "INT(-2.7)+TRUNC(2.7)" << 0.0;
        QTest::newRow("FRAC") << "FRAC(2.75)" << 0.75;
        // The half goes up: 3 + -1 = 2. Rounding halves to even would give 2 + -1 = 1.
        QTest::newRow("ROUND") << "ROUND(2.5)+ROUND(-1.4)" << 2.0;
        // The factor ten keeps the three signs apart in one sum: -1*10 + 0 + 1 = -9.
        QTest::newRow("SIGN") << "SIGN(-7)*10+SIGN(0)+SIGN(3)" << -9.0;
        QTest::newRow("NOT") << "NOT(0)*10+NOT(5)" << 10.0;
        QTest::newRow("LOG is base ten") << "LOG(1000)" << 3.0;
        QTest::newRow("LN and EXP") << "LN(EXP(2))" << 2.0;
        QTest::newRow("trig") << "SIN(0)+COS(0)+TAN(0)+ARCTAN(0)" << 1.0;
        QTest::newRow("arcsin arccos") << "ARCSIN(1)*2-ARCCOS(-1)" << 0.0;
        QTest::newRow("function of an expression") << "SQRT(3*3+4*4)" << 5.0;
        // One level under MaxDepth must still be evaluated; the errors table holds the rows far
        // beyond it.
        QTest::newRow("deep but within the bound")
            << QString(TExpressionEvaluator::MaxDepth - 1, u'(') + "2" + QString(TExpressionEvaluator::MaxDepth - 1, u')')
            << 2.0;
    }
    void values()
    {
        QFETCH(QString, expression);
        QFETCH(double, expected);
        const TExpressionEvaluator ev(u'.');
        double v = 0;
        try {
            v = ev.Evaluate(expression);
        } catch (const TEvaluatorError &e) {
            // QFAIL leaves the method, so the comparison below never runs on the initial 0 after
            // an error.
            QFAIL(qPrintable(e.Message));
        }
        // An absolute tolerance, since results such as LN(EXP(2)) need not be exact in binary. A
        // NaN fails too, because its comparison is false.
        QVERIFY2(std::fabs(v - expected) < 1e-9, qPrintable(QString::number(v)));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        const QString syntax = "Syntax error", zero = "Divide by zero",
                      cramp = "Invalid condition (no cramp)", invalid = "Ongeldige berekening";
        QTest::newRow("empty") << "" << syntax;
        QTest::newRow("only blanks") << "   " << syntax;
        QTest::newRow("colon is no operator") << "10:2" << syntax;
        QTest::newRow("dangling operator") << "3+" << syntax;
        QTest::newRow("two operators") << "3*/2" << syntax;
        QTest::newRow("variable name left in") << "#A+1" << syntax;
        QTest::newRow("word") << "AAP+1" << syntax;
        QTest::newRow("function without argument") << "SIN" << syntax;
        QTest::newRow("empty parentheses") << "()" << syntax;
        // There is no implied multiplication: a number directly before a parenthesis is an error,
        // not 6.
        QTest::newRow("missing operator") << "2(3)" << syntax;
        QTest::newRow("letter after number") << "2E" << syntax;
        QTest::newRow("open parenthesis") << "(2+3" << cramp;
        QTest::newRow("close parenthesis") << "2+3)" << cramp;
        // Opening and closing parentheses are equal in number here, so counting them is not
        // enough; their order decides.
        QTest::newRow("closed before opened") << ")2+3(" << cramp;
        QTest::newRow("division by zero") << "1/0" << zero;
        QTest::newRow("division by zero expression") << "5/(2-2)" << zero;
        // A negative power of zero is reported as a division, not as an invalid calculation.
        QTest::newRow("zero to negative power") << "0^-1" << zero;
        QTest::newRow("square root of negative") << "SQRT(-1)" << invalid;
        QTest::newRow("log of zero") << "LN(0)" << invalid;
        QTest::newRow("arcsin outside") << "ARCSIN(2)" << invalid;
        // A double ends near 1.8E308, so this result is infinite and must be refused instead of
        // returned.
        QTest::newRow("overflow") << "10^400" << invalid;
        // Nesting without a bound would end the program on a full stack.
        const QString deep = QStringLiteral("De berekening heeft te veel haakjes of tekens na elkaar.");
        // Signs nest as well as parentheses, so the depth bound has to count them too.
        QTest::newRow("20000 minus signs") << QString(20000, u'-') + "1" << deep;
        QTest::newRow("20000 parentheses") << QString(20000, u'(') + "1" + QString(20000, u')') << deep;
        QTest::newRow("20000 functions") << QString("SIN(").repeated(20000) + "1" + QString(20000, u')') << deep;
    }
    void errors()
    {
        QFETCH(QString, expression);
        QFETCH(QString, message);
        const TExpressionEvaluator ev(u'.');
        try {
            const double v = ev.Evaluate(expression);
            // Reached when Evaluate returns normally; the value in the message shows what the
            // faulty expression was taken for.
            QFAIL(qPrintable(QStringLiteral("no error, value %1").arg(v)));
        } catch (const TEvaluatorError &e) {
            QCOMPARE(e.Message, message);
        }
    }

    // With a comma as separator the point keeps working, so both spellings of 2.5 give 5.
    void systemSeparatorAccepted()
    {
        const TExpressionEvaluator ev(u',');
        QCOMPARE(ev.Evaluate("2,5*2"), 5.0);
        QCOMPARE(ev.Evaluate("2.5*2"), 5.0);
    }

    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 7.0 << "7";
        QTest::newRow("negative") << -12.0 << "-12";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("fraction") << 3.5 << "3,5";
        QTest::newRow("small fraction") << 0.001 << "0,001";
        QTest::newRow("fifteen digits") << 10.0 / 3 << "3,33333333333333";
        // The sum is stored as 0.30000000000000004; fifteen significant digits round that to 0.3
        // and the trailing zeros go.
        QTest::newRow("rounding noise removed") << 0.1 + 0.2 << "0,3";
        QTest::newRow("million stays fixed") << 1e6 << "1000000";
        // The exponent is written without plus sign or leading zeros.
        QTest::newRow("large") << 1e20 << "1E20";
        QTest::newRow("tiny") << 1.5e-7 << "1,5E-7";
        QTest::newRow("near fixed limit") << 123456789012345.0 << "123456789012345";
    }
    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TExpressionEvaluator(u',').FormatNumber(value), text);
    }
};

// A core application without GUI is enough, as no widget is made here.
QTEST_GUILESS_MAIN(TestEvaluator)
#include "tst_evaluator.moc"
