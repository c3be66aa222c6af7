#include "BmpFileBytes.h"

#include "BmpLayout.h"

#include "files/FileAccess.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace mapvet {

namespace {

/** Large enough that the system's read-ahead streams the file, small enough to stay a read. */
constexpr std::int64_t ReadPiece = std::int64_t(64) << 20;
/** Files larger than any bitmap the checker reads are refused before they are read. */
constexpr std::int64_t MaxWholeFileSize = std::int64_t(4) << 30;

} // namespace

BmpFileBytes readBmpFileBytes(InputFile &file, std::int64_t size)
{
    BmpFileBytes bytes(static_cast<std::size_t>(size));
    readBmpFileBytes(
        file, 0, std::span(static_cast<std::uint8_t *>(bytes.data()), std::size_t(size)), size);
    return bytes;
}

BmpFileBytes readWholeBmpFile(const std::filesystem::path &path)
{
    InputFile file;
    if (const std::string reason = openForReading(file, path); !reason.empty())
        throw BmpFormatError(reason);
    if (file.size() > MaxWholeFileSize)
        throw BmpFormatError("the file is larger than 4 GB");
    return readBmpFileBytes(file, file.size());
}

void readBmpFileBytes(
    InputFile &file, std::int64_t offset, std::span<std::uint8_t> out, std::int64_t fileSize)
{
    if (file.pos() != offset && !file.seek(offset))
        throw BmpFormatError(file.errorString());
    char *const start = reinterpret_cast<char *>(out.data());
    const auto size = std::int64_t(out.size());
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t read = file.read(start + done, std::min(ReadPiece, size - done));
        if (read < 0)
            throw BmpFormatError(file.errorString());
        if (read == 0) // the file may have ended before this read began
            throw BmpFormatError("the file ended after "
                + std::to_string(std::min(offset + done, file.size())) + " of its "
                + std::to_string(fileSize) + " bytes (was it changed while it was read?)");
        done += read;
    }
}

} // namespace mapvet
