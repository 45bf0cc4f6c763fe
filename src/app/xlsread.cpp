// kalvor-xlsread FILE: reads the first worksheet of an .xls workbook with freexl and writes its cells to standard
// output (platform/XlsPipe.h). The station runs it for every .xls it imports and bounds its time, memory and
// output, so that a file that makes freexl fail costs a refused file, not the station.
#include "platform/XlsPipe.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <freexl.h>
#include <string>
#include <unistd.h>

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
    freexl_close(h);
    record(XlsPipe::End);
    flush();
    return 0;
}
