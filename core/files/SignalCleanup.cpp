/*
 * Keeps file names in 16 fixed slots for the termination handler, which reads them with atomic
 * loads only. add() claims a free slot and copies a name in; remove() frees the slot.
 */
#include "files/SignalCleanup.h"

#include "platform/Platform.h"

#include <array>
#include <atomic>
#include <cstring>

namespace mapvet::SignalCleanup {

namespace {

/** The longest native name the list keeps, in native characters with the terminating zero. */
constexpr std::size_t MaxPathLength = 4096;

/** One listed file; the handler reads path only while taken is true. */
struct Entry
{
    // Claims the slot for one add(); listed then tells the handler that the copied name is whole.
    std::atomic<bool> taken { false };
    std::atomic<bool> listed { false };
    std::filesystem::path::value_type path[MaxPathLength] {};
};

std::array<Entry, 16> entries;

void removeListedFiles()
{
    for (Entry &entry : entries) {
        if (entry.listed.load(std::memory_order_acquire))
            platform::removeFileNow(entry.path);
    }
}

} // namespace

void install()
{
    platform::onTermination(removeListedFiles);
}

int add(const std::filesystem::path &path)
{
    const std::filesystem::path::string_type &name = path.native();
    // Room is kept for the terminating zero: a name of 4095 characters fits, one of 4096 does not.
    if (name.size() >= MaxPathLength)
        return -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry &entry = entries[i];
        bool expected = false;
        if (!entry.taken.compare_exchange_strong(expected, true, std::memory_order_acquire))
            continue;
        std::memcpy(entry.path, name.c_str(), (name.size() + 1) * sizeof(name[0]));
        // Released after the copy, so the handler's acquire load never sees a partly written name.
        entry.listed.store(true, std::memory_order_release);
        return int(i);
    }
    return -1;
}

void remove(int entry)
{
    if (entry < 0 || entry >= int(entries.size()))
        return;
    // Unlisted before the slot is freed, so a later add() cannot overwrite a name the handler may
    // still be reading.
    entries[std::size_t(entry)].listed.store(false, std::memory_order_release);
    entries[std::size_t(entry)].taken.store(false, std::memory_order_release);
}

} // namespace mapvet::SignalCleanup
