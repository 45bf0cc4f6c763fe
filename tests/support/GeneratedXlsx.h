#pragma once
// Writes .xlsx files part by part with libzip, each part's text produced while it is packed, so that a test or a
// bench can make a workbook whose sheet inflates far beyond what it ever holds in memory.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstring>
#include <ctime>
#include <functional>
#include <zip.h>

namespace GeneratedXlsx {

// Appends piece n of a part's text to `out`; false after the last piece.
using Pieces = std::function<bool(QByteArray &out, qint64 n)>;

struct Part {
    QByteArray name;
    Pieces pieces;
    const char *password = nullptr;  // AES-encrypted inside the archive when set
};

inline Part text(const QByteArray &name, const QByteArray &content)
{
    return {name, [content](QByteArray &out, qint64) {
                out = content;
                return false;
            }};
}

// A sheet part: the worksheet's head, the pieces of its rows, its tail.
inline Part sheet(const Pieces &rows, const QByteArray &name = "xl/worksheets/sheet1.xml")
{
    return {name, [rows](QByteArray &out, qint64 n) {
                if (n == 0) {
                    out = "<worksheet><sheetData>";
                    return true;
                }
                const bool more = rows(out, n - 1);
                if (!more)
                    out += "</sheetData></worksheet>";
                return more;
            }};
}

// The parts every workbook needs besides its sheet: content types, workbook, its relationships.
inline QList<Part> workbookParts()
{
    return {text("[Content_Types].xml", "<Types/>"),
            text("xl/workbook.xml", "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                    "relationships\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                                    "</sheets></workbook>"),
            text("xl/_rels/workbook.xml.rels",
                 "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>")};
}

namespace detail {
struct Source {
    Pieces pieces;
    QByteArray pending;
    qsizetype at = 0;
    qint64 next = 0;
    bool done = false;
    zip_error_t error;
};

inline zip_int64_t callback(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *s = static_cast<Source *>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->pending.clear();
        s->at = 0;
        s->next = 0;
        s->done = false;
        return 0;
    case ZIP_SOURCE_READ: {
        zip_uint64_t n = 0;
        auto *out = static_cast<char *>(data);
        while (n < len) {
            if (s->at == s->pending.size()) {
                if (s->done)
                    break;
                s->pending.clear();
                s->at = 0;
                s->done = !s->pieces(s->pending, s->next++);
                continue;
            }
            const zip_uint64_t take = std::min<zip_uint64_t>(len - n, zip_uint64_t(s->pending.size() - s->at));
            std::memcpy(out + n, s->pending.constData() + s->at, take);
            s->at += qsizetype(take);
            n += take;
        }
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->mtime = std::time(nullptr);
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}
}

// Writes the archive; false when libzip refuses.
inline bool write(const QString &path, const QList<Part> &parts)
{
    QFile::remove(path);
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    for (const Part &p : parts) {
        auto *s = new detail::Source;
        s->pieces = p.pieces;
        zip_error_init(&s->error);
        zip_source_t *src = zip_source_function(z, detail::callback, s);
        const zip_int64_t i = src ? zip_file_add(z, p.name.constData(), src, ZIP_FL_OVERWRITE) : -1;
        if (i < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(z);
            return false;
        }
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 9);
        if (p.password)
            zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_256, p.password);
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

// A workbook of one sheet made of the given row pieces.
inline bool writeSheet(const QString &path, const Pieces &rows)
{
    return write(path, workbookParts() << sheet(rows));
}

}
