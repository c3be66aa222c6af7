/*
 * QtTest suite for BitmapPicture, the editable picture behind the errors window. Test files are
 * made either with Qt's own BMP writer or with writeBmp in a chosen pixel format. Each one is
 * loaded into a BitmapPicture and compared with what BmpImage reads from the same file, and again
 * from the copy the picture saves. The cases check that a round trip keeps the file's pixel
 * format, that setPixel picks the nearest palette entry, that positions outside the picture are
 * ignored, and the messages for failed loads and saves. They also check that saving replaces plain
 * files and links, and, when it is present, run the shared BMP conformance suite.
 */
#include "ViewerFixtures.h"
#include "bitmap/BmpImage.h"
#include "bitmap/BmpWriter.h"
#include "files/ReplacingFile.h"
#include "support/PathText.h"
#include "viewer/BitmapPicture.h"
#include "viewer/BmpPicture.h"

#include <QDir>
#include <QTest>

#include <optional>

using namespace mapvet;
using namespace mapvet::test;

namespace mapvet {

// QCOMPARE on two BmpPixelFormat values calls this through argument-dependent lookup to print
// them, for example "16 bits 5-6-5". That only works because the function sits in the type's own
// namespace.
char *toString(const BmpPixelFormat &format)
{
    return QTest::toString(QStringLiteral("%1 bits%2")
                               .arg(format.bitsPerPixel)
                               .arg(format.green6 ? QStringLiteral(" 5-6-5") : QStringLiteral("")));
}

} // namespace mapvet

namespace {

/** A picture of odd width whose pixels all differ as far as its format allows. */
QImage patternPicture(int bitsPerPixel)
{
    // Five pixels wide, so no row of any bit depth fills whole 4-byte units and every format needs
    // row padding.
    const QSize size(5, 3);
    if (bitsPerPixel <= 8) {
        QList<QRgb> palette;
        // One entry for each possible index. Red equals the index, so all 2^bits entries differ;
        // for 8 bits this gives 256 entries.
        for (int i = 0; i < (1 << bitsPerPixel); ++i)
            palette << qRgb(i, 255 - i, (i * 7) % 256);
        QImage image = palettePicture(size, palette);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, static_cast<uint>((x + y * size.width()) % palette.size()));
        return image;
    }
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(
                x, y, qRgb(8 * (x + 1), 8 * (y + 10), 8 * (x + y + 20))); // exact in 5 bits too
    return image;
}

// Writes image through writeBmp in exactly the requested format. On a FileError it logs the
// message and returns an empty path, so the caller's QVERIFY fails with the reason visible in the
// log.
QString writeWithFormat(
    const QTemporaryDir &dir, const QString &name, const QImage &image, BmpPixelFormat format)
{
    const QString path = dir.filePath(name);
    try {
        // For a Format_RGB32 image the colour table is empty; for an indexed image it gives the
        // entries its indices refer to.
        const QList<QRgb> palette = image.colorTable();
        writeBmp(pixelRowsOf(image, palette), format, pathFromText(path));
        return path;
    } catch (const FileError &error) {
        qWarning("%s", error.what());
        return {};
    }
}

/** Index of the first pixel that differs in colour, or -1. */
int firstDifference(const QImage &a, const QImage &b)
{
    // Pictures of different sizes report a difference at index 0, so no pixel is read outside the
    // smaller one.
    if (a.size() != b.size())
        return 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u))
                return x + y * a.width();
    return -1;
}

/** The first pixel of picture that differs from what bitmap reads there, or the empty text. */
QString pixelDifference(const QImage &picture, const BmpImage &bitmap)
{
    // Unlike firstDifference, this compares against the colour values the check reads and names
    // the first mismatch so a failure explains itself.
    if (picture.size() != QSize(bitmap.width(), bitmap.height()))
        return QStringLiteral("sizes differ");
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (picture.pixel(x, y) != rgbOfColourValue(bitmap.pixel(x, y)))
                return QStringLiteral("pixel %1,%2: picture %3, bitmap %4")
                    .arg(x)
                    .arg(y)
                    .arg(picture.pixel(x, y) & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
                    .arg(rgbOfColourValue(bitmap.pixel(x, y)) & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
    return {};
}

/** What loading path with BmpImage gives: the bitmap, or the message it is refused with. */
std::optional<BmpImage> loadBitmap(const QString &path, QString &refusal)
{
    // The BitmapError's message is handed back through refusal, so callers can compare it with the
    // message the picture gives for the same file.
    try {
        return BmpImage::load(pathFromText(path));
    } catch (const BitmapError &error) {
        refusal = QString::fromStdString(error.what());
        return std::nullopt;
    }
}

} // namespace

/** Loading, pixel setting and saving of the errors window's picture. */
class TestBitmapPicture : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsPixelFormat_data();
    void roundTripKeepsPixelFormat();
    void paletteTakesNearestColour_data();
    void paletteTakesNearestColour();
    void colourValueIsRedGreenBlue();
    void pixelOutsideChangesNothing_data();
    void pixelOutsideChangesNothing();
    void failedLoadEmptiesPicture_data();
    void failedLoadEmptiesPicture();
    void failedSaveNamesFileAndReason();
    void saveReplacesFileUnderExactName();
    void saveReplacesLinkNotItsTarget();
    void conformanceSuiteSurvivesRoundTrip_data();
    void conformanceSuiteSurvivesRoundTrip();
    void pictureShowsWhatTheCheckReads_data();
    void pictureShowsWhatTheCheckReads();

private:
    QTemporaryDir m_dir;
};

// One row for each bit depth the writer supports, plus 16 bits with 5-6-5 masks.
void TestBitmapPicture::roundTripKeepsPixelFormat_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("green6");
    for (int bits : { 1, 2, 4, 8, 16, 24, 32 })
        QTest::addRow("%d-bit", bits) << bits << false;
    QTest::addRow("16-bit 5-6-5") << 16 << true;
}

void TestBitmapPicture::roundTripKeepsPixelFormat()
{
    QFETCH(int, bits);
    QFETCH(bool, green6);
    // The format is brace-built as bits per pixel and the 5-6-5 flag, in that order.
    const BmpPixelFormat format { bits, green6 };
    const QImage original = patternPicture(bits);
    const QString source = writeWithFormat(m_dir, QStringLiteral("source.bmp"), original, format);
    QVERIFY(!source.isEmpty());
    // The file on disk must already be in the requested format before the picture is tested on it.
    QCOMPARE(filePixelFormat(source), format);
    if (bits != 2) // Qt's reader, which agrees with the writer here, knows no 2-bit pixels
        QCOMPARE(firstDifference(QImage(source), original), -1);

    BitmapPicture picture;
    QString error;
    // QVERIFY2 prints the picture's own error text if the load fails.
    QVERIFY2(picture.load(source, error), qPrintable(error));
    QCOMPARE(picture.fileFormat(), format);
    // Files of 8 bits and fewer stay indexed in memory, and deeper ones do not.
    QCOMPARE(picture.image().format() == QImage::Format_Indexed8, bits <= 8);

    QString refusal;
    const auto read = loadBitmap(source, refusal);
    QVERIFY2(read, qPrintable(refusal));
    // Whatever the format, the picture must hold exactly the colours BmpImage reads from the same
    // file.
    QCOMPARE(pixelDifference(picture.image(), *read), QString());
    // The check widens 5 and 6-bit channels by rounding v × 255 / (2^n − 1), not to the 8-bit
    // values they were written from.
    if (bits != 16)
        QCOMPARE(firstDifference(picture.image(), original), -1);

    // Saving the loaded picture must keep the file's format and give back the same pixels when
    // read again.
    const QString copy = m_dir.filePath(QStringLiteral("copy.bmp"));
    QVERIFY2(picture.save(copy, error), qPrintable(error));
    QCOMPARE(filePixelFormat(copy), format);
    const auto saved = loadBitmap(copy, refusal);
    QVERIFY2(saved, qPrintable(refusal));
    QCOMPARE(pixelDifference(picture.image(), *saved), QString());
}

void TestBitmapPicture::paletteTakesNearestColour_data()
{
    QTest::addColumn<std::int32_t>("colour");
    QTest::addColumn<int>("index");
    // Palette of the test file: 0 is black, 1 is (200, 0, 0) and 2 is (0, 0, 250). Each colour
    // must land on its nearest entry.
    QTest::addRow("exact black") << colourValueOf(0, 0, 0) << 0;
    QTest::addRow("red near dark red") << colourValueOf(255, 0, 0) << 1;
    QTest::addRow("bluish near blue") << colourValueOf(10, 10, 200) << 2;
    // Orange (255, 128, 0) is 55, 128, 0 away from dark red but 255, 128, 0 away from black, so
    // dark red is nearer.
    QTest::addRow("orange near dark red") << colourValueOf(255, 128, 0) << 1;
}

void TestBitmapPicture::paletteTakesNearestColour()
{
    QFETCH(std::int32_t, colour);
    QFETCH(int, index);
    // A 4 × 2 picture with a three-entry palette, written as 8 bits, so the file holds exactly
    // those three colours.
    const QImage three
        = palettePicture({ 4, 2 }, { qRgb(0, 0, 0), qRgb(200, 0, 0), qRgb(0, 0, 250) });
    const QString path = writeWithFormat(m_dir, QStringLiteral("three.bmp"), three, { 8 });
    BitmapPicture picture;
    QString error;
    QVERIFY2(picture.load(path, error), qPrintable(error));
    // Pixel 3,1 is the last pixel of the last row, so the setPixel must reach the picture's far
    // corner.
    picture.setPixel(3, 1, colour);
    picture.setPixel(0, 0, colour); // the second look-up of a colour gives the same entry
    QCOMPARE(picture.image().pixelIndex(3, 1), index);
    QCOMPARE(picture.image().pixelIndex(0, 0), index);

    const QString saved = m_dir.filePath(QStringLiteral("three-saved.bmp"));
    QVERIFY2(picture.save(saved, error), qPrintable(error));
    QCOMPARE(filePixelFormat(saved).bitsPerPixel, 8);
    const QImage back(saved);
    QCOMPARE(back.format(), QImage::Format_Indexed8);
    QCOMPARE(back.pixelIndex(3, 1), index);
    // The saved file still has three colours, so setPixel picks from the palette instead of adding
    // entries to it.
    QCOMPARE(back.colorCount(), 3);
}

void TestBitmapPicture::colourValueIsRedGreenBlue()
{
    const QString path = bitmapFile(
        m_dir, QStringLiteral("white.bmp"), colourPicture({ 3, 1 }, qRgb(255, 255, 255)));
    BitmapPicture picture;
    QString error;
    QVERIFY2(picture.load(path, error), qPrintable(error));
    // Colour values are 0x00BBGGRR, so 0x0000FF is pure red and 0xFF0000 is pure blue.
    picture.setPixel(0, 0, 0x0000FF);
    picture.setPixel(1, 0, 0x00FF00);
    picture.setPixel(2, 0, 0xFF0000);
    QCOMPARE(picture.image().pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(picture.image().pixel(1, 0), qRgb(0, 255, 0));
    QCOMPARE(picture.image().pixel(2, 0), qRgb(0, 0, 255));
}

void TestBitmapPicture::pixelOutsideChangesNothing_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addRow("left of") << QPoint(-1, 0);
    QTest::addRow("above") << QPoint(0, -1);
    QTest::addRow("right of") << QPoint(3, 0);
    QTest::addRow("below") << QPoint(0, 2);
    // Extreme coordinates, so any sum or product of position and size that overflowed would show
    // up as a write inside the picture.
    QTest::addRow("far away") << QPoint(2147483647, -2147483647);
}

void TestBitmapPicture::pixelOutsideChangesNothing()
{
    QFETCH(QPoint, position);
    const QImage white = colourPicture({ 3, 2 }, qRgb(255, 255, 255));
    const QString path = bitmapFile(m_dir, QStringLiteral("outside.bmp"), white);
    BitmapPicture picture;
    QString error;
    QVERIFY2(picture.load(path, error), qPrintable(error));
    picture.setPixel(position.x(), position.y(), 0);
    QCOMPARE(firstDifference(picture.image(), white), -1);
}

void TestBitmapPicture::failedLoadEmptiesPicture_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // The empty content leaves the file unwritten, so the reason comes from the system and must
    // contain "No such file".
    QTest::addRow("missing file") << QByteArray() << QStringLiteral("No such file");
    QTest::addRow("text file") << QByteArray("x,y,kind\n1,2,1\n")
                               << QStringLiteral("not a BMP file");
    // An empty reason matches any message, so this row only asks that some reason follows the
    // prefix.
    QTest::addRow("header only") << QByteArray("BM").append(40, '\x28') << QString();
}

void TestBitmapPicture::failedLoadEmptiesPicture()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // Each row writes its own file, named after its data tag, so rows never share a broken file.
    const QString path = m_dir.filePath(
        QStringLiteral("broken %1.bmp").arg(QLatin1String(QTest::currentDataTag())));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    BitmapPicture picture;
    QString error;
    // A good picture is loaded first, so the later asserts prove that a failed load clears what
    // was there before.
    QVERIFY(picture.load(
        bitmapFile(m_dir, QStringLiteral("good.bmp"), colourPicture({ 2, 2 }, 0)), error));
    QVERIFY(!picture.load(path, error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot load %1: ").arg(path)), qPrintable(error));
    QVERIFY2(
        error.length() > QStringLiteral("Cannot load %1: ").arg(path).length(), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(picture.isNull());
    // A failed load also resets the recorded file format to 0 bits.
    QCOMPARE(picture.fileFormat().bitsPerPixel, 0);
}

void TestBitmapPicture::failedSaveNamesFileAndReason()
{
    BitmapPicture picture;
    QString error;
    const QString empty = m_dir.filePath(QStringLiteral("empty.bmp"));
    // Saving an empty picture is refused with its own message, and no file is created.
    QVERIFY(!picture.save(empty, error));
    QCOMPARE(error, QStringLiteral("Cannot save %1: there is no picture").arg(empty));
    QVERIFY(!QFile::exists(empty));

    QVERIFY(picture.load(
        bitmapFile(m_dir, QStringLiteral("small.bmp"), colourPicture({ 2, 2 }, 0)), error));
    const QString noFolder = m_dir.filePath(QStringLiteral("no such folder/Errors.bmp"));
    QVERIFY(!picture.save(noFolder, error));
    // A missing folder is reported as "Cannot create path:" followed by a reason, and the loaded
    // picture is kept.
    QVERIFY2(
        error.startsWith(QStringLiteral("Cannot create %1: ").arg(noFolder)), qPrintable(error));
    QVERIFY2(error.length() > QStringLiteral("Cannot create %1: ").arg(noFolder).length(),
        qPrintable(error));
    QCOMPARE(picture.size(), QSize(2, 2));
}

void TestBitmapPicture::saveReplacesFileUnderExactName()
{
    const QImage red = colourPicture({ 4, 3 }, qRgb(255, 0, 0));
    BitmapPicture picture;
    QString error;
    QVERIFY(picture.load(bitmapFile(m_dir, QStringLiteral("red.bmp"), red), error));
    // A name without the .bmp ending is used exactly as given, and a larger file already under
    // that name must be replaced.
    const QString target = m_dir.filePath(QStringLiteral("errors without extension"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    QVERIFY2(picture.save(target, error), qPrintable(error));
    QVERIFY(!QFile::exists(target + QStringLiteral(".bmp")));
    // 14 + 40 + 36 = 90 bytes, so nothing of the old 100000 bytes may remain after the header and
    // the three rows.
    QCOMPARE(QFileInfo(target).size(), 14 + 40 + 3 * 12 + 0); // rows of 12 bytes, no padding
    QCOMPARE(firstDifference(QImage(target, "BMP"), red), -1);
}

void TestBitmapPicture::conformanceSuiteSurvivesRoundTrip_data()
{
    QTest::addColumn<QString>("path");
    // The suite's folder comes from MAPVET_SHARED_TESTDATA. A QSKIP in a _data function skips the
    // whole test function.
    const QDir good(QStringLiteral(MAPVET_SHARED_TESTDATA "/bmpsuite/g"));
    if (!good.exists())
        QSKIP("the shared BMP conformance suite is absent");
    for (const QString &name : good.entryList({ QStringLiteral("*.bmp") }, QDir::Files))
        QTest::newRow(qPrintable(name)) << good.filePath(name);
}

void TestBitmapPicture::conformanceSuiteSurvivesRoundTrip()
{
    QFETCH(QString, path);
    BitmapPicture picture;
    QString error;
    QVERIFY2(picture.load(path, error), qPrintable(error));
    // The copy keeps the source's file name inside the temporary folder, so each row writes its
    // own file.
    const QString copy = m_dir.filePath(QFileInfo(path).fileName());
    QVERIFY2(picture.save(copy, error), qPrintable(error));
    // The copy must be written in the same pixel format BmpImage finds in the original.
    QCOMPARE(filePixelFormat(copy), filePixelFormat(path));
    BitmapPicture back;
    QVERIFY2(back.load(copy, error), qPrintable(error));
    // A second picture loaded from the copy must show the same colours as the first.
    QCOMPARE(firstDifference(back.image(), picture.image()), -1);
}

void TestBitmapPicture::saveReplacesLinkNotItsTarget()
{
    const QString kept = m_dir.filePath(QStringLiteral("kept.txt"));
    {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    const QString link = m_dir.filePath(QStringLiteral("link.bmp"));
    // The link points at a text file. Saving must replace the link itself and leave its target
    // untouched.
    QVERIFY(QFile::link(kept, link));
    BitmapPicture picture;
    QString error;
    QVERIFY(picture.load(
        bitmapFile(m_dir, QStringLiteral("green.bmp"), colourPicture({ 2, 1 }, qRgb(0, 255, 0))),
        error));
    QVERIFY2(picture.save(link, error), qPrintable(error));
    // After the save, the name is a plain 24-bit bitmap and no longer a link.
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(filePixelFormat(link).bitsPerPixel, 24);
    QFile target(kept);
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("not a picture"));
}

void TestBitmapPicture::pictureShowsWhatTheCheckReads_data()
{
    QTest::addColumn<QString>("path");
    // The files in all three folders are taken, so both files the check reads and files it refuses
    // come through.
    const QDir suite(QStringLiteral(MAPVET_SHARED_TESTDATA "/bmpsuite"));
    if (!suite.exists())
        QSKIP("the shared BMP conformance suite is absent");
    for (const QString &folder :
        { QStringLiteral("g"), QStringLiteral("q"), QStringLiteral("b") }) {
        const QDir dir(suite.filePath(folder));
        for (const QString &name : dir.entryList({ QStringLiteral("*.bmp") }, QDir::Files))
            QTest::addRow("%s/%s", qPrintable(folder), qPrintable(name)) << dir.filePath(name);
    }
}

// Every file the check reads shows, and is saved, with exactly the pixels the check reads;
// every file it refuses is refused by the picture with the same message.
void TestBitmapPicture::pictureShowsWhatTheCheckReads()
{
    QFETCH(QString, path);
    QString refusal;
    const auto bitmap = loadBitmap(path, refusal);
    BitmapPicture picture;
    QString error;
    // If the check refuses a file, the picture must refuse it too, with the very same message.
    if (!bitmap) {
        QVERIFY(!picture.load(path, error));
        QCOMPARE(error, refusal);
        return;
    }
    QVERIFY2(picture.load(path, error), qPrintable(error));
    const BmpPixelFormat format = bitmap->pixelFormat();
    // For a file the check reads, the format, the size, whether the picture is indexed, and every
    // pixel must agree with BmpImage.
    QCOMPARE(picture.fileFormat(), format);
    QCOMPARE(picture.size(), QSize(bitmap->width(), bitmap->height()));
    QCOMPARE(picture.image().format() == QImage::Format_Indexed8, format.bitsPerPixel <= 8);
    QCOMPARE(pixelDifference(picture.image(), *bitmap), QString());

    const QString copy = m_dir.filePath(QStringLiteral("copy.bmp"));
    QVERIFY2(picture.save(copy, error), qPrintable(error));
    // refusal is reused here, so a failed reload of the saved copy shows its own message.
    const auto saved = loadBitmap(copy, refusal);
    QVERIFY2(saved, qPrintable(refusal));
    QCOMPARE(saved->pixelFormat(), format);
    // 16 bits are written as 5-5-5 or 5-6-5, which holds other channel widths only roughly.
    if (format.bitsPerPixel != 16)
        QCOMPARE(pixelDifference(picture.image(), *saved), QString());
}

// No QApplication with windows is made, because the suite only uses images and files.
QTEST_GUILESS_MAIN(TestBitmapPicture)
#include "tst_bitmappicture.moc"
