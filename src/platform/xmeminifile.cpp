/*
 * Keeps the text of an INI file in memory as an ordered list of sections, each with its lines in
 * order. A line is stored whole with the length of its key, or -1 when it has no "=". Lookups
 * ignore letter case and go through tables from folded names to positions, built when first
 * needed, with the last section asked for remembered on top. A change that shifts positions must
 * drop these tables, while an appended entry can simply be added to them. Changes reach the disk
 * only through UpdateFile.
 */
#include "platform/xmeminifile.h"

#include "platform/cp1252.h"

#include <QFileInfo>

#include <limits>

namespace {

// Upper-cases character by character (simple mapping), so that "ß" and the
// like keep their length, as an 8-bit code page does.
QString fold(const QString &s)
{
    QString out = s;
    QChar *d = out.data();
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z')
                d[i] = QChar(c - 32);
        } else {
            d[i] = d[i].toUpper();
        }
    }
    return out;
}

bool isBlank(QChar c)
{
    // Tabs and other control characters count as blank; a no-break space (U+00A0) does not.
    return c.unicode() <= u' ';
}

// Removes blanks and control characters at both ends.
QString trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

// Parses a whole, already trimmed text as an integer; false when it is not one.
bool parseInteger(const QString &text, int &out)
{
    const qsizetype n = text.size();
    if (n == 0)
        return false;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    int base = 10;
    // A sign may stand before the prefix: "$1F" and "0x1F" give 31, "-$10" gives -16. A bare "0x"
    // is too short for the prefix test and fails later on its "x".
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (n - i > 2 && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A lone sign or a lone "$" ends here.
    if (i >= n)
        return false;
    quint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        value = value * quint64(base) + quint64(digit);
        // Checking after each digit keeps the value within 32 bits before the next multiplication,
        // so the 64-bit sum cannot overflow however long the text is.
        if (value > 0xFFFFFFFFull)
            return false;
    }
    if (base == 16) {
        // Hexadecimal fills all 32 bits: $FFFFFFFF is -1.
        // "-$80000000" would be the negation of the lowest int: it is taken
        // as the highest.
        const qint32 v = qint32(quint32(value));
        out = !negative ? v : (v == std::numeric_limits<qint32>::min() ? std::numeric_limits<qint32>::max() : -v);
        return true;
    }
    if (negative) {
        if (value > 0x80000000ull)
            return false;
        // The magnitude may be 2147483648, which fits no positive int, so it is negated in 64 bits
        // first.
        out = int(-qint64(value));
    } else {
        if (value > 0x7FFFFFFFull)
            return false;
        out = int(value);
    }
    return true;
}

// Every CR LF, lone CR and lone LF of a text that is to be held as one line
// becomes "@13", the line-break marker of card texts: a value, key or
// section name from outside never adds lines to a file.
QString oneLine(const QString &s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] != u'\r' && s[i] != u'\n')
        ++i;
    // Text without line breaks is returned as it is, shared and not copied.
    if (i == n)
        return s;
    QString out = s.left(i);
    out.reserve(n + 8);
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c == u'\r' || c == u'\n') {
            out += QLatin1String("@13");
            // CR LF counts as one break: "a", CR, LF, "b" becomes "a@13b".
            if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

int TXMemIniFile::Section::find(const QString &foldedKey) const
{
    if (!indexValid) {
        index.clear();
        index.reserve(lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            const Line &l = lines[i];
            if (l.keyLen < 0)
                continue;
            const QString k = fold(l.text.left(l.keyLen));
            // The first of several equal keys wins. Later ones stay in the lines and are written
            // out, but are not found by key.
            if (!index.contains(k))
                index.insert(k, i);
        }
        indexValid = true;
    }
    return index.value(foldedKey, -1);
}

TXMemIniFile::TXMemIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    if (!fileName.isEmpty())
        Rename(fileName, true);
}

int TXMemIniFile::findSection(const QString &section) const
{
    // The exact spelling is compared, so repeated access to one section skips the folding. A
    // result of -1 is remembered too, so adding a section must clear this memory.
    if (m_lastValid && section == m_lastSection)
        return m_lastSectionIndex;
    if (!m_sectionIndexValid) {
        m_sectionIndex.clear();
        m_sectionIndex.reserve(m_sections.size());
        for (int i = 0; i < m_sections.size(); ++i) {
            const QString k = fold(m_sections[i].name);
            // Of sections with equal names, only the first is reachable by name.
            if (!m_sectionIndex.contains(k))
                m_sectionIndex.insert(k, i);
        }
        m_sectionIndexValid = true;
    }
    m_lastSectionIndex = m_sectionIndex.value(fold(section), -1);
    m_lastSection = section;
    m_lastValid = true;
    return m_lastSectionIndex;
}

QString TXMemIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def;
    const Section &sec = m_sections[s];
    const int l = sec.find(fold(key));
    if (l < 0)
        return def;
    const Line &line = sec.lines[l];
    // The value begins just after the "=". A key that is present with nothing behind it gives an
    // empty string, not the default.
    return line.text.mid(line.keyLen + 1);
}

void TXMemIniFile::WriteString(const QString &sectionName, const QString &keyName, const QString &valueText)
{
    const QString section = oneLine(sectionName);
    const QString key = oneLine(keyName);
    const QString value = oneLine(valueText);
    int s = findSection(section);
    if (s < 0) {
        Section sec;
        sec.name = section;
        m_sections.append(sec);
        s = int(m_sections.size()) - 1;
        if (m_sectionIndexValid)
            m_sectionIndex.insert(fold(section), s);
        // The lookup above has just remembered that this section does not exist.
        m_lastValid = false;
    }
    Section &sec = m_sections[s];
    const QString folded = fold(key);
    const int l = sec.find(folded);
    Line line{key + u'=' + value, int(key.size())};
    if (l >= 0) {
        // The new line takes the place of the old one, and the key gets the spelling given now.
        // Its folded form is the same, so the index stays right.
        sec.lines[l] = std::move(line);
    } else {
        sec.lines.append(std::move(line));
        // find has just made the index valid, so adding this one entry keeps it complete.
        sec.index.insert(folded, int(sec.lines.size()) - 1);
    }
}

int TXMemIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    int v;
    // The empty default does not parse, so a missing key and an unreadable number both end in def.
    return parseInteger(ReadString(section, key, QString()), v) ? v : def;
}

void TXMemIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool TXMemIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    const QString text = ReadString(section, key, def ? QStringLiteral("true") : QStringLiteral("false"));
    // Only "true", in any letter case, counts as true. A present "1" or "yes" gives false even
    // when def is true.
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void TXMemIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void TXMemIniFile::ReadSection(const QString &section, QStringList &keys) const
{
    keys.clear();
    const int s = findSection(section);
    if (s < 0)
        return;
    for (const Line &l : m_sections[s].lines)
        keys.append(l.keyLen < 0 ? QString() : l.text.left(l.keyLen));
}

void TXMemIniFile::ReadSections(QStringList &sections) const
{
    sections.clear();
    for (const Section &s : m_sections)
        sections.append(s.name);
}

void TXMemIniFile::ReadSectionValues(const QString &section, QStringList &lines) const
{
    lines.clear();
    const int s = findSection(section);
    if (s < 0)
        return;
    for (const Line &l : m_sections[s].lines)
        lines.append(l.text);
}

bool TXMemIniFile::SectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

void TXMemIniFile::EraseSection(const QString &section)
{
    const int s = findSection(section);
    if (s < 0)
        return;
    // Later sections move down one place, so remembered positions no longer hold. A second section
    // with the same name now becomes the one that is found.
    m_sections.removeAt(s);
    invalidateSections();
}

void TXMemIniFile::DeleteKey(const QString &section, const QString &key)
{
    const int s = findSection(section);
    if (s < 0)
        return;
    Section &sec = m_sections[s];
    const int l = sec.find(fold(key));
    if (l < 0)
        return;
    sec.lines.removeAt(l);
    // The lines after the removed one have shifted, and a later line with the same key may now be
    // the first.
    sec.indexValid = false;
}

bool TXMemIniFile::UpdateFile(QString *errorText)
{
    if (m_fileName.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("Het instellingenbestand heeft geen naam.");
        return false;
    }
    return cp1252::writeLines(m_fileName, GetStrings(), errorText);
}

void TXMemIniFile::Rename(const QString &fileName, bool reload)
{
    m_fileName = fileName;
    // Without a reload only the name changes; the sections in memory stay and go to the new file
    // at the next UpdateFile.
    if (!reload)
        return;
    // Clearing comes before reading, so a missing or unreadable file leaves no sections from the
    // previous one.
    Clear();
    if (fileName.isEmpty())
        return;
    QStringList lines;
    if (cp1252::readLines(fileName, lines))
        SetStrings(lines);
}

void TXMemIniFile::Clear()
{
    m_sections.clear();
    m_sectionIndex.clear();
    // An empty table is correct for an empty list, so it need not be built again.
    m_sectionIndexValid = true;
    m_lastValid = false;
}

QStringList TXMemIniFile::GetStrings() const
{
    QStringList out;
    qsizetype total = 0;
    for (const Section &s : m_sections)
        total += s.lines.size() + 2;
    out.reserve(total);
    for (const Section &s : m_sections) {
        out.append(u'[' + s.name + u']');
        for (const Line &l : s.lines)
            out.append(l.text);
        out.append(QString());
    }
    return out;
}

void TXMemIniFile::SetStrings(const QStringList &lines)
{
    Clear();
    // Points into m_sections, where an append may move the elements; it is therefore set again
    // after each new section.
    Section *cur = nullptr;
    for (const QString &given : lines) {
        const QString raw = oneLine(given);
        // Most lines need no trimming; sharing them avoids a copy.
        const bool clean = !raw.isEmpty() && !isBlank(raw.front()) && !isBlank(raw.back());
        const QString line = clean ? raw : trimmed(raw);
        // Empty lines and lines starting with ";" are not kept, so they are gone after a load and
        // a save.
        if (line.isEmpty() || line[0] == u';')
            continue;
        if (line[0] == u'[' && line.endsWith(u']')) {
            Section sec;
            // Blanks inside the brackets are removed as well: "[ Klas ]" is section "Klas".
            sec.name = trimmed(QStringView(line).mid(1, line.size() - 2));
            m_sections.append(std::move(sec));
            cur = &m_sections.last();
            continue;
        }
        // Lines before the first section header belong nowhere and are dropped.
        if (!cur)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            cur->lines.append(Line{line, -1});
        } else if ((eq == 0 || !isBlank(line[eq - 1])) && (eq + 1 == line.size() || !isBlank(line[eq + 1]))) {
            // With no blanks around the "=", the line can be stored as it is. Otherwise it is
            // rebuilt: "a = b" becomes "a=b" with key length 1.
            cur->lines.append(Line{line, int(eq)});
        } else {
            const QString key = trimmed(QStringView(line).left(eq));
            const QString value = trimmed(QStringView(line).mid(eq + 1));
            cur->lines.append(Line{key + u'=' + value, int(key.size())});
        }
    }
    // Clear marked the empty table as valid, so without this the sections just added would not be
    // found.
    invalidateSections();
}

void TXMemIniFile::LoadSectionFromFile(const QString &section, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    QStringList lines;
    if (!cp1252::readLines(path, lines) || lines.isEmpty())
        return;
    // The old section goes only after the file has proved readable and not empty; until then a
    // failure leaves it untouched.
    EraseSection(section);
    for (const QString &line : lines) {
        // The split is at the first "=": "a=b=c" gives key "a" and value "b=c". Neither part is
        // trimmed here, and of repeated keys the last one wins, because WriteString overwrites.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        WriteString(section, line.left(eq), line.mid(eq + 1));
    }
}

int TXMemIniFile::SectionKeyCount(const QString &section) const
{
    const int s = findSection(section);
    // Lines without "=" and repeated keys are counted too.
    return s < 0 ? 0 : int(m_sections[s].lines.size());
}
