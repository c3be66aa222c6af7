#include "BmpFileBytes.h"

#include "BmpLayout.h"

#include "files/FileAccess.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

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
    if (std::optional<Message> reason = openForReading(file, path))
        throw BmpFormatError(std::move(*reason));
    if (file.size() > MaxWholeFileSize)
        throw BmpFormatError({ MessageKind::FileLargerThan4Gb, {}, {} });
    return readBmpFileBytes(file, file.size());
}

void readBmpFileBytes(
    InputFile &file, std::int64_t offset, std::span<std::uint8_t> out, std::int64_t fileSize)
{
    if (file.pos() != offset && !file.seek(offset))
        throw BmpFormatError(file.error());
    char *const start = reinterpret_cast<char *>(out.data());
    const auto size = std::int64_t(out.size());
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t read = file.read(start + done, std::min(ReadPiece, size - done));
        if (read < 0)
            throw BmpFormatError(file.error());
        if (read == 0) // the file may have ended before this read began
            throw BmpFormatError({ MessageKind::FileEndedEarly,
                { std::to_string(std::min(offset + done, file.size())), std::to_string(fileSize) },
                {} });
        done += read;
    }
}

} // namespace mapvet
