#pragma once

#include "definitions/HashTable.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mapvet {

/** A definitions file could not be opened or parsed; the message names the file and the fault. */
class DefinitionsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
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
    virtual QString definitionsFolder() = 0;
    /** Appends a line ("Loaded : n from Altitude.xml") to the unmatched report list. */
    virtual void appendUnmatchedLine(std::string_view line) = 0;
    /** A simple modal message box with an OK button. */
    virtual void showMessage(const QString &text) = 0;
    /** The hourglass while true, the normal cursor after. */
    virtual void setBusyCursor(bool busy) = 0;
};

/** The two colour tables of one run. */
struct DefinitionTables
{
    std::unique_ptr<THashTable> AltitudeTable;
    std::unique_ptr<THashTable> TerrainTable;
};

/** "Altitude.xml" and "Terrain.xml". */
inline constexpr const char *AltitudeFileName = "Altitude.xml";
inline constexpr const char *TerrainFileName = "Terrain.xml";

/** The path of a definitions file: the folder text, "/", the file name, always joined so. */
QString definitionsFilePath(const QString &folder, const char *fileName);

/**
 * Replaces both tables by new 256-bucket tables filled from the two files of the host's
 * folder. A bad element shows that file's message and keeps the entries before it.
 * Throws DefinitionsError when a file cannot be opened or parsed; both tables exist then.
 */
void LoadDefinitions(DefinitionsHost &host, DefinitionTables &tables);

/** The decimal text of a colour value, with "-" only for a negative value. */
std::string ColourKey(std::int32_t colour);

/** The altitude type of a colour, or "???" when it has no non-empty definition. */
std::string AltitudeTypeOf(const DefinitionTables &tables, std::int32_t colour);
/** The terrain group of a colour, or "???" when it has no non-empty definition. */
std::string TerrainGroupOf(const DefinitionTables &tables, std::int32_t colour);

} // namespace mapvet
