#include "CliHost.h"

#include "definitions/Definitions.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#include <io.h>
#define MAPVET_ISATTY _isatty
#define MAPVET_FILENO _fileno
#else
#include <unistd.h>
#define MAPVET_ISATTY isatty
#define MAPVET_FILENO fileno
#endif

namespace mapvet {

namespace {

bool stderrIsTerminal()
{
    return MAPVET_ISATTY(MAPVET_FILENO(stderr)) != 0;
}

void writeError(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

/** A path field's valid mark: the whole text names an existing file, not a folder. */
bool isExistingFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

constexpr int ProgressBarWidth = 40;

} // namespace

CliHost::CliHost(const CheckRequest &request)
    : m_request(request)
    , m_unmatched(QDir(request.outputFolder).filePath(QStringLiteral("unmatched_log.txt")))
    , m_critical(QDir(request.outputFolder).filePath(QStringLiteral("critical_log.txt")))
    , m_progressShown(stderrIsTerminal())
{
    if (request.rectangle)
        m_rectangle = *request.rectangle;
}

void CliHost::appendUnmatchedLine(std::string_view line)
{
    // In the window these count lines are cleared with the header step; here they are news.
    eraseProgress();
    writeError(line);
    writeError("\n");
}

void CliHost::showMessage(const QString &text)
{
    eraseProgress();
    writeError(text.toUtf8().toStdString());
    writeError("\n");
}

bool CliHost::terrainPathValid()
{
    return isExistingFile(m_request.terrainPath);
}

bool CliHost::altitudePathValid()
{
    return isExistingFile(m_request.altitudePath);
}

bool CliHost::definitionsFolderValid()
{
    const QString problem = definitionsFolderProblem(m_request.definitionsFolder);
    if (!problem.isEmpty())
        showMessage(problem);
    return problem.isEmpty();
}

QString CliHost::coordinateText(Coordinate which)
{
    return m_rectangle[static_cast<std::size_t>(which)];
}

int CliHost::setProgressPosition(int position)
{
    m_progressPosition = std::clamp(position, 0, std::max(m_progressMaximum, 0));
    return m_progressPosition;
}

void CliHost::setPercentText(const QString &text)
{
    if (text == m_percentText)
        return;
    m_percentText = text;
    if (text.isEmpty())
        eraseProgress();
    else
        drawProgress(m_progressPosition);
}

void CliHost::bitmapsLoaded(int width, int height)
{
    if (!m_request.rectangle)
        m_rectangle = { QStringLiteral("0"), QStringLiteral("0"), QString::number(width - 1),
            QString::number(height - 1) };
}

void CliHost::drawProgress(int position)
{
    if (!m_progressShown)
        return;
    const int filled = m_progressMaximum > 0 ? ProgressBarWidth * position / m_progressMaximum : 0;
    const std::string bar = "\r[" + std::string(std::size_t(filled), '#')
        + std::string(std::size_t(ProgressBarWidth - filled), ' ') + "] "
        + m_percentText.toStdString();
    writeError(bar);
    m_progressDrawn = true;
}

void CliHost::eraseProgress()
{
    if (!m_progressDrawn)
        return;
    writeError("\r" + std::string(ProgressBarWidth + 8, ' ') + "\r");
    m_progressDrawn = false;
}

} // namespace mapvet
