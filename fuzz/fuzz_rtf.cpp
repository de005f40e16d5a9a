// libFuzzer target for the RTF reader and writer: any input is read, the
// result is written, and what was written must read back whole.
#include "platform/rtf/rtf.h"

#include <QGuiApplication>
#include <QDebug>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

namespace {

void ensureApp()
{
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_rtf";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApp();
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    ReadRtf(input, &doc);
    const QByteArray out = WriteRtf(&doc);
    QTextDocument again;
    const RtfReadResult r = ReadRtf(out, &again);
    if (!r.complete)
        std::abort(); // our own output must always read back whole
    if (again.toPlainText() != doc.toPlainText()) {
        qWarning() << "text changed on a round trip:" << doc.toPlainText() << again.toPlainText();
        std::abort();
    }
    return 0;
}
