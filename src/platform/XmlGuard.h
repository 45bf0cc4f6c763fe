#pragma once
// Watches raw XML as it streams in, before Qt's XML reader sees it, so that the reader never has to hold much at
// once nor spend long on one piece: no token (a run of text, a tag with its attributes, a comment, a CDATA section)
// longer than MaxToken, no nesting deeper than MaxDepth, no element with more than MaxAttributes attributes nor
// more than MaxOpenAttributes on the open elements together (the reader's cost grows with the square of an
// element's attributes, and with the namespaces in scope), no document type declaration (neither a workbook's parts
// nor a SOAP answer have one).
#include <QByteArray>
#include <QString>

class XmlGuard {
public:
    static constexpr qint64 MaxToken = 1 << 20;
    static constexpr int MaxDepth = 64;
    static constexpr qint64 MaxOpenTags = 2 << 20;  // the start tags of the open elements together
    static constexpr int MaxAttributes = 64;       // a cell has a handful, the widest element of a sheet a dozen
    static constexpr int MaxOpenAttributes = 256;  // of the open elements and the one being read, together

    // The next bytes; false once something is beyond a bound (problem() says what, in words for the operator).
    bool feed(const char *p, qint64 n);
    QString problem() const { return m_problem; }

private:
    enum State { Text, Open, Bang, Tag, Quote, Comment, CData, Instruction };
    State m_state = Text;
    int m_width = 0;  // 1: UTF-8 or another ASCII-based encoding; 2: UTF-16
    bool m_bigEndian = false;
    int m_half = -1;  // first byte of a UTF-16 unit
    qint64 m_run = 0;  // units of the current token
    uint m_p1 = 0, m_p2 = 0;  // the two units before this one, inside the current markup
    bool m_closing = false;
    uint m_quote = 0;
    QByteArray m_bang;  // what follows "<!" so far
    int m_depth = 0;
    qint64 m_sizes[MaxDepth] = {};
    qint64 m_open = 0;
    int m_attributes = 0;  // of the tag being read
    int m_attributeCounts[MaxDepth] = {};
    int m_openAttributes = 0;
    QString m_problem;

    void enter(State s);
    void endToken();
    void step(uint c);
    void tag(uint c);
};
