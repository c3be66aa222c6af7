#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace mapvet::fuzz {
namespace {

QString scratchBase()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        return shm.filePath();
    return QDir::tempPath();
}

// A harness that cannot lay out its input would report nothing useful: stop loudly.
[[noreturn]] void abortHarness(const QString &reason)
{
    std::fprintf(stderr, "fuzz harness: %s\n", qPrintable(reason));
    std::abort();
}

} // namespace

ScratchFolder::ScratchFolder()
    : m_dir(scratchBase() + QStringLiteral("/mapvet-fuzz-XXXXXX"))
{
    if (!m_dir.isValid())
        abortHarness(QStringLiteral("cannot create a scratch folder: ") + m_dir.errorString());
}

ScratchFolder &ScratchFolder::instance()
{
    static ScratchFolder folder;
    return folder;
}

QString ScratchFolder::write(const QString &name, std::span<const std::uint8_t> bytes)
{
    const QString filePath = m_dir.filePath(name);
    QFile file(filePath);
    const auto size = static_cast<qint64>(bytes.size());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(bytes.data()), size) != size)
        abortHarness(QStringLiteral("cannot write %1: %2").arg(filePath, file.errorString()));
    return filePath;
}

void require(bool holds, const char *invariant)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz finding: invariant broken: %s\n", invariant);
    std::abort();
}

} // namespace mapvet::fuzz
