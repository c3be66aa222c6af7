/*
 * Serves as the check host for the command line: the run reads its inputs, switches and rectangle
 * from the stored CheckRequest, and each input getter records, as the subject, which option the
 * following messages are about. Messages go to standard error as "mapvet-check: subject: text",
 * erasing any progress bar first. When the run first clears a log, RunLog marks the run as writing
 * logs, drops the subject and claims the output folder; lines written before that are shown as
 * messages. commitLogs then flushes, checks and commits both logs together before releasing the
 * folder.
 */
#include "CliHost.h"

#include "definitions/Definitions.h"
#include "files/FileAccess.h"

#include <algorithm>
#include <optional>

#ifdef _WIN32
#include <io.h>
// Maps the two calls to their Windows names, so stderrIsTerminal reads the same on both platforms.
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
bool isExistingFile(const std::filesystem::path &path)
{
    return fileKind(path) == FileKind::File;
}

constexpr int ProgressBarWidth = 40;

} // namespace

// m_progressShown is decided once here: a bar is drawn only when standard error is a terminal and
// --quiet is absent.
CliHost::CliHost(const CheckRequest &request)
    : m_request(request)
    , m_rectangleOption(request.rectangleOption)
    , m_outputFolder(request.outputFolder)
    , m_unmatched(request.outputFolder / "unmatched_log.txt", *this)
    , m_critical(request.outputFolder / "critical_log.txt", *this)
    , m_progressShown(stderrIsTerminal() && !request.quiet)
{
    // A rectangle from --rect or --preset replaces the zero defaults; otherwise bitmapsLoaded
    // fills it from the bitmap's size.
    if (request.rectangle)
        m_rectangle = *request.rectangle;
}

void CliHost::commitLogs()
{
    m_critical.finish();
    m_unmatched.finish();
    // Both names are checked before either commit, so a folder standing at one log's name stops
    // the pair before anything is renamed.
    m_critical.checkReplaceable();
    m_unmatched.checkReplaceable();
    FileReportSink::commitBoth(m_critical, m_unmatched);
    m_outputFolder.releaseFolder();
}

CliHost::RunLog::RunLog(const std::filesystem::path &path, CliHost &host)
    : FileReportSink(path)
    , m_host(host)
{
}

void CliHost::RunLog::clear()
{
    // Set first, so every later appendText goes into the file rather than to standard error.
    m_started = true;
    m_host.m_writingLogs = true;
    m_host.m_subject.clear();
    m_host.m_outputFolder.claimFolder();
    FileReportSink::clear();
}

void CliHost::RunLog::appendText(std::string_view line)
{
    if (m_started)
        FileReportSink::appendText(line);
    else if (!m_host.m_request.quiet)
        m_host.writeMessage(line);
}

void CliHost::showMessage(const Message &message)
{
    writeMessage(englishText(message));
}

void CliHost::showError(const Message &message)
{
    writeMessage(englishText(message));
}

void CliHost::askedFor(const std::string &input)
{
    // Once the logs are being written the subject stays empty, so errors about the logs are not
    // labelled with an input option.
    if (!m_writingLogs)
        m_subject = input;
}

void CliHost::writeMessage(std::string_view text)
{
    eraseProgress();
    writeError("mapvet-check: ");
    if (!m_subject.empty())
        writeError(m_subject + ": ");
    writeError(text);
    writeError("\n");
}

ReportSink &CliHost::unmatchedList()
{
    return m_unmatched;
}

ReportSink &CliHost::criticalList()
{
    return m_critical;
}

std::filesystem::path CliHost::definitionsFolder()
{
    askedFor("--definitions " + shownPath(m_request.definitionsFolder));
    return m_request.definitionsFolder;
}

bool CliHost::terrainPathValid()
{
    return isExistingFile(terrainPath());
}

bool CliHost::altitudePathValid()
{
    return isExistingFile(altitudePath());
}

bool CliHost::definitionsFolderValid()
{
    const std::optional<Message> problem = definitionsFolderProblem(definitionsFolder());
    if (problem)
        showMessage(*problem);
    return !problem;
}

std::filesystem::path CliHost::terrainPath()
{
    askedFor("--terrain " + shownPath(m_request.terrainPath));
    return m_request.terrainPath;
}

std::filesystem::path CliHost::altitudePath()
{
    askedFor("--altitude " + shownPath(m_request.altitudePath));
    return m_request.altitudePath;
}

std::string CliHost::coordinateText(Coordinate which)
{
    askedFor(m_rectangleOption);
    return m_rectangle[static_cast<std::size_t>(which)];
}

int CliHost::setProgressPosition(int position)
{
    // Clamped into 0..maximum, with a negative maximum treated as 0: with maximum 100, 150 gives
    // 100 and -3 gives 0.
    m_progressPosition = std::clamp(position, 0, std::max(m_progressMaximum, 0));
    return m_progressPosition;
}

void CliHost::setPercentText(const std::string &text)
{
    if (text == m_percentText)
        return;
    m_percentText = text;
    if (text.empty())
        eraseProgress();
    else
        drawProgress(m_progressPosition);
}

void CliHost::bitmapsLoaded(int width, int height)
{
    if (m_request.rectangle)
        return;
    // Example: a 640 by 480 bitmap gives 0,0,639,479, and messages then name "the whole bitmap
    // 0,0,639,479".
    m_rectangle = { "0", "0", std::to_string(width - 1), std::to_string(height - 1) };
    m_rectangleOption = "the whole bitmap " + m_rectangle[0] + ',' + m_rectangle[1] + ','
        + m_rectangle[2] + ',' + m_rectangle[3];
}

void CliHost::drawProgress(int position)
{
    if (!m_progressShown)
        return;
    // With width 40, position 50 of 100 gives 20 '#' and 20 spaces; a maximum of 0 draws an empty
    // bar.
    const int filled = m_progressMaximum > 0 ? ProgressBarWidth * position / m_progressMaximum : 0;
    const std::string bar = "\r[" + std::string(std::size_t(filled), '#')
        + std::string(std::size_t(ProgressBarWidth - filled), ' ') + "] " + m_percentText;
    writeError(bar);
    m_progressDrawn = true;
}

void CliHost::eraseProgress()
{
    if (!m_progressDrawn)
        return;
    // Forty-eight spaces cover the 40-character bar, its two brackets and the space after them,
    // plus five characters of percent text; the final "\r" returns to the start of the line.
    writeError("\r" + std::string(ProgressBarWidth + 8, ' ') + "\r");
    m_progressDrawn = false;
}

} // namespace mapvet
