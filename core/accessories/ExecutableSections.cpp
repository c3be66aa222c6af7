/*
 * Locates a named section's file contents inside an executable image held in memory, telling ELF
 * from PE by the first bytes. Every number and range is read through ImageReader, whose reads give
 * nothing instead of leaving the image, so a truncated or inconsistent header ends the search. ELF
 * files are walked through their section header table and the names section it points to, using
 * the 32-bit or 64-bit field layout; PE files through the section table after the optional header,
 * matching each entry's 8-byte name field.
 */
#include "accessories/ExecutableSections.h"

#include <cstdint>

namespace mapvet {
namespace {

using Bytes = std::span<const std::byte>;

/** Bounds-checked reads of unsigned numbers and byte ranges from an image. */
class ImageReader
{
public:
    ImageReader(Bytes image, bool bigEndian)
        : m_image(image)
        , m_bigEndian(bigEndian)
    {
    }

    std::optional<Bytes> bytesAt(std::uint64_t offset, std::uint64_t size) const
    {
        // Offset is checked before the subtraction so the comparison cannot wrap: offset 10 with
        // size 6 in a 12-byte image fails because 6 > 12 - 10.
        if (offset > m_image.size() || size > m_image.size() - offset)
            return std::nullopt;
        return m_image.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    }

    std::optional<std::uint64_t> numberAt(std::uint64_t offset, std::size_t width) const
    {
        const auto bytes = bytesAt(offset, width);
        if (!bytes)
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // Big-endian takes the bytes in stored order, little-endian from the last one back:
            // bytes 01 02 read as a 2-byte little-endian number give 0x0201.
            const std::size_t index = m_bigEndian ? i : width - 1 - i;
            value = value << 8 | std::to_integer<std::uint64_t>((*bytes)[index]);
        }
        return value;
    }

    /** The NUL-terminated text at offset, which must end before limit. */
    std::optional<std::string_view> textAt(std::uint64_t offset, std::uint64_t limit) const
    {
        // The terminator must lie before limit, so a text can never run past the section holding
        // it, and a limit within the image keeps the view in bounds.
        if (limit > m_image.size() || offset >= limit)
            return std::nullopt;
        const auto *first = reinterpret_cast<const char *>(m_image.data()) + offset;
        const std::string_view rest(first, static_cast<std::size_t>(limit - offset));
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt;
        return rest.substr(0, end);
    }

private:
    Bytes m_image;
    bool m_bigEndian = false;
};

bool startsWith(Bytes image, std::string_view magic)
{
    if (image.size() < magic.size())
        return false;
    for (std::size_t i = 0; i < magic.size(); ++i) {
        if (std::to_integer<char>(image[i]) != magic[i])
            return false;
    }
    return true;
}

/** The text of a fixed-size field that is padded with NULs, or filled without a terminator. */
std::string_view nulPaddedText(Bytes field)
{
    const std::string_view text(reinterpret_cast<const char *>(field.data()), field.size());
    // A name filling the whole field has no NUL; find then gives npos, and substr keeps the whole
    // field.
    return text.substr(0, text.find('\0'));
}

/** Where the ELF header and section header fields lie; the two classes differ in widths. */
struct ElfLayout
{
    std::size_t wordSize;
    std::uint64_t sectionTableOffsetAt;
    std::uint64_t entrySizeAt;
    std::uint64_t entryCountAt;
    std::uint64_t namesIndexAt;
    std::uint64_t sectionOffsetAt;
    std::uint64_t sectionSizeAt;
    std::uint64_t minimumEntrySize;
};

// For each class: the word width, then where the file header holds the section table offset, entry
// size, entry count and names index, then where a section header holds its offset and size, and
// the smallest entry size accepted.
constexpr ElfLayout Elf32 { 4, 0x20, 0x2E, 0x30, 0x32, 16, 20, 40 };
constexpr ElfLayout Elf64 { 8, 0x28, 0x3A, 0x3C, 0x3E, 24, 32, 64 };
constexpr std::uint64_t ElfSectionTypeAt = 4;
// Sections of this type occupy no file bytes, so they are never matched and never used as the
// names section.
constexpr std::uint64_t ElfNoBitsType = 8;

/** One ELF section header, read through an ElfLayout. */
struct ElfSection
{
    std::uint64_t nameOffset = 0;
    std::uint64_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

class ElfFile
{
public:
    ElfFile(Bytes image, const ElfLayout &layout, bool bigEndian)
        : m_reader(image, bigEndian)
        , m_layout(layout)
    {
    }

    std::optional<Bytes> find(std::string_view name) const
    {
        const auto tableOffset
            = m_reader.numberAt(m_layout.sectionTableOffsetAt, m_layout.wordSize);
        const auto entrySize = m_reader.numberAt(m_layout.entrySizeAt, 2);
        const auto entryCount = m_reader.numberAt(m_layout.entryCountAt, 2);
        const auto namesIndex = m_reader.numberAt(m_layout.namesIndexAt, 2);
        // An entry smaller than the layout's header could not hold the fields read from it, and a
        // names index at or past the count points to no entry.
        if (!tableOffset || !entrySize || !entryCount || !namesIndex
            || *entrySize < m_layout.minimumEntrySize || *namesIndex >= *entryCount)
            return std::nullopt;

        // The names section is the one that every section's name offset points into.
        const auto names = section(*tableOffset + *namesIndex * *entrySize);
        if (!names || names->type == ElfNoBitsType)
            return std::nullopt;
        for (std::uint64_t i = 0; i < *entryCount; ++i) {
            const auto candidate = section(*tableOffset + i * *entrySize);
            // One unreadable header ends the whole search rather than being skipped.
            if (!candidate)
                return std::nullopt;
            if (candidate->type != ElfNoBitsType && nameOf(*candidate, *names) == name)
                return m_reader.bytesAt(candidate->offset, candidate->size);
        }
        return std::nullopt;
    }

private:
    std::optional<ElfSection> section(std::uint64_t headerOffset) const
    {
        const auto nameOffset = m_reader.numberAt(headerOffset, 4);
        const auto type = m_reader.numberAt(headerOffset + ElfSectionTypeAt, 4);
        const auto offset
            = m_reader.numberAt(headerOffset + m_layout.sectionOffsetAt, m_layout.wordSize);
        const auto size
            = m_reader.numberAt(headerOffset + m_layout.sectionSizeAt, m_layout.wordSize);
        if (!nameOffset || !type || !offset || !size)
            return std::nullopt;
        return ElfSection { *nameOffset, *type, *offset, *size };
    }

    std::optional<std::string_view> nameOf(
        const ElfSection &candidate, const ElfSection &names) const
    {
        // This guards the end of the names section against wrapping; a name offset at or past the
        // section's size lies outside it.
        if (names.size > UINT64_MAX - names.offset || candidate.nameOffset >= names.size)
            return std::nullopt;
        return m_reader.textAt(names.offset + candidate.nameOffset, names.offset + names.size);
    }

    ImageReader m_reader;
    // Refers to Elf32 or Elf64, which have static storage, so the reference outlives every
    // ElfFile.
    const ElfLayout &m_layout;
};

std::optional<Bytes> findElfSection(Bytes image, std::string_view name)
{
    constexpr std::size_t ClassAt = 4;
    constexpr std::size_t ByteOrderAt = 5;
    // The class and byte order bytes must both be present, which takes at least six bytes.
    if (image.size() <= ByteOrderAt)
        return std::nullopt;
    const auto elfClass = std::to_integer<int>(image[ClassAt]);
    const auto byteOrder = std::to_integer<int>(image[ByteOrderAt]);
    if ((elfClass != 1 && elfClass != 2) || (byteOrder != 1 && byteOrder != 2))
        return std::nullopt;
    // Class 1 picks the 32-bit layout, class 2 the 64-bit one; byte order 2 reads numbers
    // big-endian.
    const ElfFile file(image, elfClass == 1 ? Elf32 : Elf64, byteOrder == 2);
    return file.find(name);
}

std::optional<Bytes> findPeSection(Bytes image, std::string_view name)
{
    constexpr std::uint64_t NewHeaderPointerAt = 0x3C;
    constexpr std::uint64_t SectionCountAt = 6;
    constexpr std::uint64_t OptionalHeaderSizeAt = 20;
    constexpr std::uint64_t SectionTableAt = 24;
    constexpr std::uint64_t SectionEntrySize = 40;
    constexpr std::size_t SectionNameSize = 8;

    const ImageReader reader(image, false);
    // This reader reads little-endian, and the word at NewHeaderPointerAt gives where the PE
    // header begins.
    const auto peHeader = reader.numberAt(NewHeaderPointerAt, 4);
    if (!peHeader)
        return std::nullopt;
    const auto signature = reader.bytesAt(*peHeader, 4);
    if (!signature || !startsWith(*signature, std::string_view("PE\0\0", 4)))
        return std::nullopt;
    const auto sectionCount = reader.numberAt(*peHeader + SectionCountAt, 2);
    const auto optionalHeaderSize = reader.numberAt(*peHeader + OptionalHeaderSizeAt, 2);
    if (!sectionCount || !optionalHeaderSize)
        return std::nullopt;

    // The section table starts SectionTableAt bytes after the PE header, plus the optional
    // header's size as the header states it.
    const std::uint64_t table = *peHeader + SectionTableAt + *optionalHeaderSize;
    for (std::uint64_t i = 0; i < *sectionCount; ++i) {
        const std::uint64_t entry = table + i * SectionEntrySize;
        const auto entryName = reader.bytesAt(entry, SectionNameSize);
        // Each entry holds its raw data size at 16 and its raw data offset at 20.
        const auto rawSize = reader.numberAt(entry + 16, 4);
        const auto rawOffset = reader.numberAt(entry + 20, 4);
        if (!entryName || !rawSize || !rawOffset)
            return std::nullopt;
        const bool matches = nulPaddedText(*entryName) == name;
        if (matches)
            return reader.bytesAt(*rawOffset, *rawSize);
    }
    return std::nullopt;
}

} // namespace

std::optional<Bytes> findExecutableSection(Bytes image, std::string_view name)
{
    // The first bytes alone decide the format; any other start gives nothing.
    if (startsWith(image, "\177ELF"))
        return findElfSection(image, name);
    if (startsWith(image, "MZ"))
        return findPeSection(image, name);
    return std::nullopt;
}

} // namespace mapvet
