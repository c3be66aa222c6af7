/*
 * Checks how messageText renders the core's Message values. Without a translation it must equal
 * englishText for every kind. The Czech translation must hold every template with the same
 * placeholders. In a Czech session, messages, nested reasons and system errors must come out as
 * the expected Czech lines. filledMessage gives each kind enough arguments to fill its template,
 * and placeholders pulls out the %n markers for comparison.
 */
#include "services/MessageText.h"

#include "SessionLanguage.h"

#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

using namespace mapvet;

// Lets Message be a QTest data column.
Q_DECLARE_METATYPE(mapvet::Message)

namespace {

/** A message of kind with a distinct argument for every placeholder a template may hold. */
Message filledMessage(MessageKind kind)
{
    // A SystemError is built from an errno through systemError rather than from arguments.
    if (kind == MessageKind::SystemError)
        return systemError(ENOENT);
    // Four distinct arguments fill up to %4. If a template put %2 where the core uses %1, the two
    // texts would differ.
    return { kind, { "A1", "A2", "A3", "A4" }, {} };
}

/** The placeholders of a text, sorted. */
QStringList placeholders(const QString &text)
{
    QStringList found;
    // The pattern %[1-9] matches single-digit placeholders. Sorting makes the comparison ignore
    // order, since a translation may reorder them, while repeats are kept. For example, "%2 of %1"
    // gives ["%1", "%2"].
    for (const QRegularExpressionMatch &match :
        QRegularExpression(QStringLiteral("%[1-9]")).globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

} // namespace

/** The core's messages as a window shows them: English as the core words them, or Czech. */
class TestMessageText : public QObject
{
    Q_OBJECT

private slots:
    void englishIsTheCoresTextForEveryKind();
    void czechTranslatesEveryKindWithItsPlaceholders();
    void czechSessionTranslatesMessagesAndTheirReasons_data();
    void czechSessionTranslatesMessagesAndTheirReasons();
    void errorTextOfAFailureWithoutMessageIsItsOwn();
};

// The window's table of templates must match the core's, kind for kind.
void TestMessageText::englishIsTheCoresTextForEveryKind()
{
    // MessageKind(i) relies on the kinds being numbered 0 to MessageKindCount - 1 without gaps.
    for (std::size_t i = 0; i < MessageKindCount; ++i) {
        const Message message = filledMessage(MessageKind(i));
        QCOMPARE(messageText(message), QString::fromStdString(englishText(message)));
    }
}

void TestMessageText::czechTranslatesEveryKindWithItsPlaceholders()
{
    QTranslator czech;
    // Loads a file named from "mapvet", "_" and the locale's UI languages, found in the
    // :/mapvet/translations resource directory.
    QVERIFY(czech.load(QLocale(QLocale::Czech), QStringLiteral("mapvet"), QStringLiteral("_"),
        QStringLiteral(":/mapvet/translations")));
    for (std::size_t i = 0; i < MessageKindCount; ++i) {
        const std::string_view english = englishTemplate(MessageKind(i));
        // The copy into QByteArray adds the terminating zero that a string_view does not promise,
        // which translate's const char * parameter needs.
        const QByteArray source(english.data(), qsizetype(english.size()));
        const QString translated = czech.translate("mapvet::Message", source.constData());
        // An empty result means the context "mapvet::Message" has no translation for this
        // template.
        QVERIFY2(!translated.isEmpty(), source.constData());
        QCOMPARE(placeholders(translated), placeholders(QString::fromUtf8(source)));
    }
}

void TestMessageText::czechSessionTranslatesMessagesAndTheirReasons_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << Message { MessageKind::BitmapSizesDiffer, {}, {} }
                           << "Obě bitmapy musí mít stejnou velikost!";
    // A reason is checked as text that follows the message after a colon.
    QTest::newRow("with a reason")
        << messageBecause(MessageKind::CannotLoad, { "t.bmp" }, { MessageKind::NotBmpFile, {}, {} })
        << "Nelze načíst t.bmp: nejde o soubor BMP";
    // A reason that carries its own reason is checked against one expected line.
    QTest::newRow("reason with a reason") << messageBecause(MessageKind::CannotLoad, { "t.bmp" },
        messageBecause(MessageKind::MaskEmpty, {}, { MessageKind::GreenMask, {}, {} }))
                                          << "Nelze načíst t.bmp: maska zelené barvy je prázdná";
    QTest::newRow("the system's reason") << messageBecause(MessageKind::CannotWrite, { "log.txt" },
        systemError(EACCES)) << "Nelze zapsat log.txt: Přístup odepřen";
    // A reason the translation does not know stays as the system words it.
    QTest::newRow("an unknown system reason")
        << systemError(EDOM) << QString::fromLocal8Bit(std::strerror(EDOM));
    // An argument that looks like a placeholder must appear as written. Arguments are not
    // substituted a second time.
    QTest::newRow("an argument that looks like a placeholder")
        << Message { MessageKind::NotAnInteger, { "%1%2" }, {} } << "„%1%2“ není platné celé číslo";
}

void TestMessageText::czechSessionTranslatesMessagesAndTheirReasons()
{
    QFETCH(Message, message);
    QFETCH(QString, shown);
    const test::SessionLanguage czech(QLocale(QLocale::Czech, QLocale::CzechRepublic));

    QCOMPARE(messageText(message), shown);
    // errorText of a MessageError built from the message must give the same text as messageText.
    QCOMPARE(errorText(MessageError(message)), shown);
}

void TestMessageText::errorTextOfAFailureWithoutMessageIsItsOwn()
{
    const test::SessionLanguage czech(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // An exception without a Message keeps its own what() text, even in a Czech session.
    QCOMPARE(errorText(std::runtime_error("as it is")), QStringLiteral("as it is"));
}

QTEST_MAIN(TestMessageText)
#include "tst_messagetext.moc"
