#pragma once

#include "check/ErrorPointList.h"
#include "viewer/ErrorsSource.h"

namespace mapvet::bench {

/** What an errors window reads of a main window: a terrain path and the points to paint. */
class PointsSource final : public ErrorsSource
{
public:
    QString path;
    ErrorPointList points;

    QString terrainPath() const override { return path; }
    std::int32_t unmatchedColour() const override { return 0x0000FF; }
    std::int32_t criticalColour() const override { return 0xFF0000; }
    const ErrorPointList *errorPoints() const override { return &points; }
};

} // namespace mapvet::bench
