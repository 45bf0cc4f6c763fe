/*
 * Reads an .xlsx back for checks: read takes four parts out of the file with unzip -p, then parses
 * shared strings, the core title, the styles and the first sheet in that order. Shared-string
 * indexes in the sheet and style indexes in the cells resolve against the lists built before, so
 * the order matters. ok is true only when the sheet and the styles were read without an error; a
 * missing sharedStrings.xml or core.xml is ignored. The accessors then look cells up by references
 * such as "A1", giving defaults for any reference not written.
 */
#pragma once
// Reads an .xlsx file back for tests: the first sheet's cells (shared strings resolved), the cell formats,
// the column widths and the frozen panes. The parts are taken out of the zip with the unzip tool.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

struct XlsxReadBack {
    struct Cell {
        QString type;   // "s" shared string, "str"/"inlineStr" text, "" number
        // Index into formats; 0 when the cell has no s attribute.
        int style = 0;
        QString value;  // the text, or the number as written
    };
    struct Format {
        QString numberFormat;  // the format code ("General" when none)
        QString align;         // "center", "left", "right" or empty
        bool bold = false;
        QString fill;          // ARGB of a solid fill, e.g. "FFFFFF00"
        QString fontColor;     // ARGB
    };

    bool ok = false;
    QString error;
    QMap<QString, Cell> cells;   // "A1" -> cell
    QList<Format> formats;       // by cell style index
    QMap<int, double> widths;    // 1-based column -> width
    QString frozenTopLeft;       // topLeftCell of a frozen pane, empty when none
    QString title;               // document title

    // An unwritten reference gives an empty string.
    QString value(const QString &ref) const { return cells.value(ref).value; }
    // A cell written with a style but no value counts as absent.
    bool has(const QString &ref) const { return cells.contains(ref) && !cells.value(ref).value.isEmpty(); }
    // Goes by type alone, so a text cell with an empty value still counts as text.
    bool isText(const QString &ref) const
    {
        const QString t = cells.value(ref).type;
        return t == QLatin1String("s") || t == QLatin1String("str") || t == QLatin1String("inlineStr");
    }
    // A number is a cell with no t attribute and a non-empty value.
    bool isNumber(const QString &ref) const { return cells.contains(ref) && cells.value(ref).type.isEmpty() && has(ref); }
    // A style index beyond formats gives a default Format, whose numberFormat is empty, not
    // "General".
    Format format(const QString &ref) const { return formats.value(cells.value(ref).style); }
    // The values of one row, column A to the last written one.
    QStringList row(int r) const
    {
        // Scans every cell: the map orders its keys as strings ("A10" before "A2"), so one row's
        // cells are not adjacent.
        QMap<int, QString> byCol;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            QString letters;
            int i = 0;
            // Splits a reference into column letters and row number, e.g. "AB12" into "AB" and 12.
            while (i < it.key().size() && it.key()[i].isLetter())
                letters += it.key()[i++];
            // Cells of other rows and cells with empty values are skipped.
            if (it.key().mid(i).toInt() != r || it.value().value.isEmpty())
                continue;
            int c = 0;
            // Letters count in base 26 from A=1, e.g. "AB" is 1*26+2 = 28.
            for (QChar ch : letters)
                c = c * 26 + (ch.unicode() - 'A' + 1);
            byCol[c] = it.value().value;
        }
        QStringList out;
        // Gaps become empty strings, e.g. values only in A3 and C3 give [A3, "", C3]; a row with
        // no values gives an empty list.
        const int last = byCol.isEmpty() ? 0 : byCol.lastKey();
        for (int c = 1; c <= last; ++c)
            out << byCol.value(c);
        return out;
    }

    static QByteArray member(const QString &path, const QString &name, QString *error)
    {
        QProcess p;
        // -p writes the member's bytes to stdout; unzip exits nonzero when the member is missing.
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            *error = QStringLiteral("unzip %1 %2: %3").arg(path, name, QString::fromLocal8Bit(p.readAllStandardError()));
            return {};
        }
        return p.readAllStandardOutput();
    }

    static XlsxReadBack read(const QString &path)
    {
        XlsxReadBack b;
        const QByteArray sheet = member(path, QStringLiteral("xl/worksheets/sheet1.xml"), &b.error);
        // An unreadable or empty sheet ends the read with ok false.
        if (sheet.isEmpty())
            return b;
        // Shared strings and core properties are optional; their errors are thrown away.
        QString ignored;
        const QByteArray shared = member(path, QStringLiteral("xl/sharedStrings.xml"), &ignored);
        const QByteArray styles = member(path, QStringLiteral("xl/styles.xml"), &b.error);
        const QByteArray core = member(path, QStringLiteral("docProps/core.xml"), &ignored);

        QStringList strings;
        {
            // Strings are appended in file order, so a position in the list equals the
            // shared-string index; every t inside one si is concatenated, which joins rich-text
            // runs.
            QXmlStreamReader x(shared);
            QString current;
            bool inSi = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("si")) {
                    inSi = true;
                    current.clear();
                } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                    current += x.readElementText();
                } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                    strings << current;
                    inSi = false;
                }
            }
        }
        {
            QXmlStreamReader x(core);
            while (!x.atEnd()) {
                x.readNext();
                // The title element of the core properties, matched by local name.
                if (x.isStartElement() && x.name() == QLatin1String("title"))
                    b.title = x.readElementText();
            }
        }
        {
            // Seeded with built-in ids 0 and 49, which styles.xml does not list; an xf with any
            // other unlisted id gets "?".
            QMap<int, QString> numFmts = {{0, QStringLiteral("General")}, {49, QStringLiteral("@")}};
            struct Font { bool bold = false; QString color; };
            QList<Font> fonts;
            QStringList fills;
            QXmlStreamReader x(styles);
            QString section;
            while (!x.atEnd()) {
                x.readNext();
                const auto n = x.name();
                if (x.isStartElement()) {
                    // section records which list is being read, since font, fill, color and xf
                    // occur in several places; cellStyleXfs is tracked so its xf entries are not
                    // taken as cell formats.
                    if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("cellXfs") ||
                        n == QLatin1String("cellStyleXfs") || n == QLatin1String("numFmts"))
                        section = n.toString();
                    else if (n == QLatin1String("numFmt"))
                        numFmts[x.attributes().value("numFmtId").toInt()] = x.attributes().value("formatCode").toString();
                    else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
                        fonts << Font{};
                    else if (n == QLatin1String("b") && section == QLatin1String("fonts") && !fonts.isEmpty())
                        fonts.last().bold = true;
                    else if (n == QLatin1String("color") && section == QLatin1String("fonts") && !fonts.isEmpty())
                        fonts.last().color = x.attributes().value("rgb").toString();
                    else if (n == QLatin1String("fill") && section == QLatin1String("fills"))
                        fills << QString();
                    else if (n == QLatin1String("fgColor") && section == QLatin1String("fills") && !fills.isEmpty())
                        fills.last() = x.attributes().value("rgb").toString();
                    else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
                        Format f;
                        // A fontId or fillId beyond what was read gives a plain font or no fill; a
                        // fill with no fgColor stays empty.
                        f.numberFormat = numFmts.value(x.attributes().value("numFmtId").toInt(), QStringLiteral("?"));
                        const Font font = fonts.value(x.attributes().value("fontId").toInt());
                        f.bold = font.bold;
                        f.fontColor = font.color;
                        f.fill = fills.value(x.attributes().value("fillId").toInt());
                        // Formats are appended in cellXfs order, so a cell's s attribute indexes
                        // them; an alignment element that follows sets horizontal on the latest
                        // one.
                        b.formats << f;
                    } else if (n == QLatin1String("alignment") && section == QLatin1String("cellXfs") && !b.formats.isEmpty())
                        b.formats.last().align = x.attributes().value("horizontal").toString();
                } else if (x.isEndElement() && n.toString() == section) {
                    // Only the end tag of the current section clears it; other end tags leave it.
                    section.clear();
                }
            }
        }
        {
            QXmlStreamReader x(sheet);
            QString ref;
            while (!x.atEnd()) {
                x.readNext();
                if (!x.isStartElement())
                    continue;
                const auto n = x.name();
                if (n == QLatin1String("c")) {
                    // ref is remembered so the v and t elements after it belong to this cell; a
                    // repeated reference replaces the earlier cell.
                    ref = x.attributes().value("r").toString();
                    Cell c;
                    c.type = x.attributes().value("t").toString();
                    c.style = x.attributes().value("s").toInt();
                    b.cells[ref] = c;
                } else if (n == QLatin1String("v")) {
                    Cell &c = b.cells[ref];
                    const QString v = x.readElementText();
                    // A shared-string cell holds an index in v, e.g. "3" gives strings[3]; an
                    // index beyond the list gives an empty string. Other types keep the text as
                    // written.
                    c.value = c.type == QLatin1String("s") ? strings.value(v.toInt()) : v;
                } else if (n == QLatin1String("t") && !ref.isEmpty()) {
                    // Inline strings carry their text in t elements under the cell; each is
                    // appended, so runs are joined.
                    b.cells[ref].value += x.readElementText();
                } else if (n == QLatin1String("col")) {
                    const int min = x.attributes().value("min").toInt(), max = x.attributes().value("max").toInt();
                    // A col range sets every column in it, e.g. min 2, max 4, width 12.5 sets
                    // columns 2 to 4 to 12.5.
                    for (int c = min; c <= max; ++c)
                        b.widths[c] = x.attributes().value("width").toDouble();
                } else if (n == QLatin1String("pane") && x.attributes().value("state") == QLatin1String("frozen")) {
                    // Only a frozen pane counts; a pane in any other state leaves frozenTopLeft
                    // empty.
                    b.frozenTopLeft = x.attributes().value("topLeftCell").toString();
                }
            }
        }
        // b.error is set only by a failed sheet or styles read, so those are the parts ok depends
        // on.
        b.ok = b.error.isEmpty();
        return b;
    }
};
