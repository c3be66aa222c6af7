#pragma once

#include "files/FileAccess.h"
#include "memory/LargeBlock.h"

#include <QtGlobal>

#include <span>

class QString;

namespace mapvet {

/** A file's bytes in memory. */
using BmpFileBytes = LargeBlock;

/**
 * The first size bytes of device in one buffer, read in large sequential pieces. Throws
 * BmpFormatError when the device fails, or ends sooner: a file cut short by another program
 * between taking its size and reading it.
 */
BmpFileBytes readBmpFileBytes(InputFile &device, qint64 size);

/**
 * Fills out with the bytes of device from offset on, the same way; fileSize is the size the
 * file should have at least, for the reason given when it ends sooner.
 */
void readBmpFileBytes(InputFile &device, qint64 offset, std::span<uchar> out, qint64 fileSize);

/**
 * The bytes of the whole file at path, to change in memory. Throws BmpFormatError with the
 * system's reason, or for anything but a regular file or a file larger than any bitmap the
 * checker reads (4 GB).
 */
BmpFileBytes readWholeBmpFile(const QString &path);

} // namespace mapvet
