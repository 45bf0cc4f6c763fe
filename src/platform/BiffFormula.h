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

} // namespace detail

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
