/*
 * Exercises the real QMessageBox-based QtDialogs, the busy cursor helpers and safeCall. confirm
 * and showDetailedMessage block in a modal loop, so each box test first queues a zero-delay
 * single-shot timer. That timer fires inside the modal loop, finds the box as the active modal
 * widget, records what it shows and then answers or closes it. The test compares the recorded
 * values after the call returns. safeCall is checked against FakeDialogs, whose errors list is
 * expected to collect each reported message.
 */
#include "services/BusyCursor.h"
#include "services/Dialogs.h"
#include "services/SafeCall.h"

#include "FakeDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <stdexcept>

using namespace mapvet;

// Lets an action on the box be stored in a QTest data column.
Q_DECLARE_METATYPE(std::function<void(QWidget *)>)

/** The real confirmation box answered by key and close box, the busy cursor and safeCall. */
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void confirmAnswers_data();
    void confirmAnswers();
    void confirmUnderAPendingQuitAnswersNothing();
    void messageBoxFitsTheScreen_data();
    void messageBoxFitsTheScreen();
    void busyCursorSwitchesOnce();
    void safeCallShowsTheFailure();
};

void TestDialogs::confirmAnswers_data()
{
    QTest::addColumn<Dialogs::Answer>("defaultAnswer");
    QTest::addColumn<std::function<void(QWidget *)>>("act");
    QTest::addColumn<Dialogs::Answer>("expected");

    const std::function<void(QWidget *)> enter
        = [](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); };
    const std::function<void(QWidget *)> escape
        = [](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); };
    // Enter picks whichever default the row passes, so both defaults are tried.
    QTest::newRow("Enter takes the default Yes")
        << Dialogs::Answer::Yes << enter << Dialogs::Answer::Yes;
    QTest::newRow("Enter takes the default No")
        << Dialogs::Answer::No << enter << Dialogs::Answer::No;
    // Escape gives No even when the default is Yes.
    QTest::newRow("Escape answers No") << Dialogs::Answer::Yes << escape << Dialogs::Answer::No;
    // The close box must give Closed, an answer distinct from No.
    QTest::newRow("the close box answers nothing")
        << Dialogs::Answer::Yes
        << std::function<void(QWidget *)>([](QWidget *box) { box->close(); })
        << Dialogs::Answer::Closed;
}

void TestDialogs::confirmAnswers()
{
    QFETCH(Dialogs::Answer, defaultAnswer);
    QFETCH(std::function<void(QWidget *)>, act);
    QFETCH(Dialogs::Answer, expected);

    QString seenCaption;
    QString seenText;
    // The timer fires only once confirm's modal loop processes events. The locals it fills by
    // reference are still alive then, because confirm returns only after the box is gone.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seenCaption = box->windowTitle();
        seenText = box->text();
        act(box);
    });
    const Dialogs::Answer answer = QtDialogs().confirm(nullptr, QStringLiteral("Confirm"),
        QStringLiteral("Log is long. Split temp logs to unmatched_log.txt ?"), defaultAnswer);
    QCOMPARE(answer, expected);
    QCOMPARE(seenCaption, QStringLiteral("Confirm"));
    QCOMPARE(seenText, QStringLiteral("Log is long. Split temp logs to unmatched_log.txt ?"));
}

// Closing the main window quits the program; a box whose modal run the pending quit ends at
// once was seen by no one, so it must not count as No.
void TestDialogs::confirmUnderAPendingQuitAnswersNothing()
{
    // Posting a quit before any loop runs leaves it pending, so the modal loop confirm starts ends
    // at once and no box is answered.
    QCoreApplication::exit(0);
    const Dialogs::Answer answer = QtDialogs().confirm(nullptr, QStringLiteral("Confirm"),
        QStringLiteral("Log is long. Split temp logs to unmatched_log.txt ?"));
    // Lets the following tests run modal boxes again: the application's own loop clears the quit.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    // The application loop runs only until the queued exit fires.
    QCoreApplication::exec();

    QCOMPARE(answer, Dialogs::Answer::Closed);
}

void TestDialogs::messageBoxFitsTheScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("shortened");

    QStringList names;
    // Builds 583 names, temp_log1.txt to temp_log583.txt. That is the first name plus the "582
    // more" in the short row's text.
    for (int number = 1; number <= 583; ++number)
        names << QStringLiteral("temp_log%1.txt").arg(number);
    QTest::newRow("short text with details")
        << QStringLiteral("Not joined: temp_log1.txt and 582 more.")
        << names.join(QLatin1Char('\n')) << false;
    // A single paragraph joined with commas and with no details must still be shortened to fit.
    QTest::newRow("one long paragraph") << names.join(QStringLiteral(", ")) << QString() << true;
    QTest::newRow("many lines") << names.join(QLatin1Char('\n')) << QString() << true;
}

// A box taller than the screen hides its OK button below the screen's edge.
void TestDialogs::messageBoxFitsTheScreen()
{
    QFETCH(QString, text);
    QFETCH(QString, details);
    QFETCH(bool, shortened);

    QRect shownAt;
    QRect screenArea;
    QString shownText;
    QString shownDetails;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // frameGeometry includes the window frame, and availableGeometry leaves out the screen's
        // reserved areas such as taskbars. So the whole box, frame included, must fit in the
        // usable height.
        shownAt = box->frameGeometry();
        screenArea = box->screen()->availableGeometry();
        shownText = box->text();
        shownDetails = box->detailedText();
        // Accepting the box ends its modal run so that showDetailedMessage returns.
        box->accept();
    });
    QtDialogs().showDetailedMessage(nullptr, text, details);

    QVERIFY2(shownAt.height() <= screenArea.height(),
        qPrintable(QStringLiteral("%1 pixels high").arg(shownAt.height())));
    // When shortened, the shown text is shorter than the input and, apart from its last two
    // characters, is a prefix of it. The full text moves into the details.
    if (shortened) {
        QVERIFY(shownText.size() < text.size());
        QVERIFY(text.startsWith(shownText.chopped(2)));
        QCOMPARE(shownDetails, text);
    } else {
        // When not shortened, text and details pass through unchanged.
        QCOMPARE(shownText, text);
        QCOMPARE(shownDetails, details);
    }
}

void TestDialogs::busyCursorSwitchesOnce()
{
    QVERIFY(!QApplication::overrideCursor());
    // A second setBusyCursor(true) must not stack another override. A single false call then
    // clears it, whereas QApplication's own override cursors would each need their own restore.
    setBusyCursor(true);
    setBusyCursor(true);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    setBusyCursor(false);
    QVERIFY(!QApplication::overrideCursor());
    {
        // The wait cursor lasts exactly as long as the BusyCursor object is in scope.
        BusyCursor busy;
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(!QApplication::overrideCursor());
}

void TestDialogs::safeCallShowsTheFailure()
{
    // dialogs.errors is where safeCall's reported failures are expected to arrive.
    test::FakeDialogs dialogs;
    bool after = false;
    // The exception must not escape: safeCall reports its what() text, and the next call still
    // runs.
    safeCall(nullptr, [] { throw std::runtime_error("Cannot open map.bmp: no such file"); });
    safeCall(nullptr, [&] { after = true; });
    // Exactly one error is recorded, its text taken unchanged from the exception.
    QCOMPARE(dialogs.errors, QStringList { QStringLiteral("Cannot open map.bmp: no such file") });
    QVERIFY(after);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
