/*
 * Loads the SANE scanner library while the program runs, lists the scanners it reports and turns a
 * scan into one QImage. Load has to succeed first: it fills the shared m_api table of function
 * pointers, through which the later SANE calls go, and Devices and Scan return early without it.
 * Scan opens a device, passes the chosen settings through setOptions, then collects raw bytes
 * frame by frame and lets frameToImage merge each frame into the same image. Failures come back as
 * Dutch text for the user. Unload, also run by the destructor, shuts SANE down before the library
 * goes.
 */
#include "platform/sane.h"

#include <QByteArray>
#include <QLibrary>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

QString TSaneDevice::Label() const
{
    // With only one of vendor and model known, trimming removes the joining space; with neither,
    // the SANE device name is shown, so the label is blank only if that is too.
    QString s = (vendor + u' ' + model).trimmed();
    return s.isEmpty() ? name : s;
}

// Function pointers looked up by name, so the program starts even where SANE is not installed.
// Their signatures must match the C functions in sane.h exactly, because resolve casts to whatever
// type is declared here and nothing checks it at run time.
struct TSane::TApi
{
    QLibrary lib;
    bool initialised = false;
    SANE_Status (*init)(SANE_Int *, SANE_Auth_Callback) = nullptr;
    void (*exit)() = nullptr;
    SANE_Status (*getDevices)(const SANE_Device ***, SANE_Bool) = nullptr;
    SANE_Status (*open)(SANE_String_Const, SANE_Handle *) = nullptr;
    void (*close)(SANE_Handle) = nullptr;
    const SANE_Option_Descriptor *(*getOption)(SANE_Handle, SANE_Int) = nullptr;
    SANE_Status (*control)(SANE_Handle, SANE_Int, SANE_Action, void *, SANE_Int *) = nullptr;
    SANE_Status (*getParameters)(SANE_Handle, SANE_Parameters *) = nullptr;
    SANE_Status (*start)(SANE_Handle) = nullptr;
    SANE_Status (*read)(SANE_Handle, SANE_Byte *, SANE_Int, SANE_Int *) = nullptr;
    void (*cancel)(SANE_Handle) = nullptr;
    SANE_String_Const (*strstatus)(SANE_Status) = nullptr;
};

namespace {

// A scan larger than this is refused rather than filling the memory.
constexpr qint64 kMaxScanBytes = 768LL * 1024 * 1024;

// F is deduced from the table member passed in, so the cast follows that member's declared type.
template<typename F>
bool resolve(QLibrary &lib, F &f, const char *name)
{
    f = reinterpret_cast<F>(lib.resolve(name));
    return f != nullptr;
}

} // namespace

TSane::TSane() = default;

TSane::~TSane()
{
    Unload();
}

bool TSane::IsLoaded() const
{
    // Load publishes the table only after sane_init has succeeded, and Unload clears it again.
    return m_api && m_api->initialised;
}

bool TSane::Load(QString *errorText)
{
    if (IsLoaded())
        return true;
    auto *api = new TApi;
    // Version 1 is tried first, which on Linux means libsane.so.1; the unversioned name is the
    // fallback.
    api->lib.setFileNameAndVersion(QStringLiteral("sane"), 1);
    if (!api->lib.load()) {
        api->lib.setFileName(QStringLiteral("sane"));
        api->lib.load();
    }
    bool ok = api->lib.isLoaded();
    // The chain stops at the first missing function, and one missing function makes the whole load
    // fail, so code that uses m_api need not test single pointers.
    ok = ok && resolve(api->lib, api->init, "sane_init") && resolve(api->lib, api->exit, "sane_exit")
        && resolve(api->lib, api->getDevices, "sane_get_devices") && resolve(api->lib, api->open, "sane_open")
        && resolve(api->lib, api->close, "sane_close")
        && resolve(api->lib, api->getOption, "sane_get_option_descriptor")
        && resolve(api->lib, api->control, "sane_control_option")
        && resolve(api->lib, api->getParameters, "sane_get_parameters") && resolve(api->lib, api->start, "sane_start")
        && resolve(api->lib, api->read, "sane_read") && resolve(api->lib, api->cancel, "sane_cancel")
        && resolve(api->lib, api->strstatus, "sane_strstatus");
    if (!ok) {
        if (errorText)
            *errorText = QStringLiteral("Op deze computer is geen scannerprogramma (SANE) geïnstalleerd.");
        if (api->lib.isLoaded())
            api->lib.unload();
        delete api;
        return false;
    }
    SANE_Int version = 0;
    // sane_init must come before any other SANE call. When it fails, sane_exit is not called and
    // m_api stays as it was, so Load can be tried again.
    if (api->init(&version, nullptr) != SANE_STATUS_GOOD) {
        if (errorText)
            *errorText = QStringLiteral("Het scannerprogramma (SANE) kan niet starten.");
        api->lib.unload();
        delete api;
        return false;
    }
    api->initialised = true;
    m_api = api;
    return true;
}

void TSane::Unload()
{
    if (!m_api)
        return;
    // sane_exit has to run while the library is still mapped; after the unload these pointers lead
    // nowhere.
    if (m_api->initialised)
        m_api->exit();
    m_api->lib.unload();
    delete m_api;
    m_api = nullptr;
}

QList<TSaneDevice> TSane::Devices(QString *errorText)
{
    QList<TSaneDevice> list;
    // The list is empty here with errorText untouched, unlike the failed query below, which does
    // set it.
    if (!IsLoaded())
        return list;
    const SANE_Device **devices = nullptr;
    // SANE_FALSE for the local-only argument lets network scanners appear too.
    const SANE_Status st = m_api->getDevices(&devices, SANE_FALSE);
    if (st != SANE_STATUS_GOOD || !devices) {
        if (errorText)
            *errorText = QStringLiteral("Ik kan niet nagaan welke scanners er zijn.");
        return list;
    }
    // The array ends with a null pointer. SANE owns its strings, so they are copied into QStrings;
    // a missing vendor, model or type becomes an empty string.
    for (int i = 0; devices[i]; ++i) {
        const SANE_Device *d = devices[i];
        list.append(TSaneDevice{QString::fromUtf8(d->name), QString::fromUtf8(d->vendor ? d->vendor : ""),
                                QString::fromUtf8(d->model ? d->model : ""), QString::fromUtf8(d->type ? d->type : "")});
    }
    return list;
}

namespace {

// Sets the options a pupil chooses; an option the scanner lacks or refuses
// is left as the scanner has it.
void setOptions(TSane::TApi *api, SANE_Handle h, bool colour, int dpi, bool preview)
{
    SANE_Int count = 0;
    // Option 0 holds the number of options, itself included, so the real ones run from 1 to count
    // - 1.
    if (api->control(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor *o = api->getOption(h, i);
        if (!o || !o->name || !SANE_OPTION_IS_ACTIVE(o->cap) || !SANE_OPTION_IS_SETTABLE(o->cap))
            continue;
        if (std::strcmp(o->name, SANE_NAME_SCAN_MODE) == 0 && o->type == SANE_TYPE_STRING
            && o->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            const char *want = colour ? SANE_VALUE_SCAN_MODE_COLOR : SANE_VALUE_SCAN_MODE_GRAY;
            for (const SANE_String_Const *s = o->constraint.string_list; s && *s; ++s) {
                if (std::strcmp(*s, want) == 0) {
                    // The backend may read the option's full declared size, so the buffer is at
                    // least that long and zero-filled. A four-letter mode in an option of size 10
                    // gets 10 bytes, the last six zero.
                    QByteArray value(std::max<int>(o->size, int(std::strlen(want)) + 1), '\0');
                    std::memcpy(value.data(), want, std::strlen(want));
                    api->control(h, i, SANE_ACTION_SET_VALUE, value.data(), nullptr);
                    break;
                }
            }
        } else if (std::strcmp(o->name, SANE_NAME_SCAN_RESOLUTION) == 0
                   && (o->type == SANE_TYPE_INT || o->type == SANE_TYPE_FIXED) && o->size == sizeof(SANE_Word)) {
            // A resolution may be a whole number or 16.16 fixed point, where 300 dpi is stored as
            // 300 * 65536 = 19660800. Comparisons are done in plain dpi and only the result is
            // converted back.
            const bool fixed = o->type == SANE_TYPE_FIXED;
            auto toWord = [fixed](double v) { return fixed ? SANE_FIX(v) : SANE_Word(v); };
            auto fromWord = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
            double value = dpi;
            if (o->constraint_type == SANE_CONSTRAINT_RANGE && o->constraint.range) {
                value = std::clamp(value, fromWord(o->constraint.range->min), fromWord(o->constraint.range->max));
            } else if (o->constraint_type == SANE_CONSTRAINT_WORD_LIST && o->constraint.word_list) {
                // The first word is the number of values that follow. For the list 3, 75, 150, 300
                // and a wish of 200, the distances are 125, 50 and 100, so 150 is chosen. On a tie
                // the earlier entry stays, and an empty list leaves the wish unchanged.
                const SANE_Word *w = o->constraint.word_list;
                double best = -1;
                for (int k = 1; k <= w[0]; ++k) {
                    const double v = fromWord(w[k]);
                    if (best < 0 || std::abs(v - dpi) < std::abs(best - dpi))
                        best = v;
                }
                if (best > 0)
                    value = best;
            }
            SANE_Word word = toWord(value);
            api->control(h, i, SANE_ACTION_SET_VALUE, &word, nullptr);
        } else if (std::strcmp(o->name, SANE_NAME_PREVIEW) == 0 && o->type == SANE_TYPE_BOOL) {
            SANE_Word b = preview ? SANE_TRUE : SANE_FALSE;
            api->control(h, i, SANE_ACTION_SET_VALUE, &b, nullptr);
        }
    }
}

// One frame's bytes into the image's rows (grey or all three colours), or
// one colour of a picture scanned a colour at a time.
bool frameToImage(const SANE_Parameters &p, const QByteArray &data, QImage &image)
{
    const int bpl = p.bytes_per_line;
    const int width = p.pixels_per_line;
    if (bpl <= 0 || width <= 0)
        return false;
    // The height comes from the bytes received, since a scanner may not know its line count
    // beforehand. A partial last row is dropped: 1050 bytes at 100 per line give 10 rows.
    const int lines = int(data.size() / bpl);
    if (lines <= 0)
        return false;
    // The image is kept between frames so that separate colour frames can add up. It is replaced
    // only when it is missing, too low or of another width; earlier rows are then copied over, at
    // 4 bytes per RGB32 pixel, and new area starts black.
    if (image.isNull() || image.width() != width || image.height() < lines) {
        QImage fresh(width, lines, QImage::Format_RGB32);
        fresh.fill(Qt::black);
        if (!image.isNull()) {
            for (int y = 0; y < std::min(image.height(), lines); ++y)
                std::memcpy(fresh.scanLine(y), image.constScanLine(y),
                            size_t(std::min(image.width(), width)) * 4);
        }
        image = fresh;
    }
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    // Reduces one sample to 0-255. A 16-bit value keeps its high byte, so 0xABCD becomes 0xAB;
    // memcpy avoids an unaligned read. One-bit samples are packed from the highest bit down: index
    // 10 is byte 1, mask 0x20.
    auto sample = [&](const uchar *row, int index) -> int {
        if (p.depth == 16) {
            quint16 v;
            std::memcpy(&v, row + index * 2, 2);
            return v >> 8;
        }
        if (p.depth == 1)
            return (row[index / 8] & (0x80 >> (index % 8))) ? 0 : 255; // 1 is black
        return row[index];
    };
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        return false;
    for (int y = 0; y < lines; ++y) {
        const uchar *row = bytes + qsizetype(y) * bpl;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (p.format) {
            case SANE_FRAME_GRAY: {
                const int g = sample(row, x);
                out[x] = qRgb(g, g, g);
                break;
            }
            case SANE_FRAME_RGB:
                if (p.depth == 1)
                    return false;
                out[x] = qRgb(sample(row, x * 3), sample(row, x * 3 + 1), sample(row, x * 3 + 2));
                break;
            case SANE_FRAME_RED:
                // Replaces only this frame's colour and keeps the other two from earlier frames,
                // so the colour frames may come in any order.
                out[x] = qRgb(sample(row, x), qGreen(out[x]), qBlue(out[x]));
                break;
            case SANE_FRAME_GREEN:
                out[x] = qRgb(qRed(out[x]), sample(row, x), qBlue(out[x]));
                break;
            case SANE_FRAME_BLUE:
                out[x] = qRgb(qRed(out[x]), qGreen(out[x]), sample(row, x));
                break;
            default:
                return false;
            }
        }
    }
    return true;
}

} // namespace

TSaneScanResult TSane::Scan(const QString &device, bool colour, int dpi, bool preview, const std::atomic_bool *cancel,
                            const std::function<void(int)> &progress)
{
    TSaneScanResult r;
    if (!IsLoaded()) {
        r.errorText = QStringLiteral("Het scannerprogramma (SANE) is niet geladen.");
        return r;
    }
    SANE_Handle h = nullptr;
    SANE_Status st = m_api->open(device.toUtf8().constData(), &h);
    if (st != SANE_STATUS_GOOD || !h) {
        r.status = st;
        r.errorText = QStringLiteral("Ik kan de scanner niet openen. Staat hij aan?");
        return r;
    }
    setOptions(m_api, h, colour, dpi, preview);
    QImage image;
    std::vector<SANE_Byte> buffer(64 * 1024);
    // Each round is one frame: a single one for grey or RGB, several when the scanner sends the
    // colours separately. Every way out leads to the cancel and close below.
    for (;;) {
        st = m_api->start(h);
        if (st != SANE_STATUS_GOOD)
            break;
        SANE_Parameters p{};
        // Asked again for each frame, after the start, because the format differs between colour
        // frames and the values are exact only then.
        st = m_api->getParameters(h, &p);
        if (st != SANE_STATUS_GOOD)
            break;
        // -1 marks an unknown length: nothing is reserved, no progress is reported, and the size
        // check inside the read loop is what limits the data.
        const qint64 expected = p.lines > 0 ? qint64(p.bytes_per_line) * p.lines : -1;
        if (expected > kMaxScanBytes) {
            st = SANE_STATUS_NO_MEM;
            break;
        }
        QByteArray data;
        if (expected > 0)
            data.reserve(expected);
        for (;;) {
            // Checked between reads, so a cancel takes effect only once the current read has
            // returned.
            if (cancel && cancel->load()) {
                m_api->cancel(h);
                r.cancelled = true;
                break;
            }
            SANE_Int len = 0;
            st = m_api->read(h, buffer.data(), SANE_Int(buffer.size()), &len);
            if (len > 0)
                data.append(reinterpret_cast<const char *>(buffer.data()), len);
            if (data.size() > kMaxScanBytes) {
                st = SANE_STATUS_NO_MEM;
                break;
            }
            // 2500 of 10000 expected bytes report 25; the cap holds it at 100 if more arrives. The
            // count starts again with each frame.
            if (progress && expected > 0)
                progress(int(std::min<qint64>(100, data.size() * 100 / expected)));
            if (st != SANE_STATUS_GOOD)
                break;
        }
        if (r.cancelled)
            break;
        // End of file is how a frame ends normally; any other status here is a failure.
        if (st != SANE_STATUS_EOF)
            break;
        if (!frameToImage(p, data, image)) {
            st = SANE_STATUS_UNSUPPORTED;
            break;
        }
        // Without this reset the end-of-file status of the last frame would be taken for an error
        // after the loop.
        st = SANE_STATUS_GOOD;
        if (p.last_frame)
            break;
    }
    // SANE wants sane_cancel after a completed scan as well, and before the handle is closed.
    m_api->cancel(h);
    m_api->close(h);
    if (r.cancelled)
        return r;
    if (st != SANE_STATUS_GOOD || image.isNull()) {
        // A good status without an image is reported as SANE_STATUS_INVAL, so the error text never
        // carries a success code.
        r.status = st == SANE_STATUS_GOOD ? SANE_STATUS_INVAL : st;
        r.errorText = QStringLiteral("Er is iets fout gegaan bij het scannen. (fout:%1)").arg(r.status);
        return r;
    }
    // The scanner may have kept its colour mode if it lacks the grey one, so grey is enforced
    // here. Converting back keeps the result RGB32 in both cases.
    if (!colour)
        image = image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    r.image = image;
    return r;
}
