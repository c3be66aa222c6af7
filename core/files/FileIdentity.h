#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mapvet {

/**
 * What tells one file from another however it is reached: its device and its number there
 * (inode). Two names, hard links or symbolic links to one file share it; names compared as
 * text do not show that.
 */
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool operator==(const FileIdentity &) const = default;
};

/** The identity of the file path names, through symbolic links; nothing when none is found. */
std::optional<FileIdentity> fileIdentity(const QString &path);

/** Whether a and b name one existing file. */
bool isSameFile(const QString &a, const QString &b);

/** The index of the first of candidates that names the same existing file as path, or -1. */
qsizetype indexOfSameFile(const QString &path, const QStringList &candidates);

} // namespace mapvet
