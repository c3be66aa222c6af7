/*
 * Stands in for the check host in tests without a window: inputs are read from plain members, and
 * each call the run makes is recorded for later checks. TrackedList wraps ReportList to count
 * updates still open. The run-course callbacks move `course` forward in step. spillStep and
 * mergeStep throw the configured error texts so that failure paths can be tested.
 */
#include "FakeCheckHost.h"

#include "MapFixture.h"

#include <algorithm>
#include <stdexcept>

namespace mapvet::test {

void TrackedList::beginUpdate()
{
    // Counted before the base call; a nonzero count after a run means a beginUpdate had no
    // matching endUpdate.
    ++openUpdates;
    ReportList::beginUpdate();
}

void TrackedList::endUpdate()
{
    --openUpdates;
    ReportList::endUpdate();
}

std::vector<std::string> TrackedList::lines() const
{
    std::vector<std::string> result;
    for (std::ptrdiff_t i = 0; i < lineCount(); ++i)
        result.push_back(line(i));
    return result;
}

void FakeCheckHost::useFiles(const MapFixture &files)
{
    terrain = files.terrainPath();
    altitude = files.altitudePath();
    folder = files.dir();
}

void FakeCheckHost::setRect(
    const std::string &x1, const std::string &y1, const std::string &x2, const std::string &y2)
{
    coordinates = { x1, y1, x2, y2 };
}

std::vector<std::string> FakeCheckHost::points() const
{
    std::vector<std::string> result;
    // The list may be reset to null by a test, which gives an empty result.
    for (std::ptrdiff_t i = 0; errorPointList && i < errorPointList->count(); ++i)
        result.push_back(errorPointList->text(i));
    return result;
}

void FakeCheckHost::showMessage(const Message &message)
{
    messages.push_back(englishText(message));
}

std::string FakeCheckHost::coordinateText(Coordinate which)
{
    return coordinates[static_cast<std::size_t>(which)];
}

int FakeCheckHost::setProgressPosition(int position)
{
    // progressMaximum starts at -1, so before setProgressMaximum every position clamps to 0; with
    // maximum 3, position 5 is kept as 3.
    const int kept = std::clamp(position, 0, std::max(progressMaximum, 0));
    positions.push_back(kept);
    return kept;
}

void FakeCheckHost::setPercentText(const std::string &text)
{
    percent = text;
    percents.push_back(text);
}

void FakeCheckHost::processEvents()
{
    ++eventPasses;
    // The counter is incremented first, so the first callback receives 1.
    if (onProcessEvents)
        onProcessEvents(eventPasses);
}

void FakeCheckHost::showError(const Message &message)
{
    errors.push_back(englishText(message));
}

void FakeCheckHost::runStarted()
{
    course = RunCourse::Started;
    // Clears the answer of any earlier run so that a stale value cannot pass a check.
    resultsReplaced.reset();
}

void FakeCheckHost::resultsCleared()
{
    course = RunCourse::ResultsCleared;
}

void FakeCheckHost::scanEnded()
{
    course = RunCourse::ScanEnded;
}

void FakeCheckHost::runEnded(bool replaced)
{
    course = RunCourse::Ended;
    resultsReplaced = replaced;
}

void FakeCheckHost::spillStep(int &spillCount)
{
    // Throws before counting, so a failed spill leaves spillCount unchanged.
    if (!spillError.empty())
        throw std::runtime_error(spillError);
    if (spillEveryRow)
        ++spillCount;
}

void FakeCheckHost::mergeStep(int spillCount)
{
    merged = spillCount;
    // Recorded before any throw, so the state at merge time is kept even when mergeError is set.
    courseAtMerge = course;
    percentAtMerge = percent;
    if (!mergeError.empty())
        throw std::runtime_error(mergeError);
}

} // namespace mapvet::test
