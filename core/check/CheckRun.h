#pragma once

#include "bitmap/BmpImage.h"
#include "check/CheckHost.h"
#include "check/PixelClassifier.h"
#include "check/RunSummary.h"
#include "definitions/Definitions.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mapvet {

class ErrorPointList;
class ReportSink;

/**
 * The whole "Check bitmaps" run on a host: validation, loading, the scan row by row with one
 * pass through the host's event loop after each row, and the end steps. Every error that
 * stops the run is shown through the host and leaves it able to run again.
 */
class CheckRun
{
public:
    /** The most pixels a rectangle may hold: as many as the largest bitmap that loads. */
    static constexpr std::int64_t MaxRectanglePixels = std::int64_t { 1 } << 28;
    /** Within a longer row, pending events pass after this many pixels. */
    static constexpr std::int64_t PixelsBetweenEvents = std::int64_t { 1 } << 20;

    /** How the last run() ended. */
    enum class Outcome { NotRun, ValidationFailed, Stopped, Cancelled, Finished };

    explicit CheckRun(CheckHost &host);
    ~CheckRun();

    /** Runs to the end; never throws. */
    void run();

    Outcome outcome() const { return m_outcome; }
    /** The pixel steps the last run() made. */
    std::int64_t pixelsChecked() const { return m_pixelsChecked; }

private:
    /** The corners of the rectangle a run scans, both ends included. */
    struct Rectangle
    {
        std::int64_t x1 = 0;
        std::int64_t y1 = 0;
        std::int64_t x2 = 0;
        std::int64_t y2 = 0;
    };

    void startSteps();
    bool validate();
    bool refuse(Message message);
    std::optional<Message> sizeProblem(const Rectangle &rectangle);
    bool passesEveryTest(const Rectangle &rectangle);
    void readCorner(Coordinate which, std::int64_t Rectangle::*corner);
    void failedValidationSteps();
    void prepare();
    void writeHeader(ReportSink &list);
    void scan();
    void scanRow(std::int32_t y);
    void scanColumns(std::int32_t y, std::int64_t x1, std::int64_t x2, PixelOptions options);
    void scanInside(std::int32_t y, std::int64_t from, std::int64_t to, PixelOptions options);
    template <typename Pixels>
    void scanPixels(std::int32_t y, std::int64_t from, std::int64_t to, Pixels terrain,
        Pixels altitude, PixelOptions options);
    template <typename Pixels>
    void scanSlice(std::int32_t y, std::int64_t from, std::int64_t to, Pixels terrain,
        Pixels altitude, PixelOptions options);
    /**
     * Lets the host's events through. The events may release or replace what the host lends
     * the run (the point list goes when the window closes), so nothing fetched before may be
     * used after: this is the one place events pass, and it fetches the host's objects again.
     */
    void passEvents();
    /** The lists, points and summary the host lends the run, as the host has them now. */
    void fetchHostObjects();
    void passEventsWithinRow();
    void report(std::int64_t from, std::int64_t to, std::int32_t y, const ReportedPair &pair,
        std::uint8_t verdict);
    void addPoints(std::int64_t from, std::int64_t to, std::int32_t y, std::uint8_t verdict);
    void tally(const ReportedPair &pair, std::uint8_t verdict, std::int32_t x, std::int32_t y,
        std::int64_t pixels);
    void showProgress(std::int64_t y);
    void endSteps();
    void stop(const Message &error);
    void openUpdates();
    void closeUpdates();
    void release();
    std::int32_t coordinate(Coordinate which);

    CheckHost &m_host;
    std::optional<BmpImage> m_terrain;
    std::optional<BmpImage> m_altitude;
    DefinitionTables m_tables;
    std::unique_ptr<PixelClassifier> m_classifier;
    std::vector<std::int32_t> m_terrainRow;
    std::vector<std::int32_t> m_altitudeRow;
    /** The rectangle as last read: every corner in it passed every test of the validation. */
    Rectangle m_rectangle;
    ReportSink *m_unmatched = nullptr;
    ReportSink *m_critical = nullptr;
    ErrorPointList *m_points = nullptr;
    RunSummary *m_summary = nullptr;
    std::filesystem::path m_terrainPath;
    std::filesystem::path m_altitudePath;
    int m_spillCount = 0;
    bool m_listsCleared = false;
    bool m_updating = false;
    /** Pixels of the current row since events last passed. */
    std::int64_t m_pixelsSinceEvents = 0;
    /** A cancel request reached the run within the current row: its other columns are skipped. */
    bool m_rowCancelled = false;
    Outcome m_outcome = Outcome::NotRun;
    std::int64_t m_pixelsChecked = 0;
};

} // namespace mapvet
