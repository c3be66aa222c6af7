#include "files/ReplacingFileSet.h"

#include "files/SignalCleanup.h"

#include <cerrno>
#include <vector>

namespace mapvet {

namespace {

/** What a final name held before its new file came, kept until the whole set is in place. */
class PreviousFile
{
public:
    /** Keeps aside what path names; throws FileError("Cannot replace <path>: <reason>"). */
    explicit PreviousFile(const std::filesystem::path &path)
        : m_path(path)
    {
        platform::FileType type = platform::FileType::Missing;
        if (const int error = platform::linkType(path, type)) {
            if (error != ENOENT)
                throwFileError(MessageKind::CannotReplace, path, error);
            return;
        }
        m_existed = true;
        // A folder there cannot be replaced: the rename says so, and nothing is to be kept.
        if (type == platform::FileType::Folder)
            return;
        keepAside();
    }

    /** Puts the previous file back at its name, or takes away a name that held nothing. */
    void restore() const
    {
        if (!m_existed) {
            static_cast<void>(platform::removeFile(m_path));
        } else if (!m_keptPath.empty()) {
            // Renaming one link of a file onto another of the same file changes nothing, so the
            // kept name is removed after it in every case.
            static_cast<void>(platform::replaceFile(m_keptPath, m_path));
            static_cast<void>(platform::removeFile(m_keptPath));
        }
    }

    /** Lets the previous file go: the new one has taken its place for good. */
    void release() const
    {
        if (!m_keptPath.empty())
            static_cast<void>(platform::removeFile(m_keptPath));
    }

private:
    void keepAside()
    {
        int error = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_keptPath = hiddenNameBeside(m_path, "old");
            // A second link keeps the name filled throughout; without links the file moves.
            error = platform::linkFile(m_path, m_keptPath);
            if (error == 0)
                return;
            if (error == EEXIST)
                continue;
            error = platform::replaceFile(m_path, m_keptPath);
            if (error == 0)
                return;
            break;
        }
        m_keptPath.clear();
        throwFileError(MessageKind::CannotReplace, m_path, error);
    }

    std::filesystem::path m_path;
    std::filesystem::path m_keptPath;
    bool m_existed = false;
};

} // namespace

void commitTogether(std::initializer_list<ReplacingFile *> files)
{
    // A termination signal waits until every name is settled: the kept files are not on the
    // list of files the signal removes.
    const SignalCleanup::SignalsHeld signalsHeld;
    for (ReplacingFile *file : files)
        file->close();
    std::vector<PreviousFile> previous;
    previous.reserve(files.size());
    try {
        for (ReplacingFile *file : files) {
            if (!file->hasNewFile())
                continue;
            previous.emplace_back(file->path());
            file->commit();
        }
    } catch (const FileError &) {
        for (auto it = previous.rbegin(); it != previous.rend(); ++it)
            it->restore();
        for (ReplacingFile *file : files)
            file->discard();
        throw;
    }
    for (const PreviousFile &file : previous)
        file.release();
}

} // namespace mapvet
