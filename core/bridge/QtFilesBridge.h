#pragma once

// TEMPORARY, for the merge of the portable core: on this branch the files module still takes
// QString paths and QFile. This gives the few calls into it the module's coming interface
// (InputFile, openForReading, fileKind, fileNamesIn and shownPath on std::filesystem::path),
// and the app its PathText conversions; it goes when that module and app/support/PathText.h
// arrive.

#include "files/FileAccess.h"
#include "files/PathBytes.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mapvet {

inline QString textFromPath(const std::filesystem::path &path)
{
    return pathFromBytes(QByteArray::fromStdString(path.string()));
}

inline std::filesystem::path pathFromText(const QString &path)
{
    return std::filesystem::path(pathBytes(path).toStdString());
}

inline std::string shownPath(const std::filesystem::path &path)
{
    return shownPath(textFromPath(path)).toStdString();
}

inline FileKind fileKind(const std::filesystem::path &path)
{
    return fileKind(textFromPath(path));
}

inline std::vector<std::filesystem::path> fileNamesIn(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> names;
    for (const QString &name : fileNamesIn(textFromPath(folder)))
        names.push_back(pathFromText(name));
    return names;
}

/** A read-only file. */
class InputFile
{
public:
    bool isOpen() const { return m_file.isOpen(); }
    std::int64_t size() const { return m_file.size(); }
    std::int64_t pos() const { return m_file.pos(); }
    bool seek(std::int64_t offset) { return note(m_file.seek(offset)); }
    std::int64_t read(char *into, std::int64_t max)
    {
        const std::int64_t got = m_file.read(into, max);
        note(got >= 0);
        return got;
    }
    bool readAll(std::string &bytes)
    {
        bytes += m_file.readAll().toStdString();
        return note(m_file.error() == QFileDevice::NoError);
    }
    const std::string &errorString() const { return m_error; }
    void close() { m_file.close(); }

private:
    friend std::string openForReading(InputFile &file, const std::filesystem::path &path);

    bool note(bool done)
    {
        if (!done)
            m_error = m_file.errorString().toStdString();
        return done;
    }

    QFile m_file;
    std::string m_error;
};

[[nodiscard]] inline std::string openForReading(InputFile &file, const std::filesystem::path &path)
{
    return openForReading(file.m_file, textFromPath(path), QIODevice::Unbuffered).toStdString();
}

} // namespace mapvet
