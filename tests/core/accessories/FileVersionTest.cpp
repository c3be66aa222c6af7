/*
 * Tests GetFileVersionText by writing small synthetic ELF and PE files into a temporary folder and
 * checking the version text it returns. record builds a 13-word version record, elfFile and peFile
 * lay given sections out through ByteWriter, and each case pairs such bytes with the expected
 * "major.minor.build" text. The cases expect the product version to come only from the section
 * named .mvver, and expect empty text for missing records, damaged layouts and files of other
 * kinds. A last test reads the built program itself when MAPVET_PROGRAM_FILE is defined.
 */
#include "accessories/FileVersion.h"

#include <gtest/gtest.h>

#include "TestFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace mapvet {
namespace {

/** Writes unsigned numbers into a growing byte array at given offsets. */
class ByteWriter
{
public:
    // bigEndian only affects the numeric put; the string put copies bytes in the order given.
    explicit ByteWriter(bool bigEndian = false)
        : m_bigEndian(bigEndian)
    {
    }

    // Stores the low width bytes of value at offset, first zero-filling the buffer up to offset +
    // width; put(0, 0x0102, 2) writes 02 01 little-endian and 01 02 big-endian.
    void put(std::ptrdiff_t offset, std::uint64_t value, int width)
    {
        const auto at = std::size_t(offset);
        if (m_bytes.size() < at + std::size_t(width))
            m_bytes.resize(at + std::size_t(width), '\0');
        for (int i = 0; i < width; ++i) {
            // Byte i takes bits 8i upward in little-endian order and counts from the top byte in
            // big-endian order.
            const int shift = 8 * (m_bigEndian ? width - 1 - i : i);
            m_bytes[at + std::size_t(i)] = static_cast<char>((value >> shift) & 0xFF);
        }
    }

    // Overwrites whatever lies at offset and zero-fills any gap between the old end and offset.
    void put(std::ptrdiff_t offset, const std::string &bytes)
    {
        const auto at = std::size_t(offset);
        if (m_bytes.size() < at + bytes.size())
            m_bytes.resize(at + bytes.size(), '\0');
        m_bytes.replace(at, bytes.size(), bytes);
    }

    const std::string &bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    bool m_bigEndian = false;
};

struct Version
{
    std::uint16_t major, minor, build, revision;
};

/** A version record as a resource compiler writes it: 13 little-endian words. */
std::string record(Version product, Version file)
{
    ByteWriter writer;
    const std::uint32_t words[13]
        = { 0xFEEF04BDu, 0x00010000u, std::uint32_t(file.major) << 16 | file.minor,
              std::uint32_t(file.build) << 16 | file.revision,
              std::uint32_t(product.major) << 16 | product.minor,
              std::uint32_t(product.build) << 16 | product.revision, 0x3F, 0, 0x40004, 1, 0, 0, 0 };
    for (int i = 0; i < 13; ++i)
        writer.put(i * 4, words[i], 4);
    return writer.bytes();
}

// Uses the same numbers for the file and the product version.
std::string record(Version product)
{
    return record(product, product);
}

// Section type values written into each ELF section header; NoBits marks a section with no bytes
// in the file.
constexpr std::uint32_t ProgBits = 1;
constexpr std::uint32_t NoBits = 8;

struct Section
{
    std::string name;
    std::string contents;
    std::uint32_t type = ProgBits;
};

/** Field offsets of the two ELF classes, as the tests write them. */
struct ElfShape
{
    int wordSize, headerSize, entrySize;
    int shoffAt, shentsizeAt, shnumAt, shstrndxAt;
    int offsetAt, sizeAt;
};

// Word size, header size and section-header size, then byte offsets of the header's table fields
// and of the offset and size fields inside each section header.
constexpr ElfShape Elf32Shape { 4, 52, 40, 0x20, 0x2E, 0x30, 0x32, 16, 20 };
constexpr ElfShape Elf64Shape { 8, 64, 64, 0x28, 0x3A, 0x3C, 0x3E, 24, 32 };

/** A minimal ELF file: header, section contents, the section-name table, section headers. */
std::string elfFile(const std::vector<Section> &userSections, const ElfShape &shape, bool bigEndian)
{
    // Section 0 is the empty null section and the name table is appended last, so its index is the
    // section count minus one.
    std::vector<Section> sections { Section { "", {}, 0 } };
    sections.insert(sections.end(), userSections.begin(), userSections.end());
    std::string names(1, '\0');
    std::vector<std::size_t> nameOffsets;
    for (const Section &section : sections) {
        // Names follow one leading zero byte, each zero-terminated, and unnamed sections point at
        // offset 0; ".text" then ".mvver" get offsets 1 and 7.
        nameOffsets.push_back(section.name.empty() ? 0 : names.size());
        if (!section.name.empty())
            names += section.name + '\0';
    }
    nameOffsets.push_back(names.size());
    names += std::string(".shstrtab") + '\0';
    sections.push_back(Section { ".shstrtab", names, 3 });

    ByteWriter out(bigEndian);
    // Identification bytes: magic, class at 4 (2 for 64-bit), byte order at 5 (2 for big-endian),
    // version at 6; offset 16 holds file type 2.
    out.put(0, std::string("\177ELF", 4));
    out.put(4, shape.wordSize == 8 ? 2 : 1, 1);
    out.put(5, bigEndian ? 2 : 1, 1);
    out.put(6, 1, 1);
    out.put(16, 2, 2);
    std::vector<std::ptrdiff_t> offsets;
    // Contents follow the header back to back with no alignment.
    std::ptrdiff_t next = shape.headerSize;
    for (const Section &section : sections) {
        // A section without file contents gets the offset of the one before it, so its
        // header points at bytes that belong to another section.
        if (section.type == NoBits) {
            offsets.push_back(offsets.back());
            continue;
        }
        offsets.push_back(next);
        out.put(next, section.contents);
        next += std::ptrdiff_t(section.contents.size());
    }
    // The section-header table is aligned up to 8 bytes: contents ending at 141 put it at 144.
    const std::ptrdiff_t table = (next + 7) / 8 * 8;
    out.put(shape.shoffAt, table, shape.wordSize);
    out.put(shape.shentsizeAt, shape.entrySize, 2);
    out.put(shape.shnumAt, sections.size(), 2);
    out.put(shape.shstrndxAt, sections.size() - 1, 2);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::ptrdiff_t header = table + std::ptrdiff_t(i) * shape.entrySize;
        out.put(header, nameOffsets[i], 4);
        out.put(header + 4, sections[i].type, 4);
        out.put(header + shape.offsetAt, offsets[i], shape.wordSize);
        out.put(header + shape.sizeAt, sections[i].contents.size(), shape.wordSize);
    }
    // The fields written above stop short of the last entry's end, so one zero byte at its final
    // position makes the buffer cover the whole table.
    out.put(table + std::ptrdiff_t(sections.size()) * shape.entrySize - 1, 0, 1);
    return out.bytes();
}

std::string elf64(const std::vector<Section> &sections)
{
    return elfFile(sections, Elf64Shape, false);
}

/** A minimal PE file: DOS stub pointer, PE signature, COFF header, section table, contents. */
std::string peFile(const std::vector<Section> &sections)
{
    // The PE header sits at 0x40, whose offset is stored at 0x3C; the optional header stays
    // zero-filled with only its size given, so the section table starts at 0x40 + 24 + 0xF0 =
    // 0x148.
    constexpr std::ptrdiff_t PeHeader = 0x40;
    constexpr std::ptrdiff_t OptionalHeaderSize = 0xF0;
    constexpr std::ptrdiff_t Table = PeHeader + 24 + OptionalHeaderSize;
    ByteWriter out;
    out.put(0, std::string("MZ"));
    out.put(0x3C, PeHeader, 4);
    out.put(PeHeader, std::string("PE\0\0", 4));
    out.put(PeHeader + 4, 0x8664, 2);
    out.put(PeHeader + 6, sections.size(), 2);
    out.put(PeHeader + 20, OptionalHeaderSize, 2);
    // Contents start right after the table of 40-byte entries, one section after another.
    std::ptrdiff_t next = Table + std::ptrdiff_t(sections.size()) * 40;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::ptrdiff_t entry = Table + std::ptrdiff_t(i) * 40;
        // Entry fields: name at 0, two size fields at 8 and 16, and the file offset of the
        // contents at 20.
        out.put(entry, sections[i].name);
        out.put(entry + 8, sections[i].contents.size(), 4);
        out.put(entry + 16, sections[i].contents.size(), 4);
        out.put(entry + 20, next, 4);
        out.put(next, sections[i].contents);
        next += std::ptrdiff_t(sections[i].contents.size());
    }
    return out.bytes();
}

// Filler contents for sections that hold no version.
const std::string Code = std::string(64, '\x90');
// What a careless reader could take for the version: a stray record and a version string.
const std::string Decoy = record({ 1, 0, 0, 0 }) + "ProductVersion=1.0.0.0";

struct VersionCase
{
    const char *name;
    std::string contents;
    const char *expected;
};

void PrintTo(const VersionCase &row, std::ostream *out)
{
    *out << row.name;
}

class FileVersionTest : public ::testing::TestWithParam<VersionCase>
{
};

// Each case writes its bytes to a file named "program" in a fresh folder.
TEST_P(FileVersionTest, ReadsProductVersionFromVersionSection)
{
    const test::TestFolder folder;
    const std::filesystem::path path = folder / "program";
    ASSERT_TRUE(test::writeFileBytes(path, GetParam().contents));

    EXPECT_EQ(GetFileVersionText(path), GetParam().expected);
}

// Returns a copy with one byte replaced; index must lie inside bytes.
std::string withByte(std::string bytes, std::size_t index, char value)
{
    bytes[index] = value;
    return bytes;
}

/** bytes without their last count bytes. */
std::string chopped(const std::string &bytes, std::size_t count)
{
    // count must not exceed the size, or the subtraction wraps.
    return bytes.substr(0, bytes.size() - count);
}

const std::string Record1234 = record({ 1, 2, 3, 4 });

const VersionCase Cases[] = {
    { "FourthNumberNotShown", elf64({ { ".text", Code }, { ".mvver", Record1234 } }), "1.2.3" },
    { "NumbersAboveNineInFull", elf64({ { ".mvver", record({ 10, 0, 15, 7 }) } }), "10.0.15" },
    { "FileVersionIgnored", elf64({ { ".mvver", record({ 1, 2, 0, 0 }, { 2, 0, 0, 0 }) } }),
        "1.2.0" },
    { "DecoyElsewhereIgnored",
        elf64({ { ".rodata", Decoy }, { ".mvver", record({ 1, 2, 0, 0 }) } }), "1.2.0" },
    { "RecordAfterPadding", elf64({ { ".mvver", std::string(8, '\0') + Record1234 } }), "1.2.3" },
    { "Elf32", elfFile({ { ".mvver", Record1234 } }, Elf32Shape, false), "1.2.3" },
    { "Elf64BigEndian", elfFile({ { ".mvver", Record1234 } }, Elf64Shape, true), "1.2.3" },
    { "Pe", peFile({ { ".text", Code }, { ".rdata", Decoy }, { ".mvver", Record1234 } }), "1.2.3" },
    { "PeWithoutVersionSection", peFile({ { ".rdata", Decoy } }), "" },
    { "NoVersionSection", elf64({ { ".text", Code }, { ".rodata", Decoy } }), "" },
    { "SectionWithoutRecord", elf64({ { ".mvver", Code } }), "" },
    { "RecordCutShort", elf64({ { ".mvver", Record1234.substr(0, 48) } }), "" },
    { "SectionWithoutFileContents",
        elf64({ { ".rodata", Record1234 }, { ".mvver", Record1234, NoBits } }), "" },
    { "SectionTableCutOff", chopped(elf64({ { ".mvver", Record1234 } }), 100), "" },
    { "PeHeaderPointsPastEnd", withByte(peFile({ { ".mvver", Record1234 } }), 0x3D, '\x7F'), "" },
    { "PlainText", "Product version 1.2.3.4\n", "" },
    { "EmptyFile", "", "" },
};

INSTANTIATE_TEST_SUITE_P(Files, FileVersionTest, ::testing::ValuesIn(Cases),
    [](const auto &info) { return std::string(info.param.name); });

// A missing file, a directory and an empty path each give empty text instead of an error.
TEST(FileVersionUnreadable, GivesEmptyText)
{
    const test::TestFolder folder;
    EXPECT_EQ(GetFileVersionText(folder / "missing"), "");
    EXPECT_EQ(GetFileVersionText(folder.path()), "");
    EXPECT_EQ(GetFileVersionText(std::filesystem::path()), "");
}

// Expects version 1.2.0 with zero build and revision words, and the same major and minor in the
// file and the product version.
TEST(FileVersionOfProgram, BuiltProgramCarriesItsProjectVersion)
{
#ifdef MAPVET_PROGRAM_FILE
    const std::filesystem::path program = MAPVET_PROGRAM_FILE;
    if (!std::filesystem::exists(program))
        GTEST_SKIP() << "program not built: " << program;
    EXPECT_EQ(GetFileVersionText(program), "1.2.0");
    const auto info = readFixedFileInfo(program);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->dwProductVersionLS, 0u);
    EXPECT_EQ(info->dwFileVersionMS, info->dwProductVersionMS);
#else
    GTEST_SKIP() << "the desktop program is not part of this build";
#endif
}

} // namespace
} // namespace mapvet
