#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mapvet {

/** What standard output gets besides the logs. */
enum class SummaryFormat { CountLine, Table, Json };

/** What one mapvet-check call asks for, as read from its arguments. */
struct CheckRequest
{
    std::filesystem::path terrainPath;
    std::filesystem::path altitudePath;
    std::filesystem::path definitionsFolder;
    /** X1, Y1, X2, Y2 as texts; none means the whole bitmap. */
    std::optional<std::array<std::string, 4>> rectangle;
    /** The option that gave the rectangle, as typed ("--rect 0,0,9,9", "--preset 2"), for
        messages about it; empty for the whole bitmap. */
    std::string rectangleOption;
    bool checkGroups = false;
    bool rockAsMountain = false;
    std::filesystem::path outputFolder = ".";
    SummaryFormat summary = SummaryFormat::CountLine;
    /** Standard error gets errors only: no progress bar, no definitions' count lines. */
    bool quiet = false;
    /**
     * With a value, repaired copies of both bitmaps are written into fixedOut and checked
     * instead: every undefined colour at most this far (in R, G, B) from a defined colour of
     * its bitmap becomes the nearest one.
     */
    std::optional<double> fixNearest;
    std::filesystem::path fixedOut;
};

/** A file the check reads: what it is to the check, as messages name it, and its path. */
struct CheckInput
{
    const char *role = "";
    std::filesystem::path path;
};

/**
 * The input of request's check (either bitmap, either definitions file) that path names,
 * however it is reached: by another name, a link or a hard link. Nothing when none is.
 */
std::optional<CheckInput> inputAt(const CheckRequest &request, const std::filesystem::path &path);

/** The outcome of reading the arguments: a request, the help, the version or a usage error. */
struct ParsedArguments
{
    std::optional<CheckRequest> request;
    bool helpWanted = false;
    bool versionWanted = false;
    std::string helpText;
    std::string usageError;
};

/** Reads the arguments, the program's name first, each as the bytes it came as. */
ParsedArguments parseArguments(const std::vector<std::string> &arguments);

} // namespace mapvet
