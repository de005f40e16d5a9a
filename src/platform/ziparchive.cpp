/*
 * Writes and reads zip archives through libzip, and turns stored names into relative paths. A
 * writer gathers sources after Open; libzip reads them and produces the file during Close, so
 * source files and buffers have to last until then. A reader lists the entries once in Open; Read
 * and Extract take a position in that list and both stream through streamEntry, which holds the
 * size checks. Extract writes to the target exactly as given: SafeRelativePath is a separate step
 * that the reader does not call. libzip codes become Dutch sentences in ErrorText.
 */
#include "platform/ziparchive.h"

#include "platform/cp850.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

namespace ziparchive {

namespace {

// libzip takes file names as UTF-8 on Windows and in the system's file name encoding elsewhere, so
// paths handed to it go through here.
QByteArray pathBytes(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

// Reads the last error kept in the archive handle. Ask for it before zip_discard, which frees that
// error along with the handle.
QString archiveError(zip_t *z)
{
    return ErrorText(zip_error_code_zip(zip_get_error(z)));
}

QString fileError(zip_file_t *f)
{
    return ErrorText(zip_error_code_zip(zip_file_get_error(f)));
}

// Shared by the two callbacks while zip_close runs. libzip's progress callback returns nothing, so
// progressCallback records a refusal here and cancelCallback passes it on; a non-zero answer makes
// zip_close stop.
struct TCloseState
{
    const TProgress *progress = nullptr;
    bool cancelled = false;
};

void progressCallback(zip_t *, double done, void *ud)
{
    auto *state = static_cast<TCloseState *>(ud);
    // Both a null pointer and an empty function mean that nobody is watching. After a refusal the
    // function is not called again, so a later true cannot undo the cancel.
    if (state->progress && *state->progress && !state->cancelled && !(*state->progress)(done))
        state->cancelled = true;
}

int cancelCallback(zip_t *, void *ud)
{
    return static_cast<TCloseState *>(ud)->cancelled ? 1 : 0;
}

// ASCII bytes mean the same in code page 437, code page 850 and UTF-8. That is why addSource
// writes such a name without the UTF-8 flag and the reader leaves utf8 false for it.
bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

// Callers also pass codes they chose themselves, such as ZIP_ER_NOPASSWD for an encrypted entry,
// to get the matching sentence without a libzip call having failed.
QString ErrorText(int code)
{
    switch (code) {
    case ZIP_ER_OK:
        return QString();
    case ZIP_ER_NOZIP:
        return QStringLiteral("Het bestand is geen zip-archief.");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
        return QStringLiteral("Het archief is beschadigd of onvolledig.");
    case ZIP_ER_CRC:
        return QStringLiteral("Het archief is beschadigd: een bestand erin klopt niet met zijn controlegetal.");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("Het archief bestaat uit meerdere delen; dat kan ik niet lezen.");
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("Het archief is met een wachtwoord beveiligd; dat kan ik niet uitpakken.");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("Het archief gebruikt een compressie die ik niet ken.");
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return QStringLiteral("Ik kan het bestand niet openen.");
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return QStringLiteral("Ik kan het bestand niet lezen.");
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
    case ZIP_ER_REMOVE:
        return QStringLiteral("Ik kan het archief niet schrijven.");
    case ZIP_ER_MEMORY:
        return QStringLiteral("Er is te weinig geheugen.");
    case ZIP_ER_CANCELLED:
        return QStringLiteral("Afgebroken.");
    case ZIP_ER_EXISTS:
        return QStringLiteral("Het archief bevat een bestandsnaam twee keer.");
    case ZIP_ER_INVAL:
    case ZIP_ER_INTERNAL:
    case ZIP_ER_DELETED:
    case ZIP_ER_CHANGED:
    case ZIP_ER_RDONLY:
    case ZIP_ER_INUSE:
    case ZIP_ER_OPNOTSUPP:
        return QStringLiteral("Het archief kan niet verwerkt worden.");
    // Codes without a case of their own land here, so a failure still gives a sentence; the empty
    // text is kept for ZIP_ER_OK.
    default:
        return QStringLiteral("Het archief is beschadigd of heeft een vorm die ik niet ken.");
    }
}

QString ShortName(const QString &name, int most)
{
    QString n = name;
    for (QChar &c : n)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    // With at least 9 characters both ends keep something: tail is 2, the front 6, and the
    // ellipsis takes one.
    most = qMax(most, 9);
    if (n.size() <= most)
        return n;
    // The end gets a third because it usually holds the extension. For 60: tail is 59 / 3 = 19,
    // the front 60 - 1 - 19 = 40, and 40 + 1 + 19 is 60 again.
    const int tail = (most - 1) / 3;
    return n.left(most - 1 - tail) + QChar(0x2026) + n.right(tail);
}

QString FileErrorText(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::NoError:
        return QString();
    case QFileDevice::PermissionsError:
        return QStringLiteral("geen toestemming om daar te schrijven");
    case QFileDevice::ResourceError:
        return QStringLiteral("de schijf is vol of er zijn te veel bestanden open");
    case QFileDevice::OpenError:
        return QStringLiteral("het bestand kan niet gemaakt worden (de naam is misschien te lang of niet toegestaan)");
    case QFileDevice::WriteError:
        return QStringLiteral("het schrijven mislukte (de schijf is misschien vol)");
    case QFileDevice::ReadError:
        return QStringLiteral("het lezen mislukte");
    default:
        return QStringLiteral("het bestand kan niet geschreven worden");
    }
}

// Works on the whole name first and then step by step, rebuilding the path from the steps that
// pass. "a\.\b//c.txt" becomes "a/b/c.txt" and "map/" becomes "map", while "a/../b" is refused
// rather than resolved.
QString SafeRelativePath(const QString &name, QString *reason)
{
    auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return QString();
    };
    QString n = name;
    // Comes before the other checks, so they need to know one separator only.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty())
        return refuse(QStringLiteral("de naam is leeg"));
    for (QChar c : n)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return refuse(QStringLiteral("de naam bevat een stuurteken"));
    // This covers network paths too: "\\server\map" has become "//server/map" by now.
    if (n.startsWith(QLatin1Char('/')))
        return refuse(QStringLiteral("de naam is een volledig pad"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // Tested before the general colon check, which would also refuse "C:/x" but with a less exact
    // reason.
    if (drive.match(n).hasMatch())
        return refuse(QStringLiteral("de naam bevat een stationsletter"));
    if (n.contains(QLatin1Char(':')))
        return refuse(QStringLiteral("de naam bevat een dubbele punt"));
    QStringList kept;
    const QStringList steps = n.split(QLatin1Char('/'));
    for (const QString &step : steps) {
        // Has to come before the test on dots, which would otherwise refuse the harmless single
        // "." as well.
        if (step.isEmpty() || step == QLatin1String("."))
            continue;
        // Spaces count as dots here because Windows drops trailing dots and spaces from a name:
        // ".. " could still mean the folder above. A step of spaces alone is refused too.
        bool onlyDots = true;
        for (QChar c : step)
            if (c != QLatin1Char('.') && c != QLatin1Char(' '))
                onlyDots = false;
        if (onlyDots)
            return refuse(QStringLiteral("de naam verwijst naar een map hoger (\"..\")"));
        // Names Windows keeps for devices, with any extension.
        static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"),
                                               QRegularExpression::CaseInsensitiveOption);
        // Matches "con", "CON.txt" and " aux ", but not "console" or "com10": after the device
        // name there must be a dot or the end.
        if (device.match(step.trimmed()).hasMatch())
            return refuse(QStringLiteral("de naam is die van een apparaat"));
        // Longer than any file system takes for one name.
        if (step.size() > MaxNameStep || step.toUtf8().size() > 255)
            return refuse(QStringLiteral("de naam is te lang"));
        kept << step;
    }
    // Reached by names such as "./", which are not empty but have no step left.
    if (kept.isEmpty())
        return refuse(QStringLiteral("de naam is leeg"));
    const QString joined = kept.join(QLatin1Char('/'));
    // The slashes between the steps count towards this length.
    if (joined.size() > MaxRelativePath)
        return refuse(QStringLiteral("de naam is te lang"));
    return joined;
}

// ---------------------------------------------------------------- writer

TZipWriter::~TZipWriter()
{
    Discard();
}

bool TZipWriter::Open(const QString &path, QString *error)
{
    // Drops an archive that is still open, with its buffers, and sets the count back to 0, so one
    // writer can be used again.
    Discard();
    int code = 0;
    m_zip = zip_open(pathBytes(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        // The general text for ZIP_ER_OPEN says that a file cannot be opened; here a file is being
        // made, so the text about writing is used.
        if (error)
            *error = ErrorText(code == ZIP_ER_OPEN ? ZIP_ER_WRITE : code);
        return false;
    }
    m_path = path;
    return true;
}

// Takes over source, a zip_source_t: after success it belongs to the archive, after failure it is
// freed here. Callers must not free it in either case.
bool TZipWriter::addSource(const QString &name, void *source, qint64 mtime, QString *error)
{
    auto *src = static_cast<zip_source_t *>(source);
    // Code page 850 where the name fits and cannot be taken for UTF-8
    // (libzip would then refuse it); UTF-8 with its flag otherwise.
    QByteArray bytes;
    zip_int64_t idx = -1;
    // The flag says code page 437, but libzip stores the bytes as given, so the code page 850
    // bytes reach the archive unchanged. With ZIP_FL_OVERWRITE a name added twice replaces the
    // earlier entry instead of failing.
    if (cp850::encode(name, &bytes))
        idx = zip_file_add(m_zip, bytes.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
    // A failed zip_file_add leaves the source with the caller, so the same src can be offered
    // again. The old error is cleared first so that a later message is about the second try.
    if (idx < 0) {
        zip_error_clear(m_zip);
        bytes = name.toUtf8();
        idx = zip_file_add(m_zip, bytes.constData(), src,
                           ZIP_FL_OVERWRITE | (isAscii(bytes) ? ZIP_FL_ENC_CP437 : ZIP_FL_ENC_UTF_8));
    }
    if (idx < 0) {
        zip_source_free(src);
        if (error)
            *error = archiveError(m_zip);
        return false;
    }
    zip_set_file_compression(m_zip, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
    // Made on DOS/Windows, with the archive attribute, as Windows
    // installations write their entries: their readers then take the names
    // in the OEM code page.
    zip_file_set_external_attributes(m_zip, zip_uint64_t(idx), 0, ZIP_OPSYS_DOS, 0x20u);
    // Zero means that no time is known; the entry's time is then left to libzip.
    if (mtime > 0)
        zip_file_set_mtime(m_zip, zip_uint64_t(idx), time_t(mtime), 0);
    ++m_count;
    return true;
}

bool TZipWriter::AddFile(const QString &name, const QString &sourcePath, QString *error)
{
    if (!m_zip)
        return false;
    const QFileInfo info(sourcePath);
    // Checked now because libzip opens the file as late as Close, where a missing file would make
    // the whole archive fail.
    if (!info.isFile()) {
        if (error)
            *error = QStringLiteral("Ik kan het bestand \"%1\" niet vinden.").arg(QDir::toNativeSeparators(sourcePath));
        return false;
    }
    zip_source_t *src = zip_source_file(m_zip, pathBytes(sourcePath).constData(), 0, -1);
    if (!src) {
        if (error)
            *error = archiveError(m_zip);
        return false;
    }
    return addSource(name, src, info.lastModified().toSecsSinceEpoch(), error);
}

bool TZipWriter::AddData(const QString &name, const QByteArray &data, const QDateTime &modified, QString *error)
{
    if (!m_zip)
        return false;
    // libzip does not copy the data (the last argument 0 also leaves freeing to us) and reads it
    // during Close. The list keeps it alive; when the list grows, the QByteArray objects may move
    // but their bytes stay where they are.
    m_buffers.append(data);
    const QByteArray &kept = m_buffers.last();
    zip_source_t *src = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!src) {
        if (error)
            *error = archiveError(m_zip);
        return false;
    }
    return addSource(name, src, modified.isValid() ? modified.toSecsSinceEpoch() : 0, error);
}

bool TZipWriter::Close(const TProgress &progress, QString *error)
{
    if (!m_zip)
        return false;
    // May live on the stack: the handle that points to it is closed or discarded before this
    // method returns.
    TCloseState state;
    state.progress = &progress;
    // Reports in steps of 0.002, so about 500 calls for an archive of any size.
    zip_register_progress_callback_with_state(m_zip, 0.002, progressCallback, nullptr, &state);
    zip_register_cancel_callback_with_state(m_zip, cancelCallback, nullptr, &state);
    if (zip_close(m_zip) != 0) {
        // The user's own refusal decides the text, whatever code libzip gives for the stop. The
        // error has to be read before the discard below.
        if (error)
            *error = state.cancelled ? ErrorText(ZIP_ER_CANCELLED) : archiveError(m_zip);
        // A failed zip_close leaves the handle open, so it must still be released; discarding
        // leaves the file at the path untouched.
        zip_discard(m_zip);
        m_zip = nullptr;
        m_buffers.clear();
        return false;
    }
    // A successful zip_close has freed the handle. Without this the destructor would discard it a
    // second time. The count stays readable until the next Open or Discard.
    m_zip = nullptr;
    m_buffers.clear();
    return true;
}

void TZipWriter::Discard()
{
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    m_buffers.clear();
    m_count = 0;
}

// ---------------------------------------------------------------- reader

TZipReader::~TZipReader()
{
    Close();
}

void TZipReader::Close()
{
    // Nothing was changed, so discarding is enough. The list is emptied too, because its positions
    // have no meaning without the handle.
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    m_entries.clear();
}

bool TZipReader::Open(const QString &path, QString *error)
{
    Close();
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = ErrorText(ZIP_ER_OPEN);
        return false;
    }
    int code = 0;
    // The strict check goes first; only the two codes tested below lead to a second, more lenient
    // try.
    m_zip = zip_open(pathBytes(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_zip && (code == ZIP_ER_INCONS || code == ZIP_ER_EXISTS)) {
        // What common unzip tools read: bytes after the end record (a
        // signature, padding) or a name that occurs twice. Each entry is
        // still checked against its stated size and checksum when read.
        code = 0;
        m_zip = zip_open(pathBytes(path).constData(), ZIP_RDONLY, &code);
    }
    if (!m_zip) {
        if (error)
            *error = ErrorText(code);
        return false;
    }
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // One unreadable entry makes the whole Open fail, and Close empties the partly filled
        // list. After success a position in the list therefore equals the index in the archive.
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) != 0) {
            if (error)
                *error = archiveError(m_zip);
            Close();
            return false;
        }
        TZipEntry e;
        e.index = i;
        // Raw gives the stored bytes, strict gives UTF-8 converted from code page 437 where
        // needed. For the single byte 0x82 strict gives C3 A9, which differs, so the raw byte is
        // decoded as code page 850.
        const char *raw = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        const char *strict = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_STRICT);
        const QByteArray rawBytes(raw ? raw : "");
        // libzip converts a name it takes for code page 437 when asked to be
        // strict; a name that comes back unchanged was flagged UTF-8 (or had
        // a Unicode path field), or is plain ASCII.
        if (strict && rawBytes == QByteArray(strict)) {
            e.name = QString::fromUtf8(rawBytes);
            e.utf8 = !isAscii(rawBytes);
        } else {
            e.name = cp850::decode(rawBytes);
        }
        e.folder = e.name.endsWith(QLatin1Char('/')) || e.name.endsWith(QLatin1Char('\\'));
        // Without a stated size e.size stays 0, and streamEntry then stops at the first byte that
        // comes out.
        if (st.valid & ZIP_STAT_SIZE)
            e.size = st.size;
        if (st.valid & ZIP_STAT_COMP_SIZE)
            e.compressedSize = st.comp_size;
        if (st.valid & ZIP_STAT_MTIME)
            e.modified = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
        e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        // Unix systems keep the file mode in the upper 16 bits. 0xA1FF0000 shifted gives octal
        // 0120777; masked with 0170000 this leaves 0120000, the type of a symbolic link.
        if (zip_file_get_external_attributes(m_zip, zip_uint64_t(i), 0, &opsys, &attr) == 0
            && opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & 0170000u) == 0120000u)
            e.symlink = true;
        m_entries.append(e);
    }
    return true;
}

// Compares one by one and returns the first match, so of names that differ in case alone the
// earliest entry is found. The result is the position that Read and Extract expect.
int TZipReader::Find(const QString &name) const
{
    QString want = name;
    want.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (int i = 0; i < m_entries.size(); ++i) {
        QString n = m_entries[i].name;
        n.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (n.compare(want, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

namespace {

// Streams an entry to sink, checking its stated size.
bool streamEntry(zip_t *z, const TZipEntry &e, quint64 limit, const std::function<bool(const char *, qint64)> &sink,
                 QString *error, bool *cancelled)
{
    // The sink gets the data in pieces of at most 64 KB and returns false to stop. cancelled is
    // set to true on such a stop but not reset, so the caller gives it its starting value.
    if (e.encrypted) {
        if (error)
            *error = ErrorText(ZIP_ER_NOPASSWD);
        return false;
    }
    // Refuses on the stated size before anything is unpacked. The check on total below holds the
    // data to that size, so together they keep the output within limit.
    if (e.size > limit) {
        if (error)
            *error = QStringLiteral("Het bestand \"%1\" in het archief is te groot.").arg(ShortName(e.name));
        return false;
    }
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(e.index), 0);
    if (!f) {
        if (error)
            *error = archiveError(z);
        return false;
    }
    char buf[64 * 1024];
    quint64 total = 0;
    bool ok = true;
    for (;;) {
        // libzip compares the checksum when it reaches the end of the data, so a wrong one shows
        // up here as a negative result. The error is read before zip_fclose frees f.
        const zip_int64_t got = zip_fread(f, buf, sizeof buf);
        if (got < 0) {
            if (error)
                *error = fileError(f);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        total += quint64(got);
        // Tested before the sink is called, so bytes beyond the stated size are not passed on.
        if (total > e.size) {
            if (error)
                *error = QStringLiteral("Het archief is beschadigd: \"%1\" is groter dan het archief opgeeft.")
                             .arg(ShortName(e.name));
            ok = false;
            break;
        }
        // Leaves error alone: the caller knows why its sink stopped.
        if (!sink(buf, got)) {
            if (cancelled)
                *cancelled = true;
            ok = false;
            break;
        }
    }
    // The data ended early: fewer bytes came out than the archive states.
    if (ok && total != e.size) {
        if (error)
            *error = ErrorText(ZIP_ER_INCONS);
        ok = false;
    }
    // Closes after a failure too, but an error from closing counts only when reading went well;
    // otherwise it would replace the first reason.
    const int closed = zip_fclose(f);
    if (ok && closed != 0) {
        if (error)
            *error = ErrorText(closed);
        ok = false;
    }
    return ok;
}

} // namespace

bool TZipReader::Read(int i, QByteArray *out, quint64 limit, QString *error)
{
    out->clear();
    if (!m_zip || i < 0 || i >= m_entries.size())
        return false;
    // Reserves no more than limit, so a huge stated size cannot claim memory before streamEntry
    // refuses it.
    out->reserve(qsizetype(qMin<quint64>(m_entries[i].size, limit)));
    const bool ok = streamEntry(m_zip, m_entries[i], limit, [out](const char *d, qint64 n) {
        out->append(d, qsizetype(n));
        return true;
    }, error, nullptr);
    // Part of an entry may have arrived before the failure; the caller gets nothing rather than
    // half.
    if (!ok)
        out->clear();
    return ok;
}

bool TZipReader::Extract(int i, const QString &target, const std::function<bool(qint64)> &progress,
                         QString *error, bool *cancelled)
{
    if (!m_zip || i < 0 || i >= m_entries.size())
        return false;
    // Messages name the entry, never the place it is written to.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("Ik kan \"%1\" niet uitpakken: %2.")
                         .arg(ShortName(m_entries[i].name), FileErrorText(file.error()));
        return false;
    }
    qint64 written = 0;
    bool writeFailed = false;
    // The entry's own size is passed as limit, so the limit test cannot fail here. The sink stops
    // for two reasons, a failed write or a refusal by progress, and writeFailed tells them apart.
    const bool ok = streamEntry(m_zip, m_entries[i], m_entries[i].size, [&](const char *d, qint64 n) {
        if (file.write(d, n) != n) {
            writeFailed = true;
            return false;
        }
        written += n;
        return !progress || progress(written);
    }, error, cancelled);
    // streamEntry takes any stop of the sink for a cancel; for a failed write that is put right
    // here, with the reason of the file itself.
    if (writeFailed) {
        if (cancelled)
            *cancelled = false;
        if (error)
            *error = QStringLiteral("Ik kan \"%1\" niet uitpakken: %2.")
                         .arg(ShortName(m_entries[i].name), FileErrorText(file.error()));
    }
    if (ok && m_entries[i].modified.isValid()) {
        // Buffered data goes out first, since a later write would set the modification time to now
        // again. The file must still be open for setFileTime.
        file.flush();
        file.setFileTime(m_entries[i].modified, QFileDevice::FileModificationTime);
    }
    file.close();
    if (!ok) {
        // Removes the partial file, also after a cancel, so that it is not taken for a complete
        // one.
        file.remove();
        return false;
    }
    return true;
}

} // namespace ziparchive
