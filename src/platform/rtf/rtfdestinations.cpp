// Destinations of the RTF reader: the words that open them, what happens
// when their group ends, and the side texts (footnotes, text boxes,
// headers and footers) and fields read in them.
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfpictures.h"

#include <algorithm>

namespace rtfread {

// Stores what the closed group's destination gathered and clears the shared members, so that
// nothing leaks into the next group of that kind.
void Reader::endDestination(const Group &ended)
{
    switch (ended.dest) {
    case Dest::FontTable:
        flushBytes();
        if (m_fontEntry >= 0 && !m_fontName.trimmed().isEmpty()) {
            FontDef &f = m_fonts[m_fontEntry];
            // The first name found for a font entry stays; a later one for the same entry is
            // ignored.
            if (f.name.isEmpty())
                f.name = m_fontName.trimmed();
        }
        m_fontName.clear();
        break;
    case Dest::DocVar:
        // Part 0 is the name and part 1 the value. A variable without a name or value is dropped,
        // in line with SetDocVar, where an empty value means no variable.
        if (!m_docVarParts.isEmpty() && !m_docVarParts.at(0).isEmpty()) {
            const QString value = m_docVarParts.size() > 1 ? m_docVarParts.at(1) : QString();
            if (!value.isEmpty())
                m_docVars.insert(m_docVarParts.at(0), value);
        }
        m_docVarParts.clear();
        break;
    case Dest::PropName:
        m_propName = m_propName.trimmed();
        break;
    case Dest::StaticVal:
        // A user property fills a document variable only if that name is still free, while \docvar
        // overwrites, so \docvar wins in either order. The name waits in m_propName from the end
        // of its own group until this point.
        if (!m_propName.isEmpty() && !m_propValue.isEmpty() && !m_docVars.contains(m_propName))
            m_docVars.insert(m_propName, m_propValue);
        m_propName.clear();
        m_propValue.clear();
        break;
    case Dest::Pict:
        endPictureGroup(ended);
        break;
    case Dest::ListLevel:
        finishListLevel();
        break;
    case Dest::List:
        finishList();
        break;
    case Dest::ListOverride:
        // An override whose number was not read still has -1 and is dropped. The limit bounds the
        // memory a damaged file can take; once it is reached, entries already present are not
        // updated either.
        if (m_curOverrideLs >= 0 && m_overrides.size() < 4096)
            m_overrides[m_curOverrideLs] = m_curOverrideList;
        break;
    case Dest::Sp:
        endShapeProperty();
        break;
    case Dest::Shp:
        if (m_shapeActive)
            finishShape();
        break;
    case Dest::Background:
        m_backgroundDest = false;
        break;
    default:
        break;
    }
}

// --- tables of the document ---------------------------------------------

void Reader::onFontTable(const WordCall &)
{
    g().dest = Dest::FontTable;
    m_fontEntry = -1;
    m_fontName.clear();
}

void Reader::onColorTable(const WordCall &)
{
    g().dest = Dest::ColorTable;
}

void Reader::onDocVar(const WordCall &)
{
    g().dest = Dest::DocVar;
    m_docVarParts.clear();
}

void Reader::onUserProps(const WordCall &)
{
    g().dest = Dest::UserProps;
}

void Reader::onPropName(const WordCall &)
{
    if (g().dest == Dest::UserProps) {
        g().dest = Dest::PropName;
        m_propName.clear();
    }
}

void Reader::onStaticVal(const WordCall &)
{
    if (g().dest == Dest::UserProps) {
        g().dest = Dest::StaticVal;
        m_propValue.clear();
    }
}

void Reader::onBackground(const WordCall &)
{
    g().dest = Dest::Background;
    // A separate flag is needed because groups inside the background take destinations of their
    // own, so their dest no longer shows where they are.
    m_backgroundDest = true;
}

void Reader::onSkipDestination(const WordCall &)
{
    skipDestination();
}

// --- lists ----------------------------------------------------------------

void Reader::onListTable(const WordCall &)
{
    g().dest = Dest::ListTable;
}

void Reader::onList(const WordCall &)
{
    if (g().dest == Dest::ListTable) {
        g().dest = Dest::List;
        m_curLevels.clear();
        m_curListId = 0;
    }
}

void Reader::onListLevel(const WordCall &)
{
    if (g().dest == Dest::List) {
        g().dest = Dest::ListLevel;
        m_curLevel = LevelDef();
    }
}

void Reader::onLevelText(const WordCall &)
{
    if (g().dest == Dest::ListLevel)
        g().dest = Dest::LevelText;
}

void Reader::onListOverrideTable(const WordCall &)
{
    g().dest = Dest::ListOverrideTable;
}

void Reader::onListOverride(const WordCall &)
{
    if (g().dest == Dest::ListOverrideTable) {
        g().dest = Dest::ListOverride;
        m_curOverrideList = 0;
        m_curOverrideLs = -1;
    }
}

void Reader::onPn(const WordCall &)
{
    if (g().dest != Dest::Normal) {
        skipDestination();
        return;
    }
    g().dest = Dest::Pn;
    // the \pn group sets the numbering of the paragraph it is in
    if (Group *o = outer()) {
        o->para.pnKind = QTextListFormat::ListDisc;
        o->para.pnLevel = 0;
    }
}

// Levels are stored in the order they end, so a level's position in m_curLevels is its level
// number, counted from 0.
void Reader::finishListLevel()
{
    flushBytes();
    m_curLevels.push_back(m_curLevel);
    m_curLevel = LevelDef();
}

void Reader::finishList()
{
    // A list without an id cannot be referred to, and RTF lists have at most nine levels; a list
    // outside these limits is dropped whole, not cut short.
    if (m_curListId != 0 && m_curLevels.size() <= 9)
        m_listDefs[m_curListId] = m_curLevels;
    m_curLevels.clear();
    m_curListId = 0;
}

// --- fields ---------------------------------------------------------------

void Reader::onField(const WordCall &)
{
    if (g().dest == Dest::Normal)
        startField();
}

void Reader::onFieldInstruction(const WordCall &)
{
    Group &st = g();
    // The field index was set on the enclosing group by startField and is read here from the inner
    // group. Without a field the instruction has no place to go and is skipped.
    st.dest = st.field >= 0 ? Dest::FldInst : Dest::Skip;
    if (st.dest == Dest::Skip)
        skipGroupRest();
}

void Reader::onFieldResult(const WordCall &)
{
    if (g().dest == Dest::Normal)
        startFieldResult();
    else
        skipDestination();
}

void Reader::startField()
{
    g().field = int(m_fields.size());
    m_fields.push_back(Field());
}

// Builds the link from the instruction, which must therefore have been read before the result.
// HYPERLINK "a.htm" \l "top" splits into four arguments and gives "a.htm#top". For other fields
// the result is read as plain text without a link.
void Reader::startFieldResult()
{
    const int fi = g().field;
    g().dest = Dest::Normal;
    if (fi < 0)
        return;
    // HYPERLINK "address" [\l "bookmark"] and similar switches
    const QString inst = m_fields[size_t(fi)].inst;
    QStringList args;
    QString cur;
    // The flag any marks that an argument has begun, so that "" counts as an empty argument while
    // a row of spaces adds none.
    bool quoted = false, any = false;
    for (QChar ch : inst) {
        if (ch == u'"') {
            quoted = !quoted;
            any = true;
            continue;
        }
        if (ch.isSpace() && !quoted) {
            if (any)
                args.append(cur);
            cur.clear();
            any = false;
            continue;
        }
        cur += ch;
        any = true;
    }
    if (any)
        args.append(cur);
    if (args.isEmpty() || args.first().compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) != 0)
        return;
    QString url, mark;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a.startsWith(u'\\')) {
            // The bookmark is taken from the argument after \l. Switches such as \o and \t also
            // have a value, which is stepped over so that it is not taken for the address.
            if (a.compare(QLatin1String("\\l"), Qt::CaseInsensitive) == 0 && i + 1 < args.size())
                mark = args.at(++i);
            else if (a.size() == 2 && QStringLiteral("mnot").contains(a.at(1).toLower()) && i + 1 < args.size()
                     && a.at(1).toLower() != u'h')
                ++i;
            continue;
        }
        if (url.isEmpty())
            url = a;
    }
    // With a bookmark alone the link becomes "#top", a place within the text itself.
    if (!mark.isEmpty())
        url += u'#' + mark;
    if (url.isEmpty())
        return;
    m_links.push_back(url);
    g().chr.link = int(m_links.size()) - 1;
}

// --- side texts -------------------------------------------------------------

void Reader::onFootnote(const WordCall &)
{
    if (g().dest == Dest::Normal) {
        ++m_noteCount;
        startSide(SideKind::Note);
    } else {
        skipDestination();
    }
}

void Reader::onHeaderFooter(const WordCall &w)
{
    if (g().dest == Dest::Normal)
        startSide(SideKind::HeaderFooter, QString::fromLatin1(w.name.data(), qsizetype(w.name.size())));
    else
        skipDestination();
}

void Reader::onShapeText(const WordCall &)
{
    if (g().dest == Dest::ShpInst && m_shapeActive && !m_shape.background)
        startSide(SideKind::Box);
    else
        skipDestination();
}

void Reader::onDrawingText(const WordCall &)
{
    if (g().dest == Dest::DrawObj)
        startSide(SideKind::Box);
    else
        skipDestination();
}

void Reader::onShapeGroup(const WordCall &)
{
    if (g().dest == Dest::Normal || g().dest == Dest::ShpGrp) {
        flushRun();
        g().dest = Dest::ShpGrp;
    } else {
        skipDestination();
    }
}

void Reader::onDrawingObject(const WordCall &)
{
    if (g().dest == Dest::Normal) {
        flushRun();
        g().dest = Dest::DrawObj;
    } else {
        skipDestination();
    }
}

bool Reader::inNote() const
{
    // Looks through the whole stack of side texts, so a text box inside a footnote also counts as
    // in a note.
    return std::any_of(m_sides.cbegin(), m_sides.cend(), [](const Side &s) { return s.kind == SideKind::Note; });
}

// Sets the interrupted paragraph, shape and page break aside in a Side on m_sides, then lets the
// group read as normal text into an empty paragraph; endSide puts them back. At eight nested side
// texts, or without an enclosing group, the group is skipped instead.
void Reader::startSide(SideKind kind, const QString &name)
{
    Group &st = g();
    if (m_stack.size() <= 1 || m_sides.size() >= 8) {
        st.dest = Dest::Skip;
        skipGroupRest();
        return;
    }
    flushRun();
    Side s;
    s.kind = kind;
    s.name = name;
    s.outerPara = std::move(m_para);
    // A moved-from paragraph has no defined content, so the side text needs a newly made one.
    m_para = ParaOut();
    s.shape = m_shape;
    s.shapeActive = m_shapeActive;
    m_shapeActive = false;
    s.pageBreakNext = m_pageBreakNext;
    m_pageBreakNext = false;
    m_sides.push_back(std::move(s));
    st.dest = Dest::Normal;
    // Taken after the push, so the number is the nesting depth counted from 1.
    st.side = int(m_sides.size());
    // the side text does not carry on the paragraph, list or link it interrupts
    st.para = Para();
    st.chr.valign = 0;
    st.chr.link = -1;
}

// Finishes the side text, restores the interrupted state and then hands the paragraphs to their
// place by kind. The last paragraph must be finished first, while m_para still belongs to the side
// text; restoring earlier would mix it with the outer paragraph.
void Reader::endSide(const Group &ended)
{
    flushRun();
    if (!m_para.items.empty())
        finishParagraph(ended, false); // its last paragraph without a \par
    Side s = std::move(m_sides.back());
    m_sides.pop_back();
    // Boxes met inside this side text come after its own paragraphs.
    for (ParaOut &b : s.boxes)
        s.paras.push_back(std::move(b));
    m_para = std::move(s.outerPara);
    m_shape = std::move(s.shape);
    m_shapeActive = s.shapeActive;
    m_pageBreakNext = s.pageBreakNext;
    // Empty paragraphs are trimmed at both ends only; those in between stay as spacing, and an
    // empty list item is kept because its marker shows. A side text with nothing left leaves no
    // trace.
    const auto empty = [](const ParaOut &p) { return p.items.empty() && p.list < 0; };
    while (!s.paras.empty() && empty(s.paras.back()))
        s.paras.pop_back();
    size_t first = 0;
    while (first < s.paras.size() && empty(s.paras[first]))
        ++first;
    if (first == s.paras.size())
        return;

    if (s.kind == SideKind::HeaderFooter && m_sides.empty()) {
        // kept aside with the document for writing back; a later section's
        // header of the same kind does not replace the first
        if (RtfHeaderFooter(m_doc, s.name))
            return;
        QTextDocument *hd = NewRtfHeaderFooter(m_doc, s.name);
        QTextCursor hc(hd);
        bool fresh = true;
        for (size_t i = first; i < s.paras.size(); ++i)
            insertPara(hc, fresh, s.paras[i]);
        return;
    }
    if (s.kind == SideKind::Note) {
        // notes follow the text, the first one set apart by some space
        if (m_notes.empty())
            s.paras[first].bf.setTopMargin(std::max<qreal>(s.paras[first].bf.topMargin(), 16));
        for (size_t i = first; i < s.paras.size(); ++i)
            m_notes.push_back(std::move(s.paras[i]));
        return;
    }
    // a text box (or a header inside a side text): after its anchor paragraph
    std::vector<ParaOut> &boxes = m_sides.empty() ? m_boxes : m_sides.back().boxes;
    for (size_t i = first; i < s.paras.size(); ++i)
        boxes.push_back(std::move(s.paras[i]));
}

// Appends the collected notes at the main cursor, so it belongs after the body text has been
// inserted. The list is emptied afterwards, so a second call does not insert them again.
void Reader::insertNotes()
{
    for (ParaOut &p : m_notes)
        insertPara(m_cursor, m_fresh, p);
    m_notes.clear();
}

} // namespace rtfread
