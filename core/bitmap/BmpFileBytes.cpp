#include "BmpFileBytes.h"

#include "BmpLayout.h"

#include "files/FileAccess.h"

#include "support/PathText.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace mapvet {

namespace {

/** Large enough that the system's read-ahead streams the file, small enough to stay a read. */
constexpr qint64 ReadPiece = qint64(64) << 20;
/** Files larger than any bitmap the checker reads are refused before they are read. */
constexpr qint64 MaxWholeFileSize = qint64(4) << 30;

} // namespace

BmpFileBytes readBmpFileBytes(InputFile &device, qint64 size)
{
    BmpFileBytes bytes(static_cast<std::size_t>(size));
    readBmpFileBytes(
        device, 0, std::span(static_cast<uchar *>(bytes.data()), std::size_t(size)), size);
    return bytes;
}

BmpFileBytes readWholeBmpFile(const QString &path)
{
    InputFile file;
    if (const std::string reason = openForReading(file, pathFromText(path)); !reason.empty())
        throw BmpFormatError(QString::fromStdString(reason));
    if (file.size() > MaxWholeFileSize)
        throw BmpFormatError(QStringLiteral("the file is larger than 4 GB"));
    return readBmpFileBytes(file, file.size());
}

void readBmpFileBytes(InputFile &device, qint64 offset, std::span<uchar> out, qint64 fileSize)
{
    if (device.pos() != offset && !device.seek(offset))
        throw BmpFormatError(QString::fromStdString(device.errorString()));
    char *const start = reinterpret_cast<char *>(out.data());
    const qint64 size = qint64(out.size());
    qint64 done = 0;
    while (done < size) {
        const qint64 read = device.read(start + done, std::min(ReadPiece, size - done));
        if (read < 0)
            throw BmpFormatError(QString::fromStdString(device.errorString()));
        if (read == 0) // the file may have ended before this read began
            throw BmpFormatError(
                QStringLiteral("the file ended after %1 of its %2 bytes (was it changed while "
                               "it was read?)")
                    .arg(std::min<qint64>(offset + done, device.size()))
                    .arg(fileSize));
        done += read;
    }
}

} // namespace mapvet
