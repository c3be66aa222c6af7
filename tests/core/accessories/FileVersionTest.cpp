#include "accessories/FileVersion.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace mapvet {
namespace {

/** Writes unsigned numbers into a growing byte array at given offsets. */
class ByteWriter
{
public:
    explicit ByteWriter(bool bigEndian = false)
        : m_bigEndian(bigEndian)
    {
    }

    void put(qsizetype offset, std::uint64_t value, int width)
    {
        if (m_bytes.size() < offset + width)
            m_bytes.resize(offset + width, '\0');
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (m_bigEndian ? width - 1 - i : i);
            m_bytes[offset + i] = static_cast<char>((value >> shift) & 0xFF);
        }
    }

    void put(qsizetype offset, const QByteArray &bytes)
    {
        if (m_bytes.size() < offset + bytes.size())
            m_bytes.resize(offset + bytes.size(), '\0');
        m_bytes.replace(offset, bytes.size(), bytes);
    }

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    bool m_bigEndian = false;
};

struct Version
{
    std::uint16_t major, minor, build, revision;
};

/** A version record as a resource compiler writes it: 13 little-endian words. */
QByteArray record(Version product, Version file)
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

QByteArray record(Version product)
{
    return record(product, product);
}

constexpr std::uint32_t ProgBits = 1;
constexpr std::uint32_t NoBits = 8;

struct Section
{
    std::string name;
    QByteArray contents;
    std::uint32_t type = ProgBits;
};

/** Field offsets of the two ELF classes, as the tests write them. */
struct ElfShape
{
    int wordSize, headerSize, entrySize;
    int shoffAt, shentsizeAt, shnumAt, shstrndxAt;
    int offsetAt, sizeAt;
};

constexpr ElfShape Elf32Shape { 4, 52, 40, 0x20, 0x2E, 0x30, 0x32, 16, 20 };
constexpr ElfShape Elf64Shape { 8, 64, 64, 0x28, 0x3A, 0x3C, 0x3E, 24, 32 };

/** A minimal ELF file: header, section contents, the section-name table, section headers. */
QByteArray elfFile(const std::vector<Section> &userSections, const ElfShape &shape, bool bigEndian)
{
    std::vector<Section> sections { Section { "", {}, 0 } };
    sections.insert(sections.end(), userSections.begin(), userSections.end());
    QByteArray names(1, '\0');
    std::vector<qsizetype> nameOffsets;
    for (const Section &section : sections) {
        nameOffsets.push_back(section.name.empty() ? 0 : names.size());
        if (!section.name.empty())
            names.append(section.name.c_str()).append('\0');
    }
    nameOffsets.push_back(names.size());
    names.append(".shstrtab").append('\0');
    sections.push_back(Section { ".shstrtab", names, 3 });

    ByteWriter out(bigEndian);
    out.put(0, QByteArray("\177ELF", 4));
    out.put(4, shape.wordSize == 8 ? 2 : 1, 1);
    out.put(5, bigEndian ? 2 : 1, 1);
    out.put(6, 1, 1);
    out.put(16, 2, 2);
    std::vector<qsizetype> offsets;
    qsizetype next = shape.headerSize;
    for (const Section &section : sections) {
        // A section without file contents gets the offset of the one before it, so its
        // header points at bytes that belong to another section.
        if (section.type == NoBits) {
            offsets.push_back(offsets.back());
            continue;
        }
        offsets.push_back(next);
        out.put(next, section.contents);
        next += section.contents.size();
    }
    const qsizetype table = (next + 7) / 8 * 8;
    out.put(shape.shoffAt, table, shape.wordSize);
    out.put(shape.shentsizeAt, shape.entrySize, 2);
    out.put(shape.shnumAt, sections.size(), 2);
    out.put(shape.shstrndxAt, sections.size() - 1, 2);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const qsizetype header = table + qsizetype(i) * shape.entrySize;
        out.put(header, nameOffsets[i], 4);
        out.put(header + 4, sections[i].type, 4);
        out.put(header + shape.offsetAt, offsets[i], shape.wordSize);
        out.put(header + shape.sizeAt, sections[i].contents.size(), shape.wordSize);
    }
    out.put(table + qsizetype(sections.size()) * shape.entrySize - 1, 0, 1);
    return out.bytes();
}

QByteArray elf64(const std::vector<Section> &sections)
{
    return elfFile(sections, Elf64Shape, false);
}

/** A minimal PE file: DOS stub pointer, PE signature, COFF header, section table, contents. */
QByteArray peFile(const std::vector<Section> &sections)
{
    constexpr qsizetype PeHeader = 0x40;
    constexpr qsizetype OptionalHeaderSize = 0xF0;
    constexpr qsizetype Table = PeHeader + 24 + OptionalHeaderSize;
    ByteWriter out;
    out.put(0, QByteArray("MZ"));
    out.put(0x3C, PeHeader, 4);
    out.put(PeHeader, QByteArray("PE\0\0", 4));
    out.put(PeHeader + 4, 0x8664, 2);
    out.put(PeHeader + 6, sections.size(), 2);
    out.put(PeHeader + 20, OptionalHeaderSize, 2);
    qsizetype next = Table + qsizetype(sections.size()) * 40;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const qsizetype entry = Table + qsizetype(i) * 40;
        out.put(entry, QByteArray::fromStdString(sections[i].name));
        out.put(entry + 8, sections[i].contents.size(), 4);
        out.put(entry + 16, sections[i].contents.size(), 4);
        out.put(entry + 20, next, 4);
        out.put(next, sections[i].contents);
        next += sections[i].contents.size();
    }
    return out.bytes();
}

const QByteArray Code = QByteArray(64, '\x90');
// What a careless reader could take for the version: a stray record and a version string.
const QByteArray Decoy = record({ 1, 0, 0, 0 }) + QByteArray("ProductVersion=1.0.0.0");

struct VersionCase
{
    const char *name;
    QByteArray contents;
    const char *expected;
};

void PrintTo(const VersionCase &row, std::ostream *out)
{
    *out << row.name;
}

class FileVersionTest : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(FileVersionTest, ReadsProductVersionFromVersionSection)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("program"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().contents);
    file.close();

    EXPECT_EQ(GetFileVersionText(path).toStdString(), GetParam().expected);
}

QByteArray withByte(QByteArray bytes, qsizetype index, char value)
{
    bytes[index] = value;
    return bytes;
}

const QByteArray Record1234 = record({ 1, 2, 3, 4 });

const VersionCase Cases[] = {
    { "FourthNumberNotShown", elf64({ { ".text", Code }, { ".mvver", Record1234 } }), "1.2.3" },
    { "NumbersAboveNineInFull", elf64({ { ".mvver", record({ 10, 0, 15, 7 }) } }), "10.0.15" },
    { "FileVersionIgnored", elf64({ { ".mvver", record({ 1, 2, 0, 0 }, { 2, 0, 0, 0 }) } }),
        "1.2.0" },
    { "DecoyElsewhereIgnored",
        elf64({ { ".rodata", Decoy }, { ".mvver", record({ 1, 2, 0, 0 }) } }), "1.2.0" },
    { "RecordAfterPadding", elf64({ { ".mvver", QByteArray(8, '\0') + Record1234 } }), "1.2.3" },
    { "Elf32", elfFile({ { ".mvver", Record1234 } }, Elf32Shape, false), "1.2.3" },
    { "Elf64BigEndian", elfFile({ { ".mvver", Record1234 } }, Elf64Shape, true), "1.2.3" },
    { "Pe", peFile({ { ".text", Code }, { ".rdata", Decoy }, { ".mvver", Record1234 } }), "1.2.3" },
    { "PeWithoutVersionSection", peFile({ { ".rdata", Decoy } }), "" },
    { "NoVersionSection", elf64({ { ".text", Code }, { ".rodata", Decoy } }), "" },
    { "SectionWithoutRecord", elf64({ { ".mvver", Code } }), "" },
    { "RecordCutShort", elf64({ { ".mvver", Record1234.left(48) } }), "" },
    { "SectionWithoutFileContents",
        elf64({ { ".rodata", Record1234 }, { ".mvver", Record1234, NoBits } }), "" },
    { "SectionTableCutOff", elf64({ { ".mvver", Record1234 } }).chopped(100), "" },
    { "PeHeaderPointsPastEnd", withByte(peFile({ { ".mvver", Record1234 } }), 0x3D, '\x7F'), "" },
    { "PlainText", QByteArray("Product version 1.2.3.4\n"), "" },
    { "EmptyFile", QByteArray(), "" },
};

INSTANTIATE_TEST_SUITE_P(Files, FileVersionTest, ::testing::ValuesIn(Cases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileVersionUnreadable, GivesEmptyText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(GetFileVersionText(folder.filePath(QStringLiteral("missing"))), QString());
    EXPECT_EQ(GetFileVersionText(folder.path()), QString());
    EXPECT_EQ(GetFileVersionText(QString()), QString());
}

TEST(FileVersionOfProgram, BuiltProgramCarriesItsProjectVersion)
{
#ifdef MAPVET_PROGRAM_FILE
    const QString program = QStringLiteral(MAPVET_PROGRAM_FILE);
    if (!QFile::exists(program))
        GTEST_SKIP() << "program not built: " << program.toStdString();
    EXPECT_EQ(GetFileVersionText(program).toStdString(), "1.2.0");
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
