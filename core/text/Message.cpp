/*
 * Turns Message values into English text. englishTemplate maps each kind to a template with %1 …
 * %9 placeholders. englishText fills that template with the message's arguments followed by the
 * English text of each reason, working down through nested reasons. A SystemError with an argument
 * skips the templates and takes the operating system's text for its errno value. messageBecause
 * and systemError build messages for this path, and MessageError renders its what() text through
 * it once, when it is constructed.
 */
#include "text/Message.h"

#include "platform/Platform.h"

#include <utility>

namespace mapvet {

// Each enumerator returns from its own case. There is no default label, so a kind added to the
// enum without a case here reaches the final return.
std::string_view englishTemplate(MessageKind kind)
{
    using enum MessageKind;
    switch (kind) {
    // The first fill passes through unchanged. A SystemError only reaches this template when it
    // has no arguments; "%1" then has no fill and stays in the text as "%1".
    case PlainText:
    case SystemError:
        return "%1";
    case UnknownError:
        return "Unknown error";
    case CannotCreate:
        return "Cannot create %1: %2";
    case CannotWrite:
        return "Cannot write %1: %2";
    case CannotReplace:
        return "Cannot replace %1: %2";
    case CannotLock:
        return "Cannot lock %1: %2";
    case CannotRead:
        return "Cannot read %1: %2";
    case FileNotFound:
        return "File not found %1: %2";
    case CannotLoad:
        return "Cannot load %1: %2";
    case CannotRepair:
        return "Cannot repair %1: %2";
    case CannotCreateFolder:
        return "Cannot create the folder %1: %2";
    case PathProblem:
        return "%1: %2";
    case NotRegularFile:
        return "not a regular file";
    case NamedPipeNotRegularFile:
        return "not a regular file (a named pipe)";
    case FolderNotRegularFile:
        return "not a regular file (a folder)";
    case DeviceNotRegularFile:
        return "not a regular file (a device)";
    case SocketNotRegularFile:
        return "not a regular file (a socket)";
    case UnknownKindNotRegularFile:
        return "not a regular file (of an unknown kind)";
    case FileLargerThan4Gb:
        return "the file is larger than 4 GB";
    case FileEndedEarly:
        return "the file ended after %1 of its %2 bytes (was it changed while it was read?)";
    case NoLogsFolderInstalled:
        return "No folder for the logs: the program is installed in %1, and neither "
               "XDG_DATA_HOME nor HOME is set to a full path";
    case NoLogsFolderUnwritable:
        return "No folder for the logs: no new file can be made in %1, and neither "
               "XDG_DATA_HOME nor HOME is set to a full path";
    case LogsFolderBusy:
        return "Another check is writing logs in %1; try again when it has finished.";
    case SetBitmapPaths:
        return "Please set right paths to BMP files!";
    case SetDefinitionsPath:
        return "Please set right path to XML files!";
    case BitmapSizesDiffer:
        return "Both bitmaps must have same size!";
    case XBeyondBitmap:
        return "One or both X coordinates is higher than Bitmap size!";
    case YBeyondBitmap:
        return "One or both Y coordinates is higher than Bitmap size!";
    case CornerAtZero:
        return "X2 and Y2 cannot be 0!";
    case RectangleTooLarge:
        return "The rectangle %1 (%2 x %3 pixels) is larger than any bitmap (at most %4 "
               "pixels)! Please check the coordinates.";
    case RectangleEmpty:
        return "The rectangle %1 holds no pixel: X1 must not be above X2, nor Y1 above Y2.";
    case DivisionByZero:
        return "Division by zero";
    case NotAnInteger:
        return "'%1' is not a valid integer value";
    case AltitudeDefinitionsFailed:
        return "Error while loading XML (Altitude) definitions!";
    case TerrainDefinitionsFailed:
        return "Error while loading XML (Terrain) definitions!";
    case DefinitionsFileTooLarge:
        return "the file is larger than 64 MB";
    case XmlSyntaxError:
        return "line %1, column %2: %3";
    case SeveralDocumentElements:
        return "more than one document element";
    case DefinitionNameTooLong:
        return "entry %1 (colour %2): the name is longer than %3 bytes";
    case NoFileInAnyCase:
        return "no such file, in any letter case";
    case NamesDifferInCase:
        return "%1 differ only in letter case; rename the one meant to %2";
    case NotBmpFile:
        return "not a BMP file";
    case EmptyBmpFile:
        return "not a BMP file (the file is empty)";
    case UnsupportedHeaderSize:
        return "unsupported header size of %1 bytes";
    case HeadersTruncated:
        return "file is truncated: the headers need %1 bytes, file holds %2";
    case MasksTruncated:
        return "file is truncated: the colour masks need %1 bytes, file holds %2";
    case FileSizeTruncated:
        return "file is truncated: header gives a file size of %1 bytes, file holds %2";
    case BadPlaneCount:
        return "bad plane count %1 (must be 1)";
    case WidthNotPositive:
        return "width %1 is not positive";
    case HeightZero:
        return "height is 0";
    case SideTooLarge:
        return "size %1 x %2 exceeds %3 pixels on a side";
    case AreaTooLarge:
        return "size %1 x %2 exceeds %3 pixels in all";
    case ImplausibleResolution:
        return "implausible resolution of %1 x %2 pixels per metre (corrupt header)";
    case UnsupportedBitDepth:
        return "%1 bits per pixel are not supported";
    case Rle8BitDepth:
        return "RLE8 compression needs 8 bits per pixel, not %1";
    case Rle4BitDepth:
        return "RLE4 compression needs 4 bits per pixel, not %1";
    case MaskBitDepth:
        return "colour masks need 16 or 32 bits per pixel, not %1";
    case Os2HuffmanUnsupported:
        return "OS/2 Huffman compression is not supported";
    case Os2Rle24Unsupported:
        return "OS/2 24-bit RLE compression is not supported";
    case JpegUnsupported:
        return "embedded JPEG data is not supported";
    case PngUnsupported:
        return "embedded PNG data is not supported";
    case UnknownCompression:
        return "unknown compression type %1";
    // These are colour names, not sentences. In MaskTooWide, MaskNotOneRun and MaskOverlaps the
    // colour's placeholder comes after the arguments' placeholders. That is where a reason's text
    // lands, so a colour given as a reason message fills it. For example, arguments {"1F0000",
    // "16"} with reason RedMask give "the red mask 0x1F0000 does not fit in 16 bits".
    case RedMask:
        return "red";
    case GreenMask:
        return "green";
    case BlueMask:
        return "blue";
    case MaskEmpty:
        return "the %1 mask is empty";
    case MaskTooWide:
        return "the %3 mask 0x%1 does not fit in %2 bits";
    case MaskNotOneRun:
        return "the %2 mask 0x%1 is not one run of bits";
    case MaskOverlaps:
        return "the %2 mask 0x%1 overlaps another colour's mask";
    case PixelOffsetInsideHeaders:
        return "pixel data offset %1 lies inside the headers (%2 bytes)";
    case PixelOffsetBeyondEnd:
        return "pixel data offset %1 lies beyond the end of the file (%2 bytes)";
    case PaletteDoesNotFit:
        return "the palette of %1 colours does not fit before the pixel data at offset %2";
    case PixelDataTruncated:
        return "file is truncated: pixel data needs %1 bytes, file holds %2";
    case RleTopDown:
        return "an RLE-compressed bitmap cannot be top-down";
    case ImageSizeTruncated:
        return "file is truncated: header gives %1 bytes of pixel data, file holds %2";
    case PaletteIndexBeyond:
        return "palette index %1 beyond the %2-colour palette at row %3";
    case NoMemoryForPixels:
        return "not enough memory to decode the pixels";
    case RleEndsBeforeRow:
        return "RLE data ends before row %1 is complete";
    case RleCannotFill:
        return "RLE data of %1 bytes cannot fill %2 x %3 pixels";
    case RleDeltaLeavesUndefined:
        return "RLE delta at row %1 leaves pixels undefined";
    case RlePastLastRow:
        return "RLE data runs past the last row";
    case RleRowEndUndefined:
        return "RLE data leaves pixels undefined at the end of row %1";
    case RleEndsLeavingUndefined:
        return "RLE data ends at row %1, leaving pixels undefined";
    case RleRunOverflows:
        return "RLE run overflows row %1";
    case ColourPaletteFull:
        return "the colour %1 is not in the palette, and its %2 entries are all that %3-bit "
               "pixels can index";
    case ColourNoRoomInPalette:
        return "the colour %1 is not in the palette of %2 entries, and there is no room for one "
               "more before the pixel data";
    case ColourNotExact:
        return "the colour %1 cannot be stored exactly in this bitmap's %2-bit pixels";
    case RleNotRepairable:
        return "an RLE-compressed bitmap cannot be repaired; save it uncompressed first";
    }
    // Reached only for a value outside the enumerators. The first fill then shows as it is, as it
    // does for PlainText.
    return "%1";
}

// The new message starts with no reasons, so reason fills the placeholder right after the
// arguments. For example, CannotRead with arguments {path} and reason systemError(2) reads "Cannot
// read <path>: <system text for errno 2>".
Message messageBecause(MessageKind kind, std::vector<std::string> arguments, Message reason)
{
    Message message { kind, std::move(arguments), {} };
    message.reasons.push_back(std::move(reason));
    return message;
}

// Only a single digit counts, so "%10" is %1 followed by "0". A fill is appended and never scanned
// again. For example, "%1 and %2" with fills {"%2", "x"} gives "%2 and x".
std::string filledTemplate(std::string_view text, const std::vector<std::string> &fills)
{
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The i + 1 bound copies a trailing '%' as it is. The last test leaves "%3" unchanged when
        // there are only two fills, rather than indexing past the vector.
        const bool placeholder = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1'
            && text[i + 1] <= '9' && std::size_t(text[i + 1] - '1') < fills.size();
        if (!placeholder) {
            filled += text[i];
            continue;
        }
        filled += fills[std::size_t(text[i + 1] - '1')];
        // Steps over the digit, so it is not copied after the fill.
        ++i;
    }
    return filled;
}

// Recursion goes as deep as the reasons are nested. For a SystemError, the first argument must be
// decimal digits as systemError writes them; std::stoi throws for any other text.
std::string englishText(const Message &message)
{
    if (message.kind == MessageKind::SystemError && !message.arguments.empty())
        return platform::errorText(std::stoi(message.arguments.front()));
    // The reasons' texts follow the arguments, so numbering continues across both. Two arguments
    // and one reason make the reason %3.
    std::vector<std::string> fills = message.arguments;
    for (const Message &reason : message.reasons)
        fills.push_back(englishText(reason));
    return filledTemplate(englishTemplate(message.kind), fills);
}

// The errno value is stored as digits so that a Message holds only text. englishText parses it
// back with std::stoi.
Message systemError(int error)
{
    return { MessageKind::SystemError, { std::to_string(error) }, {} };
}

// The base class is initialised before any member, so englishText reads message before it is moved
// into m_message. what() stays fixed in English, while message() keeps the structured value for a
// front-end to translate.
MessageError::MessageError(Message message)
    : std::runtime_error(englishText(message))
    , m_message(std::move(message))
{
}

} // namespace mapvet
