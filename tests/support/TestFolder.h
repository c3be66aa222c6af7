#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace mapvet::test {

/**
 * A new empty folder in the system's temporary folder, removed with all it holds when the
 * object ends. Standard C++ only, so the tests that use it run on every platform.
 */
class TestFolder
{
public:
    TestFolder()
    {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            auto candidate = base / ("mapvet-test-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error))
                m_path = std::move(candidate);
        }
        if (m_path.empty())
            ADD_FAILURE() << "cannot create a test folder in " << base;
    }
    ~TestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    /** The path of name in the folder. */
    std::filesystem::path operator/(const std::filesystem::path &name) const
    {
        return m_path / name;
    }

private:
    std::filesystem::path m_path;
};

/**
 * Makes link a symbolic link to target; false where the system makes none (wine, Windows
 * without the right to): tests of links skip themselves there.
 */
inline bool makeSymbolicLink(const std::filesystem::path &target, const std::filesystem::path &link)
{
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

/** Everything in folder, hidden entries included, by name and sorted. */
inline std::vector<std::string> namesIn(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/** The bytes of the file at path, or "<missing>" when it cannot be read. */
inline std::string readFileBytes(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<missing>";
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

/** Writes bytes to the file at path, replacing what it held; false when it cannot. */
inline bool writeFileBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file.flush());
}

} // namespace mapvet::test
