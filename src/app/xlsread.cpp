// kalvor-xlsread FILE: reads the first worksheet of an .xls workbook and writes its cells to standard output
// (platform/XlsPipe.h). The station runs it for every .xls it imports and bounds its time, memory and output, so
// that a file that makes it fail costs a refused file, not the station.
//
// freexl reads the cells that hold values; it gives nothing for a formula cell. A formula cell's value is the
// result the office program last computed, which the file keeps in the cell's FORMULA record (and a STRING
// record after it for a text): those are read from the workbook stream, taken out of the compound file by libgsf.
#include "platform/BiffFormula.h"
#include "platform/XlsPipe.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <map>
#include <strings.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string out;

void flush()
{
    const char *p = out.data();
    size_t left = out.size();
    while (left > 0) {
        const ssize_t n = write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3);
        p += n;
        left -= size_t(n);
    }
    out.clear();
}

template <typename T>
void put(T v)
{
    out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

void record(char kind)
{
    if (out.size() > (1 << 16))
        flush();
    out.push_back(kind);
}

// freexl says little when an allocation fails (at times not even that it failed): memory that ran out (the
// station bounds the helper's) is told apart by errno.
int failed(int32_t code)
{
    record(XlsPipe::Failed);
    put(errno == ENOMEM ? int32_t(FREEXL_INSUFFICIENT_MEMORY) : code);
    flush();
    return 0;
}

// A password-protected workbook of the newer format is a compound file holding an "EncryptedPackage" stream.
bool encryptedPackage(const char *path)
{
    static const char16_t name[] = u"EncryptedPackage";
    char pattern[sizeof name - 2];
    for (size_t i = 0; i + 1 < sizeof name / 2; ++i) {
        pattern[2 * i] = char(name[i] & 0xFF);
        pattern[2 * i + 1] = char(name[i] >> 8);
    }
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    std::string window;
    char buf[1 << 16];
    bool found = false;
    for (size_t n; !found && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) {
        window.append(buf, n);
        found = window.find(std::string(pattern, sizeof pattern)) != std::string::npos;
        window.erase(0, window.size() > sizeof pattern ? window.size() - sizeof pattern : 0);
    }
    std::fclose(f);
    return found;
}

// ---- formula results, read from the workbook stream -------------------------------------------------------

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
    explicit Records(GsfInput *in) : m_in(in) {}
    bool seek(uint32_t at)
    {
        m_held = false;
        return gsf_off_t(at) < gsf_input_size(m_in) && !gsf_input_seek(m_in, gsf_off_t(at), G_SEEK_SET);
    }
    bool next()
    {
        if (m_held) {
            m_held = false;
            return true;
        }
        guint8 head[4];
        if (!gsf_input_read(m_in, 4, head))
            return false;
        id = uint16_t(head[0] | head[1] << 8);
        body.resize(size_t(head[2] | head[3] << 8));
        return body.empty() || gsf_input_read(m_in, body.size(), body.data());
    }
    // The record just read comes again from the next call of next().
    void holdBack() { m_held = true; }

    uint16_t id = 0;
    std::vector<uint8_t> body;

private:
    GsfInput *m_in;
    bool m_held = false;
};

enum : uint16_t {
    BOF = 0x0809, END = 0x000A, CONTINUE = 0x003C, DATEMODE = 0x0022, FILEPASS = 0x002F, FORMAT = 0x041E,
    XF = 0x00E0, BOUNDSHEET = 0x0085, FORMULA = 0x0006, STRING = 0x0207, SHRFMLA = 0x04BC, ARRAY = 0x0221,
    TABLE = 0x0236, NUMBER = 0x0203, RK = 0x027E, MULRK = 0x00BD,
};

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

// A BIFF8 string of `count` characters whose option byte is at body[at] (bit 0: two bytes a character, else
// one), all within the record. False when the record ends first.
bool unicodeString(const std::vector<uint8_t> &body, size_t at, size_t count, std::string &out)
{
    out.clear();
    if (count == 0)
        return true;
    if (at >= body.size())
        return false;
    const bool wide = body[at++] & 1;
    if (body.size() - at < count * (wide ? 2 : 1))
        return false;
    Utf16 text(out);
    for (size_t i = 0; i < count; ++i, at += wide ? 2 : 1)
        text.add(wide ? uint32_t(u16(body, at)) : body[at]);
    text.end();
    return true;
}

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

// The workbook stream of the compound file: "Workbook", or "Book" of the version before; names without case.
GsfInput *workbookStream(GsfInfile *ole)
{
    const int n = gsf_infile_num_children(ole);
    for (const char *wanted : {"workbook", "book"}) {
        for (int i = 0; i < n; ++i) {
            const char *name = gsf_infile_name_by_index(ole, i);
            if (name && strcasecmp(name, wanted) == 0)
                return gsf_infile_child_by_index(ole, i);
        }
    }
    return nullptr;
}

void textCell(uint32_t row, uint32_t col, const std::string &text)
{
    if (text.empty())
        return;
    record(XlsPipe::Text);
    put(uint32_t(row + 1));
    put(uint16_t(col + 1));
    put(uint32_t(text.size()));
    out.append(text);
}

// A formula whose result cannot be read: the file is refused, naming the cell.
int unreadable(uint32_t row, uint32_t col)
{
    record(XlsPipe::FormulaUnread);
    put(uint32_t(row + 1));
    put(uint16_t(col + 1));
    flush();
    return 0;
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

// A libgsf object, given back when done with.
class Owned {
public:
    explicit Owned(void *object) : m_object(object) {}
    ~Owned()
    {
        if (m_object)
            g_object_unref(m_object);
    }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    void *get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void *m_object;
};

struct Sheet {
    uint32_t at;
    uint8_t type;
    std::string name;
};

struct Pending {
    bool set = false;
    uint32_t row = 0, col = 0;
};

void cellRecord(char kind, uint32_t row, uint32_t col)
{
    record(kind);
    put(uint32_t(row + 1));
    put(uint16_t(col + 1));
}

// A number cell of 16 digits or more, whatever its format shows (freexl gives a date cell as its text).
void numberCell(uint32_t row, uint32_t col, double value)
{
    if (!(std::fabs(value) < 1e15))
        cellRecord(XlsPipe::LongNumber, row, col);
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

// What the formulas of arrays and shared formulas make, by their first cell (row << 16 | column); a cell of one
// holds only a reference to that cell (ptgExp).
class SharedFormulas {
public:
    // The ARRAY or SHRFMLA record just read.
    void add(const Records &r)
    {
        const size_t at = r.id == ARRAY ? 14 : 10;
        if (r.body.size() < at || m_yields.size() >= 0x10000)
            return;
        const size_t cce = std::min<size_t>(u16(r.body, at - 2), r.body.size() - at);
        m_yields[uint32_t(u16(r.body, 0)) << 16 | r.body[4]] = BiffFormula::lastOperation(r.body.data() + at, cce);
    }
    // What the formula of the FORMULA record just read makes; its array's or shared formula's record, when it
    // is that formula's first cell, follows it and is read here (and given back to the caller's next read).
    BiffFormula::Yields yields(Records &r)
    {
        if (r.body.size() < 22)
            return BiffFormula::Yields::Other;
        const size_t cce = std::min<size_t>(u16(r.body, 20), r.body.size() > 22 ? r.body.size() - 22 : 0);
        if (cce < 5 || r.body[22] != 0x01)
            return BiffFormula::lastOperation(r.body.data() + 22, cce);
        const uint32_t key = uint32_t(u16(r.body, 23)) << 16 | (u16(r.body, 25) & 0xFF);
        const bool first = key == (uint32_t(u16(r.body, 0)) << 16 | (u16(r.body, 2) & 0xFF));
        if (first && !m_yields.count(key) && r.next()) {
            if (r.id == ARRAY || r.id == SHRFMLA)
                add(r);
            r.holdBack();
        }
        const auto found = m_yields.find(key);
        return found == m_yields.end() ? BiffFormula::Yields::Other : found->second;
    }

private:
    std::map<uint32_t, BiffFormula::Yields> m_yields;
};

// Writes the results of the formula cells of the worksheet named `sheetName` (or the first worksheet). 1: done;
// 0: the file was refused (its record written).
int formulaResults(const char *path, const std::string &sheetName)
{
    GError *err = nullptr;
    const Owned file(gsf_input_stdio_new(path, &err));
    g_clear_error(&err);
    const Owned ole(file ? gsf_infile_msole_new(GSF_INPUT(file.get()), &err) : nullptr);
    g_clear_error(&err);
    const Owned workbook(ole ? workbookStream(GSF_INFILE(ole.get())) : nullptr);
    GsfInput *stream = GSF_INPUT(workbook.get());
    if (!stream)
        return failed(XlsPipe::NoWorkbook);
    Records r(stream);
    if (!r.next() || r.id != BOF)
        return failed(XlsPipe::NoWorkbook);
    // Older versions keep their texts in a code page: their formula cells are refused, not guessed.
    const bool biff8 = u16(r.body, 0) == 0x0600;

    // The workbook globals: date system, number formats, cell formats, the sheets.
    bool date1904 = false;
    std::map<uint16_t, std::string> formats;
    std::vector<uint16_t> xfFormat;
    std::vector<Sheet> sheets;
    std::string text;
    while (r.next() && r.id != END) {
        switch (r.id) {
        case DATEMODE:
            date1904 = u16(r.body, 0) == 1;
            break;
        case FILEPASS:
            return failed(XlsPipe::Password);
        case FORMAT:
            if (biff8 && unicodeString(r.body, 4, u16(r.body, 2), text))
                formats[u16(r.body, 0)] = text.substr(0, 1024);
            break;
        case XF:
            if (xfFormat.size() < 0x10000)
                xfFormat.push_back(u16(r.body, 2));
            break;
        case BOUNDSHEET:
            if (r.body.size() >= 8) {
                Sheet s{u32(r.body, 0), r.body[5], {}};
                if (biff8)
                    unicodeString(r.body, 7, r.body[6], s.name);
                if (sheets.size() < 0x10000)
                    sheets.push_back(s);
            }
            break;
        default:
            break;
        }
    }
    const Sheet *sheet = nullptr;
    for (const Sheet &s : sheets)
        if (!sheet && !sheetName.empty() && s.name == sheetName)
            sheet = &s;
    for (const Sheet &s : sheets)
        if (!sheet && s.type == 0)
            sheet = &s;
    if (!sheet)
        return 1;

    record(XlsPipe::DateSystem);
    out.push_back(char(date1904 ? 1 : 0));
    if (!r.seek(sheet->at) || !r.next() || r.id != BOF)
        return 1;
    int depth = 1;  // a chart inside the sheet is a BOF ... EOF of its own
    Pending string;  // a formula whose text comes in the STRING record after it
    SharedFormulas shared;
    while (depth > 0 && r.next()) {
        if (r.id == BOF) {
            ++depth;
            continue;
        }
        if (r.id == END) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        if (r.id == STRING && string.set) {
            if (!biff8 || !stringRecordText(r, text))
                return unreadable(string.row, string.col);
            if (text.empty())
                cellRecord(XlsPipe::FormulaEmpty, string.row, string.col);
            textCell(string.row, string.col, text);
            string.set = false;
            continue;
        }
        if (r.id == SHRFMLA || r.id == ARRAY || r.id == TABLE) {
            if (r.id != TABLE)
                shared.add(r);
            continue;  // the formula's own parts, between it and its STRING
        }
        if (string.set)
            return unreadable(string.row, string.col);
        if (r.id == NUMBER && r.body.size() >= 14) {
            double number;
            std::memcpy(&number, r.body.data() + 6, sizeof number);
            numberCell(u16(r.body, 0), u16(r.body, 2), number);
            continue;
        }
        if (r.id == RK && r.body.size() >= 10) {
            numberCell(u16(r.body, 0), u16(r.body, 2), rkValue(u32(r.body, 6)));
            continue;
        }
        if (r.id == MULRK) {
            // row, first column, (format, value) each, last column
            for (size_t at = 4, col = u16(r.body, 2); at + 6 + 2 <= r.body.size() && col < 0x10000; at += 6, ++col)
                numberCell(u16(r.body, 0), uint32_t(col), rkValue(u32(r.body, at + 2)));
            continue;
        }
        if (r.id != FORMULA)
            continue;
        const uint32_t row = u16(r.body, 0), col = u16(r.body, 2);
        if (r.body.size() < 4)
            return failed(XlsPipe::NoWorkbook);
        if (!biff8 || r.body.size() < 14)
            return unreadable(row, col);
        const uint8_t *v = r.body.data() + 6;
        if (v[6] == 0xFF && v[7] == 0xFF) {
            const uint8_t kind = v[0], value = v[2];
            // A text, or an empty text, where arithmetic makes a number (or an error): not computed.
            // (The record read last may be the next one from here on.)
            if ((kind == 0 || kind == 3) && shared.yields(r) == BiffFormula::Yields::Number)
                return unreadable(row, col);
            switch (kind) {
            case 0:  // text, in the STRING record that follows
                string = {true, row, col};
                break;
            case 1:
                textCell(row, col, value ? "TRUE" : "FALSE");
                break;
            case 2:
                if (!errorText(value))
                    return unreadable(row, col);
                textCell(row, col, errorText(value));
                break;
            case 3:  // an empty text: also what a formula saved without its result holds
                cellRecord(XlsPipe::FormulaEmpty, row, col);
                break;
            default:
                return unreadable(row, col);
            }
            continue;
        }
        double number;
        std::memcpy(&number, v, sizeof number);
        const uint16_t xf = u16(r.body, 4);
        // A text saved as a number: LibreOffice keeps a text result it did not compute again as the number 0.
        // (The record read last may be the next one from here on.)
        if (shared.yields(r) == BiffFormula::Yields::Text)
            return unreadable(row, col);
        const uint16_t format = xf < xfFormat.size() ? xfFormat[xf] : 0;
        const auto code = formats.find(format);
        record(XlsPipe::FormulaNumber);
        put(uint32_t(row + 1));
        put(uint16_t(col + 1));
        put(number);
        put(format);
        put(uint32_t(code == formats.end() ? 0 : code->second.size()));
        if (code != formats.end())
            out.append(code->second);
    }
    if (string.set)
        return unreadable(string.row, string.col);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    out.append(XlsPipe::Magic, sizeof XlsPipe::Magic);
    if (argc != 2)
        return failed(XlsPipe::BadUsage);
    const void *h = nullptr;
    errno = 0;
    int rc = freexl_open(argv[1], &h);
    if (rc != FREEXL_OK || !h) {
        if (h)
            freexl_close(h);
        if (errno == ENOMEM)
            return failed(FREEXL_INSUFFICIENT_MEMORY);
        return failed(encryptedPackage(argv[1]) ? XlsPipe::Password : rc != FREEXL_OK ? rc : FREEXL_NULL_HANDLE);
    }
    unsigned int password = 0;
    if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        freexl_close(h);
        return failed(XlsPipe::Password);
    }
    unsigned int sheets = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets);
    unsigned int rows = 0;
    unsigned short cols = 0;
    rc = freexl_select_active_worksheet(h, 0);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(h, &rows, &cols);
    if (rc != FREEXL_OK) {
        freexl_close(h);
        return failed(rc);
    }
    record(XlsPipe::Info);
    put(uint32_t(sheets));
    put(uint32_t(rows));
    put(uint32_t(cols));
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(h, r, c, &v);
            if (rc != FREEXL_OK) {
                freexl_close(h);
                return failed(rc);
            }
            switch (v.type) {
            case FREEXL_CELL_INT:
                record(XlsPipe::Number);
                put(uint32_t(r + 1));
                put(uint16_t(c + 1));
                put(double(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                record(XlsPipe::Number);
                put(uint32_t(r + 1));
                put(uint16_t(c + 1));
                put(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                const char *text = v.value.text_value ? v.value.text_value : "";
                const size_t n = std::strlen(text);
                if (n == 0)
                    break;
                record(XlsPipe::Text);
                put(uint32_t(r + 1));
                put(uint16_t(c + 1));
                put(uint32_t(n));
                out.append(text, n);
                break;
            }
            default:
                break;
            }
        }
    }
    const char *name = nullptr;
    const std::string sheetName = freexl_get_worksheet_name(h, 0, &name) == FREEXL_OK && name ? name : "";
    freexl_close(h);
    errno = 0;
    if (!formulaResults(argv[1], sheetName))
        return 0;
    record(XlsPipe::End);
    flush();
    return 0;
}
