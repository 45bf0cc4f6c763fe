#pragma once
// Reads the first worksheet of an .xls workbook stream (BIFF8, and BIFF5/7 with its code page) record by record
// and writes its cells as the records of platform/XlsPipe.h: the workbook's number format codes once, numbers with
// their cell's number format, texts of the shared-string table and of the cells, booleans, errors, the results
// formulas were saved with, and whether the workbook's writer was seen to compute them (the other sheets are read
// for that alone); a cell it cannot read as the sheet shows it refuses the file, named. Plain C++: the
// .xls helper (kalvor-xlsread) feeds it the stream out of the compound file; the fuzz target feeds it any bytes.
// Every length is bounded by its record and the stream: any input ends in bounded time.
#include <cstddef>
#include <cstdint>
#include <string>

namespace BiffSheet {

// Where the workbook stream's bytes come from.
class Source {
public:
    virtual ~Source() = default;
    // Reads exactly n bytes; false at the end of the stream.
    virtual bool read(size_t n, uint8_t *to) = 0;
    // Goes to the byte at `at`; false beyond the stream.
    virtual bool seek(uint64_t at) = 0;
};

// Where the records go: bytes collects them, flush() is called whenever it holds more than 64 KiB.
class Output {
public:
    virtual ~Output() = default;
    virtual void flush() { bytes.clear(); }
    // Starts a record of the given kind.
    void record(char kind);
    template <typename T>
    void put(T v)
    {
        bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    // Drops a record left half written (the helper ran out of memory while writing it).
    void dropPartial() { bytes.resize(m_recordStart < bytes.size() ? m_recordStart : bytes.size()); }

    std::string bytes;

private:
    size_t m_recordStart = size_t(-1);  // where the last record began
};

// Writes the sheet's records, ending with End, Failed, or the record that refuses the file.
void read(Source &in, Output &out);

} // namespace BiffSheet
