// Feeds the input as an executable file to the version reader: the section search in memory
// (ELF and PE tables with sizes and offsets anywhere) and the record read from the file. A
// section found lies inside the file; the file reader finds a record only in that section and
// gives the same version as its text.

#include "FuzzSupport.h"

#include "accessories/ExecutableSections.h"
#include "accessories/FileVersion.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <span>
#include <string>

namespace {

using mapvet::fuzz::require;

bool liesInside(std::span<const std::byte> part, std::span<const std::byte> whole)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(whole.data());
    const auto partBegin = reinterpret_cast<std::uintptr_t>(part.data());
    return part.empty()
        || (partBegin >= begin && partBegin - begin <= whole.size()
            && part.size() <= whole.size() - (partBegin - begin));
}

void checkVersionText(
    const std::filesystem::path &path, const std::optional<mapvet::FixedFileInfo> &record)
{
    const std::string text = mapvet::GetFileVersionText(path);
    if (!record) {
        require(text.empty(), "no record gives no version text");
        return;
    }
    static const std::regex threeNumbers(R"(\d{1,5}\.\d{1,5}\.\d{1,5})");
    require(std::regex_match(text, threeNumbers), "the version text is three numbers");
    const std::string expected = std::to_string(record->dwProductVersionMS >> 16) + '.'
        + std::to_string(record->dwProductVersionMS & 0xFFFFu) + '.'
        + std::to_string(record->dwProductVersionLS >> 16);
    require(text == expected, "the version text is the record's product version");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span image(reinterpret_cast<const std::byte *>(data), size);
    const auto section = mapvet::findExecutableSection(image, mapvet::VersionSectionName);
    require(!section || liesInside(*section, image), "a section lies inside the file");
    const auto text = mapvet::findExecutableSection(image, ".text");
    require(!text || liesInside(*text, image), "a section lies inside the file");

    const auto path
        = mapvet::fuzz::ScratchFolder::instance().write("program", std::span(data, size));
    const auto record = mapvet::readFixedFileInfo(path);
    require(!record || (section && section->size() >= mapvet::FixedFileInfoSize),
        "a record is read only from a version section that can hold it");
    if (record)
        require(record->dwSignature == mapvet::FixedFileInfoSignature
                && record->dwStrucVersion == mapvet::FixedFileInfoStructVersion,
            "a record carries the signature and structure version");
    checkVersionText(path, record);
    return 0;
}
