/*
 * Turns a core message, which is a kind, text arguments and nested reason messages, into text in
 * the session's language. Each kind has an English template, and both tables below mark their
 * English text for the translation tools. messageText looks up the kind's template by the kind's
 * value and translates it. It fills the template with the arguments, followed by the texts of the
 * reasons, each made the same way. System errors take their own path: the error number in the
 * first argument picks a known reason whose translation replaces the system's wording. errorText
 * turns a caught failure into text through the same path when the failure carries a message.
 */
#include "services/MessageText.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>
#include <vector>

namespace mapvet {

namespace {

// The context in which every kind's template is translated; it must equal the literal given to
// each QT_TRANSLATE_NOOP in Templates, because the tools file each source text under that literal
// and messageText looks it up under this constant.
constexpr const char *MessageContext = "mapvet::Message";
// The context of the errno reasons, kept apart from the kinds' templates; it must equal the
// literal in each SystemReasons entry for the same reason as above.
constexpr const char *SystemErrorContext = "mapvet::SystemError";

// One row of Templates; the kind is stored only so that inKindOrder can check each row's position
// against it.
struct KindTemplate
{
    MessageKind kind;
    const char *source;
};

// Each kind's English template as the core holds it, in the order of the kinds, marked here so
// that the translation tools find it.
constexpr KindTemplate Templates[] = {
    { MessageKind::PlainText, QT_TRANSLATE_NOOP("mapvet::Message", "%1") },
    { MessageKind::UnknownError, QT_TRANSLATE_NOOP("mapvet::Message", "Unknown error") },
    { MessageKind::SystemError, QT_TRANSLATE_NOOP("mapvet::Message", "%1") },
    { MessageKind::CannotCreate, QT_TRANSLATE_NOOP("mapvet::Message", "Cannot create %1: %2") },
    { MessageKind::CannotWrite, QT_TRANSLATE_NOOP("mapvet::Message", "Cannot write %1: %2") },
    { MessageKind::CannotReplace, QT_TRANSLATE_NOOP("mapvet::Message", "Cannot replace %1: %2") },
    { MessageKind::CannotLock, QT_TRANSLATE_NOOP("mapvet::Message", "Cannot lock %1: %2") },
    { MessageKind::CannotRead, QT_TRANSLATE_NOOP("mapvet::Message", "Cannot read %1: %2") },
    { MessageKind::FileNotFound, QT_TRANSLATE_NOOP("mapvet::Message", "File not found %1: %2") },
    { MessageKind::CannotLoad, QT_TRANSLATE_NOOP("mapvet::Message", "Cannot load %1: %2") },
    { MessageKind::CannotRepair, QT_TRANSLATE_NOOP("mapvet::Message", "Cannot repair %1: %2") },
    { MessageKind::CannotCreateFolder,
        QT_TRANSLATE_NOOP("mapvet::Message", "Cannot create the folder %1: %2") },
    { MessageKind::PathProblem, QT_TRANSLATE_NOOP("mapvet::Message", "%1: %2") },
    { MessageKind::NotRegularFile, QT_TRANSLATE_NOOP("mapvet::Message", "not a regular file") },
    { MessageKind::NamedPipeNotRegularFile,
        QT_TRANSLATE_NOOP("mapvet::Message", "not a regular file (a named pipe)") },
    { MessageKind::FolderNotRegularFile,
        QT_TRANSLATE_NOOP("mapvet::Message", "not a regular file (a folder)") },
    { MessageKind::DeviceNotRegularFile,
        QT_TRANSLATE_NOOP("mapvet::Message", "not a regular file (a device)") },
    { MessageKind::SocketNotRegularFile,
        QT_TRANSLATE_NOOP("mapvet::Message", "not a regular file (a socket)") },
    { MessageKind::UnknownKindNotRegularFile,
        QT_TRANSLATE_NOOP("mapvet::Message", "not a regular file (of an unknown kind)") },
    { MessageKind::FileLargerThan4Gb,
        QT_TRANSLATE_NOOP("mapvet::Message", "the file is larger than 4 GB") },
    { MessageKind::FileEndedEarly,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "the file ended after %1 of its %2 bytes (was it changed while it was read?)") },
    { MessageKind::NoLogsFolderInstalled,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "No folder for the logs: the program is installed in %1, and neither XDG_DATA_HOME nor "
            "HOME is set to a full path") },
    { MessageKind::NoLogsFolderUnwritable,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "No folder for the logs: no new file can be made in %1, and neither XDG_DATA_HOME nor "
            "HOME is set to a full path") },
    { MessageKind::LogsFolderBusy,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "Another check is writing logs in %1; try again when it has finished.") },
    { MessageKind::SetBitmapPaths,
        QT_TRANSLATE_NOOP("mapvet::Message", "Please set right paths to BMP files!") },
    { MessageKind::SetDefinitionsPath,
        QT_TRANSLATE_NOOP("mapvet::Message", "Please set right path to XML files!") },
    { MessageKind::BitmapSizesDiffer,
        QT_TRANSLATE_NOOP("mapvet::Message", "Both bitmaps must have same size!") },
    { MessageKind::XBeyondBitmap,
        QT_TRANSLATE_NOOP(
            "mapvet::Message", "One or both X coordinates is higher than Bitmap size!") },
    { MessageKind::YBeyondBitmap,
        QT_TRANSLATE_NOOP(
            "mapvet::Message", "One or both Y coordinates is higher than Bitmap size!") },
    { MessageKind::CornerAtZero, QT_TRANSLATE_NOOP("mapvet::Message", "X2 and Y2 cannot be 0!") },
    { MessageKind::RectangleTooLarge,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "The rectangle %1 (%2 x %3 pixels) is larger than any bitmap (at most %4 pixels)! "
            "Please check the coordinates.") },
    { MessageKind::RectangleEmpty,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "The rectangle %1 holds no pixel: X1 must not be above X2, nor Y1 above Y2.") },
    { MessageKind::DivisionByZero, QT_TRANSLATE_NOOP("mapvet::Message", "Division by zero") },
    { MessageKind::NotAnInteger,
        QT_TRANSLATE_NOOP("mapvet::Message", "'%1' is not a valid integer value") },
    { MessageKind::AltitudeDefinitionsFailed,
        QT_TRANSLATE_NOOP("mapvet::Message", "Error while loading XML (Altitude) definitions!") },
    { MessageKind::TerrainDefinitionsFailed,
        QT_TRANSLATE_NOOP("mapvet::Message", "Error while loading XML (Terrain) definitions!") },
    { MessageKind::DefinitionsFileTooLarge,
        QT_TRANSLATE_NOOP("mapvet::Message", "the file is larger than 64 MB") },
    { MessageKind::XmlSyntaxError, QT_TRANSLATE_NOOP("mapvet::Message", "line %1, column %2: %3") },
    { MessageKind::SeveralDocumentElements,
        QT_TRANSLATE_NOOP("mapvet::Message", "more than one document element") },
    { MessageKind::DefinitionNameTooLong,
        QT_TRANSLATE_NOOP(
            "mapvet::Message", "entry %1 (colour %2): the name is longer than %3 bytes") },
    { MessageKind::NoFileInAnyCase,
        QT_TRANSLATE_NOOP("mapvet::Message", "no such file, in any letter case") },
    { MessageKind::NamesDifferInCase,
        QT_TRANSLATE_NOOP(
            "mapvet::Message", "%1 differ only in letter case; rename the one meant to %2") },
    { MessageKind::NotBmpFile, QT_TRANSLATE_NOOP("mapvet::Message", "not a BMP file") },
    { MessageKind::EmptyBmpFile,
        QT_TRANSLATE_NOOP("mapvet::Message", "not a BMP file (the file is empty)") },
    { MessageKind::UnsupportedHeaderSize,
        QT_TRANSLATE_NOOP("mapvet::Message", "unsupported header size of %1 bytes") },
    { MessageKind::HeadersTruncated,
        QT_TRANSLATE_NOOP(
            "mapvet::Message", "file is truncated: the headers need %1 bytes, file holds %2") },
    { MessageKind::MasksTruncated,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "file is truncated: the colour masks need %1 bytes, file holds %2") },
    { MessageKind::FileSizeTruncated,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "file is truncated: header gives a file size of %1 bytes, file holds %2") },
    { MessageKind::BadPlaneCount,
        QT_TRANSLATE_NOOP("mapvet::Message", "bad plane count %1 (must be 1)") },
    { MessageKind::WidthNotPositive,
        QT_TRANSLATE_NOOP("mapvet::Message", "width %1 is not positive") },
    { MessageKind::HeightZero, QT_TRANSLATE_NOOP("mapvet::Message", "height is 0") },
    { MessageKind::SideTooLarge,
        QT_TRANSLATE_NOOP("mapvet::Message", "size %1 x %2 exceeds %3 pixels on a side") },
    { MessageKind::AreaTooLarge,
        QT_TRANSLATE_NOOP("mapvet::Message", "size %1 x %2 exceeds %3 pixels in all") },
    { MessageKind::ImplausibleResolution,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "implausible resolution of %1 x %2 pixels per metre (corrupt header)") },
    { MessageKind::UnsupportedBitDepth,
        QT_TRANSLATE_NOOP("mapvet::Message", "%1 bits per pixel are not supported") },
    { MessageKind::Rle8BitDepth,
        QT_TRANSLATE_NOOP("mapvet::Message", "RLE8 compression needs 8 bits per pixel, not %1") },
    { MessageKind::Rle4BitDepth,
        QT_TRANSLATE_NOOP("mapvet::Message", "RLE4 compression needs 4 bits per pixel, not %1") },
    { MessageKind::MaskBitDepth,
        QT_TRANSLATE_NOOP("mapvet::Message", "colour masks need 16 or 32 bits per pixel, not %1") },
    { MessageKind::Os2HuffmanUnsupported,
        QT_TRANSLATE_NOOP("mapvet::Message", "OS/2 Huffman compression is not supported") },
    { MessageKind::Os2Rle24Unsupported,
        QT_TRANSLATE_NOOP("mapvet::Message", "OS/2 24-bit RLE compression is not supported") },
    { MessageKind::JpegUnsupported,
        QT_TRANSLATE_NOOP("mapvet::Message", "embedded JPEG data is not supported") },
    { MessageKind::PngUnsupported,
        QT_TRANSLATE_NOOP("mapvet::Message", "embedded PNG data is not supported") },
    { MessageKind::UnknownCompression,
        QT_TRANSLATE_NOOP("mapvet::Message", "unknown compression type %1") },
    { MessageKind::RedMask, QT_TRANSLATE_NOOP("mapvet::Message", "red") },
    { MessageKind::GreenMask, QT_TRANSLATE_NOOP("mapvet::Message", "green") },
    { MessageKind::BlueMask, QT_TRANSLATE_NOOP("mapvet::Message", "blue") },
    { MessageKind::MaskEmpty, QT_TRANSLATE_NOOP("mapvet::Message", "the %1 mask is empty") },
    { MessageKind::MaskTooWide,
        QT_TRANSLATE_NOOP("mapvet::Message", "the %3 mask 0x%1 does not fit in %2 bits") },
    { MessageKind::MaskNotOneRun,
        QT_TRANSLATE_NOOP("mapvet::Message", "the %2 mask 0x%1 is not one run of bits") },
    { MessageKind::MaskOverlaps,
        QT_TRANSLATE_NOOP("mapvet::Message", "the %2 mask 0x%1 overlaps another colour's mask") },
    { MessageKind::PixelOffsetInsideHeaders,
        QT_TRANSLATE_NOOP(
            "mapvet::Message", "pixel data offset %1 lies inside the headers (%2 bytes)") },
    { MessageKind::PixelOffsetBeyondEnd,
        QT_TRANSLATE_NOOP(
            "mapvet::Message", "pixel data offset %1 lies beyond the end of the file (%2 bytes)") },
    { MessageKind::PaletteDoesNotFit,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "the palette of %1 colours does not fit before the pixel data at offset %2") },
    { MessageKind::PixelDataTruncated,
        QT_TRANSLATE_NOOP(
            "mapvet::Message", "file is truncated: pixel data needs %1 bytes, file holds %2") },
    { MessageKind::RleTopDown,
        QT_TRANSLATE_NOOP("mapvet::Message", "an RLE-compressed bitmap cannot be top-down") },
    { MessageKind::ImageSizeTruncated,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "file is truncated: header gives %1 bytes of pixel data, file holds %2") },
    { MessageKind::PaletteIndexBeyond,
        QT_TRANSLATE_NOOP(
            "mapvet::Message", "palette index %1 beyond the %2-colour palette at row %3") },
    { MessageKind::NoMemoryForPixels,
        QT_TRANSLATE_NOOP("mapvet::Message", "not enough memory to decode the pixels") },
    { MessageKind::RleEndsBeforeRow,
        QT_TRANSLATE_NOOP("mapvet::Message", "RLE data ends before row %1 is complete") },
    { MessageKind::RleCannotFill,
        QT_TRANSLATE_NOOP("mapvet::Message", "RLE data of %1 bytes cannot fill %2 x %3 pixels") },
    { MessageKind::RleDeltaLeavesUndefined,
        QT_TRANSLATE_NOOP("mapvet::Message", "RLE delta at row %1 leaves pixels undefined") },
    { MessageKind::RlePastLastRow,
        QT_TRANSLATE_NOOP("mapvet::Message", "RLE data runs past the last row") },
    { MessageKind::RleRowEndUndefined,
        QT_TRANSLATE_NOOP(
            "mapvet::Message", "RLE data leaves pixels undefined at the end of row %1") },
    { MessageKind::RleEndsLeavingUndefined,
        QT_TRANSLATE_NOOP("mapvet::Message", "RLE data ends at row %1, leaving pixels undefined") },
    { MessageKind::RleRunOverflows,
        QT_TRANSLATE_NOOP("mapvet::Message", "RLE run overflows row %1") },
    { MessageKind::ColourPaletteFull,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "the colour %1 is not in the palette, and its %2 entries are all that %3-bit pixels "
            "can index") },
    { MessageKind::ColourNoRoomInPalette,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "the colour %1 is not in the palette of %2 entries, and there is no room for one more "
            "before the pixel data") },
    { MessageKind::ColourNotExact,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "the colour %1 cannot be stored exactly in this bitmap's %2-bit pixels") },
    { MessageKind::RleNotRepairable,
        QT_TRANSLATE_NOOP("mapvet::Message",
            "an RLE-compressed bitmap cannot be repaired; save it uncompressed first") },
};
// One template per kind: a kind added to the enumeration without a row here, or a row too many,
// stops the build. This keeps messageText's index by kind inside the table for every kind below
// MessageKindCount.
static_assert(std::size(Templates) == MessageKindCount);

// True when row i holds the kind whose value is i, so that Templates[std::size_t(kind)] is that
// kind's own template. If the CannotWrite and CannotReplace rows were swapped, row 4 would hold
// CannotReplace, and a CannotWrite message would read "Cannot replace".
constexpr bool inKindOrder()
{
    // Checks the rows one by one, at compile time through the static_assert below.
    for (std::size_t i = 0; i < std::size(Templates); ++i) {
        if (Templates[i].kind != MessageKind(i))
            return false;
    }
    return true;
}
// A row out of order fails the build rather than showing a wrong sentence at run time.
static_assert(inKindOrder());

// One errno value and the English wording it is translated from; errno values absent from this
// table keep the system's own text.
struct SystemReason
{
    int error;
    const char *source;
};

// The reasons of the errno values a file operation may meet, as the C library of GNU systems
// words them; each is the source text of its translation.
constexpr SystemReason SystemReasons[] = {
    { EPERM, QT_TRANSLATE_NOOP("mapvet::SystemError", "Operation not permitted") },
    { ENOENT, QT_TRANSLATE_NOOP("mapvet::SystemError", "No such file or directory") },
    { EIO, QT_TRANSLATE_NOOP("mapvet::SystemError", "Input/output error") },
    { ENXIO, QT_TRANSLATE_NOOP("mapvet::SystemError", "No such device or address") },
    { EBADF, QT_TRANSLATE_NOOP("mapvet::SystemError", "Bad file descriptor") },
    { EAGAIN, QT_TRANSLATE_NOOP("mapvet::SystemError", "Resource temporarily unavailable") },
    { ENOMEM, QT_TRANSLATE_NOOP("mapvet::SystemError", "Cannot allocate memory") },
    { EACCES, QT_TRANSLATE_NOOP("mapvet::SystemError", "Permission denied") },
    { EBUSY, QT_TRANSLATE_NOOP("mapvet::SystemError", "Device or resource busy") },
    { EEXIST, QT_TRANSLATE_NOOP("mapvet::SystemError", "File exists") },
    { EXDEV, QT_TRANSLATE_NOOP("mapvet::SystemError", "Invalid cross-device link") },
    { ENOTDIR, QT_TRANSLATE_NOOP("mapvet::SystemError", "Not a directory") },
    { EISDIR, QT_TRANSLATE_NOOP("mapvet::SystemError", "Is a directory") },
    { EINVAL, QT_TRANSLATE_NOOP("mapvet::SystemError", "Invalid argument") },
    { ENFILE, QT_TRANSLATE_NOOP("mapvet::SystemError", "Too many open files in system") },
    { EMFILE, QT_TRANSLATE_NOOP("mapvet::SystemError", "Too many open files") },
    { ETXTBSY, QT_TRANSLATE_NOOP("mapvet::SystemError", "Text file busy") },
    { EFBIG, QT_TRANSLATE_NOOP("mapvet::SystemError", "File too large") },
    { ENOSPC, QT_TRANSLATE_NOOP("mapvet::SystemError", "No space left on device") },
    { EROFS, QT_TRANSLATE_NOOP("mapvet::SystemError", "Read-only file system") },
    { ENAMETOOLONG, QT_TRANSLATE_NOOP("mapvet::SystemError", "File name too long") },
    { ELOOP, QT_TRANSLATE_NOOP("mapvet::SystemError", "Too many levels of symbolic links") },
#ifdef EDQUOT
    { EDQUOT, QT_TRANSLATE_NOOP("mapvet::SystemError", "Disk quota exceeded") },
#endif
};

/**
 * The system's reason in the session's language. The English text stays the system's own,
 * which words some reasons differently on other systems; a reason without a translation too.
 */
QString systemErrorText(const Message &message)
{
    // The system's wording as the core gives it, kept as the fallback whenever no translation
    // applies.
    const QString systemText = QString::fromStdString(englishText(message));
    // The first argument must hold the error number as decimal text; std::stoi throws on text that
    // is not a number.
    const int error = std::stoi(message.arguments.front());
    // A linear search, because the table is short and holds each errno value once.
    const auto found = std::find_if(std::begin(SystemReasons), std::end(SystemReasons),
        [error](const SystemReason &reason) { return reason.error == error; });
    // An errno value with no row, for example one the C library of another system adds, shows the
    // system's own text.
    if (found == std::end(SystemReasons))
        return systemText;
    // QCoreApplication::translate returns the source text unchanged when no translation is loaded.
    const QString translated = QCoreApplication::translate(SystemErrorContext, found->source);
    // An untranslated result equals the table's English. In that case the system's own wording is
    // shown instead, since it may differ from the GNU wording in the table on other systems.
    return translated == QLatin1String(found->source) ? systemText : translated;
}

} // namespace

// Builds the text recursively: every reason is turned into text by this same function before it
// fills its parent's template.
QString messageText(const Message &message)
{
    // A SystemError's template is only "%1", and its text depends on the error number, so it skips
    // the template path.
    if (message.kind == MessageKind::SystemError)
        return systemErrorText(message);
    // The arguments fill %1, %2 and so on in order, and the reasons' texts take the numbers after
    // them. For example, a CannotWrite message with the argument "a.bmp" and one NotRegularFile
    // reason fills %1 with "a.bmp" and %2 with "not a regular file", giving "Cannot write a.bmp:
    // not a regular file".
    std::vector<std::string> fills = message.arguments;
    // Each reason's text is converted to UTF-8 so that it can join the std::string arguments.
    for (const Message &reason : message.reasons)
        fills.push_back(messageText(reason).toStdString());
    // Indexing by the kind's value is correct only because of the order check above. Without a
    // translation this returns the English template, which is the core's own text.
    const QString translated
        = QCoreApplication::translate(MessageContext, Templates[std::size_t(message.kind)].source);
    // filledTemplate works on std::string, so the text goes through UTF-8 in both directions.
    return QString::fromStdString(filledTemplate(translated.toStdString(), fills));
}

// Failures thrown as MessageError carry a structured message and are translated; any other
// std::exception shows its what() text, read as UTF-8 and not translated.
QString errorText(const std::exception &error)
{
    // dynamic_cast also matches classes derived from MessageError.
    if (const auto *failure = dynamic_cast<const MessageError *>(&error))
        return messageText(failure->message());
    return QString::fromUtf8(error.what());
}

// Rethrowing is how the caught exception's type is recovered from the pointer.
QString errorText(const std::exception_ptr &failure)
{
    try {
        // The rethrow always leaves through one of the two handlers below.
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        // A std::exception goes on to the overload above.
        return errorText(error);
    } catch (...) {
        // Anything that is not a std::exception shows "Unknown error". It is translated in the
        // context "mapvet::safeCall", apart from the UnknownError kind's template, so it needs its
        // own translation.
        return QCoreApplication::translate("mapvet::safeCall", "Unknown error");
    }
}

} // namespace mapvet
