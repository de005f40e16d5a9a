// libFuzzer target for the class-list CSV reader of the central pupils
// program (exports of school administrations): any bytes are read and an
// import is planned against two groups with pupils.
#include "cdbqov/classlist.h"

#include <QHash>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const TClassList list = ParseClassList(bytes);
    if (!list.Error.isEmpty() && !list.Rows.isEmpty())
        std::abort(); // a list that cannot be used offers no rows
    const QList<TGroup> groups{{1, QStringLiteral("Groep 5"), 2}, {2, QStringLiteral("Groep 6"), 1}};
    TExistingPupils existing;
    existing.insert(1, {QStringLiteral("Anna de Vries"), QStringLiteral("Bram Jansen")});
    existing.insert(2, {QStringLiteral("Chris Bakker")});
    for (int defaultGroup : {-1, 1}) {
        const TImportPlan plan = PlanImport(list, groups, existing, defaultGroup);
        if (plan.AddCount + plan.SkipCount != plan.Items.size() || plan.PupilsToAdd().size() != plan.AddCount)
            std::abort();
    }
    return 0;
}
