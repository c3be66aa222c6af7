#include "support/PathText.h"

#include <QByteArray>

namespace mapvet {

namespace {

constexpr char16_t KeptByteBase = 0xDC00;

bool isKeptByte(char32_t c)
{
    return c >= KeptByteBase + 0x80 && c <= KeptByteBase + 0xFF;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

/** The length of the valid UTF-8 sequence at bytes[at] and its code point, or 0. */
qsizetype validSequence(QByteArrayView bytes, qsizetype at, char32_t &codePoint)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    qsizetype length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + i]);
        if (!isContinuation(byte))
            return 0;
        codePoint = codePoint << 6 | (byte & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no valid UTF-8.
    if (codePoint < minimum || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return 0;
    return length;
}

#ifndef _WIN32
QString textFromBytes(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        if (const qsizetype length = validSequence(bytes, at, codePoint)) {
            const char32_t one[] = { codePoint };
            text += QString::fromUcs4(one, 1);
            at += length;
        } else {
            text += QChar(char16_t(KeptByteBase + static_cast<unsigned char>(bytes[at])));
            ++at;
        }
    }
    return text;
}

std::string bytesFromText(const QString &text)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        bytes += QStringView(text).sliced(runStart, end - runStart).toUtf8().toStdString();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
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
    const std::string &bytes = path.native();
    return textFromBytes(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
#endif
}

} // namespace mapvet
