#pragma once

#include "accessories/FixedFileInfo.h"

#include <QString>

#include <optional>

namespace mapvet {

/**
 * Reads the fixed version record from the version section of the executable fileName. The
 * file is mapped, not read, so a large file costs no memory. Gives nothing when the file
 * cannot be opened, is no executable, or carries no record.
 */
std::optional<FixedFileInfo> readFixedFileInfo(const QString &fileName);

/**
 * The product version of the executable fileName as "major.minor.build" (the fourth number
 * is left out), or the empty text when the file has no readable version record.
 */
QString GetFileVersionText(const QString &fileName);

/**
 * The line a program prints for --version: its name and the version text of the running
 * executable, as the about window shows it ("mapvet 1.2.0"); the name alone when the
 * executable carries no record. Needs the application object.
 */
QString programVersionLine(const QString &name);

} // namespace mapvet
