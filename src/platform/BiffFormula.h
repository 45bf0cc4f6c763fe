#pragma once
// What an .xls formula's last operation makes, read from its parsed tokens (BIFF8, reverse Polish order): a text
// constant, a concatenation or a text function make a text whatever their operands; IF and CHOOSE make one when
// every branch does. A number constant and arithmetic make a number (or an error). Plain C++: the .xls helper uses
// it, and the tests.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace BiffFormula {

enum class Yields { Text, Number, Other };

namespace detail {

struct Token {
    size_t at;    // offset of the token's id
    size_t size;  // bytes, id included
    uint8_t id;
};

inline uint16_t u16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

// The tokens in order; false when one is unknown or runs past the end.
inline bool tokens(const uint8_t *rgce, size_t cce, std::vector<Token> &out)
{
    out.clear();
    for (size_t at = 0; at < cce;) {
        const uint8_t id = rgce[at];
        const size_t left = cce - at - 1;
        size_t extra = 0;
        if (id >= 0x20 && id < 0x80) {
            static const int8_t sizes[32] = {7, 2, 3, 4, 4, 8, 6, 6, 6, 2, 4, 8, 4, 8, -1, -1,
                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, 6, 6, 10, 6, 10, -1, -1};
            const int8_t n = sizes[id & 0x1F];
            if (n < 0)
                return false;
            extra = size_t(n);
        } else if (id == 0x01 || id == 0x02) {
            extra = 4;  // ptgExp, ptgTbl
        } else if (id >= 0x03 && id <= 0x16) {
            extra = 0;  // operators, ptgParen, ptgMissArg
        } else if (id == 0x17) {  // ptgStr: length, options, characters
            if (left < 2)
                return false;
            extra = 2 + size_t(rgce[at + 1]) * ((rgce[at + 2] & 1) ? 2 : 1);
        } else if (id == 0x19) {  // ptgAttr: options, a word, and for CHOOSE a jump table of word+1 entries
            if (left < 3)
                return false;
            extra = 3 + ((rgce[at + 1] & 0x04) ? 2 * (size_t(u16(rgce + at + 2)) + 1) : 0);
        } else if (id == 0x1C || id == 0x1D) {
            extra = 1;  // ptgErr, ptgBool
        } else if (id == 0x1E) {
            extra = 2;  // ptgInt
        } else if (id == 0x1F) {
            extra = 8;  // ptgNum
        } else {
            return false;
        }
        if (extra > left)
            return false;
        out.push_back({at, extra + 1, id});
        at += extra + 1;
    }
    return true;
}

// Functions (by their index) whose result is always a text.
inline bool textFunction(uint16_t index)
{
    switch (index) {
    case 13:   // DOLLAR
    case 14:   // FIXED
    case 30:   // REPT
    case 31:   // MID
    case 48:   // TEXT
    case 111:  // CHAR
    case 112:  // LOWER
    case 113:  // UPPER
    case 114:  // PROPER
    case 115:  // LEFT
    case 116:  // RIGHT
    case 118:  // TRIM
    case 119:  // REPLACE
    case 120:  // SUBSTITUTE
    case 130:  // T
    case 162:  // CLEAN
    case 207:  // REPLACEB
    case 208:  // LEFTB
    case 209:  // RIGHTB
    case 210:  // MIDB
    case 214:  // ASC
    case 215:  // JIS
    case 219:  // ADDRESS
    case 336:  // CONCATENATE
    case 354:  // ROMAN
        return true;
    default:
        return false;
    }
}

// Parentheses and spaces kept for display, and the volatile mark, compute nothing.
inline bool computes(const uint8_t *rgce, const Token &t)
{
    if (t.id == 0x15)
        return false;
    return !(t.id == 0x19 && (rgce[t.at + 1] & ~0x41) == 0);
}

// The jumps (ptgAttr goto) of a formula as (the offset they jump to, their token's index), in order.
using Jumps = std::vector<std::pair<size_t, size_t>>;

// Whether the value computed by tokens[0..end) (its last computing token) is always a text.
inline bool makesText(const uint8_t *rgce, const std::vector<Token> &ts, const Jumps &jumps, size_t end, int depth)
{
    while (end > 0 && !computes(rgce, ts[end - 1]))
        --end;
    if (end == 0 || depth > 64)
        return false;
    const Token &t = ts[end - 1];
    if (t.id == 0x17 || t.id == 0x08)  // ptgStr, ptgConcat
        return true;
    if (t.id < 0x20 || t.id >= 0x80)
        return false;
    const uint8_t *p = rgce + t.at + 1;
    if ((t.id & 0x1F) == 0x01)  // ptgFunc
        return textFunction(u16(p));
    if ((t.id & 0x1F) != 0x02 || (p[1] & 0x80))  // ptgFuncVar of a sheet function
        return false;
    const uint16_t index = u16(p + 1) & 0x7FFF;
    if (textFunction(index))
        return true;
    if (index != 1 && index != 100)  // IF, CHOOSE
        return false;
    // Each branch ends in a jump (ptgAttr goto) to just after the function: its value is computed before the jump.
    // IF without its third argument makes FALSE when the condition fails.
    const size_t after = t.at + t.size;
    const unsigned params = p[0] & 0x7F;
    if (index == 1 && params != 3)
        return false;
    unsigned branches = 0;
    for (auto j = std::lower_bound(jumps.begin(), jumps.end(), std::pair<size_t, size_t>(after, 0));
         j != jumps.end() && j->first == after && j->second + 1 < end; ++j) {
        if (!makesText(rgce, ts, jumps, j->second, depth + 1))
            return false;
        ++branches;
    }
    return branches == params - 1;
}

// Whether the last computing token makes a number: a number constant, arithmetic, the SUM of one range.
inline bool makesNumber(const uint8_t *rgce, const std::vector<Token> &ts)
{
    size_t end = ts.size();
    while (end > 0 && !computes(rgce, ts[end - 1]))
        --end;
    if (end == 0)
        return false;
    const uint8_t id = ts[end - 1].id;
    return (id >= 0x03 && id <= 0x07) || (id >= 0x12 && id <= 0x14) || id == 0x1E || id == 0x1F
           || (id == 0x19 && (rgce[ts[end - 1].at + 1] & 0x10));
}

// The number of arguments of a function of fixed arguments (ptgFunc), by its index; -1 for one not listed here.
inline int fixedArguments(uint16_t index)
{
    switch (index) {
    case 10: case 19: case 34: case 35: case 63: case 74: case 221:  // NA PI TRUE FALSE RAND NOW TODAY
        return 0;
    case 2: case 3: case 15: case 16: case 17: case 18: case 20: case 21: case 22: case 23: case 24: case 25:
    case 26: case 32: case 33: case 38: case 67: case 68: case 69: case 71: case 72: case 73: case 75: case 76:
    case 77: case 83: case 86: case 98: case 99: case 105: case 111: case 112: case 113: case 114: case 118:
    case 121: case 126: case 127: case 128: case 129: case 130: case 131: case 140: case 141: case 162: case 184:
    case 190: case 198: case 342: case 343: case 347:
        return 1;
    case 27: case 30: case 39: case 48: case 97: case 117: case 212: case 213: case 337: case 346:
        return 2;
    case 31: case 40: case 41: case 42: case 43: case 44: case 45: case 47: case 65: case 66:
        return 3;
    case 119:  // REPLACE
        return 4;
    default:
        return -1;
    }
}

} // namespace detail

// Whether the formula's tokens always make a text that is not empty: a text constant that is not empty, a
// concatenation (& or CONCATENATE) holding one, an IF or CHOOSE whose every branch makes one. Found by running the
// tokens' stack; false for tokens it cannot follow.
inline bool makesNonEmptyText(const uint8_t *rgce, size_t cce)
{
    std::vector<detail::Token> ts;
    if (!detail::tokens(rgce, cce, ts))
        return false;
    std::vector<bool> stack;  // per value: whether it is a text that is not empty
    const auto pop = [&stack](size_t n, std::vector<bool> &args) {
        if (stack.size() < n)
            return false;
        args.assign(stack.end() - std::ptrdiff_t(n), stack.end());
        stack.resize(stack.size() - n);
        return true;
    };
    std::vector<bool> args;
    for (const detail::Token &t : ts) {
        const uint8_t id = t.id;
        const uint8_t *p = rgce + t.at + 1;
        if (id == 0x17) {  // ptgStr
            stack.push_back(p[0] > 0);
        } else if (id == 0x08) {  // ptgConcat
            if (!pop(2, args))
                return false;
            stack.push_back(args[0] || args[1]);
        } else if (id >= 0x03 && id <= 0x11) {  // other binary operators
            if (!pop(2, args))
                return false;
            stack.push_back(false);
        } else if (id >= 0x12 && id <= 0x14) {  // unary operators
            if (!pop(1, args))
                return false;
            stack.push_back(false);
        } else if (id == 0x15) {  // ptgParen
            if (stack.empty())
                return false;
        } else if (id == 0x16 || (id >= 0x1C && id <= 0x1F)) {  // missing argument, constants
            stack.push_back(false);
        } else if (id == 0x19) {  // ptgAttr: only SUM of one argument computes
            if (p[0] & 0x10) {
                if (!pop(1, args))
                    return false;
                stack.push_back(false);
            }
        } else if (id >= 0x20 && id < 0x80) {
            const uint8_t kind = id & 0x1F;
            if (kind == 0x01 || kind == 0x02) {  // ptgFunc, ptgFuncVar
                const uint16_t index = kind == 0x01 ? detail::u16(p) : detail::u16(p + 1) & 0x7FFF;
                const int n = kind == 0x01 ? detail::fixedArguments(index) : p[0] & 0x7F;
                if (n < 0 || (kind == 0x02 && (p[1] & 0x80)) || !pop(size_t(n), args))
                    return false;
                bool text = false;
                if (kind == 0x02 && index == 336)  // CONCATENATE
                    text = std::find(args.begin(), args.end(), true) != args.end();
                else if (kind == 0x02 && ((index == 1 && n == 3) || (index == 100 && n >= 2)))  // IF, CHOOSE
                    text = std::find(args.begin() + 1, args.end(), false) == args.end();
                stack.push_back(text);
            } else if ((kind >= 0x06 && kind <= 0x09) || kind == 0x0E || kind == 0x0F) {
                // ptgMem*: a reference computed by the tokens after it; nothing of its own
            } else {
                stack.push_back(false);  // references, names, arrays
            }
        } else {
            return false;  // ptgExp, ptgTbl: the formula lives elsewhere
        }
    }
    return stack.size() == 1 && stack[0];
}

// Cells a formula refers to, rows and columns 0-based, first to last: of its own sheet (`sheet` -1), or of the sheet
// of an EXTERNSHEET entry (`sheet` its index, ixti) where the reference names a sheet ('거래처'!$B$2).
struct Area {
    uint32_t firstRow, lastRow, firstCol, lastCol;
    int32_t sheet = -1;
};

// Whether the formula's tokens only refer to cells: a reference or a range, of its own sheet or one named, or such
// values and empty texts ("") joined by &. Its value is then one of those cells' values or their join: it is an
// empty text only where they hold none. The areas referred to in `out`; `bare` when they are all of its own sheet
// and no text is joined. False for any other token, and for the relative references of a shared formula.
inline bool onlyReferences(const uint8_t *rgce, size_t cce, std::vector<Area> &out, bool &bare)
{
    out.clear();
    bare = true;
    std::vector<detail::Token> ts;
    if (!detail::tokens(rgce, cce, ts))
        return false;
    size_t values = 0;
    for (const detail::Token &t : ts) {
        const uint8_t *p = rgce + t.at + 1;
        const uint8_t kind = t.id >= 0x20 && t.id < 0x80 ? t.id & 0x1F : 0;
        if (t.id == 0x08) {  // ptgConcat
            if (values < 2)
                return false;
            --values;
        } else if (!detail::computes(rgce, t)) {
            if (t.id == 0x15 && values == 0)  // ptgParen
                return false;
        } else if (t.id == 0x17 && p[0] == 0) {  // ptgStr ""
            bare = false;
            ++values;
        } else if (kind == 0x04 || kind == 0x1A) {  // ptgRef: row, column; ptgRef3d: the sheet's entry first
            const int32_t sheet = kind == 0x1A ? int32_t(detail::u16(p)) : -1;
            p += kind == 0x1A ? 2 : 0;
            const uint32_t row = detail::u16(p), col = detail::u16(p + 2) & 0x3FFF;
            out.push_back({row, row, col, col, sheet});
            ++values;
        } else if (kind == 0x05 || kind == 0x1B) {  // ptgArea: rows, columns; ptgArea3d: the sheet's entry first
            const int32_t sheet = kind == 0x1B ? int32_t(detail::u16(p)) : -1;
            p += kind == 0x1B ? 2 : 0;
            const uint32_t r1 = detail::u16(p), r2 = detail::u16(p + 2);
            const uint32_t c1 = detail::u16(p + 4) & 0x3FFF, c2 = detail::u16(p + 6) & 0x3FFF;
            out.push_back({std::min(r1, r2), std::max(r1, r2), std::min(c1, c2), std::max(c1, c2), sheet});
            ++values;
        } else {
            return false;
        }
        if (kind == 0x1A || kind == 0x1B)
            bare = false;
    }
    return values == 1;
}

// Whether the formula's tokens are empty texts ("") alone, joined by & or in parentheses: ="", =""&"". Its value is
// the empty text whatever wrote it.
inline bool onlyEmptyTexts(const uint8_t *rgce, size_t cce)
{
    std::vector<detail::Token> ts;
    if (!detail::tokens(rgce, cce, ts))
        return false;
    size_t values = 0;
    for (const detail::Token &t : ts) {
        if (t.id == 0x17 && rgce[t.at + 1] == 0) {  // ptgStr ""
            ++values;
        } else if (t.id == 0x08) {  // ptgConcat
            if (values < 2)
                return false;
            --values;
        } else if (detail::computes(rgce, t) || (t.id == 0x15 && values == 0)) {
            return false;
        }
    }
    return values == 1;
}

// Whether the last computing token is a function whose value is always a number (or an error), never a text:
// DATE, SUM, LEN, ROUND, COUNTIF and the like.
inline bool makesNumberByFunction(const uint8_t *rgce, size_t cce)
{
    std::vector<detail::Token> ts;
    if (!detail::tokens(rgce, cce, ts))
        return false;
    size_t end = ts.size();
    while (end > 0 && !detail::computes(rgce, ts[end - 1]))
        --end;
    if (end == 0)
        return false;
    const detail::Token &t = ts[end - 1];
    const uint8_t kind = t.id >= 0x20 && t.id < 0x80 ? t.id & 0x1F : 0;
    const uint8_t *p = rgce + t.at + 1;
    if (kind != 0x01 && (kind != 0x02 || (p[1] & 0x80)))  // ptgFunc, ptgFuncVar of a sheet function
        return false;
    switch (kind == 0x01 ? detail::u16(p) : detail::u16(p + 1) & 0x7FFF) {
    case 0: case 4: case 5: case 6: case 7: case 8: case 9:  // COUNT SUM AVERAGE MIN MAX ROW COLUMN
    case 24: case 25: case 27: case 32: case 33: case 39:    // ABS INT ROUND LEN VALUE MOD
    case 65: case 66: case 67: case 68: case 69: case 70:    // DATE TIME DAY MONTH YEAR WEEKDAY
    case 71: case 72: case 73: case 74: case 140: case 169:  // HOUR MINUTE SECOND NOW DATEVALUE COUNTA
    case 183: case 197: case 212: case 213: case 220: case 221:  // PRODUCT TRUNC ROUNDUP ROUNDDOWN DAYS360 TODAY
    case 228: case 345: case 346: case 347:                  // SUMPRODUCT SUMIF COUNTIF COUNTBLANK
        return true;
    default:
        return false;
    }
}

// The kind of value the formula's tokens (rgce, cce bytes) always make. Other also for tokens it cannot read.
inline Yields lastOperation(const uint8_t *rgce, size_t cce)
{
    std::vector<detail::Token> ts;
    if (!detail::tokens(rgce, cce, ts))
        return Yields::Other;
    detail::Jumps jumps;
    for (size_t i = 0; i < ts.size(); ++i)
        if (ts[i].id == 0x19 && (rgce[ts[i].at + 1] & 0x08))
            jumps.emplace_back(ts[i].at + ts[i].size + detail::u16(rgce + ts[i].at + 2) + 1, i);
    std::sort(jumps.begin(), jumps.end());
    if (detail::makesText(rgce, ts, jumps, ts.size(), 0))
        return Yields::Text;
    return detail::makesNumber(rgce, ts) ? Yields::Number : Yields::Other;
}

} // namespace BiffFormula
