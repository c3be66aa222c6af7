/*
 * Drives the about window TInfoForm through its real widgets with QtTest. The tests check its
 * title, fixed size and label texts, that only the OK button takes focus, and that nothing is
 * drawn in a two-pixel border. They also check that each link opens its address while the window
 * stays open, how the modal window may end, and that the application icon is compiled in. init
 * swaps in a URL opener that records each address into m_opened, and cleanup restores the previous
 * opener, so every test starts with an empty record and no address reaches the real opener.
 */
#include "accessories/AboutSettings.h"
#include "accessories/ApplicationIcon.h"
#include "accessories/InfoForm.h"

#include "ModalRun.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

#include <functional>

using namespace mapvet;

using WindowAction = std::function<void(TInfoForm *)>;
// Registers the std::function type with the meta-type system so it can be a QTest data column and
// be read back with QFETCH.
Q_DECLARE_METATYPE(WindowAction)

/** The about window driven through its real controls; links go to a recording opener. */
class TestInfoForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsNameAndVersionOfThisProgram();
    void onlyOkTakesFocus();
    void nothingIsDrawnAtTheWindowsEdges();
    void linkOpensItsAddressAndWindowStays_data();
    void linkOpensItsAddressAndWindowStays();
    void endsOnlyByOkOrCloseBox_data();
    void endsOnlyByOkOrCloseBox();
    void applicationIconIsCompiledIn();

private:
    QList<QUrl> m_opened;
    // The opener that setUrlOpener returned in init, kept so cleanup can put it back.
    TInfoForm::UrlOpener m_previousOpener;
};

void TestInfoForm::init()
{
    m_opened.clear();
    // setUrlOpener returns the opener it replaces. The lambda captures this, so every opened
    // address lands in this test object's list.
    m_previousOpener = TInfoForm::setUrlOpener([this](const QUrl &url) { m_opened.append(url); });
}

void TestInfoForm::cleanup()
{
    TInfoForm::setUrlOpener(m_previousOpener);
}

void TestInfoForm::showsNameAndVersionOfThisProgram()
{
    TInfoForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Mapvet Checker - About program"));
    QCOMPARE(form.size(), QSize(297, 113));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("TextCopy"))->text(),
        QStringLiteral("Mapvet Checker"));
    // This test program carries the same version record as the desktop program.
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("VypisVerze"))->text(),
        QStringLiteral("Verze: 1.2.0"));
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("TextRights"))->text(),
        QString::fromUtf8(RightsNotice));
}

void TestInfoForm::nothingIsDrawnAtTheWindowsEdges()
{
    TInfoForm form;
    const QImage drawn = form.grab().toImage();
    const QRgb background = form.palette().color(QPalette::Window).rgb();
    // With Band at 2, the loop checks the two outermost pixel rows and columns. On a 297×113 grab
    // these are x 0–1 and 295–296, and y 0–1 and 111–112. The first pixel there that differs from
    // the palette's Window colour fails the test and names its coordinates.
    constexpr int Band = 2;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const bool atEdge
                = x < Band || y < Band || x >= drawn.width() - Band || y >= drawn.height() - Band;
            if (atEdge && drawn.pixel(x, y) != background)
                QFAIL(qPrintable(QStringLiteral("drawn at %1,%2").arg(x).arg(y)));
        }
    }
}

void TestInfoForm::onlyOkTakesFocus()
{
    TInfoForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *ok = form.findChild<QPushButton *>(QStringLiteral("TlacitkoOK"));
    // Once the window is active, focus must start on TlacitkoOK.
    QCOMPARE(QApplication::focusWidget(), ok);
    for (QWidget *child : form.findChildren<QWidget *>()) {
        if (child != ok)
            QCOMPARE(child->focusPolicy(), Qt::NoFocus);
    }
    // Every other child is NoFocus, so Tab has nowhere to move and focus must stay on OK.
    QTest::keyClick(ok, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
}

void TestInfoForm::linkOpensItsAddressAndWindowStays_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QUrl>("address");
    QTest::newRow("Odkaz1") << "Odkaz1" << QUrl(QString::fromUtf8(FirstLinkAddress));
    QTest::newRow("Label1") << "Label1" << QUrl(QString::fromUtf8(SecondLinkAddress));
}

void TestInfoForm::linkOpensItsAddressAndWindowStays()
{
    QFETCH(QString, label);
    QFETCH(QUrl, address);
    TInfoForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *link = form.findChild<QLabel *>(label);
    QVERIFY(link);

    const QString withScheme = address.toString();
    // A label shows its address without the scheme and "://". The scheme's length plus 3 gives the
    // start, so a 5-letter scheme skips 8 characters.
    QCOMPARE(link->text(), withScheme.mid(address.scheme().size() + 3));
    QVERIFY(link->font().bold() && !link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

    // A right click must open nothing; only the left click that follows may open.
    QTest::mouseClick(link, Qt::RightButton);
    QVERIFY(m_opened.isEmpty());
    QTest::mouseClick(link, Qt::LeftButton);

    // Exactly one address is opened, the row's own, and the window must still be visible
    // afterwards.
    QCOMPARE(m_opened, QList<QUrl> { address });
    QVERIFY(form.isVisible());
}

void TestInfoForm::endsOnlyByOkOrCloseBox_data()
{
    QTest::addColumn<WindowAction>("end");
    // Finds the OK button by name. Each row's action captures this helper.
    const auto ok = [](TInfoForm *form) {
        return form->findChild<QPushButton *>(QStringLiteral("TlacitkoOK"));
    };
    QTest::newRow("click Ok") << WindowAction(
        [ok](TInfoForm *form) { QTest::mouseClick(ok(form), Qt::LeftButton); });
    QTest::newRow("Enter") << WindowAction(
        [ok](TInfoForm *form) { QTest::keyClick(ok(form), Qt::Key_Return); });
    QTest::newRow("Space") << WindowAction(
        [ok](TInfoForm *form) { QTest::keyClick(ok(form), Qt::Key_Space); });
    // close() stands in for the close box.
    QTest::newRow("close box") << WindowAction([](TInfoForm *form) { form->close(); });
}

void TestInfoForm::endsOnlyByOkOrCloseBox()
{
    QFETCH(WindowAction, end);

    // Each row's action is handed over as the way to end the run. The test reads only the three
    // flags of the returned record.
    const test::ModalRun run = test::runModalOverOwner<TInfoForm>(end);

    // All three flags must hold for every row, including that the window was still open after
    // Escape.
    QVERIFY(run.ownedAndModal);
    QVERIFY(run.openAfterEscape);
    QVERIFY(run.destroyed);
}

void TestInfoForm::applicationIconIsCompiledIn()
{
    const QIcon icon = applicationIcon();
    QVERIFY(!icon.isNull());
    // The icon must offer exactly one size, 32×32.
    QCOMPARE(icon.availableSizes(), QList<QSize> { QSize(32, 32) });
}

QTEST_MAIN(TestInfoForm)
#include "tst_infoform.moc"
