#pragma once

#include "definitions/HashTable.h"
#include "text/LineSink.h"
#include "text/Message.h"
#include "text/TextEncoding.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mapvet {

/** A definitions file could not be opened or parsed; the message names the file and the fault. */
class DefinitionsError : public MessageError
{
public:
    using MessageError::MessageError;
};

/**
 * What loading the definitions needs from whoever runs it: the main window, the
 * command-line checker or a test.
 */
class DefinitionsHost
{
public:
    virtual ~DefinitionsHost() = default;

    /** The folder that holds Altitude.xml and Terrain.xml, read afresh for each file. */
    virtual std::filesystem::path definitionsFolder() = 0;
    /** A simple modal message box with an OK button. */
    virtual void showMessage(const Message &message) = 0;
    /** The hourglass while true, the normal cursor after; nothing where there is no cursor. */
    virtual void setBusyCursor(bool /*busy*/) { }
};

/** The two colour tables of one run. */
struct DefinitionTables
{
    std::unique_ptr<THashTable> AltitudeTable;
    std::unique_ptr<THashTable> TerrainTable;
    /**
     * How to show the names the tables give: the encoding Altitude.xml declares. The terrain
     * groups are the four fixed ASCII words, whatever Terrain.xml declares.
     */
    TextEncoding nameEncoding;
    /** The files the tables were loaded from, as found in the definitions folder. */
    std::filesystem::path altitudeFile {};
    std::filesystem::path terrainFile {};
};

/** The longest altitude type name that loads; a longer one is a mistake, not a name. */
inline constexpr std::size_t MaxDefinitionNameBytes = 1024;

/** "Altitude.xml" and "Terrain.xml". */
inline constexpr const char *AltitudeFileName = "Altitude.xml";
inline constexpr const char *TerrainFileName = "Terrain.xml";

/**
 * The path of a definitions file: the folder's name, "/", the file name, always joined so
 * (a folder named with a trailing "/" gives two).
 */
std::filesystem::path definitionsFilePath(
    const std::filesystem::path &folder, const char *fileName);

/** Where a definitions file of a folder was found, or why it was not. */
struct DefinitionsFileLookup
{
    /** The file found; when none is, the path of the exact name. */
    std::filesystem::path path;
    /** Nothing when the file was found, else why not (missing, or matched by several names). */
    std::optional<Message> reason;
    /** Several names match, none of them exactly. */
    bool ambiguous = false;

    bool found() const { return !reason; }
};

/**
 * Finds a definitions file in a folder: the exact name (definitionsFilePath) when a file has
 * it, else the one file whose name differs from it only in letter case. Two or more such
 * files, none with the exact name, are an error that names them all.
 */
DefinitionsFileLookup findDefinitionsFile(
    const std::filesystem::path &folder, const char *fileName);

/**
 * Why the folder does not hold both definitions files, Altitude.xml tested first, as
 * "path: reason"; nothing when it holds both.
 */
std::optional<Message> definitionsFolderProblem(const std::filesystem::path &folder);

/**
 * Replaces both tables by new 256-bucket tables filled from the two files of the host's
 * folder, each found by findDefinitionsFile. A bad element shows that file's message and
 * keeps the entries before it. Throws DefinitionsError when a file cannot be found, opened or
 * parsed, or holds a name longer than MaxDefinitionNameBytes; both tables exist then.
 * Each file read in full gives countLines, when there are any, its line
 * "Loaded : n from <file name>" (the run's unmatched list, where they go with its clearing).
 */
void LoadDefinitions(
    DefinitionsHost &host, DefinitionTables &tables, LineSink *countLines = nullptr);

/** The decimal text of a colour value, with "-" only for a negative value. */
std::string ColourKey(std::int32_t colour);

/** The altitude type of a colour, or "???" when it has no non-empty definition. */
std::string AltitudeTypeOf(const DefinitionTables &tables, std::int32_t colour);
/** The terrain group of a colour, or "???" when it has no non-empty definition. */
std::string TerrainGroupOf(const DefinitionTables &tables, std::int32_t colour);

} // namespace mapvet
