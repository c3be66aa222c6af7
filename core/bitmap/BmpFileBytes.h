#pragma once

#include <QtGlobal>

#include <memory>

class QIODevice;

namespace mapvet {

/**
 * The first size bytes of device in one buffer, read in large sequential pieces. Throws
 * BmpFormatError when the device fails, or ends sooner: a file cut short by another program
 * between taking its size and reading it.
 */
std::unique_ptr<uchar[]> readBmpFileBytes(QIODevice &device, qint64 size);

} // namespace mapvet
