#include "files/DeferredRemoval.h"

#include "files/PathBytes.h"

#include <cerrno>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapvet {

namespace {

void closeAll(const std::vector<int> &files)
{
    for (const int fd : files)
        ::close(fd);
}

} // namespace

DeferredRemoval::~DeferredRemoval()
{
    if (m_heldBytes < LargeBytes) {
        closeAll(m_held);
        return;
    }
    try {
        std::thread([held = std::move(m_held)] { closeAll(held); }).detach();
    } catch (const std::system_error &) {
        closeAll(m_held); // no thread to be had: the space is given back here
    }
}

int DeferredRemoval::remove(const QByteArray &path)
{
    // O_PATH holds the file itself, whatever it is, without reading or opening it for use.
    const int held = ::open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (::unlink(path.constData()) != 0) {
        const int error = errno;
        if (held >= 0)
            ::close(held);
        return error;
    }
    if (held >= 0) {
        struct stat file;
        if (::fstat(held, &file) == 0)
            m_heldBytes += static_cast<long long>(file.st_size);
        m_held.push_back(held);
    }
    return 0;
}

int DeferredRemoval::remove(const QString &path)
{
    return remove(pathBytes(path));
}

} // namespace mapvet
