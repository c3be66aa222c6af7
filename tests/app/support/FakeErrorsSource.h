#pragma once

#include "check/ErrorPointList.h"
#include "viewer/ErrorsSource.h"

#include <functional>

namespace mapvet::test {

/**
 * The main window's side of an errors window, as plain fields a test sets. onPointsRead, when
 * set, runs each time the window takes the points, so a test sees what the window shows then.
 */
class FakeErrorsSource final : public ErrorsSource
{
public:
    QString path;
    std::int32_t unmatched = 0;
    std::int32_t critical = 0;
    ErrorPointList points;
    bool released = false;
    int run = 0;
    const RunSummary *summary = nullptr;
    std::function<void()> onPointsRead;

    QString terrainPath() const override { return path; }
    std::int32_t unmatchedColour() const override { return unmatched; }
    std::int32_t criticalColour() const override { return critical; }
    const ErrorPointList *errorPoints() const override
    {
        if (onPointsRead)
            onPointsRead();
        return released ? nullptr : &points;
    }
    int runNumber() const override { return run; }
    const RunSummary *runSummary() const override { return summary; }
};

} // namespace mapvet::test
