// The sheet reader on arbitrary .xlsx bytes: every input is read or refused, within its bounds.
#include "platform/SheetReader.h"

#include <QString>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One in-memory file, rewritten for every input; the reader opens it by its path.
    static const int fd = memfd_create("sheet", 0);
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    static const bool once = [] {
        SheetReader::setXlsHelper(QStringLiteral("/nonexistent/kalvor-xlsread"));  // .xlsx only: no processes
        return true;
    }();
    (void)once;
    if (fd < 0 || ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != ssize_t(size)))
        return 0;
    SheetLimits limits;
    limits.maxBytes = 8 << 20;
    SheetFailure why;
    const auto sheet = SheetReader::open(path, &why, limits);
    if (!sheet)
        return 0;
    const int rows = std::min(sheet->rowCount(), 40), cols = std::min(sheet->columnCount(), 24);
    for (int r = 0; r <= rows + 1; ++r)
        for (int c = 0; c <= cols + 1; ++c)
            (void)sheet->cell(r, c).size();
    return 0;
}
