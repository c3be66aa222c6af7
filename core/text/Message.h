#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mapvet {

/**
 * Every message the core gives a person, one value each. englishTemplate() holds the English
 * text of each, with %1, %2 … for its arguments; a front-end may show a translation instead.
 */
enum class MessageKind : std::uint8_t {
    // A text from outside the core (a library's, an unforeseen failure's), shown as it is.
    PlainText,
    UnknownError,
    // The operating system's reason for a failure; its argument is the errno value.
    SystemError,

    // A file's failure: %1 the path, %2 the reason.
    CannotCreate,
    CannotWrite,
    CannotReplace,
    CannotLock,
    CannotRead,
    FileNotFound,
    CannotLoad,
    CannotRepair,
    CannotCreateFolder,
    PathProblem,

    // Why a file could not be read.
    NotRegularFile,
    NamedPipeNotRegularFile,
    FolderNotRegularFile,
    DeviceNotRegularFile,
    SocketNotRegularFile,
    UnknownKindNotRegularFile,
    FileLargerThan4Gb,
    FileEndedEarly,

    // The logs' folder.
    NoLogsFolderInstalled,
    NoLogsFolderUnwritable,
    LogsFolderBusy,

    // The check's inputs.
    SetBitmapPaths,
    SetDefinitionsPath,
    BitmapSizesDiffer,
    XBeyondBitmap,
    YBeyondBitmap,
    CornerAtZero,
    RectangleTooLarge,
    RectangleEmpty,
    DivisionByZero,
    NotAnInteger,

    // The definitions files.
    AltitudeDefinitionsFailed,
    TerrainDefinitionsFailed,
    DefinitionsFileTooLarge,
    XmlSyntaxError,
    SeveralDocumentElements,
    DefinitionNameTooLong,
    NoFileInAnyCase,
    NamesDifferInCase,

    // Why a bitmap could not be read or changed.
    NotBmpFile,
    EmptyBmpFile,
    UnsupportedHeaderSize,
    HeadersTruncated,
    MasksTruncated,
    FileSizeTruncated,
    BadPlaneCount,
    WidthNotPositive,
    HeightZero,
    SideTooLarge,
    AreaTooLarge,
    ImplausibleResolution,
    UnsupportedBitDepth,
    Rle8BitDepth,
    Rle4BitDepth,
    MaskBitDepth,
    Os2HuffmanUnsupported,
    Os2Rle24Unsupported,
    JpegUnsupported,
    PngUnsupported,
    UnknownCompression,
    RedMask,
    GreenMask,
    BlueMask,
    MaskEmpty,
    MaskTooWide,
    MaskNotOneRun,
    MaskOverlaps,
    PixelOffsetInsideHeaders,
    PixelOffsetBeyondEnd,
    PaletteDoesNotFit,
    PixelDataTruncated,
    RleTopDown,
    ImageSizeTruncated,
    PaletteIndexBeyond,
    NoMemoryForPixels,
    RleEndsBeforeRow,
    RleCannotFill,
    RleDeltaLeavesUndefined,
    RlePastLastRow,
    RleRowEndUndefined,
    RleEndsLeavingUndefined,
    RleRunOverflows,
    ColourPaletteFull,
    ColourNoRoomInPalette,
    ColourNotExact,
    RleNotRepairable,
};

/** How many kinds there are; each kind's value is below it. */
inline constexpr std::size_t MessageKindCount = std::size_t(MessageKind::RleNotRepairable) + 1;

/**
 * A message as a value: its kind and its arguments, UTF-8 texts already shaped (paths as
 * shownPath gives them, numbers as digits). A message that tells a reason for a failure holds
 * that reason as a message of its own, so that a front-end translates both.
 */
struct Message
{
    MessageKind kind = MessageKind::PlainText;
    std::vector<std::string> arguments;
    /** Messages whose texts fill the placeholders that follow the arguments'. */
    std::vector<Message> reasons;

    bool operator==(const Message &) const = default;
};

/** A message whose last placeholder holds reason: "<kind's text>: <reason>" and the like. */
Message messageBecause(MessageKind kind, std::vector<std::string> arguments, Message reason);

/** The English text of kind with its placeholders. */
std::string_view englishTemplate(MessageKind kind);

/**
 * The text with each %1 … %9 replaced by the text of that number in fills, in one pass (a
 * fill that holds "%2" stays as it is); a placeholder without a fill stays too.
 */
std::string filledTemplate(std::string_view text, const std::vector<std::string> &fills);

/** The message in English: the template filled, the system's own text for a SystemError. */
std::string englishText(const Message &message);

/** The message of the operating system's reason for errno value error. */
Message systemError(int error);

/** A failure told by a message; what() is its English text. */
class MessageError : public std::runtime_error
{
public:
    explicit MessageError(Message message);

    const Message &message() const { return m_message; }

private:
    Message m_message;
};

} // namespace mapvet
