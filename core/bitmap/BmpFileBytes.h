#pragma once

#include "memory/LargeBlock.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace mapvet {

class InputFile;

/** A file's bytes in memory. */
using BmpFileBytes = LargeBlock;

/**
 * The first size bytes of file in one buffer, read in large sequential pieces. Throws
 * BmpFormatError when the file fails, or ends sooner: a file cut short by another program
 * between taking its size and reading it.
 */
BmpFileBytes readBmpFileBytes(InputFile &file, std::int64_t size);

/**
 * Fills out with the bytes of file from offset on, the same way; fileSize is the size the
 * file should have at least, for the reason given when it ends sooner.
 */
void readBmpFileBytes(
    InputFile &file, std::int64_t offset, std::span<std::uint8_t> out, std::int64_t fileSize);

/**
 * The bytes of the whole file at path, to change in memory. Throws BmpFormatError with the
 * system's reason, or for anything but a regular file or a file larger than any bitmap the
 * checker reads (4 GB).
 */
BmpFileBytes readWholeBmpFile(const std::filesystem::path &path);

} // namespace mapvet
