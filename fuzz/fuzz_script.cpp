// libFuzzer target for the cell script and its expression evaluator. The
// input is a cell's script: its lines are run as statements, evaluated as
// expressions and computed, and every block it names is run on a cell with
// a sibling. Deep nesting and growing variables must end in a script error,
// never in a crash or an allocation without bound.
#include "cards/cellscript.h"
#include "cards/evaluator.h"
#include "cards/wordbankcell.h"

#include "fuzzapp.h"

#include <QRegularExpression>
#include <QWidget>

#include <cstdint>

namespace {

class QuietHost : public TScriptHost
{
public:
    void ShowMessage(const QString &) override {}
    void ShowWarning(const QString &) override {}
    void ShowError(const QString &) override {}
    void Pause(int) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApp<QApplication>();
    static QuietHost host;
    static TCellScriptInterpreter interpreter(&host);
    static const TExpressionEvaluator evaluator(u'.');

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));

    QWidget card;
    auto *cell = new TWordBankCell(&card);
    auto *other = new TWordBankCell(&card);
    cell->setScript(lines);
    cell->setVars({QStringLiteral("#a=5"), QStringLiteral("#naam=Kim")});
    other->setScript(lines);

    for (const QString &line : lines) {
        try {
            evaluator.Evaluate(line);
        } catch (const TEvaluatorError &) {
        }
        try {
            EvaluateScriptExpression(line, cell->Vars(), evaluator);
        } catch (const TEvaluatorError &) {
        }
        interpreter.RunScriptLine(*cell, line);
    }
    static const QStringList events{QStringLiteral("onmouseenter"), QStringLiteral("onmouseleave"),
                                    QStringLiteral("onmousedown"), QStringLiteral("onmouseup")};
    for (const QString &e : events)
        interpreter.RunScriptEvent(*cell, e);
    // Blocks of other names, as ExecScript would run them.
    for (const QString &line : lines) {
        const QString name = line.trimmed();
        if (name.endsWith(u';') && name.size() > 1 && name.size() < 40)
            interpreter.RunScriptEvent(*other, name.chopped(1));
    }
    return 0;
}
