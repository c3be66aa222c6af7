#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace mapvet {

/**
 * Finds the file contents of the section called name in an executable image held in memory:
 * an ELF file (32 or 64 bits, either byte order) by its section header table, or a PE file
 * by its section table. Gives nothing for other files, for a section without file contents,
 * and for tables or sections that reach past the end of the image.
 */
std::optional<std::span<const std::byte>> findExecutableSection(
    std::span<const std::byte> image, std::string_view name);

} // namespace mapvet
