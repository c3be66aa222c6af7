#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <span>

namespace mapvet::fuzz {

/**
 * The folder in which a fuzz target lays its input out as files, kept in memory (/dev/shm)
 * where the system offers that, so that millions of runs do not wear a disk. One folder serves
 * the whole process and is removed at its exit.
 */
class ScratchFolder
{
public:
    static ScratchFolder &instance();

    /** Writes bytes to the file name in the folder, replacing it, and gives its path. */
    QString write(const QString &name, std::span<const std::uint8_t> bytes);
    QString path() const { return m_dir.path(); }

private:
    ScratchFolder();
    QTemporaryDir m_dir;
};

/** Stops the run as a finding when an invariant of the code under test does not hold. */
void require(bool holds, const char *invariant);

} // namespace mapvet::fuzz
