#pragma once

#include "definitions/Definitions.h"

#include <QString>

namespace mapvet {

class ErrorPointList;
class ReportSink;
class RunSummary;

/** The four coordinate fields of the rectangle. */
enum class Coordinate { X1, Y1, X2, Y2 };

/**
 * Everything a check run reads and writes, provided by the main window, the command-line
 * checker or a test. The run reads each input afresh at the moment it needs it, so a value
 * changed while the run yields takes effect from then on.
 */
class CheckHost : public DefinitionsHost
{
public:
    // Inputs.
    virtual bool terrainPathValid() = 0;
    virtual bool altitudePathValid() = 0;
    virtual bool definitionsFolderValid() = 0;
    virtual QString terrainPath() = 0;
    virtual QString altitudePath() = 0;
    /** The current text of a coordinate field; the run converts it. */
    virtual QString coordinateText(Coordinate which) = 0;
    virtual bool checkGroups() = 0;
    virtual bool rockAsMountain() = 0;
    virtual bool cancelRequested() = 0;
    virtual void setCancelRequested(bool requested) = 0;

    // The report lists and the points.
    virtual ReportSink &unmatchedList() = 0;
    virtual ReportSink &criticalList() = 0;
    /** The point list, or nullptr once it has been released (the window is closing). */
    virtual ErrorPointList *errorPoints() = 0;
    /** Where the run counts its reports by kind and colour pair; nullptr keeps no summary. */
    virtual RunSummary *runSummary() { return nullptr; }
    /** Told once the run has emptied the report lists and the points: its results begin. */
    virtual void resultsCleared() { }

    // Progress.
    virtual void setProgressMaximum(int maximum) = 0;
    /** Sets the position and returns the one the bar keeps (within 0 .. maximum). */
    virtual int setProgressPosition(int position) = 0;
    virtual void setPercentText(const QString &text) = 0;

    // Controls that the run hides, shows, enables and disables.
    virtual void setCheckButtonShown(bool shown) = 0;
    virtual void setCancelButtonShown(bool shown) = 0;
    virtual void setCancelButtonEnabled(bool enabled) = 0;
    virtual void setCheckGroupsEnabled(bool enabled) = 0;
    virtual void setSaveLogEnabled(bool enabled) = 0;
    virtual void setShowErrorsEnabled(bool enabled) = 0;

    /** Told the size of the loaded bitmaps once they passed the size test, before the
        rectangle is read; the command-line checker takes its default rectangle from it. */
    virtual void bitmapsLoaded(int width, int height)
    {
        Q_UNUSED(width)
        Q_UNUSED(height)
    }

    /** Whether a rectangle without a pixel (X1 > X2 or Y1 > Y2) is refused rather than run. */
    virtual bool refusesEmptyRectangle() { return false; }

    /** Lets pending events through once; the run calls it after every row, and within a
        longer row after every CheckRun::PixelsBetweenEvents pixels. */
    virtual void processEvents() = 0;
    /** The application's error box, for an error that stops the run. */
    virtual void showError(const QString &text) = 0;

    // The logs' steps. The defaults keep the unmatched list whole.
    /** After every row: spill a long unmatched list, raising spillCount. May throw. */
    virtual void spillStep(int &spillCount) { Q_UNUSED(spillCount) }
    /** Once at the end of a run whose spill count is above 0. May throw. */
    virtual void mergeStep(int spillCount) { Q_UNUSED(spillCount) }
    virtual void setLogsMerged(bool merged) { Q_UNUSED(merged) }
};

} // namespace mapvet
