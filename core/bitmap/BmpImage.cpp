#include "BmpImage.h"

#include "BmpFileBytes.h"
#include "BmpLayout.h"
#include "BmpRle.h"
#include "BmpRowDecoder.h"

#include "files/FileAccess.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>

namespace mapvet {

namespace {

BmpPixelFormat pixelFormatOf(const BmpLayout &layout)
{
    constexpr ColourMasks masks565 { 0xF800, 0x07E0, 0x001F };
    return { layout.bitsPerPixel, layout.bitsPerPixel == 16 && layout.masks == masks565 };
}

BitmapError loadError(const std::filesystem::path &path, Message reason)
{
    return BitmapError(
        messageBecause(MessageKind::CannotLoad, { shownPath(path) }, std::move(reason)));
}

/**
 * The rows of an uncompressed bitmap read from its open file as they are asked for, several
 * rows at a time into one buffer, ahead in the direction of rising y whichever way the file
 * stores them.
 */
class FileRows
{
public:
    FileRows(InputFile &file, const BmpLayout &layout)
        : m_file(file)
        , m_layout(layout)
        , m_rowsPerRead(
              int(std::clamp<std::int64_t>(ReadBytes / layout.rowStride, 1, layout.height)))
        , m_buffer(std::size_t(m_rowsPerRead * layout.rowStride))
    {
    }

    const std::uint8_t *row(int y)
    {
        if (y < m_first || y >= m_first + m_count)
            read(y);
        const int fileRow = m_layout.topDown ? y - m_first : m_first + m_count - 1 - y;
        return m_buffer.data() + std::int64_t(fileRow) * m_layout.rowStride;
    }

private:
    /**
     * Small enough to stay in the processor's cache between reading the bytes and scanning
     * them, large enough that a read costs little beside its bytes.
     */
    static constexpr std::int64_t ReadBytes = std::int64_t(256) << 10;

    // Rows y to y + count - 1 lie together in the file, from the lowest of them in file order.
    void read(int y)
    {
        const int count = std::min(m_rowsPerRead, m_layout.height - y);
        const int lowestFileRow = m_layout.topDown ? y : m_layout.height - y - count;
        const std::int64_t offset
            = m_layout.pixelOffset + std::int64_t(lowestFileRow) * m_layout.rowStride;
        const std::int64_t bytes = std::int64_t(count) * m_layout.rowStride;
        m_count = 0; // a read that throws leaves no rows behind
        readBmpFileBytes(m_file, offset, std::span(m_buffer).first(std::size_t(bytes)),
            m_layout.pixelOffset + m_layout.pixelBytes);
        m_first = y;
        m_count = count;
    }

    InputFile &m_file;
    const BmpLayout &m_layout;
    const int m_rowsPerRead;
    std::vector<std::uint8_t> m_buffer;
    int m_first = 0;
    int m_count = 0;
};

} // namespace

/**
 * The file's bytes in memory (or the decoded indices, or rows read as needed) and how to find
 * and convert a row.
 */
class BmpImage::Data
{
public:
    // With the bytes the layout needs in memory, another program that shortens the file while
    // the check runs cannot pull the rows from under the scan, as it could from a mapping; read
    // as needed, a row the file no longer holds is a clear error. The headers come first, from
    // a small piece, so that a large file that is no bitmap, or a bitmap with a large trailing
    // part, is not read beyond what it shows.
    void open(const std::filesystem::path &path, PixelStorage storage)
    {
        filePath = path;
        if (std::optional<Message> reason = openForReading(file, path))
            throw BmpFormatError(std::move(*reason));
        const std::int64_t size = file.size();
        if (size == 0)
            throw BmpFormatError({ MessageKind::EmptyBmpFile, {}, {} });
        const std::int64_t headSize = std::min(size, HeadBytes);
        contents = readBmpFileBytes(file, headSize);
        layout = readBmpLayout(
            std::span(static_cast<const std::uint8_t *>(contents.data()), std::size_t(headSize)),
            size);
        const bool readAsNeeded
            = storage == PixelStorage::ReadAsNeeded && layout.encoding == BmpEncoding::Uncompressed;
        const std::int64_t needed = layout.pixelOffset + (readAsNeeded ? 0 : layout.pixelBytes);
        if (needed > headSize)
            contents = readBmpFileBytes(file, needed);
        bytes = std::span(static_cast<const std::uint8_t *>(contents.data()),
            std::size_t(std::max(needed, headSize)));
        if (readAsNeeded)
            fileRows.emplace(file, layout);
        else
            file.close();
    }

    void readPixels()
    {
        width = layout.width;
        height = layout.height;
        pixelFormat = pixelFormatOf(layout);
        decoder.emplace(layout, bytes);
        if (layout.encoding == BmpEncoding::Uncompressed)
            useFileRows();
        else
            useDecodedRows();
    }

    const std::uint8_t *row(int y) const
    {
        if (!fileRows)
            return topRow + std::int64_t(y) * rowStep;
        try {
            return fileRows->row(y);
        } catch (const BmpFormatError &error) {
            throw loadError(filePath, error.message());
        }
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    int width = 0;
    int height = 0;
    bool direct = false;
    BmpPixelFormat pixelFormat;
    std::optional<BmpRowDecoder> decoder;

private:
    /** Enough for every header, the colour masks and a full palette. */
    static constexpr std::int64_t HeadBytes = 4096;

    void useFileRows()
    {
        direct = true;
        if (!fileRows) {
            const std::uint8_t *pixels = bytes.data() + layout.pixelOffset;
            rowStep = layout.topDown ? layout.rowStride : -layout.rowStride;
            topRow = layout.topDown ? pixels : pixels + (layout.height - 1) * layout.rowStride;
        }
        if (layout.bitsPerPixel <= 8 && layout.paletteCount < (1 << layout.bitsPerPixel))
            checkPaletteIndices();
    }

    // A short palette leaves some indices without a colour: find any such pixel now, so that
    // reading rows later needs no check.
    void checkPaletteIndices() const
    {
        for (int y = 0; y < height; ++y) {
            if (const auto index = decoder->indexBeyondPalette(row(y), width))
                throw BmpFormatError(paletteIndexReason(*index, decoder->paletteCount(), y));
        }
    }

    void useDecodedRows()
    {
        decoded = decodeBmpRle(layout, bytes);
        topRow = decoded.data();
        rowStep = layout.width;
        contents = {};
        bytes = {};
    }

    std::filesystem::path filePath;
    InputFile file;
    BmpLayout layout;
    BmpFileBytes contents;
    std::span<const std::uint8_t> bytes;
    std::vector<std::uint8_t> decoded;
    const std::uint8_t *topRow = nullptr;
    std::int64_t rowStep = 0;
    // Reading a row as needed changes only which rows the buffer holds, not what they read.
    mutable std::optional<FileRows> fileRows;
};

BmpImage BmpImage::load(const std::filesystem::path &path, PixelStorage storage)
{
    auto data = std::make_unique<Data>();
    Message reason;
    try {
        data->open(path, storage);
        data->readPixels();
        return BmpImage(std::move(data));
    } catch (const BmpFormatError &error) {
        reason = error.message();
    } catch (const std::bad_alloc &) {
        reason = { MessageKind::NoMemoryForPixels, {}, {} };
    }
    throw loadError(path, reason);
}

BmpImage::BmpImage(std::unique_ptr<Data> data)
    : d(std::move(data))
{
}
BmpImage::BmpImage(BmpImage &&) noexcept = default;
BmpImage &BmpImage::operator=(BmpImage &&) noexcept = default;
BmpImage::~BmpImage() = default;

int BmpImage::width() const
{
    return d->width;
}

int BmpImage::height() const
{
    return d->height;
}

bool BmpImage::isDirect() const
{
    return d->direct;
}

std::int32_t BmpImage::pixel(int x, int y) const
{
    if (!d->contains(x, y))
        return -1;
    std::int32_t value = 0;
    d->decoder->convert(d->row(y), x, std::span(&value, 1));
    return value;
}

void BmpImage::readRow(int y, std::span<std::int32_t> out) const
{
    if (!d->contains(0, y)) {
        std::fill(out.begin(), out.end(), -1);
        return;
    }
    d->decoder->convert(d->row(y), 0, out.first(std::min(out.size(), std::size_t(d->width))));
}

const std::uint8_t *BmpImage::bgr24Row(int y) const
{
    return d->direct && d->decoder->format() == RowFormat::Bgr24 ? d->row(y) : nullptr;
}

BmpPixelFormat BmpImage::pixelFormat() const
{
    return d->pixelFormat;
}

std::span<const std::int32_t> BmpImage::palette() const
{
    return d->decoder->palette();
}

void BmpImage::readIndexRow(int y, std::span<std::uint8_t> out) const
{
    if (!d->contains(0, y)) {
        std::fill(out.begin(), out.end(), std::uint8_t(0));
        return;
    }
    d->decoder->indices(d->row(y), out.first(std::min(out.size(), std::size_t(d->width))));
}

} // namespace mapvet
