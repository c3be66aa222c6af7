#pragma once

#include "platform/Platform.h"

#include <filesystem>

namespace mapvet {

/**
 * Files that must not outlive the process when a termination signal (SIGINT, SIGTERM, SIGHUP)
 * ends it: the new files being written and the lock files held. A program that wants this calls
 * install() once; each such file is added while it exists and removed from the list when it is
 * done with. The handler removes the listed files and then lets the signal end the process as
 * it would have, so its parent sees the signal (a shell shows 128 + its number).
 *
 * The list lives in fixed storage that the handler reads without locks or allocations; a file
 * that finds no room is simply not listed.
 */
namespace SignalCleanup {

/**
 * Catches the termination signals that are not ignored, as a shell's nohup ignores SIGHUP (on
 * Windows: Ctrl+C, Ctrl+Break and closing the console).
 */
void install();

/** Lists path; returns the entry to pass to remove(), or -1 when the list is full. */
int add(const std::filesystem::path &path);
/** Takes the entry off the list; the file itself is left alone. -1 does nothing. */
void remove(int entry);

/**
 * Holds the termination signals back on this thread for its lifetime (nested ones too): a change of
 * several names, such as two logs that are replaced together, happens whole before a signal can end
 * the process.
 */
using SignalsHeld = platform::TerminationHeld;

} // namespace SignalCleanup

} // namespace mapvet
