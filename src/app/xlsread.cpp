// kalvor-xlsread FILE: reads the first worksheet of an .xls workbook and writes its cells to standard output
// (platform/XlsPipe.h). The station runs it for every .xls it imports and bounds its time, memory and output, so
// that a file that makes it fail costs a refused file, not the station.
//
// libgsf takes the workbook stream out of the compound file; platform/BiffSheet reads its records.
#include "platform/BiffSheet.h"
#include "platform/XlsPipe.h"

#include <cerrno>
#include <cstdio>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <new>
#include <strings.h>
#include <unistd.h>

namespace {

// Writes the records to standard output as they come.
class Stdout : public BiffSheet::Output {
public:
    void flush() override
    {
        const char *p = bytes.data();
        size_t left = bytes.size();
        while (left > 0) {
            const ssize_t n = write(STDOUT_FILENO, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(3);
            p += n;
            left -= size_t(n);
        }
        bytes.clear();
    }
};

Stdout out;

int failed(int32_t code)
{
    out.record(XlsPipe::Failed);
    out.put(code);
    out.flush();
    return 0;
}

// A libgsf object, given back when done with.
class Owned {
public:
    explicit Owned(void *object) : m_object(object) {}
    ~Owned()
    {
        if (m_object)
            g_object_unref(m_object);
    }
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    void *get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void *m_object;
};

// The child stream of the compound file named `wanted` (without case).
GsfInput *child(GsfInfile *ole, const char *wanted)
{
    const int n = gsf_infile_num_children(ole);
    for (int i = 0; i < n; ++i) {
        const char *name = gsf_infile_name_by_index(ole, i);
        if (name && strcasecmp(name, wanted) == 0)
            return gsf_infile_child_by_index(ole, i);
    }
    return nullptr;
}

class GsfSource : public BiffSheet::Source {
public:
    explicit GsfSource(GsfInput *in) : m_in(in) {}
    bool read(size_t n, uint8_t *to) override { return gsf_input_read(m_in, n, to) != nullptr; }
    bool seek(uint64_t at) override
    {
        return gsf_off_t(at) < gsf_input_size(m_in) && !gsf_input_seek(m_in, gsf_off_t(at), G_SEEK_SET);
    }

private:
    GsfInput *m_in;
};

int readFile(const char *path)
{
    GError *err = nullptr;
    const Owned file(gsf_input_stdio_new(path, &err));
    g_clear_error(&err);
    if (!file)
        return failed(access(path, R_OK) != 0 ? XlsPipe::CannotOpen : XlsPipe::NoWorkbook);
    const Owned ole(gsf_infile_msole_new(GSF_INPUT(file.get()), &err));
    g_clear_error(&err);
    if (!ole)
        return failed(XlsPipe::NoWorkbook);
    // "Workbook", or "Book" of the versions before.
    GsfInfile *infile = GSF_INFILE(ole.get());
    GsfInput *stream = child(infile, "workbook");
    if (!stream)
        stream = child(infile, "book");
    const Owned workbook(stream);
    if (!workbook) {
        // A workbook of the newer format protected by a password is a compound file holding its encrypted package.
        const Owned package(child(infile, "EncryptedPackage"));
        return failed(package ? XlsPipe::Password : XlsPipe::NotAWorkbook);
    }
    GsfSource source(stream);
    BiffSheet::read(source, out);
    out.flush();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    out.bytes.append(XlsPipe::Magic, sizeof XlsPipe::Magic);
    if (argc != 2)
        return failed(XlsPipe::BadUsage);
    try {
        return readFile(argv[1]);
    } catch (const std::bad_alloc &) {
        // Memory beyond the station's bound for the helper.
        out.dropPartial();
        return failed(XlsPipe::OutOfMemory);
    }
}
