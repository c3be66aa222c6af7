#pragma once

#include "check/ErrorPointList.h"
#include "viewer/ErrorsSource.h"

namespace mapvet::testing {

/** The main window's side of an errors window, as plain fields a test sets. */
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

    QString terrainPath() const override { return path; }
    std::int32_t unmatchedColour() const override { return unmatched; }
    std::int32_t criticalColour() const override { return critical; }
    const ErrorPointList *errorPoints() const override { return released ? nullptr : &points; }
    int runNumber() const override { return run; }
    const RunSummary *runSummary() const override { return summary; }
};

} // namespace mapvet::testing
