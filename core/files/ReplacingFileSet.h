#pragma once

#include "files/ReplacingFile.h"

#include <initializer_list>

namespace mapvet {

/**
 * Gives several new files their final names together, or leaves every name as it was: files
 * that belong together (a pair of logs, a pair of repaired bitmaps) never stand half old, half
 * new. All files are closed first, so that a failed write changes no name. Then each takes its
 * name in turn while the file it replaces is kept aside under a hidden name beside it (a second
 * link, or the file itself moved there where links cannot be made); when one cannot take its
 * name, those before it get their previous files back, or lose the name where there was none.
 * Throws the FileError of the file that failed, which names it; the new files are discarded.
 * A file without a new file (never opened, or committed already) is left out. Termination
 * signals wait until the names are settled.
 */
void commitTogether(std::initializer_list<ReplacingFile *> files);

} // namespace mapvet
