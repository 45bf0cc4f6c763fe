// The .xls record reader (platform/BiffSheet.h) on any bytes as the workbook stream: every input ends, within its
// bounds, in the records it writes.
#include "platform/BiffSheet.h"

#include <cstring>

namespace {
class Bytes : public BiffSheet::Source {
public:
    Bytes(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool read(size_t n, uint8_t *to) override
    {
        if (n > m_size - m_at)
            return false;
        std::memcpy(to, m_data + m_at, n);
        m_at += n;
        return true;
    }
    bool seek(uint64_t at) override
    {
        if (at >= m_size)
            return false;
        m_at = size_t(at);
        return true;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes in(data, size);
    BiffSheet::Output out;
    BiffSheet::read(in, out);
    return 0;
}
