/*
 * Checks XML that arrives in chunks without building it, and stops at the first limit met: token
 * length, attributes per element and across open elements, nesting depth, total length of open
 * start tags, or a "<!" that is neither a comment nor CDATA. feed hands each byte or UTF-16 unit
 * to step, which hands tag characters on to tag. State persists between calls, so a chunk may
 * split anywhere. After a problem, feed returns false.
 */
#include "platform/XmlGuard.h"

#include <cstring>

bool XmlGuard::feed(const char *p, qint64 n)
{
    qint64 i = 0;
    // Decided once from the first two bytes, and bytes past the chunk read as 0x100. Example: 3C
    // 00 is a little-endian '<'.
    if (m_width == 0) {
        // UTF-16 when the text starts with a byte order mark or a '<' spread over two bytes.
        const auto b = [&](qint64 k) { return k < n ? uchar(p[k]) : 0x100; };
        if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == '<' && b(1) == 0))
            m_width = 2, m_bigEndian = false;
        else if ((b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0 && b(1) == '<'))
            m_width = 2, m_bigEndian = true;
        else
            m_width = 1;
    }
    while (i < n && m_problem.isEmpty()) {
        if (m_width == 2) {
            // A unit's first byte may end a chunk; it waits here for the next call.
            if (m_half < 0) {
                m_half = uchar(p[i++]);
                continue;
            }
            const uint unit = m_bigEndian ? (uint(m_half) << 8 | uchar(p[i])) : (uint(uchar(p[i])) << 8 | m_half);
            ++i;
            m_half = -1;
            step(unit);
            continue;
        }
        if (m_state == Text) {
            // Text runs up to the next '<' in one go.
            const void *lt = std::memchr(p + i, '<', size_t(n - i));
            const qint64 end = lt ? static_cast<const char *>(lt) - p : n;
            // Skipped text still counts toward the token length, and text without a '<' continues
            // into the next call.
            m_run += end - i;
            i = end;
            if (m_run > MaxToken)
                m_problem = QStringLiteral("글자가 너무 긴 부분");
            if (i == n)
                break;
        }
        step(uchar(p[i++]));
    }
    return m_problem.isEmpty();
}

void XmlGuard::enter(State s)
{
    m_state = s;
    m_p1 = m_p2 = 0;
}

void XmlGuard::endToken()
{
    enter(Text);
    m_run = 0;
}

void XmlGuard::step(uint c)
{
    ++m_run;
    switch (m_state) {
    case Text:
        if (c == '<') {
            enter(Open);
            // The '<' opens a new token and counts as its first character.
            m_run = 1;
            m_attributes = 0;
        }
        break;
    case Open:
        if (c == '!') {
            m_bang.clear();
            enter(Bang);
        } else if (c == '?') {
            enter(Instruction);
        } else if (c == '/') {
            m_closing = true;
            enter(Tag);
        } else {
            m_closing = false;
            enter(Tag);
            tag(c);
        }
        return;
    case Bang: {
        // Collects the characters after "<!" until they equal "--" or "[CDATA["; a character that
        // fits neither, such as the D of "<!DOCTYPE", is refused.
        m_bang += char(c < 0x80 ? c : '?');
        static const QByteArray comment = "--", cdata = "[CDATA[";
        if (m_bang == comment)
            enter(Comment);
        else if (m_bang == cdata)
            enter(CData);
        else if (!comment.startsWith(m_bang) && !cdata.startsWith(m_bang))
            m_problem = QStringLiteral("문서형 선언");
        return;
    }
    case Tag:
        tag(c);
        break;
    case Quote:
        if (c == m_quote)
            m_state = Tag;
        break;
    case Comment:
        // enter cleared the last two characters, so the opening "--" cannot end "<!-->".
        if (c == '>' && m_p1 == '-' && m_p2 == '-') {
            endToken();
            return;
        }
        break;
    case CData:
        if (c == '>' && m_p1 == ']' && m_p2 == ']') {
            endToken();
            return;
        }
        break;
    case Instruction:
        if (c == '>' && m_p1 == '?') {
            endToken();
            return;
        }
        break;
    }
    if (m_state != Text) {
        m_p2 = m_p1;
        m_p1 = c;
    }
    if (m_run > MaxToken)
        m_problem = QStringLiteral("글자가 너무 긴 부분");
}

void XmlGuard::tag(uint c)
{
    if (c == '"' || c == '\'') {
        // Every attribute's value opens one quote.
        ++m_attributes;
        if (m_attributes > MaxAttributes || m_openAttributes + m_attributes > MaxOpenAttributes) {
            m_problem = QStringLiteral("속성이 너무 많은 요소");
            return;
        }
        m_quote = c;
        m_state = Quote;
    } else if (c == '>') {
        if (m_closing) {
            // Pops the size and attribute count recorded for the innermost open element; tag names
            // are not compared.
            if (m_depth > 0) {
                --m_depth;
                m_open -= m_sizes[m_depth];
                m_openAttributes -= m_attributeCounts[m_depth];
            }
        } else if (m_p1 != '/') {
            if (m_depth == MaxDepth) {
                m_problem = QStringLiteral("너무 깊이 겹친 요소");
                return;
            }
            // The whole start tag's length: "<row r="1">" records 11.
            m_sizes[m_depth] = m_run;
            m_attributeCounts[m_depth] = m_attributes;
            ++m_depth;
            m_open += m_run;
            m_openAttributes += m_attributes;
            if (m_open > MaxOpenTags) {
                m_problem = QStringLiteral("너무 긴 요소");
                return;
            }
        }
        endToken();
        m_p1 = 0;
        return;
    }
}
