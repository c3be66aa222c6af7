#include "text/TextEncoding.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

namespace mapvet {

namespace {

// Bytes 0x80 to 0xFF of windows-1250; the five bytes it leaves undefined give U+FFFD.
constexpr std::array<char16_t, 128> Windows1250High {
    0x20AC,
    0xFFFD,
    0x201A,
    0xFFFD,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0xFFFD,
    0x2030,
    0x0160,
    0x2039,
    0x015A,
    0x0164,
    0x017D,
    0x0179,
    0xFFFD,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0xFFFD,
    0x2122,
    0x0161,
    0x203A,
    0x015B,
    0x0165,
    0x017E,
    0x017A,
    0x00A0,
    0x02C7,
    0x02D8,
    0x0141,
    0x00A4,
    0x0104,
    0x00A6,
    0x00A7,
    0x00A8,
    0x00A9,
    0x015E,
    0x00AB,
    0x00AC,
    0x00AD,
    0x00AE,
    0x017B,
    0x00B0,
    0x00B1,
    0x02DB,
    0x0142,
    0x00B4,
    0x00B5,
    0x00B6,
    0x00B7,
    0x00B8,
    0x0105,
    0x015F,
    0x00BB,
    0x013D,
    0x02DD,
    0x013E,
    0x017C,
    0x0154,
    0x00C1,
    0x00C2,
    0x0102,
    0x00C4,
    0x0139,
    0x0106,
    0x00C7,
    0x010C,
    0x00C9,
    0x0118,
    0x00CB,
    0x011A,
    0x00CD,
    0x00CE,
    0x010E,
    0x0110,
    0x0143,
    0x0147,
    0x00D3,
    0x00D4,
    0x0150,
    0x00D6,
    0x00D7,
    0x0158,
    0x016E,
    0x00DA,
    0x0170,
    0x00DC,
    0x00DD,
    0x0162,
    0x00DF,
    0x0155,
    0x00E1,
    0x00E2,
    0x0103,
    0x00E4,
    0x013A,
    0x0107,
    0x00E7,
    0x010D,
    0x00E9,
    0x0119,
    0x00EB,
    0x011B,
    0x00ED,
    0x00EE,
    0x010F,
    0x0111,
    0x0144,
    0x0148,
    0x00F3,
    0x00F4,
    0x0151,
    0x00F6,
    0x00F7,
    0x0159,
    0x016F,
    0x00FA,
    0x0171,
    0x00FC,
    0x00FD,
    0x0163,
    0x02D9,
};

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

bool sameName(std::string_view a, std::string_view b)
{
    return QByteArray::fromRawData(a.data(), qsizetype(a.size()))
               .compare(QByteArray::fromRawData(b.data(), qsizetype(b.size())), Qt::CaseInsensitive)
        == 0;
}

QString decodeWindows1250(std::string_view bytes)
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte < 0x80 ? QChar(byte) : QChar(Windows1250High[byte - 0x80]);
    }
    return text;
}

void controlsAsSpaces(QString &text)
{
    for (QChar &c : text) {
        if (TextEncoding::isControl(c.unicode()))
            c = QLatin1Char(' ');
    }
}

bool hasControl(const QString &text)
{
    return std::any_of(
        text.begin(), text.end(), [](QChar c) { return TextEncoding::isControl(c.unicode()); });
}

} // namespace

TextEncoding TextEncoding::named(std::string_view declared)
{
    TextEncoding encoding;
    if (sameName(declared, "windows-1250") || sameName(declared, "cp1250")) {
        encoding.m_kind = Kind::Windows1250;
        return encoding;
    }
    const QByteArray name(declared.data(), qsizetype(declared.size()));
    if (!sameName(declared, "UTF-8") && QStringDecoder(name.constData()).isValid()) {
        encoding.m_kind = Kind::Toolkit;
        encoding.m_toolkitName = name;
    }
    return encoding;
}

bool TextEncoding::isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

QString TextEncoding::decoded(std::string_view bytes) const
{
    // Report lines are ASCII but for the names: most need no decoder at all.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    if (m_kind == Kind::Windows1250)
        return decodeWindows1250(bytes);
    if (m_kind == Kind::Toolkit)
        return QStringDecoder(m_toolkitName.constData())(
            QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString TextEncoding::displayText(std::string_view bytes) const
{
    QString text = decoded(bytes);
    controlsAsSpaces(text);
    return text;
}

void TextEncoding::appendOneLine(std::string &out, std::string_view bytes) const
{
    if (isAscii(bytes)) {
        for (const char c : bytes)
            out += isControl(static_cast<char16_t>(c)) ? ' ' : c;
        return;
    }
    if (!hasControl(decoded(bytes))) {
        out += bytes;
        return;
    }
    // Some character is a control: the bytes go through a decoder one at a time, and those
    // that complete a character are kept, or made one space when they make a control.
    std::optional<QStringDecoder> stepwise;
    if (m_kind == Kind::Toolkit)
        stepwise.emplace(m_toolkitName.constData(), QStringDecoder::Flag::ConvertInitialBom);
    else if (m_kind == Kind::Utf8)
        stepwise.emplace(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    std::size_t characterStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const QString character = stepwise ? (*stepwise)(QByteArrayView(bytes.data() + i, 1))
                                           : decodeWindows1250(bytes.substr(i, 1));
        if (character.isEmpty())
            continue;
        if (hasControl(character))
            out += ' ';
        else
            out += bytes.substr(characterStart, i + 1 - characterStart);
        characterStart = i + 1;
    }
    out += bytes.substr(characterStart); // an incomplete last character stays as it is
}

std::string TextEncoding::displayUtf8(std::string_view bytes) const
{
    return displayText(bytes).toStdString();
}

} // namespace mapvet
