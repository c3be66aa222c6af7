#include "BmpFileBytes.h"

#include "BmpLayout.h"
#include "memory/LargeBlock.h"

#include <QIODevice>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace mapvet {

namespace {

/** Large enough that the system's read-ahead streams the file, small enough to stay a read. */
constexpr qint64 ReadPiece = qint64(64) << 20;

} // namespace

void FreeBmpFileBytes::operator()(uchar *bytes) const
{
    releaseLargeBlock(bytes);
}

BmpFileBytes readBmpFileBytes(QIODevice &device, qint64 size)
{
    BmpFileBytes bytes(static_cast<uchar *>(allocateLargeBlock(std::size_t(size))));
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
