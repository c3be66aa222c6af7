#include "accessories/FileVersion.h"

#include "accessories/ExecutableSections.h"
#include "files/FileAccess.h"
#include "support/PathText.h"

#include <QCoreApplication>

#include <span>
#include <string>

namespace mapvet {
namespace {

std::uint32_t littleEndianWord(std::span<const std::byte> bytes, std::size_t offset)
{
    std::uint32_t value = 0;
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
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = littleEndianWord(bytes, i * 4);
    return info;
}

/** The first record in the section, looked for at 4-byte steps in case a linker pads ahead of it.
 */
std::optional<FixedFileInfo> findRecord(std::span<const std::byte> section)
{
    for (std::size_t offset = 0; offset + FixedFileInfoSize <= section.size(); offset += 4) {
        if (littleEndianWord(section, offset) == FixedFileInfoSignature
            && littleEndianWord(section, offset + 4) == FixedFileInfoStructVersion)
            return decodeFixedFileInfo(section.subspan(offset, FixedFileInfoSize));
    }
    return std::nullopt;
}

} // namespace

std::optional<FixedFileInfo> readFixedFileInfo(const QString &fileName)
{
    // Qt warns on an empty name; the version text stays silent instead.
    if (fileName.isEmpty())
        return std::nullopt;
    InputFile file;
    std::string bytes;
    if (!openForReading(file, pathFromText(fileName)).empty() || !file.readAll(bytes)
        || bytes.empty())
        return std::nullopt;
    const std::span image(reinterpret_cast<const std::byte *>(bytes.data()), bytes.size());
    const auto section = findExecutableSection(image, VersionSectionName);
    return section ? findRecord(*section) : std::nullopt;
}

QString GetFileVersionText(const QString &fileName)
{
    const auto info = readFixedFileInfo(fileName);
    if (!info)
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(info->dwProductVersionMS >> 16)
        .arg(info->dwProductVersionMS & 0xFFFFu)
        .arg(info->dwProductVersionLS >> 16);
}

QString programVersionLine(const QString &name)
{
    const QString version = GetFileVersionText(QCoreApplication::applicationFilePath());
    return version.isEmpty() ? name : name + QLatin1Char(' ') + version;
}

} // namespace mapvet
