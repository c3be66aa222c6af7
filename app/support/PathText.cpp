/*
 * Converts between QString and filesystem paths. On Windows it goes through the native wide
 * string. Elsewhere it decodes the path's bytes as UTF-8 and maps each byte outside a valid
 * sequence to U+DC00 plus that byte, which bytesFromText turns back into the single byte.
 */
#include "support/PathText.h"

#include "text/Utf8.h"

#include <QByteArray>

#include <string_view>

namespace mapvet {

namespace {

constexpr char16_t KeptByteBase = 0xDC00;

bool isKeptByte(char32_t c)
{
    return c >= KeptByteBase + 0x80 && c <= KeptByteBase + 0xFF;
}

#ifndef _WIN32
QString textFromBytes(std::string_view bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        if (const std::size_t length = utf8Sequence(bytes, codePoint)) {
            const char32_t one[] = { codePoint };
            text += QString::fromUcs4(one, 1);
            bytes.remove_prefix(length);
        } else {
            // Example: a byte 0xE9 that starts no valid sequence becomes U+DCE9.
            text += QChar(char16_t(KeptByteBase + static_cast<unsigned char>(bytes.front())));
            bytes.remove_prefix(1);
        }
    }
    return text;
}

std::string bytesFromText(const QString &text)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    qsizetype runStart = 0;
    // Encodes the text from runStart up to end as UTF-8, so ordinary characters between kept bytes
    // pass through unchanged.
    const auto flushRun = [&](qsizetype end) {
        bytes += QStringView(text).sliced(runStart, end - runStart).toUtf8().toStdString();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A low surrogate that follows a high one belongs to a real supplementary character, so it
        // goes out through UTF-8 instead of as a byte.
        const bool paired = i > 0 && QChar::isHighSurrogate(text[i - 1].unicode());
        if (isKeptByte(unit) && !paired) {
            flushRun(i);
            bytes += char(unit - KeptByteBase);
            runStart = i + 1;
        }
    }
    flushRun(text.size());
    return bytes;
}
#endif

} // namespace

std::filesystem::path pathFromText(const QString &text)
{
#ifdef _WIN32
    return std::filesystem::path(text.toStdWString());
#else
    return std::filesystem::path(bytesFromText(text));
#endif
}

QString textFromPath(const std::filesystem::path &path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return textFromBytes(path.native());
#endif
}

} // namespace mapvet
