#pragma once

#include "definitions/Definitions.h"

#include <filesystem>
#include <string>

namespace mapvet {

class ErrorPointList;
class ReportSink;
class RunSummary;

/** The four coordinate fields of the rectangle. */
enum class Coordinate { X1, Y1, X2, Y2 };

/**
 * What a check run reads, where it writes and how it shows its progress, provided by the main
 * window, the command-line checker or a test. The run reads each input afresh at the moment it
 * needs it, so a value changed while the run yields takes effect from then on. The run tells
 * its host when it starts and ends; which controls a window shows meanwhile is the window's
 * own affair.
 *
 * The objects the host lends the run (the report lists, the points, the summary) may be
 * released or replaced while events pass (processEvents): the run fetches them again after
 * every pass, in CheckRun::passEvents, and never keeps one across it.
 */
class CheckHost : public DefinitionsHost
{
public:
    // Inputs.
    virtual bool terrainPathValid() = 0;
    virtual bool altitudePathValid() = 0;
    virtual bool definitionsFolderValid() = 0;
    virtual std::filesystem::path terrainPath() = 0;
    virtual std::filesystem::path altitudePath() = 0;
    /** The current text of a coordinate field; the run converts it. */
    virtual std::string coordinateText(Coordinate which) = 0;
    virtual bool checkGroups() = 0;
    virtual bool rockAsMountain() = 0;
    virtual bool cancelRequested() = 0;
    /** Whether a rectangle without a pixel (X1 > X2 or Y1 > Y2) is refused rather than run. */
    virtual bool refusesEmptyRectangle() { return false; }

    // The report lists and the points.
    /** The unmatched list; the definitions' count lines ("Loaded : n from ...") go there too. */
    virtual ReportSink &unmatchedList() = 0;
    virtual ReportSink &criticalList() = 0;
    /** The point list, or nullptr once it has been released (the window is closing). */
    virtual ErrorPointList *errorPoints() = 0;
    /** Where the run counts its reports by kind and colour pair; nullptr keeps no summary. */
    virtual RunSummary *runSummary() { return nullptr; }

    // Progress.
    virtual void setProgressMaximum(int maximum) = 0;
    /** Sets the position and returns the one the bar keeps (within 0 .. maximum). */
    virtual int setProgressPosition(int position) = 0;
    virtual void setPercentText(const std::string &text) = 0;
    /** Lets pending events through once; the run calls it after every row, and within a
        longer row after every CheckRun::PixelsBetweenEvents pixels. */
    virtual void processEvents() { }
    /** The application's error box, for an error that stops the run. */
    virtual void showError(const Message &message) = 0;

    // The run's course, in this order: runStarted; when the inputs pass, bitmapsLoaded and
    // resultsCleared, and at the end of the scan scanEnded; last of all runEnded.
    /** The run begins, before it tests its inputs. */
    virtual void runStarted() { }
    /** The size of the loaded bitmaps once they passed the size test, before the rectangle is
        read; the command-line checker takes its default rectangle from it. */
    virtual void bitmapsLoaded(int /*width*/, int /*height*/) { }
    /** The run has emptied the report lists and the points: its results begin. */
    virtual void resultsCleared() { }
    /** The scan is over (finished, cancelled or stopped by an error) and the bitmaps and
        tables are released; the merge of spilled logs may follow before runEnded. */
    virtual void scanEnded() { }
    /** The run has ended. resultsReplaced tells whether resultsCleared came; when it did not,
        the inputs were refused or an error stopped the run first, and the last run's results
        stand as they were. */
    virtual void runEnded(bool /*resultsReplaced*/) { }

    // The logs' steps. The defaults keep the unmatched list whole.
    /** After every row: spill a long unmatched list, raising spillCount. May throw. */
    virtual void spillStep(int & /*spillCount*/) { }
    /** Once at the end of a run whose spill count is above 0. May throw. */
    virtual void mergeStep(int /*spillCount*/) { }
};

} // namespace mapvet
