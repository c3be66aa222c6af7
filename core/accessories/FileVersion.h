#pragma once

#include "accessories/FixedFileInfo.h"

#include <filesystem>
#include <optional>
#include <string>

namespace mapvet {

/**
 * Reads the fixed version record from the version section of the executable fileName. Gives
 * nothing when the file cannot be opened, is no executable, or carries no record.
 */
std::optional<FixedFileInfo> readFixedFileInfo(const std::filesystem::path &fileName);

/**
 * The product version of the executable fileName as "major.minor.build" (the fourth number
 * is left out), or the empty text when the file has no readable version record.
 */
std::string GetFileVersionText(const std::filesystem::path &fileName);

/**
 * The line a program prints for --version: its name and the version text of its executable
 * (the running one), as the about window shows it ("mapvet 1.2.0"); the name alone when the
 * executable carries no record.
 */
std::string programVersionLine(const std::string &name, const std::filesystem::path &executable);

} // namespace mapvet
