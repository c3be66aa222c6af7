#include "definitions/Definitions.h"

#include "colour/ColourValue.h"
#include "files/FileAccess.h"
#include "text/IntegerText.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mapvet {
namespace {

constexpr std::int32_t TableBucketCount = 256;
constexpr std::int64_t MaxDefinitionsFileSize = 64LL * 1024 * 1024;

// Comments and CDATA sections are kept because they count as children; blank text between
// tags is dropped. No encoding is applied: attribute bytes stay as they stand in the file.
// The declaration is kept only to learn how the names are to be shown.
constexpr unsigned int DefinitionsParseFlags
    = pugi::parse_escapes | pugi::parse_cdata | pugi::parse_comments | pugi::parse_declaration;

/** A defining element has no attribute at a position that is read. */
class MissingAttribute : public std::runtime_error
{
public:
    explicit MissingAttribute(int position)
        : std::runtime_error("no attribute at position " + std::to_string(position))
    {
    }
};

/** A defining element that must not load; the whole file is refused with this reason. */
class RefusedEntry : public MessageError
{
public:
    using MessageError::MessageError;
};

/** Shows the hourglass for its lifetime, whichever way the loading ends. */
class BusyCursor
{
public:
    explicit BusyCursor(DefinitionsHost &host)
        : m_host(host)
    {
        m_host.setBusyCursor(true);
    }
    ~BusyCursor() { m_host.setBusyCursor(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    DefinitionsHost &m_host;
};

struct TerrainCode
{
    const char *code;
    const char *group;
};

constexpr std::array<TerrainCode, 4> TerrainCodes { { { "24", "water" }, { "88", "land" },
    { "152", "rock" }, { "216", "other" } } };

[[noreturn]] void failLoading(const std::filesystem::path &path, Message reason)
{
    throw DefinitionsError(
        messageBecause(MessageKind::CannotLoad, { shownPath(path) }, std::move(reason)));
}

std::string readDefinitionsFile(const std::filesystem::path &path)
{
    InputFile file;
    if (std::optional<Message> reason = openForReading(file, path))
        failLoading(path, std::move(*reason));
    if (file.size() > MaxDefinitionsFileSize)
        failLoading(path, { MessageKind::DefinitionsFileTooLarge, {}, {} });
    std::string bytes;
    if (!file.readAll(bytes))
        failLoading(path, file.error());
    return bytes;
}

/** "line L, column C: <description>" of a byte offset, both counted from 1. */
Message syntaxError(const std::string &bytes, std::ptrdiff_t offset, const char *description)
{
    const auto end
        = bytes.cbegin() + std::clamp<std::ptrdiff_t>(offset, 0, std::ptrdiff_t(bytes.size()));
    const auto line = 1 + std::count(bytes.cbegin(), end, '\n');
    const auto lineStart = std::find(std::make_reverse_iterator(end), bytes.crend(), '\n').base();
    return { MessageKind::XmlSyntaxError,
        { std::to_string(line), std::to_string(end - lineStart + 1), description }, {} };
}

/** Whether a top-level element follows; the reader would pass over its definitions unseen. */
bool hasLaterElement(pugi::xml_node element)
{
    for (pugi::xml_node node = element.next_sibling(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            return true;
    }
    return false;
}

/** The length of a reference to the character 0 at text's start ("&#0;", "&#x00;"), or 0. */
std::size_t nulReferenceLength(std::string_view text)
{
    if (!text.starts_with("&#"))
        return 0;
    const std::size_t digitsStart = text.starts_with("&#x") ? 3 : 2;
    const std::size_t digitsEnd = text.find_first_not_of('0', digitsStart);
    return digitsEnd != digitsStart && digitsEnd != std::string_view::npos && text[digitsEnd] == ';'
        ? digitsEnd + 1
        : 0;
}

// The reader gives attribute values as C strings: a reference to the character 0 would end a
// name there without a word. It is read as the control character 1 instead, which shows as a
// space like every other control character. The length stays, and with it every position the
// reader reports; elsewhere than in attributes the change is never read.
void nulReferencesAsControls(std::string &bytes)
{
    const std::string_view text(bytes);
    for (std::size_t at = text.find("&#"); at != std::string_view::npos;
         at = text.find("&#", at + 2)) {
        if (const std::size_t length = nulReferenceLength(text.substr(at)))
            bytes[at + length - 2] = '1';
    }
}

/** Parses the file into document and gives its document element. */
pugi::xml_node loadDocumentElement(pugi::xml_document &document, const std::filesystem::path &path)
{
    std::string bytes = readDefinitionsFile(path);
    nulReferencesAsControls(bytes);
    const pugi::xml_parse_result result = document.load_buffer(
        bytes.data(), bytes.size(), DefinitionsParseFlags, pugi::encoding_utf8);
    if (!result)
        failLoading(path, syntaxError(bytes, result.offset, result.description()));
    const pugi::xml_node element = document.document_element();
    if (hasLaterElement(element))
        failLoading(path, { MessageKind::SeveralDocumentElements, {}, {} });
    return element;
}

/** The encoding the document's XML declaration names, UTF-8 when it names none. */
TextEncoding declaredEncoding(const pugi::xml_document &document)
{
    const pugi::xml_node declaration = document.first_child();
    if (declaration.type() != pugi::node_declaration)
        return {};
    return TextEncoding::named(declaration.attribute("encoding").value());
}

/** The children that the count line reports; a text that is the only content is none. */
std::size_t countedChildren(pugi::xml_node element)
{
    const auto children = element.children();
    const auto count = static_cast<std::size_t>(std::distance(children.begin(), children.end()));
    if (count == 1 && element.first_child().type() == pugi::node_pcdata)
        return 0;
    return count;
}

const char *attributeAt(pugi::xml_node element, int position)
{
    pugi::xml_attribute attribute = element.first_attribute();
    for (int i = 0; i < position && attribute; ++i)
        attribute = attribute.next_attribute();
    if (!attribute)
        throw MissingAttribute(position);
    return attribute.value();
}

std::int32_t componentAt(pugi::xml_node element, int position)
{
    return StrToInt(attributeAt(element, position));
}

/** The colour value of the red, green and blue texts at positions 3, 4 and 5. */
std::string colourKeyOf(pugi::xml_node element)
{
    const std::int32_t red = componentAt(element, 3);
    const std::int32_t green = componentAt(element, 4);
    const std::int32_t blue = componentAt(element, 5);
    return ColourKey(colourValue(red, green, blue));
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string asciiLowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), asciiLower);
    return text;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

/** The group that a terrain code selects, or nothing for any other code. */
const char *terrainGroupOfCode(const char *code)
{
    for (const TerrainCode &entry : TerrainCodes) {
        if (std::strcmp(entry.code, code) == 0)
            return entry.group;
    }
    return nullptr;
}

struct DefinitionsFile
{
    const char *fileName;
    const char *elementName;
    MessageKind failureMessage;
};

constexpr DefinitionsFile AltitudeFile { AltitudeFileName, "Altitude",
    MessageKind::AltitudeDefinitionsFailed };
constexpr DefinitionsFile TerrainFile { TerrainFileName, "Terrain",
    MessageKind::TerrainDefinitionsFailed };

/**
 * Loads one file, whose path it sets first, and hands each defining element to define;
 * returns the encoding the file declares. A load failure or a refused entry leaves; another
 * failure of the walk is shown, and the elements defined before it stay.
 */
template <typename Define>
TextEncoding loadDefinitionsFile(DefinitionsHost &host, LineSink *countLines,
    const DefinitionsFile &file, std::filesystem::path &path, Define define)
{
    const DefinitionsFileLookup lookup
        = findDefinitionsFile(host.definitionsFolder(), file.fileName);
    path = lookup.path;
    // A missing file is left to the reading, which names the system's reason.
    if (lookup.ambiguous)
        failLoading(lookup.path, *lookup.reason);
    pugi::xml_document document;
    const pugi::xml_node root = loadDocumentElement(document, lookup.path);
    try {
        const std::size_t count = countedChildren(root);
        for (const pugi::xml_node element : root.children(file.elementName))
            define(element);
        if (countLines)
            countLines->appendText("Loaded : " + std::to_string(count) + " from " + file.fileName);
    } catch (const RefusedEntry &refused) {
        failLoading(lookup.path, refused.message());
    } catch (const std::exception &) {
        host.showMessage({ file.failureMessage, {}, {} });
    }
    return declaredEncoding(document);
}

TextEncoding loadAltitudeDefinitions(
    DefinitionsHost &host, LineSink *countLines, THashTable &table, std::filesystem::path &path)
{
    int entry = 0;
    return loadDefinitionsFile(
        host, countLines, AltitudeFile, path, [&table, &entry](pugi::xml_node element) {
            ++entry;
            const std::string key = colourKeyOf(element);
            const std::string_view name = attributeAt(element, 1);
            // Every report line carries the name: a runaway one would flood the lists and logs.
            if (name.size() > MaxDefinitionNameBytes)
                throw RefusedEntry({ MessageKind::DefinitionNameTooLong,
                    { std::to_string(entry), key, std::to_string(MaxDefinitionNameBytes) }, {} });
            table.Insert(key, asciiLowerCase(std::string(name)));
        });
}

void loadTerrainDefinitions(
    DefinitionsHost &host, LineSink *countLines, THashTable &table, std::filesystem::path &path)
{
    // An element with an unknown code takes the group of the last known code before it.
    std::string currentGroup;
    loadDefinitionsFile(
        host, countLines, TerrainFile, path, [&table, &currentGroup](pugi::xml_node element) {
            if (const char *group = terrainGroupOfCode(attributeAt(element, 6)))
                currentGroup = group;
            table.Insert(colourKeyOf(element), currentGroup);
        });
}

std::string nameOrUnknown(const std::unique_ptr<THashTable> &table, std::int32_t colour)
{
    if (!table)
        return std::string(UnknownColourName);
    const std::string &name = table->Lookup(ColourKey(colour));
    return name.empty() ? std::string(UnknownColourName) : name;
}

} // namespace

std::filesystem::path definitionsFilePath(const std::filesystem::path &folder, const char *fileName)
{
    std::filesystem::path path = folder;
    path += '/';
    path += fileName;
    return path;
}

DefinitionsFileLookup findDefinitionsFile(const std::filesystem::path &folder, const char *fileName)
{
    const std::filesystem::path exact = definitionsFilePath(folder, fileName);
    if (fileKind(exact) == FileKind::File)
        return { exact, std::nullopt, false };
    std::vector<std::filesystem::path> matches;
    for (const std::filesystem::path &name : fileNamesIn(folder)) {
        if (equalsIgnoringAsciiCase(pathText(name), fileName))
            matches.push_back(name);
    }
    std::sort(matches.begin(), matches.end());
    if (matches.size() == 1) {
        std::filesystem::path found = folder;
        found += '/';
        found += matches.front();
        return { found, std::nullopt, false };
    }
    if (matches.empty())
        return { exact, Message { MessageKind::NoFileInAnyCase, {}, {} }, false };
    std::string names = pathText(matches.front());
    for (std::size_t i = 1; i < matches.size(); ++i)
        names += " and " + pathText(matches[i]);
    return { exact, Message { MessageKind::NamesDifferInCase, { names, fileName }, {} }, true };
}

std::optional<Message> definitionsFolderProblem(const std::filesystem::path &folder)
{
    for (const char *fileName : { AltitudeFileName, TerrainFileName }) {
        const DefinitionsFileLookup lookup = findDefinitionsFile(folder, fileName);
        if (!lookup.found())
            return messageBecause(
                MessageKind::PathProblem, { shownPath(lookup.path) }, *lookup.reason);
    }
    return std::nullopt;
}

void LoadDefinitions(DefinitionsHost &host, DefinitionTables &tables, LineSink *countLines)
{
    const BusyCursor busy(host);
    tables.AltitudeTable = std::make_unique<THashTable>(TableBucketCount);
    tables.TerrainTable = std::make_unique<THashTable>(TableBucketCount);
    tables.nameEncoding = {};
    tables.nameEncoding
        = loadAltitudeDefinitions(host, countLines, *tables.AltitudeTable, tables.altitudeFile);
    loadTerrainDefinitions(host, countLines, *tables.TerrainTable, tables.terrainFile);
}

std::string ColourKey(std::int32_t colour)
{
    return std::to_string(colour);
}

std::string AltitudeTypeOf(const DefinitionTables &tables, std::int32_t colour)
{
    return nameOrUnknown(tables.AltitudeTable, colour);
}

std::string TerrainGroupOf(const DefinitionTables &tables, std::int32_t colour)
{
    return nameOrUnknown(tables.TerrainTable, colour);
}

} // namespace mapvet
