#pragma once

#include "ChildProcess.h"

#include <chrono>
#include <filesystem>

namespace mapvet::test {

/**
 * Another process that holds the lock of a folder, as a second check writing there would:
 * it runs tests/support/HoldFolderLock.cpp and lets go when this object ends. Tests that use
 * it define MAPVET_HOLD_FOLDER_LOCK as that program's path.
 */
class LockHolder
{
public:
    /** Starts the holder; held() tells whether it took the lock. */
    explicit LockHolder(const std::filesystem::path &folder)
        : m_process(MAPVET_HOLD_FOLDER_LOCK, { pathArgument(folder) })
    {
        m_held = m_process.readLine(std::chrono::seconds(30)) == "held";
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool held() const { return m_held; }

    /** Ends the holder, whose lock goes with it. */
    void release()
    {
        m_process.closeInput();
        m_process.waitForEnd(std::chrono::seconds(30));
        m_held = false;
    }

private:
    ChildProcess m_process;
    bool m_held = false;
};

} // namespace mapvet::test
