/*
 * Converts text between QString, UTF-8 and CP949 through ICU's windows-949-2000 converter. The
 * byte-array conversions let ICU substitute what it cannot map, and they return an empty array on
 * failure. The strict decode and encode use one converter per thread that stops at the first
 * unmappable input, and encode decodes its own result to confirm the round trip.
 */
#include "platform/TextCodec.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>

namespace {
QByteArray convert(const char *to, const char *from, const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    UErrorCode err = U_ZERO_ERROR;
    // Four output bytes per input byte plus 16; a result that still does not fit is an ICU
    // overflow error, so an empty array comes back.
    int32_t cap = int32_t(data.size()) * 4 + 16;
    QByteArray out(cap, Qt::Uninitialized);
    int32_t n = ucnv_convert(to, from, out.data(), cap, data.constData(), int32_t(data.size()), &err);
    if (U_FAILURE(err))
        return {};
    out.resize(n);
    return out;
}
}

// The lead byte gives the count of continuation bytes and the top bits of the code point. Example:
// E2 82 AC leads with 1110, so two more bytes follow; cp becomes 0x2, 0x82, then 0x20AC, which is
// at least 0x800 and so valid.
bool TextCodec::isValidUtf8(QByteArrayView data)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int more;
        unsigned int cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            // A sequence cut off at the end of the data fails here.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // overlong forms, surrogates and values past U+10FFFF are not UTF-8
        if ((more == 1 && cp < 0x80) || (more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += more + 1;
    }
    return true;
}

namespace {
struct CloseConverter {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

// A converter that stops at the first byte or character it cannot convert.
Converter strictCp949()
{
    UErrorCode err = U_ZERO_ERROR;
    Converter c(ucnv_open("windows-949-2000", &err));
    if (U_FAILURE(err))
        return nullptr;
    // Stop callbacks make the first unmappable input an error rather than a substitute.
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    return U_FAILURE(err) ? nullptr : std::move(c);
}
}

namespace {
// One strict converter per thread, set back to its start for each use (opening one costs more than a line).
UConverter *cp949Converter()
{
    // Opened on first use in each thread, and a failed open stays null for that thread. The reset
    // clears whatever a stopped conversion left behind.
    thread_local Converter c = strictCp949();
    if (c)
        ucnv_reset(c.get());
    return c.get();
}
}

bool TextCodec::decodeCp949(QByteArrayView data, QString *text)
{
    text->clear();
    if (data.isEmpty())
        return true;
    UConverter *c = cp949Converter();
    if (!c)
        return false;
    UErrorCode err = U_ZERO_ERROR;
    // One UTF-16 unit per byte plus one for the terminating zero; an overflow returns false.
    QString out(data.size() + 1, Qt::Uninitialized);
    const int32_t n = ucnv_toUChars(c, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()), data.data(),
                                    int32_t(data.size()), &err);
    if (U_FAILURE(err))
        return false;
    out.resize(n);
    *text = out;
    return true;
}

bool TextCodec::isValidCp949(QByteArrayView data)
{
    QString ignored;
    return decodeCp949(data, &ignored);
}

bool TextCodec::encodeCp949(const QString &text, QByteArray *data)
{
    data->clear();
    if (text.isEmpty())
        return true;
    UConverter *c = cp949Converter();
    if (!c)
        return false;
    UErrorCode err = U_ZERO_ERROR;
    QByteArray out(text.size() * 2 + 1, Qt::Uninitialized);
    const int32_t n = ucnv_fromUChars(c, out.data(), int32_t(out.size()), reinterpret_cast<const UChar *>(text.constData()),
                                      int32_t(text.size()), &err);
    if (U_FAILURE(err))
        return false;
    out.resize(n);
    // The converter skips characters it calls ignorable (U+FEFF, U+200B ...) without an error: the bytes must give
    // the text back.
    QString back;
    // Example: "A" followed by U+FEFF encodes to just "A" with no error; decoding that gives "A",
    // which differs from the input, so this fails.
    if (!decodeCp949(out, &back) || back != text)
        return false;
    *data = out;
    return true;
}

QByteArray TextCodec::cp949ToUtf8(const QByteArray &data) { return convert("UTF-8", "windows-949-2000", data); }
QByteArray TextCodec::utf8ToCp949(const QByteArray &data) { return convert("windows-949-2000", "UTF-8", data); }
QByteArray TextCodec::toCp949(const QString &text) { return utf8ToCp949(text.toUtf8()); }

// Counts UTF-16 units, so "A가" is 3 and a character outside the BMP counts 4.
int TextCodec::cp949Length(const QString &text)
{
    int n = 0;
    for (QChar c : text)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}
