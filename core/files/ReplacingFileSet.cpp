#include "files/ReplacingFileSet.h"

#include "files/PathBytes.h"
#include "files/SignalCleanup.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapvet {

namespace {

/** What a final name held before its new file came, kept until the whole set is in place. */
class PreviousFile
{
public:
    /** Keeps aside what path names; throws FileError("Cannot replace <path>: <reason>"). */
    explicit PreviousFile(const QString &path)
        : m_path(path)
    {
        struct stat file;
        if (::lstat(pathBytes(path).constData(), &file) != 0) {
            if (errno != ENOENT)
                throwFileError("Cannot replace", path, errno);
            return;
        }
        m_existed = true;
        // A folder there cannot be replaced: the rename says so, and nothing is to be kept.
        if (S_ISDIR(file.st_mode))
            return;
        keepAside();
    }

    /** Puts the previous file back at its name, or takes away a name that held nothing. */
    void restore() const
    {
        if (!m_existed) {
            ::unlink(pathBytes(m_path).constData());
        } else if (!m_keptPath.isEmpty()) {
            // Renaming one link of a file onto another of the same file changes nothing, so the
            // kept name is removed after it in every case.
            ::rename(pathBytes(m_keptPath).constData(), pathBytes(m_path).constData());
            ::unlink(pathBytes(m_keptPath).constData());
        }
    }

    /** Lets the previous file go: the new one has taken its place for good. */
    void release() const
    {
        if (!m_keptPath.isEmpty())
            ::unlink(pathBytes(m_keptPath).constData());
    }

private:
    void keepAside()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_keptPath = hiddenNameBeside(m_path, "old");
            const QByteArray from = pathBytes(m_path);
            const QByteArray to = pathBytes(m_keptPath);
            // A second link keeps the name filled throughout; without links the file moves.
            if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) == 0)
                return;
            if (errno == EEXIST)
                continue;
            if (::rename(from.constData(), to.constData()) == 0)
                return;
            break;
        }
        const int error = errno;
        m_keptPath.clear();
        throwFileError("Cannot replace", m_path, error);
    }

    QString m_path;
    QString m_keptPath;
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
