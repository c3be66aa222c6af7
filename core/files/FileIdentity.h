#pragma once

#include "platform/Platform.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace mapvet {

/** The identity of the file path names, through symbolic links; nothing when none is found. */
std::optional<FileIdentity> fileIdentity(const std::filesystem::path &path);

/** Whether a and b name one existing file. */
bool isSameFile(const std::filesystem::path &a, const std::filesystem::path &b);

/** The index of the first of candidates that names the same existing file as path, or -1. */
std::ptrdiff_t indexOfSameFile(
    const std::filesystem::path &path, const std::vector<std::filesystem::path> &candidates);

} // namespace mapvet
