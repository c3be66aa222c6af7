#pragma once

#include "TestFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef __linux__
#include <unistd.h>
#endif

namespace mapvet::test {

/**
 * A folder on a tiny file system of its own (a tmpfs, which only root can mount), that a
 * test fills to the last byte to see writes fail as on a full disk. Unmounted when it goes.
 */
class FullDiskFolder
{
public:
    FullDiskFolder()
    {
#ifdef __linux__
        std::string name = (std::filesystem::temp_directory_path() / "mapvet-disk-XXXXXX").string();
        if (::mkdtemp(name.data()))
            m_dir = name;
#endif
    }
    FullDiskFolder(const FullDiskFolder &) = delete;
    FullDiskFolder &operator=(const FullDiskFolder &) = delete;
    ~FullDiskFolder()
    {
        if (m_mounted)
            run("umount " + quoted(m_dir));
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    /** Mounts the file system; false where that cannot be done (not root, no mount). */
    bool mount()
    {
#ifdef __linux__
        if (geteuid() != 0 || m_dir.empty())
            return false;
        m_mounted = run("mount -t tmpfs -o size=1m tmpfs " + quoted(m_dir));
#endif
        return m_mounted;
    }

    /**
     * Mounts the file system with a file of bytes at name in it and takes up the room left:
     * the file's path, or empty where the file system cannot be mounted.
     */
    std::filesystem::path mountFullWith(const std::string &name, const std::string &bytes)
    {
        if (!mount() || !writeFileBytes(path() / name, bytes))
            return {};
        fill(path());
        return path() / name;
    }

    /** The folder, with a trailing separator. */
    std::filesystem::path path() const
    {
        return m_dir / "";
    }

    /** Takes up all room that is left on the file system of folder with one file. */
    static void fill(const std::filesystem::path &folder)
    {
        std::ofstream filler(folder / fillerName(), std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) { }
        filler.clear();
        filler.write("x", 1);
        filler.flush();
    }

    /** Gives the room back. */
    void release()
    {
        std::error_code ignored;
        std::filesystem::remove(m_dir / fillerName(), ignored);
    }

private:
    static const char *fillerName()
    {
        return "filler";
    }
    static std::string quoted(const std::filesystem::path &path)
    {
        std::string text = "'";
        text += path.string();
        text += '\'';
        return text;
    }
    static bool run(const std::string &command)
    {
        return std::system((command + " 2>/dev/null").c_str()) == 0;
    }

    std::filesystem::path m_dir;
    bool m_mounted = false;
};

} // namespace mapvet::test
