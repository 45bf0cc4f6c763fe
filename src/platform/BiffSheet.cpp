#include "platform/BiffSheet.h"
#include "platform/BiffFormula.h"
#include "platform/XlsPipe.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iconv.h>
#include <map>
#include <vector>

namespace BiffSheet {

void Output::record(char kind)
{
    if (bytes.size() > (1 << 16))
        flush();
    m_recordStart = bytes.size();
    bytes.push_back(kind);
}

namespace {

uint16_t u16(const std::vector<uint8_t> &b, size_t at)
{
    return at + 2 <= b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0;
}

uint32_t u32(const std::vector<uint8_t> &b, size_t at)
{
    return at + 4 <= b.size() ? uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16 : 0;
}

// The records of a BIFF stream, one after another: an id and up to 65,535 bytes each. A record cut short by the
// end of the stream ends it.
class Records {
public:
    explicit Records(Source &in) : m_in(in) {}
    bool seek(uint32_t at)
    {
        m_held = false;
        m_at = at;
        return m_in.seek(at);
    }
    bool next()
    {
        if (m_held) {
            m_held = false;
            return true;
        }
        uint8_t head[4];
        if (!m_in.read(4, head))
            return false;
        id = uint16_t(head[0] | head[1] << 8);
        body.resize(size_t(head[2] | head[3] << 8));
        m_at += 4 + body.size();
        return body.empty() || m_in.read(body.size(), body.data());
    }
    // The record just read comes again from the next call of next().
    void holdBack() { m_held = true; }
    // Where the stream stands: after the record read last.
    uint64_t at() const { return m_at; }

    uint16_t id = 0;
    std::vector<uint8_t> body;

private:
    Source &m_in;
    bool m_held = false;
    uint64_t m_at = 0;
};

enum : uint16_t {
    BOF = 0x0809, END = 0x000A, CONTINUE = 0x003C, DATEMODE = 0x0022, FILEPASS = 0x002F, FORMAT = 0x041E,
    XF = 0x00E0, BOUNDSHEET = 0x0085, CODEPAGE = 0x0042, SST = 0x00FC, DIMENSIONS = 0x0200, FORMULA = 0x0006,
    SUPBOOK = 0x01AE, EXTERNSHEET = 0x0017,
    STRING = 0x0207, SHRFMLA = 0x04BC, ARRAY = 0x0221, TABLE = 0x0236, NUMBER = 0x0203, RK = 0x027E,
    MULRK = 0x00BD, LABELSST = 0x00FD, LABEL = 0x0204, RSTRING = 0x00D6, BOOLERR = 0x0205,
};

// Columns a sheet can have; a cell beyond them is no cell of any sheet.
constexpr uint32_t MaxColumns = 16384;

void appendUtf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | cp >> 6));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | cp >> 12));
        out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | cp >> 18));
        out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 code units to UTF-8; a lone surrogate becomes U+FFFD.
class Utf16 {
public:
    explicit Utf16(std::string &out) : m_out(out) {}
    void add(uint32_t unit)
    {
        if (m_high && unit >= 0xDC00 && unit <= 0xDFFF) {
            appendUtf8(m_out, 0x10000 + ((m_high - 0xD800) << 10) + (unit - 0xDC00));
            m_high = 0;
            return;
        }
        end();
        if (unit >= 0xD800 && unit <= 0xDBFF)
            m_high = unit;
        else
            appendUtf8(m_out, unit >= 0xDC00 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    void end()
    {
        if (m_high)
            appendUtf8(m_out, 0xFFFD);
        m_high = 0;
    }

private:
    std::string &m_out;
    uint32_t m_high = 0;
};

// The texts of a BIFF5/7 workbook: bytes in the code page its CODEPAGE record names (Windows Latin 1 without one).
class CodePage {
public:
    ~CodePage() { close(); }
    // The code page of the texts from here on.
    void set(uint16_t page)
    {
        if (page != m_page)
            close();
        m_page = page;
    }
    uint16_t page() const { return m_page; }
    enum Result { Read, NoConverter, BadBytes };
    // NoConverter when this system has none for the code page; BadBytes when a byte is not one of the code page's
    // (or a character of two bytes is cut at the end): as a spreadsheet program cannot show it, it is not read.
    Result decode(const uint8_t *bytes, size_t n, std::string &out)
    {
        out.clear();
        if (m_cd == iconv_t(-1)) {
            char name[24];
            if (m_page == 367)
                std::strcpy(name, "ASCII");
            else if (m_page == 10000 || m_page == 32768)
                std::strcpy(name, "MACINTOSH");
            else if (m_page == 32769)
                std::strcpy(name, "CP1252");
            else if (m_page == 1361)
                std::strcpy(name, "JOHAB");
            else
                std::snprintf(name, sizeof name, "CP%u", unsigned(m_page));
            m_cd = m_page == 1200 ? iconv_t(-1) : iconv_open("UTF-8", name);
            if (m_cd == iconv_t(-1))
                return NoConverter;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *in = reinterpret_cast<char *>(const_cast<uint8_t *>(bytes));
        size_t left = n;
        char buf[1024];
        while (left > 0) {
            char *to = buf;
            size_t room = sizeof buf;
            const size_t rc = iconv(m_cd, &in, &left, &to, &room);
            out.append(buf, size_t(to - buf));
            if (rc == size_t(-1) && errno != E2BIG)
                return BadBytes;
        }
        return Read;
    }

private:
    void close()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
        m_cd = iconv_t(-1);
    }
    uint16_t m_page = 1252;
    iconv_t m_cd = iconv_t(-1);
};

// The text of a STRING record (the record just read) and of the CONTINUE records after it. Each CONTINUE starts
// with an option byte of its own; some writers (Gnumeric) cut the characters' bytes into records without one,
// even inside a character: that reading is taken when the first does not use up the records exactly and the
// bytes are exactly the characters' count.
bool stringRecordText(Records &r, std::string &out)
{
    out.clear();
    const size_t count = u16(r.body, 0);
    if (count == 0)
        return true;
    std::vector<std::vector<uint8_t>> parts;
    parts.emplace_back(r.body.size() > 2 ? r.body.begin() + 2 : r.body.end(), r.body.end());
    if (parts[0].empty())
        return false;
    size_t bytes = parts[0].size();
    // A string of 65,535 two-byte characters fills 16 records of 8,224 bytes; never more than that is taken in.
    while (bytes < count * 2 + parts.size() && parts.size() < 32) {
        if (!r.next())
            break;
        if (r.id != CONTINUE) {
            r.holdBack();
            break;
        }
        parts.push_back(r.body);
        bytes += r.body.size();
    }
    // Each record with its option byte.
    {
        size_t taken = 0;
        Utf16 text(out);
        bool exact = true;
        for (const auto &part : parts) {
            if (part.empty() || taken == count) {
                exact = false;
                break;
            }
            const bool wide = part[0] & 1;
            size_t at = 1;
            for (; at < part.size() && taken < count; ++taken)
                if (wide) {
                    if (at + 2 > part.size())
                        break;
                    text.add(u16(part, at));
                    at += 2;
                } else {
                    text.add(part[at++]);
                }
            if (at != part.size()) {
                exact = false;
                break;
            }
        }
        text.end();
        if (exact && taken == count)
            return true;
    }
    // The characters' bytes cut into records.
    out.clear();
    const bool wide = parts[0][0] & 1;
    std::vector<uint8_t> all(parts[0].begin() + 1, parts[0].end());
    for (size_t i = 1; i < parts.size(); ++i)
        all.insert(all.end(), parts[i].begin(), parts[i].end());
    if (all.size() != count * (wide ? 2 : 1))
        return false;
    Utf16 text(out);
    for (size_t i = 0; i < count; ++i)
        text.add(wide ? uint32_t(u16(all, 2 * i)) : all[i]);
    text.end();
    return true;
}

// The bytes of a record and the CONTINUE records after it, read as one run; the caller says where a record's
// change matters (inside a string's characters, where each CONTINUE starts with an option byte).
class Run {
public:
    Run(Records &r, size_t at) : m_r(r), m_at(at) {}
    // Whether the current record is used up.
    bool atBoundary() const { return m_at >= m_r.body.size(); }
    // Goes on to the next CONTINUE record; false (the record after given back) when none follows.
    bool nextRecord()
    {
        if (m_ended || !m_r.next())
            return false;
        if (m_r.id != CONTINUE) {
            m_r.holdBack();
            m_ended = true;
            return false;
        }
        m_at = 0;
        return true;
    }
    bool byte(uint8_t &b)
    {
        while (atBoundary())
            if (!nextRecord())
                return false;
        b = m_r.body[m_at++];
        return true;
    }
    bool word(uint32_t &v, int bytes)
    {
        v = 0;
        for (int i = 0; i < bytes; ++i) {
            uint8_t b;
            if (!byte(b))
                return false;
            v |= uint32_t(b) << (8 * i);
        }
        return true;
    }
    bool skip(uint64_t n)
    {
        while (n > 0) {
            while (atBoundary())
                if (!nextRecord())
                    return false;
            const size_t step = size_t(std::min<uint64_t>(n, m_r.body.size() - m_at));
            m_at += step;
            n -= step;
        }
        return true;
    }

private:
    Records &m_r;
    size_t m_at;
    bool m_ended = false;
};

// How the characters of a BIFF8 string were read.
enum class Chars {
    Read,
    Short,  // the records end first
    Cut,    // a CONTINUE record starts inside a character of two bytes: no writer does that, the file is damaged
};

// The characters of a BIFF8 string read from a run of records: `count` of them, one or two bytes each as `wide`
// says, each CONTINUE they run into starting with an option byte of its own; appended to `out`.
Chars runChars(Run &run, uint32_t count, bool wide, std::string &out)
{
    Utf16 text(out);
    for (uint32_t k = 0; k < count; ++k) {
        if (run.atBoundary()) {
            uint8_t next;
            if (!run.nextRecord() || !run.byte(next))
                return Chars::Short;
            wide = next & 1;
        }
        uint8_t low, high = 0;
        if (!run.byte(low))
            return Chars::Short;
        if (wide) {
            if (run.atBoundary())
                return run.nextRecord() ? Chars::Cut : Chars::Short;
            run.byte(high);
        }
        text.add(uint32_t(low) | uint32_t(high) << 8);
    }
    text.end();
    return Chars::Read;
}

const char *errorText(uint8_t code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return nullptr;
    }
}

double rkValue(uint32_t rk)
{
    double v;
    if (rk & 2) {
        v = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return rk & 1 ? v / 100 : v;
}

// What a formula's tokens make, by BiffFormula.
struct Makes {
    BiffFormula::Yields yields = BiffFormula::Yields::Other;
    bool nonEmptyText = false;
    bool emptyTexts = false;  // ="" or =""&"": the empty text, whatever wrote it
};

Makes makes(const uint8_t *rgce, size_t cce)
{
    return {BiffFormula::lastOperation(rgce, cce), BiffFormula::makesNonEmptyText(rgce, cce),
            BiffFormula::onlyEmptyTexts(rgce, cce)};
}

// What the formulas of arrays and shared formulas make, by their first cell (row << 16 | column); a cell of one
// holds only a reference to that cell (ptgExp).
class SharedFormulas {
public:
    // The ARRAY or SHRFMLA record just read.
    void add(const Records &r)
    {
        const size_t at = r.id == ARRAY ? 14 : 10;
        if (r.body.size() < at || m_makes.size() >= 0x10000)
            return;
        const size_t cce = std::min<size_t>(u16(r.body, at - 2), r.body.size() - at);
        m_makes[uint32_t(u16(r.body, 0)) << 16 | r.body[4]] = makes(r.body.data() + at, cce);
    }
    // What the formula of the FORMULA record just read makes; its array's or shared formula's record, when it
    // is that formula's first cell, follows it and is read here (and given back to the caller's next read).
    Makes of(Records &r)
    {
        if (r.body.size() < 22)
            return {};
        const size_t cce = std::min<size_t>(u16(r.body, 20), r.body.size() > 22 ? r.body.size() - 22 : 0);
        if (cce < 5 || r.body[22] != 0x01)
            return makes(r.body.data() + 22, cce);
        const uint32_t key = uint32_t(u16(r.body, 23)) << 16 | (u16(r.body, 25) & 0xFF);
        const bool first = key == (uint32_t(u16(r.body, 0)) << 16 | (u16(r.body, 2) & 0xFF));
        if (first && !m_makes.count(key) && r.next()) {
            if (r.id == ARRAY || r.id == SHRFMLA)
                add(r);
            r.holdBack();
        }
        const auto found = m_makes.find(key);
        return found == m_makes.end() ? Makes{} : found->second;
    }

private:
    std::map<uint32_t, Makes> m_makes;
};

struct Sheet {
    uint32_t at;
    uint8_t type;
};

class Reader {
public:
    Reader(Source &in, Output &out) : m_r(in), m_out(&out) {}

    void run()
    {
        if (!globals() || !sheet())
            return;
        m_out->record(XlsPipe::End);
    }

private:
    Records m_r;
    Output *m_out;  // where the records go (nowhere while the sheet is read again)
    bool m_biff8 = true;
    CodePage m_codePage;
    bool m_date1904 = false;
    // Number format codes by id, as UTF-8; those of a BIFF5/7 workbook kept as their bytes until the globals end.
    std::map<uint16_t, std::string> m_formats;
    std::vector<uint16_t> m_xfFormat;
    std::vector<Sheet> m_sheets;
    // The shared strings, one after another, and where each ends.
    std::string m_sst;
    std::vector<uint32_t> m_sstEnds;
    bool m_sstSeen = false;
    uint32_t m_rows = 0, m_cols = 0;
    uint32_t m_sheetAt = 0;   // where the first worksheet's records start
    uint64_t m_sheetEnd = 0;  // and where they end
    size_t m_first = 0;       // its index among the sheets
    // The sheets a formula may name: which SUPBOOK record is the workbook's own, and the EXTERNSHEET entries
    // (SUPBOOK, first sheet, last sheet).
    int32_t m_supbooks = 0, m_ownBook = -1;
    std::vector<std::array<uint16_t, 3>> m_externSheets;

    // Whether the workbook's writer was seen to compute: xlwt saves every formula with an empty text as its result.
    bool m_emptyResults = false;  // a formula of the sheet was saved with an empty text
    bool m_results = false;       // a formula of the workbook was saved with another result
    bool m_uncomputed = false;    // a formula was saved with an empty text its own parts rule out

    // A formula saved with an empty text that only refers to cells may be that text only where none of them holds a
    // value: what they hold is found when the sheet has been read, by reading its records again (a formula may refer
    // to a cell after it), and those of the other sheets it names.
    struct Referring {
        uint32_t row, col;
        size_t from, to;  // its cells in m_referred
        bool bare;        // only cells of its own sheet, no text joined: refused where one holds a value
    };
    std::vector<Referring> m_referring;
    std::vector<uint64_t> m_referred;  // cells (sheet << 32 | row << 14 | column), in the order of the formulas
    static constexpr size_t MaxReferred = 1 << 16;
    // While the records are read again: the cells referred to, sorted, and what each holds (Empty, Value, or the
    // index of the referring formula it holds); the sheet being read.
    bool m_again = false;
    std::vector<uint64_t> m_cells;
    std::vector<int32_t> m_holds;
    size_t m_referringSeen = 0;
    size_t m_holdsSheet = 0;
    enum : int32_t { Empty = -1, Value = -2 };

    bool failed(int32_t code)
    {
        m_out->record(XlsPipe::Failed);
        m_out->put(code);
        return false;
    }

    // A cell's place, written after its record's kind (the caller has refused a cell beyond the columns).
    void cell(char kind, uint32_t row, uint32_t col)
    {
        m_out->record(kind);
        m_out->put(uint32_t(row + 1));
        m_out->put(uint16_t(col + 1));
    }

    void textCell(uint32_t row, uint32_t col, const std::string &text)
    {
        if (text.empty())
            return;
        holds(row, col, Value);
        cell(XlsPipe::Text, row, col);
        m_out->put(uint32_t(text.size()));
        m_out->bytes.append(text);
    }

    // A number with its cell's number format (the station types it by the format's code, written once before the
    // cells, as in an .xlsx); one of 16 digits or more is marked as well.
    void numberCell(char kind, uint32_t row, uint32_t col, uint16_t xf, double value)
    {
        holds(row, col, Value);
        cell(kind, row, col);
        m_out->put(value);
        m_out->put(xf < m_xfFormat.size() ? m_xfFormat[xf] : uint16_t(0));
        if (!(std::fabs(value) < 1e15))
            cell(XlsPipe::LongNumber, row, col);
    }

    // While the records are read again: what a cell referred to holds.
    void holds(uint32_t row, uint32_t col, int32_t what)
    {
        if (!m_again)
            return;
        const uint64_t key = uint64_t(m_holdsSheet) << 32 | row << 14 | col;
        const auto at = std::lower_bound(m_cells.begin(), m_cells.end(), key);
        if (at != m_cells.end() && *at == key)
            m_holds[size_t(at - m_cells.begin())] = what;
    }

    // The sheet (its index) an EXTERNSHEET entry names; -1 for one of another workbook or a range of sheets.
    int64_t namedSheet(int32_t entry) const
    {
        if (m_ownBook < 0 || size_t(entry) >= m_externSheets.size())
            return -1;
        const std::array<uint16_t, 3> &e = m_externSheets[size_t(entry)];
        return e[0] == m_ownBook && e[1] == e[2] && e[1] < m_sheets.size() ? e[1] : -1;
    }

    // A formula saved with an empty text that only refers to the given cells: kept to be checked when the sheet has
    // been read (its cells of another workbook are not followed, nor those beyond what is kept where it is not
    // bare). False when a bare one refers to more cells than are kept (the file is refused).
    bool referring(uint32_t row, uint32_t col, const std::vector<BiffFormula::Area> &areas, bool bare)
    {
        if (m_again) {
            holds(row, col, int32_t(m_referringSeen++));
            return true;
        }
        const size_t from = m_referred.size();
        for (const BiffFormula::Area &a : areas) {
            const int64_t sheet = a.sheet < 0 ? int64_t(m_first) : namedSheet(a.sheet);
            if (sheet < 0)
                continue;
            const uint64_t n = uint64_t(a.lastRow - a.firstRow + 1) * (a.lastCol - a.firstCol + 1);
            if (n > MaxReferred - m_referred.size() || a.lastCol >= MaxColumns) {
                m_referred.resize(from);
                if (bare)
                    return false;
                break;
            }
            for (uint32_t r = a.firstRow; r <= a.lastRow; ++r)
                for (uint32_t c = a.firstCol; c <= a.lastCol; ++c)
                    m_referred.push_back(uint64_t(sheet) << 32 | r << 14 | c);
        }
        m_referring.push_back({row, col, from, m_referred.size(), bare});
        return true;
    }

    // Whether every formula kept by referring() may be the empty text it was saved with: none refers to a cell
    // holding a value, or to a formula that does. The first bare one that cannot is refused, named, as saved without
    // its result; any other that cannot shows the workbook's formulas were not computed. The other sheets are read
    // for the cells referred to there and, where the sheet's formulas have no result but an empty text, for a
    // formula with another.
    bool referencesHold()
    {
        const bool seekResults = m_emptyResults && !m_results && !m_uncomputed;
        if (m_referring.empty() && !seekResults)
            return true;
        m_cells = m_referred;
        std::sort(m_cells.begin(), m_cells.end());
        m_cells.erase(std::unique(m_cells.begin(), m_cells.end()), m_cells.end());
        m_holds.assign(m_cells.size(), Empty);
        Output nowhere;
        Output *const out = m_out;
        m_out = &nowhere;
        m_again = true;
        m_holdsSheet = m_first;
        const bool read = m_referring.empty() || (m_r.seek(m_sheetAt) && m_r.next() && m_r.id == BOF && cells());
        if (read)
            otherSheets(seekResults);
        m_again = false;
        m_out = out;
        if (!read)
            return failed(XlsPipe::NoWorkbook);
        // A formula holds a value when a cell it refers to does, or a formula there that holds one (a bare one, being
        // refused for it, takes one only from cells and bare ones).
        std::vector<bool> value(m_referring.size(), false);
        std::vector<std::pair<int32_t, uint32_t>> feeds;  // (formula referred to, formula referring to it)
        std::vector<uint32_t> found;
        for (size_t k = 0; k < m_referring.size(); ++k)
            for (size_t i = m_referring[k].from; i < m_referring[k].to; ++i) {
                const int32_t h = m_holds[size_t(std::lower_bound(m_cells.begin(), m_cells.end(), m_referred[i])
                                                 - m_cells.begin())];
                if (h == Value && !value[k]) {
                    value[k] = true;
                    found.push_back(uint32_t(k));
                } else if (h >= 0 && (m_referring[size_t(h)].bare || !m_referring[k].bare)) {
                    feeds.emplace_back(h, uint32_t(k));
                }
            }
        std::sort(feeds.begin(), feeds.end());
        while (!found.empty()) {
            const int32_t k = int32_t(found.back());
            found.pop_back();
            for (auto f = std::lower_bound(feeds.begin(), feeds.end(), std::pair<int32_t, uint32_t>(k, 0));
                 f != feeds.end() && f->first == k; ++f)
                if (!value[f->second]) {
                    value[f->second] = true;
                    found.push_back(f->second);
                }
        }
        for (size_t k = 0; k < m_referring.size(); ++k)
            if (value[k]) {
                if (m_referring[k].bare)
                    return refuse(XlsPipe::FormulaMissing, m_referring[k].row, m_referring[k].col);
                m_uncomputed = true;
            }
        return true;
    }

    // The worksheets besides the one read, each read once (one starting inside a sheet read already is not):
    // what the cells referred to there hold and, with `results`, whether a formula there was saved with a result
    // other than an empty text.
    void otherSheets(bool results)
    {
        std::vector<std::pair<uint32_t, size_t>> order;  // where each starts, its index
        for (size_t i = 0; i < m_sheets.size(); ++i) {
            const auto at = std::lower_bound(m_cells.begin(), m_cells.end(), uint64_t(i) << 32);
            const bool referred = at != m_cells.end() && *at >> 32 == i;
            if (i != m_first && m_sheets[i].type == 0 && (referred || results))
                order.emplace_back(m_sheets[i].at, i);
        }
        std::sort(order.begin(), order.end());
        uint64_t reached = 0;
        for (const auto &[start, i] : order) {
            if (start < reached || (start >= m_sheetAt && start < m_sheetEnd) || !m_r.seek(start) || !m_r.next()
                || m_r.id != BOF)
                continue;
            m_holdsSheet = i;
            for (int depth = 1; depth > 0 && m_r.next();) {
                const std::vector<uint8_t> &b = m_r.body;
                const uint32_t row = u16(b, 0), col = u16(b, 2);
                if (m_r.id == BOF || m_r.id == END) {
                    depth += m_r.id == BOF ? 1 : -1;
                    continue;
                }
                if (depth != 1)
                    continue;
                switch (m_r.id) {
                case NUMBER: case RK: case BOOLERR:
                    holds(row, col, Value);
                    break;
                case MULRK:
                    for (size_t at = 4, c = col; at + 6 + 2 <= b.size() && c < MaxColumns; at += 6, ++c)
                        holds(row, uint32_t(c), Value);
                    break;
                case LABEL: case RSTRING:
                    if (u16(b, 6) > 0)
                        holds(row, col, Value);
                    break;
                case LABELSST: {
                    const uint32_t k = u32(b, 6);
                    if (k < m_sstEnds.size() && m_sstEnds[k] > (k == 0 ? 0 : m_sstEnds[k - 1]))
                        holds(row, col, Value);
                    break;
                }
                case FORMULA:
                    if (b.size() < 14)
                        break;
                    if (b[12] != 0xFF || b[13] != 0xFF || b[6] == 1 || b[6] == 2) {
                        m_results = true;  // a number, a boolean, an error
                    } else if (b[6] == 0 && m_r.next()) {
                        m_results = m_results || (m_r.id == STRING && u16(m_r.body, 0) > 0);
                        m_r.holdBack();
                    }
                    break;
                default:
                    break;
                }
            }
            reached = m_r.at();
        }
    }

    // A cell the file is refused for (its record's kind says why), named.
    bool refuse(char kind, uint32_t row, uint32_t col)
    {
        cell(kind, row, col);
        return false;
    }

    // A cell beyond the last column a sheet has: the file is refused, naming it.
    bool beyondColumns(uint32_t row, uint32_t col)
    {
        m_out->record(XlsPipe::CellBeyond);
        m_out->put(uint32_t(row + 1));
        m_out->put(uint32_t(col + 1));
        return false;
    }

    // The text of the BIFF8 LABEL or RSTRING record just read, running on into the CONTINUE records after it as a
    // shared string does (each with an option byte of its own).
    Chars wideText(std::string &out)
    {
        out.clear();
        Run run(m_r, 6);
        uint32_t count;
        uint8_t options;
        if (!run.word(count, 2) || (count > 0 && !run.byte(options)))
            return Chars::Short;
        return count == 0 ? Chars::Read : runChars(run, count, options & 1, out);
    }

    // The text of the BIFF5/7 LABEL or RSTRING record just read: `count` bytes from body[8], running on into the
    // CONTINUE records after it (Gnumeric writes a text of 5,763 bytes as 2,080 + 2,080 + 1,611), in the workbook's
    // code page. False when the file is refused (its record written).
    bool byteText(uint32_t row, uint32_t col, std::string &out)
    {
        if (m_r.body.size() < 8)
            return failed(XlsPipe::NoWorkbook);
        const size_t count = u16(m_r.body, 6);
        std::vector<uint8_t> bytes(m_r.body.begin() + 8,
                                   m_r.body.begin() + std::min<size_t>(8 + count, m_r.body.size()));
        while (bytes.size() < count) {
            if (!m_r.next())
                return failed(XlsPipe::NoWorkbook);
            if (m_r.id != CONTINUE) {
                m_r.holdBack();
                return failed(XlsPipe::NoWorkbook);  // the text is cut short
            }
            bytes.insert(bytes.end(), m_r.body.begin(),
                         m_r.body.begin() + std::min(m_r.body.size(), count - bytes.size()));
        }
        switch (m_codePage.decode(bytes.data(), bytes.size(), out)) {
        case CodePage::Read:
            return true;
        case CodePage::NoConverter:
            return failed(XlsPipe::CodePageUnknown);
        case CodePage::BadBytes:
            cell(XlsPipe::TextUnreadable, row, col);
            m_out->put(m_codePage.page());
            return false;
        }
        return false;
    }

    // The shared strings of the SST record just read and the CONTINUE records after it: each a character count,
    // an option byte (two bytes a character; rich-text runs; phonetic data), the characters (an option byte of
    // its own starts each CONTINUE they run into), then the runs and the phonetic data, skipped. A string cut short
    // ends the table (a cell of a string after it is refused); one cut inside a character refuses the file.
    bool sst()
    {
        m_sstSeen = true;
        const uint32_t unique = u32(m_r.body, 4);
        Run run(m_r, 8);
        for (uint32_t i = 0; i < unique; ++i) {
            uint32_t count, runs = 0, phonetic = 0;
            uint8_t options;
            if (!run.word(count, 2) || !run.byte(options) || ((options & 0x08) && !run.word(runs, 2))
                || ((options & 0x04) && !run.word(phonetic, 4)))
                return true;
            const Chars read = runChars(run, count, options & 1, m_sst);
            if (read == Chars::Cut)
                return failed(XlsPipe::StringCut);
            if (read == Chars::Short)
                return true;
            m_sstEnds.push_back(uint32_t(m_sst.size()));
            if (!run.skip(uint64_t(runs) * 4 + phonetic))
                return true;
        }
        return true;
    }

    // The FORMAT record just read: its code kept whole (a BIFF8 one read on into CONTINUE records), one of a
    // BIFF5/7 workbook as its bytes. A code cut short by its records is left out; one cut inside a character
    // refuses the file.
    bool format()
    {
        const uint16_t id = u16(m_r.body, 0);
        if (!m_biff8) {
            if (m_r.body.size() >= 3 && m_r.body.size() - 3 >= m_r.body[2])
                m_formats[id].assign(m_r.body.begin() + 3, m_r.body.begin() + 3 + m_r.body[2]);
            return true;
        }
        Run run(m_r, 2);
        uint32_t count;
        uint8_t options;
        std::string code;
        if (!run.word(count, 2) || (count > 0 && !run.byte(options)))
            return true;
        const Chars read = count == 0 ? Chars::Read : runChars(run, count, options & 1, code);
        if (read == Chars::Cut)
            return failed(XlsPipe::FormatCut);
        if (read == Chars::Read)
            m_formats[id] = std::move(code);
        return true;
    }

    // The workbook globals: code page, date system, number formats, cell formats, shared strings, the sheets.
    // The texts of a BIFF5/7 workbook's formats are read in the code page in force when the globals end, wherever
    // its CODEPAGE record stands.
    bool globals()
    {
        if (!m_r.next() || m_r.id != BOF)
            return failed(XlsPipe::NoWorkbook);
        const uint16_t version = u16(m_r.body, 0);
        if (version != 0x0600 && version != 0x0500)
            return failed(XlsPipe::NoWorkbook);
        m_biff8 = version == 0x0600;
        for (;;) {
            if (!m_r.next())
                return failed(XlsPipe::NoWorkbook);
            switch (m_r.id) {
            case END:
                return m_biff8 || decodeFormats();
            case DATEMODE:
                m_date1904 = u16(m_r.body, 0) == 1;
                break;
            case FILEPASS:
                return failed(XlsPipe::Password);
            case CODEPAGE:
                m_codePage.set(u16(m_r.body, 0));
                break;
            case FORMAT:
                if (!format())
                    return false;
                break;
            case XF:
                if (m_xfFormat.size() < 0x10000)
                    m_xfFormat.push_back(u16(m_r.body, 2));
                break;
            case BOUNDSHEET:
                if (m_r.body.size() >= 6 && m_sheets.size() < 0x10000)
                    m_sheets.push_back({u32(m_r.body, 0), m_r.body[5]});
                break;
            case SST:
                if (m_biff8 && !m_sstSeen && !sst())
                    return false;
                break;
            case SUPBOOK:
                if (m_r.body.size() == 4 && u16(m_r.body, 2) == 0x0401 && m_ownBook < 0)
                    m_ownBook = m_supbooks;
                ++m_supbooks;
                break;
            case EXTERNSHEET:
                for (size_t at = 2, k = 0; m_biff8 && k < u16(m_r.body, 0) && at + 6 <= m_r.body.size(); at += 6, ++k)
                    m_externSheets.push_back({u16(m_r.body, at), u16(m_r.body, at + 2), u16(m_r.body, at + 4)});
                break;
            default:
                break;
            }
        }
    }

    // The BIFF5/7 format codes from their bytes.
    bool decodeFormats()
    {
        std::string text;
        for (auto &[id, code] : m_formats) {
            switch (m_codePage.decode(reinterpret_cast<const uint8_t *>(code.data()), code.size(), text)) {
            case CodePage::Read:
                code.swap(text);
                break;
            case CodePage::NoConverter:
                return failed(XlsPipe::CodePageUnknown);
            case CodePage::BadBytes:
                return failed(XlsPipe::FormatUnreadable);
            }
        }
        return true;
    }

    // The first worksheet's cells, after the date system and the workbook's format codes.
    bool sheet()
    {
        const Sheet *first = nullptr;
        for (const Sheet &s : m_sheets)
            if (!first && s.type == 0)
                first = &s;
        m_out->record(XlsPipe::DateSystem);
        m_out->bytes.push_back(char(m_date1904 ? 1 : 0));
        for (const auto &[id, code] : m_formats) {
            m_out->record(XlsPipe::FormatCode);
            m_out->put(id);
            m_out->put(uint32_t(code.size()));
            m_out->bytes.append(code);
        }
        if (first && (!m_r.seek(first->at) || !m_r.next() || m_r.id != BOF))
            return failed(XlsPipe::NoWorkbook);
        if (first) {
            m_sheetAt = first->at;
            m_first = size_t(first - m_sheets.data());
            if (!cells())
                return false;
            m_sheetEnd = m_r.at();
            if (!referencesHold())
                return false;
            if (m_emptyResults && (m_uncomputed || !m_results))
                m_out->record(XlsPipe::EmptyResultsUncomputed);
        }
        m_out->record(XlsPipe::Info);
        m_out->put(uint32_t(m_sheets.size()));
        m_out->put(m_rows);
        m_out->put(m_cols);
        return true;
    }

    bool cells()
    {
        int depth = 1;  // a chart inside the sheet is a BOF ... EOF of its own
        struct {
            bool set = false;
            uint32_t row = 0, col = 0;
            bool nonEmptyText = false;  // its tokens make a text that is not empty
            bool number = false;        // its tokens make a number
            bool emptyTexts = false;    // its tokens are "" alone
            bool onOpen = false;        // flagged to be computed when the file is opened
        } string;  // a formula whose text comes in the STRING record after it
        SharedFormulas shared;
        std::string text;
        while (depth > 0) {
            if (!m_r.next())
                return failed(XlsPipe::NoWorkbook);  // the sheet ends before its end record
            const std::vector<uint8_t> &b = m_r.body;
            if (m_r.id == BOF) {
                ++depth;
                continue;
            }
            if (m_r.id == END) {
                --depth;
                continue;
            }
            if (depth != 1)
                continue;
            if (m_r.id == STRING && string.set) {
                if (!m_biff8 || !stringRecordText(m_r, text))
                    return refuse(XlsPipe::FormulaUnread, string.row, string.col);
                // Saved without its result, by a program that left it to be computed when the file is opened.
                if (text.empty() && string.onOpen)
                    return refuse(XlsPipe::FormulaUncomputed, string.row, string.col);
                // Saved without its result, which cannot be empty; a text where arithmetic makes a number (or an
                // error): not computed.
                if (text.empty() && (string.nonEmptyText || string.number))
                    return refuse(XlsPipe::FormulaMissing, string.row, string.col);
                if (string.number)
                    return refuse(XlsPipe::FormulaUnread, string.row, string.col);
                if (text.empty() && !string.emptyTexts)
                    emptyResult(string.row, string.col);
                m_results = m_results || !text.empty();
                textCell(string.row, string.col, text);
                string.set = false;
                continue;
            }
            if (m_r.id == SHRFMLA || m_r.id == ARRAY || m_r.id == TABLE) {
                if (m_r.id != TABLE)
                    shared.add(m_r);
                continue;  // the formula's own parts, between it and its STRING
            }
            if (string.set)
                return refuse(XlsPipe::FormulaUnread, string.row, string.col);
            const uint32_t row = u16(b, 0), col = u16(b, 2);
            switch (m_r.id) {
            case NUMBER: case RK: case MULRK: case LABELSST: case LABEL: case RSTRING: case BOOLERR: case FORMULA:
                if (col >= MaxColumns)
                    return beyondColumns(row, col);
                break;
            default:
                break;
            }
            switch (m_r.id) {
            case DIMENSIONS:
                m_rows = m_biff8 ? u32(b, 4) : u16(b, 2);
                m_cols = m_biff8 ? u16(b, 10) : u16(b, 6);
                break;
            case CODEPAGE:  // the texts after it are in this code page
                m_codePage.set(u16(b, 0));
                break;
            case NUMBER:
                if (b.size() >= 14) {
                    double number;
                    std::memcpy(&number, b.data() + 6, sizeof number);
                    numberCell(XlsPipe::Number, row, col, u16(b, 4), number);
                }
                break;
            case RK:
                if (b.size() >= 10)
                    numberCell(XlsPipe::Number, row, col, u16(b, 4), rkValue(u32(b, 6)));
                break;
            case MULRK:
                // row, first column, (format, value) each, last column
                for (size_t at = 4, c = col; at + 6 + 2 <= b.size(); at += 6, ++c) {
                    if (c >= MaxColumns)
                        return beyondColumns(row, uint32_t(c));
                    numberCell(XlsPipe::Number, row, uint32_t(c), u16(b, at), rkValue(u32(b, at + 2)));
                }
                break;
            case LABELSST: {
                if (b.size() < 10)
                    break;
                const uint32_t index = u32(b, 6);
                if (index >= m_sstEnds.size())
                    return failed(XlsPipe::NoWorkbook);
                const uint32_t from = index == 0 ? 0 : m_sstEnds[index - 1];
                textCell(row, col, m_sst.substr(from, m_sstEnds[index] - from));
                break;
            }
            case LABEL:
            case RSTRING:
                if (m_biff8) {
                    const Chars read = wideText(text);
                    if (read == Chars::Cut)
                        return refuse(XlsPipe::TextCut, row, col);
                    if (read == Chars::Short)
                        return failed(XlsPipe::NoWorkbook);
                } else if (!byteText(row, col, text)) {
                    return false;
                }
                textCell(row, col, text);
                break;
            case BOOLERR:
                if (b.size() >= 8) {
                    if (b[7] == 0)
                        textCell(row, col, b[6] ? "TRUE" : "FALSE");
                    else if (errorText(b[6]))
                        textCell(row, col, errorText(b[6]));
                    else
                        return failed(XlsPipe::NoWorkbook);
                }
                break;
            case FORMULA:
                if (!formula(shared, string.set, string.nonEmptyText, string.number, string.emptyTexts, string.onOpen))
                    return false;
                string.row = row;
                string.col = col;
                break;
            default:
                break;
            }
        }
        if (string.set)
            return refuse(XlsPipe::FormulaUnread, string.row, string.col);
        return true;
    }

    // The FORMULA record just read: its saved result. False when the file is refused (its record written);
    // `pendingText` when the text comes in the STRING record after it, with what the tokens make and whether the
    // formula is flagged to be computed when the file is opened.
    //
    // Its option flags: 0x0001 compute it always (office programs save volatile functions, TODAY() and the like,
    // so, with their results), 0x0002 compute it when the file is opened: set by a writer that saves no result of
    // its own (Spreadsheet::WriteExcel and its ports save 0 and 0x0003), never by LibreOffice, Gnumeric or xlwt.
    // A formula so flagged whose saved result is 0 or none is refused, as in an .xlsx computed when opened; any
    // other saved result is read.
    bool formula(SharedFormulas &shared, bool &pendingText, bool &nonEmptyText, bool &makesNumber, bool &emptyTexts,
                 bool &onOpen)
    {
        const std::vector<uint8_t> &b = m_r.body;
        const uint32_t row = u16(b, 0), col = u16(b, 2);
        if (b.size() < 4)
            return failed(XlsPipe::NoWorkbook);
        if (!m_biff8 || b.size() < 14)
            return refuse(XlsPipe::FormulaUnread, row, col);
        const uint8_t *v = b.data() + 6;
        const uint16_t xf = u16(b, 4);
        onOpen = u16(b, 14) & 0x0002;
        if (v[6] == 0xFF && v[7] == 0xFF) {
            const uint8_t kind = v[0], value = v[2];
            std::vector<BiffFormula::Area> areas;
            bool bare = true;
            const uint8_t *rgce = b.data() + std::min<size_t>(b.size(), 22);
            const size_t cce = b.size() > 22 ? std::min<size_t>(u16(b, 20), b.size() - 22) : 0;
            const bool refersOnly = kind == 3 && BiffFormula::onlyReferences(rgce, cce, areas, bare);
            // A number a function makes is no empty text: its writer computed nothing.
            m_uncomputed = m_uncomputed || (kind == 3 && BiffFormula::makesNumberByFunction(rgce, cce));
            // (The record read last may be the next one from here on.)
            const Makes m = kind == 0 || kind == 3 ? shared.of(m_r) : Makes{};
            switch (kind) {
            case 0:  // text, in the STRING record that follows
                pendingText = true;
                nonEmptyText = m.nonEmptyText;
                makesNumber = m.yields == BiffFormula::Yields::Number;
                emptyTexts = m.emptyTexts;
                break;
            case 1:
                textCell(row, col, value ? "TRUE" : "FALSE");
                m_results = true;
                break;
            case 2:
                if (!errorText(value))
                    return refuse(XlsPipe::FormulaUnread, row, col);
                textCell(row, col, errorText(value));
                m_results = true;
                break;
            case 3:  // an empty text: also what a formula saved without its result holds
                if (onOpen)
                    return refuse(XlsPipe::FormulaUncomputed, row, col);
                // ="": its own value, which says nothing of whether its writer computed.
                if (m.emptyTexts)
                    break;
                // Saved without its result, which cannot be empty.
                if (m.yields == BiffFormula::Yields::Number || m.nonEmptyText)
                    return refuse(XlsPipe::FormulaMissing, row, col);
                // Only references: empty where what they refer to is (checked when the sheet has been read).
                if (refersOnly && !referring(row, col, areas, bare))
                    return refuse(XlsPipe::FormulaMissing, row, col);
                emptyResult(row, col);
                break;
            default:
                return refuse(XlsPipe::FormulaUnread, row, col);
            }
            return true;
        }
        double number;
        std::memcpy(&number, v, sizeof number);
        if (number == 0 && onOpen)
            return refuse(XlsPipe::FormulaUncomputed, row, col);
        // A text saved as a number: LibreOffice keeps a text result it did not compute again as the number 0.
        // (The record read last may be the next one from here on.)
        if (shared.of(m_r).yields == BiffFormula::Yields::Text)
            return refuse(XlsPipe::FormulaUnread, row, col);
        numberCell(XlsPipe::FormulaNumber, row, col, xf, number);
        m_results = true;
        return true;
    }

    // A formula saved with an empty text: computed so, or saved without its result.
    void emptyResult(uint32_t row, uint32_t col)
    {
        m_emptyResults = true;
        cell(XlsPipe::FormulaEmpty, row, col);
    }
};

} // namespace

void read(Source &in, Output &out)
{
    Reader(in, out).run();
}

} // namespace BiffSheet
