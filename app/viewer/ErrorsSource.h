#pragma once

#include <QString>

#include <cstdint>

namespace mapvet {

class ErrorPointList;
class RunSummary;

/**
 * What an errors window reads from the main window: the terrain path, the two chosen point
 * colours and the reported points. The colours are asked for again at every point, so a
 * colour picked while a window paints applies from the next point on.
 */
class ErrorsSource
{
public:
    virtual ~ErrorsSource() = default;

    /** The current text of the terrain path field. */
    virtual QString terrainPath() const = 0;
    /** Colour of unmatched points (kind "1") as a colour value 0x00BBGGRR. */
    virtual std::int32_t unmatchedColour() const = 0;
    /** Colour of every other point as a colour value 0x00BBGGRR. */
    virtual std::int32_t criticalColour() const = 0;
    /** The points of the last run, or nullptr once the list has been released. */
    virtual const ErrorPointList *errorPoints() const = 0;
    /** The last run's summary, for describing a pixel; nullptr when there is none. */
    virtual const RunSummary *runSummary() const { return nullptr; }
    /**
     * Tells the runs apart: raised by every run that empties the points, so a window knows
     * whether the points it painted are still the present ones.
     */
    virtual int runNumber() const { return 0; }
};

} // namespace mapvet
