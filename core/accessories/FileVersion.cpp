/*
 * Reads an executable file whole, takes its version section through findExecutableSection and
 * scans that section for the fixed version record, which is decoded field by field into
 * FixedFileInfo. GetFileVersionText and programVersionLine turn the record's product version into
 * text.
 */
#include "accessories/FileVersion.h"

#include "accessories/ExecutableSections.h"
#include "files/FileAccess.h"

#include <span>
#include <string>

namespace mapvet {
namespace {

std::uint32_t littleEndianWord(std::span<const std::byte> bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    // Byte i is shifted 8 × i bits left, so bytes 01 02 00 00 read as 0x201 whatever the host's
    // byte order.
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::to_integer<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

FixedFileInfo decodeFixedFileInfo(std::span<const std::byte> bytes)
{
    FixedFileInfo info;
    std::uint32_t *const fields[] = { &info.dwSignature, &info.dwStrucVersion,
        &info.dwFileVersionMS, &info.dwFileVersionLS, &info.dwProductVersionMS,
        &info.dwProductVersionLS, &info.dwFileFlagsMask, &info.dwFileFlags, &info.dwFileOS,
        &info.dwFileType, &info.dwFileSubtype, &info.dwFileDateMS, &info.dwFileDateLS };
    // Fields are filled in declaration order, one 4-byte word each, covering all 52 bytes.
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = littleEndianWord(bytes, i * 4);
    return info;
}

/** The first record in the section, looked for at 4-byte steps in case a linker pads ahead of it.
 */
std::optional<FixedFileInfo> findRecord(std::span<const std::byte> section)
{
    // The loop condition keeps the whole 52-byte record inside the section, so both word reads and
    // the subspan stay in bounds; a match needs both the signature and the structure version.
    for (std::size_t offset = 0; offset + FixedFileInfoSize <= section.size(); offset += 4) {
        if (littleEndianWord(section, offset) == FixedFileInfoSignature
            && littleEndianWord(section, offset + 4) == FixedFileInfoStructVersion)
            return decodeFixedFileInfo(section.subspan(offset, FixedFileInfoSize));
    }
    return std::nullopt;
}

/** The bytes of the file at path; none when it cannot be read. */
std::string fileBytes(const std::filesystem::path &path)
{
    InputFile file;
    std::string bytes;
    // openForReading gives a message on failure; that and a failed read both give empty bytes,
    // which match no executable format.
    if (openForReading(file, path) || !file.readAll(bytes))
        return {};
    return bytes;
}

} // namespace

std::optional<FixedFileInfo> readFixedFileInfo(const std::filesystem::path &fileName)
{
    if (fileName.empty())
        return std::nullopt;
    const std::string bytes = fileBytes(fileName);
    const std::span image(reinterpret_cast<const std::byte *>(bytes.data()), bytes.size());
    const auto section = findExecutableSection(image, VersionSectionName);
    return section ? findRecord(*section) : std::nullopt;
}

std::string GetFileVersionText(const std::filesystem::path &fileName)
{
    const auto info = readFixedFileInfo(fileName);
    if (!info)
        return {};
    // Takes the high and low halves of MS and the high half of LS: MS 0x00010002 with LS
    // 0x00030004 gives "1.2.3".
    return std::to_string(info->dwProductVersionMS >> 16) + "."
        + std::to_string(info->dwProductVersionMS & 0xFFFFu) + "."
        + std::to_string(info->dwProductVersionLS >> 16);
}

std::string programVersionLine(const std::string &name, const std::filesystem::path &executable)
{
    const std::string version = GetFileVersionText(executable);
    return version.empty() ? name : name + ' ' + version;
}

} // namespace mapvet
