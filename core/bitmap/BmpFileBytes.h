#pragma once

#include <QtGlobal>

#include <memory>

class QIODevice;

namespace mapvet {

struct FreeBmpFileBytes
{
    void operator()(uchar *bytes) const;
};

/** A file's bytes in memory. */
using BmpFileBytes = std::unique_ptr<uchar[], FreeBmpFileBytes>;

/**
 * The first size bytes of device in one buffer, read in large sequential pieces. Throws
 * BmpFormatError when the device fails, or ends sooner: a file cut short by another program
 * between taking its size and reading it.
 */
BmpFileBytes readBmpFileBytes(QIODevice &device, qint64 size);

} // namespace mapvet
