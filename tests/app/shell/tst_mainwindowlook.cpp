/*
 * Tests how the main window looks and reads apart from its texts: its captions under a Czech
 * translation, whether captions fit their controls, accessible names, path colours under light and
 * dark palettes, and how run results are worded per language. Each test function builds its own
 * TForm1, often after choosing a language through useLanguage, and reads the controls through the
 * MainWindowControls helpers. Helpers in the anonymous namespace supply a dark palette, a contrast
 * measure and the width a caption needs. cleanup runs after every test function and every data
 * row, so a language, default locale or palette set in one case never reaches the next.
 */
#include "shell/ApplicationSetup.h"
#include "shell/ColorListBox.h"
#include "shell/MainWindow.h"
#include "shell/ReportListView.h"

#include "FakeDialogs.h"
#include "MainWindowControls.h"
#include "MapFixture.h"
#include "SessionLanguage.h"
#include "support/PathText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <memory>
#include <optional>

using namespace mapvet;
using mapvet::test::controls;
using mapvet::test::MainWindowControls;

// Lets the QTest data columns and QFETCH below carry QLocale values.
Q_DECLARE_METATYPE(QLocale)

namespace {

/** Window, base and text colours of a dark theme. */
QPalette darkPalette()
{
    // Only the window, base, text and button roles are set; every other role keeps the default
    // palette's colour.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(42, 42, 42));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, Qt::white);
    return palette;
}

double relativeLuminance(const QColor &colour)
{
    // Turns an sRGB channel in 0 to 1 into linear light; e.g. grey 42 is 0.165, giving about
    // 0.023.
    auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // Weights the linear channels so that white gives 1.0 and black 0.0; pure red (255, 0, 0)
    // gives 0.2126.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

/** The contrast ratio of two colours, 1 to 21; text wants at least 4.5. */
double contrast(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 offset keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21, pure
    // red on the dark base colour (42, 42, 42) only about 0.263 / 0.073 ≈ 3.6.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/** The width a control's caption needs; the window's own rule for buttons, size hints otherwise. */
int neededWidth(const QWidget *control)
{
    // A button needs its text's advance plus 8 pixels, so 100 pixels of text needs 108.
    if (const auto *button = qobject_cast<const QPushButton *>(control))
        return button->fontMetrics().horizontalAdvance(button->text()) + 8;
    if (const auto *edit = qobject_cast<const QLineEdit *>(control)) {
        // An edit needs the text, a frame on each side and 4 more pixels; with a 1-pixel frame,
        // 100 pixels of text needs 106.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        return edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * frame + 4;
    }
    return control->sizeHint().width();
}

} // namespace

/** The main window's look beyond its texts: Czech captions, accessible names, a dark palette. */
class TestMainWindowLook : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void czechCaptions();
    void captionsFit_data();
    void captionsFit();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void pathColoursOnPalette_data();
    void pathColoursOnPalette();
    void paletteChangeRecolours();
    void runResultCountsInTheLanguage_data();
    void runResultCountsInTheLanguage();

private:
    void useLanguage(const QLocale &locale);

    // Holds the active language session; empty until useLanguage, and emptied again in cleanup.
    std::optional<test::SessionLanguage> m_language;
};

void TestMainWindowLook::useLanguage(const QLocale &locale)
{
    // emplace destroys any session already held before the new one is built, so at most one
    // language is active.
    m_language.emplace(locale);
}

void TestMainWindowLook::cleanup()
{
    // The session is released before the default locale is reset, then the application palette
    // returns to the style's default.
    m_language.reset();
    QLocale::setDefault(QLocale::system());
    QApplication::setPalette(QPalette());
}

void TestMainWindowLook::czechCaptions()
{
    // English must install no translation, while Czech must install at least one.
    QVERIFY(!installTranslation(QLocale(QLocale::English, QLocale::UnitedStates)));
    useLanguage(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    QVERIFY(m_language->installedAny());

    test::FakeDialogs dialogs;
    const TForm1 window;
    // The window title stays the same in both languages.
    QCOMPARE(window.windowTitle(), QStringLiteral("Mapvet Checker"));
    QCOMPARE(controls(window).TlZkontrolovat->text(), QStringLiteral("Zkontrolovat"));
    QCOMPARE(controls(window).TlStorno->text(), QStringLiteral("Storno"));
    QCOMPARE(controls(window).TlLog->text(), QStringLiteral("Uložit log"));
    // The group title keeps its surrounding spaces and the space before the colon, so the
    // translation must keep them too.
    QCOMPARE(controls(window).GroupBox2->title(), QStringLiteral(" Kritické chyby : "));
    QCOMPARE(controls(window).Edit1->text(), QStringLiteral("Cesta k terrain.bmp"));
    QCOMPARE(controls(window).ColorListBox1->selectedName(), QStringLiteral("Černá"));
    QCOMPARE(controls(window).Edit3->accessibleName(),
        QStringLiteral("Složka s Altitude.xml a Terrain.xml"));
    // The name of the texts in the code picks no translation.
    controls(window).TlLoad1->click();
    // value(0) yields an empty request when the click opened no dialog, so the comparison fails
    // rather than reading out of range.
    QCOMPARE(dialogs.requests.value(0).title, QStringLiteral("Načtení obrázku TERRAIN.BMP"));
}

void TestMainWindowLook::captionsFit_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Czech") << QLocale(QLocale::Czech, QLocale::CzechRepublic);
}

// The window shrinks its font until the captions fit: a translation must fit at the font
// size the English texts get, and every caption must then fit its control's fixed size.
void TestMainWindowLook::captionsFit()
{
    QFETCH(QLocale, locale);
    // The English size comes from a window built before useLanguage, while the session left empty
    // by cleanup is still in force.
    const int englishPixels = TForm1().font().pixelSize();
    useLanguage(locale);
    TForm1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A translated window must not shrink its font below the English size.
    QCOMPARE(window.font().pixelSize(), englishPixels);
    QList<QWidget *> captioned;
    for (QAbstractButton *button : window.centralWidget()->findChildren<QAbstractButton *>())
        captioned << button;
    for (QLabel *label : window.centralWidget()->findChildren<QLabel *>())
        captioned << label;
    const MainWindowControls ui(window);
    // The edits are added by hand because they are neither buttons nor labels; VyberMapy's line
    // edit is its editable part.
    captioned << ui.Edit1 << ui.Edit2 << ui.Edit3 << ui.VyberMapy->lineEdit();
    for (const QWidget *control : std::as_const(captioned)) {
        // Only a control with an empty object name is reported as VyberMapy, which in this list is
        // the combo's line edit.
        const QString name
            = control->objectName().isEmpty() ? QStringLiteral("VyberMapy") : control->objectName();
        QVERIFY2(neededWidth(control) <= control->width(),
            qPrintable(QStringLiteral("%1 needs %2 pixels, has %3")
                           .arg(name)
                           .arg(neededWidth(control))
                           .arg(control->width())));
    }
}

void TestMainWindowLook::everyControlIsNamed_data()
{
    // Runs once per language, with the same rows as captionsFit.
    captionsFit_data();
}

// What a screen reader says for each control that takes the focus or a click.
void TestMainWindowLook::everyControlIsNamed()
{
    QFETCH(QLocale, locale);
    useLanguage(locale);
    TForm1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    int checked = 0;
    for (QWidget *control : window.centralWidget()->findChildren<QWidget *>()) {
        const bool interactive
            = control->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(control);
        // Children of VyberMapy are its own internal parts, and unnamed widgets are skipped, so
        // only the form's named controls are checked.
        if (!interactive || control->parent() == controls(window).VyberMapy
            || control->objectName().isEmpty())
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
            qPrintable(control->objectName()));
        ++checked;
    }
    // The lower bound stops the loop from passing when it has checked nothing.
    QVERIFY(checked >= 20);
    // The progress bar takes neither focus nor clicks, so the loop skips it and it is checked
    // here.
    QVERIFY(!controls(window).PBar->accessibleName().isEmpty());
}

void TestMainWindowLook::pathColoursOnPalette_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QColor>("exactColour");
    QTest::newRow("light, found") << false << true << QColor(0, 128, 0);
    QTest::newRow("light, missing") << false << false << QColor(255, 0, 0);
    // An invalid colour marks the dark rows, which check contrast and hue instead of exact values.
    QTest::newRow("dark, found") << true << true << QColor();
    QTest::newRow("dark, missing") << true << false << QColor();
}

// On a light window the colours are exactly the usual green and red; on a dark one they stay
// green and red but must be readable against the field's background.
void TestMainWindowLook::pathColoursOnPalette()
{
    QFETCH(bool, dark);
    QFETCH(bool, exists);
    QFETCH(QColor, exactColour);
    if (dark)
        QApplication::setPalette(darkPalette());
    const QTemporaryDir folder;
    const QString bitmap = folder.filePath(QStringLiteral("terrain.bmp"));
    // An empty file is enough for the path to count as existing; the missing case adds an "x" to
    // its name.
    QFile file(bitmap);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    TForm1 window;
    controls(window).Edit1->setText(exists ? bitmap : bitmap + QStringLiteral("x"));
    const QColor shown = controls(window).Edit1->palette().color(QPalette::Text);
    if (exactColour.isValid()) {
        QCOMPARE(shown, exactColour);
        return;
    }
    // Pure red would fail here, at about 3.6 on the dark base colour.
    QVERIFY2(contrast(shown, controls(window).Edit1->palette().color(QPalette::Base)) >= 4.5,
        qPrintable(shown.name()));
    // The colour may be any shade so long as its strongest channel is green for a found file and
    // red for a missing one.
    if (exists)
        QVERIFY(shown.green() > shown.red() && shown.green() > shown.blue());
    else
        QVERIFY(shown.red() > shown.green() && shown.red() > shown.blue());
}

void TestMainWindowLook::paletteChangeRecolours()
{
    TForm1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    controls(window).Edit2->setText(QStringLiteral("/no/such/altitude.bmp"));
    QCOMPARE(controls(window).Edit2->palette().color(QPalette::Text), QColor(255, 0, 0));

    QApplication::setPalette(darkPalette());
    // The palette change reaches the widgets through events, so QTRY waits for the new colour
    // instead of reading it at once.
    QTRY_VERIFY(controls(window).Edit2->palette().color(QPalette::Text) != QColor(255, 0, 0));
    // Only the colour changes; the field keeps its Invalid state.
    QCOMPARE(window.pathState(controls(window).Edit2), PathState::Invalid);
    // The untouched fields keep the theme's own text colour.
    QCOMPARE(controls(window).Edit1->palette().color(QPalette::Text), QColor(Qt::white));

    // Going back to the default palette must bring back pure red.
    QApplication::setPalette(QPalette());
    QTRY_COMPARE(controls(window).Edit2->palette().color(QPalette::Text), QColor(255, 0, 0));
}

void TestMainWindowLook::runResultCountsInTheLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("expected");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    const QString english1 = QStringLiteral(
        "^1 pixel checked in \\d+\\.\\d\\d s: 1 critical line, 0 unmatched lines$");
    // The rectangle leaves out the first row and column: X2 and Y2 cannot be 0.
    QTest::newRow("English, one") << english << 2 << 2 << english1;
    // 41 × 31 checks X 1..40 and Y 1..30, so 40 × 30 = 1,200 pixels, grouped with a comma in
    // English.
    QTest::newRow("English, thousands")
        << english << 41 << 31
        << QStringLiteral("^1,200 pixels checked in \\d+\\.\\d\\d s: "
                          "1,200 critical lines, 0 unmatched lines$");
    QTest::newRow("Czech, one") << czech << 2 << 2
                                << QStringLiteral("^Zkontrolován 1 bod za \\d+,\\d\\d s: "
                                                  "1 kritický řádek, 0 řádků neshod$");
    // A 4 × 2 map checks X 1..3 on row 1, so 3 pixels, which takes the Czech form for two to four.
    QTest::newRow("Czech, two to four")
        << czech << 4 << 2
        << QStringLiteral(
               "^Zkontrolovány 3 body za \\d+,\\d\\d s: 3 kritické řádky, 0 řádků neshod$");
    // Czech groups thousands with a no-break space, and uses a comma before the two decimals of
    // the seconds.
    QTest::newRow("Czech, thousands")
        << czech << 41 << 31
        << QStringLiteral("^Zkontrolováno 1\u00a0200 bodů za \\d+,\\d\\d s: "
                          "1\u00a0200 kritických řádků, 0 řádků neshod$");
}

// Counts with grouped digits and the form that fits the number; seconds with the language's
// decimal separator.
void TestMainWindowLook::runResultCountsInTheLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, expected);
    useLanguage(locale);
    test::FakeDialogs dialogs;
    const test::MapFixture maps;
    // Every terrain pixel is Undefined while altitude is land, and the expected texts count one
    // critical line for each checked pixel.
    maps.writeTerrain(test::MapPixels(width, height, test::Undefined));
    maps.writeAltitude(test::MapPixels(width, height, test::AltitudeLand));
    maps.writeAltitudeDefinitions();
    maps.writeTerrainDefinitions();
    TForm1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const MainWindowControls ui(window);
    ui.Edit1->setText(textFromPath(maps.terrainPath()));
    ui.Edit2->setText(textFromPath(maps.altitudePath()));
    ui.Edit3->setText(textFromPath(maps.dir()));
    ui.HodnotaX1->setText(QStringLiteral("1"));
    ui.HodnotaY1->setText(QStringLiteral("1"));
    ui.HodnotaX2->setText(QString::number(width - 1));
    ui.HodnotaY2->setText(QString::number(height - 1));
    QTest::mouseClick(ui.TlZkontrolovat, Qt::LeftButton);

    // The message is read right after the click, with no wait, so the run must have set it by
    // then.
    const QString result = window.statusBar()->currentMessage();
    // The patterns are anchored at both ends, so any extra text in the message fails the match.
    QVERIFY2(QRegularExpression(expected).match(result).hasMatch(), qPrintable(result));
}

QTEST_MAIN(TestMainWindowLook)
#include "tst_mainwindowlook.moc"
