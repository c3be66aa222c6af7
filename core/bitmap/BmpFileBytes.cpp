#include "BmpFileBytes.h"

#include "BmpLayout.h"

#include <QIODevice>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace mapvet {

namespace {

/** Large enough that the system's read-ahead streams the file, small enough to stay a read. */
constexpr qint64 ReadPiece = qint64(64) << 20;

constexpr std::size_t HugePage = std::size_t(2) << 20;

// A large buffer is aligned to huge pages and asks for them: its first touch then costs one
// page fault per 2 MB rather than per 4 KB, which is most of the time of reading a large map.
uchar *allocate(std::size_t size)
{
#ifdef Q_OS_LINUX
    const std::size_t alignment = size >= HugePage ? HugePage : alignof(std::max_align_t);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    void *bytes = std::aligned_alloc(alignment, rounded);
    if (bytes != nullptr && alignment == HugePage)
        ::madvise(bytes, rounded, MADV_HUGEPAGE);
#else
    void *bytes = std::malloc(size);
#endif
    if (bytes == nullptr)
        throw std::bad_alloc();
    return static_cast<uchar *>(bytes);
}

} // namespace

void FreeBmpFileBytes::operator()(uchar *bytes) const
{
    std::free(bytes);
}

BmpFileBytes readBmpFileBytes(QIODevice &device, qint64 size)
{
    BmpFileBytes bytes(allocate(std::size_t(size)));
    char *const start = reinterpret_cast<char *>(bytes.get());
    qint64 done = 0;
    while (done < size) {
        const qint64 read = device.read(start + done, std::min(ReadPiece, size - done));
        if (read < 0)
            throw BmpFormatError(device.errorString());
        if (read == 0)
            throw BmpFormatError(
                QStringLiteral("the file ended after %1 of its %2 bytes (was it changed while "
                               "it was read?)")
                    .arg(done)
                    .arg(size));
        done += read;
    }
    return bytes;
}

} // namespace mapvet
