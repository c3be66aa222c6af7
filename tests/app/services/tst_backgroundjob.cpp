#include "services/BackgroundJob.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <stop_token>

using namespace mapvet;

namespace {

/** What a receiver was handed, and on which thread. */
struct Received
{
    int calls = 0;
    std::optional<int> result;
    QString failure;
    QThread *thread = nullptr;

    auto receiver()
    {
        return [this](JobOutcome<int> outcome) {
            ++calls;
            result = outcome.result;
            failure = outcome.failure;
            thread = QThread::currentThread();
        };
    }
};

/** A job that runs until it is asked to stop, telling when it started and when it saw the stop. */
struct StoppableJob
{
    std::atomic<bool> started = false;
    std::atomic<bool> sawStop = false;

    auto job()
    {
        return [this](std::stop_token stop) {
            started = true;
            while (!stop.stop_requested())
                QThread::yieldCurrentThread();
            sawStop = true;
            return 0;
        };
    }
};

} // namespace

class TestBackgroundJob : public QObject
{
    Q_OBJECT

private slots:
    void outcomeComesBackOnTheOwnersThread();
    void failureBecomesMessage_data();
    void failureBecomesMessage();
    void finishHandsOverOnce();
    void cancelStopsAndDropsTheOutcome();
    void destroyingStopsAndWaitsForTheJob();
};

// The receiver runs later, from the event loop of the thread that made the helper, while the
// job ran on another.
void TestBackgroundJob::outcomeComesBackOnTheOwnersThread()
{
    BackgroundJob work;
    Received received;
    std::atomic<QThread *> jobThread = nullptr;
    work.start(
        [&jobThread](std::stop_token) {
            jobThread = QThread::currentThread();
            return 42;
        },
        received.receiver());
    QCOMPARE(received.calls, 0);
    QVERIFY(work.isRunning());
    QTRY_COMPARE(received.calls, 1);
    QCOMPARE(received.result, std::optional<int>(42));
    QVERIFY(received.failure.isEmpty());
    QCOMPARE(received.thread, QThread::currentThread());
    QVERIFY(jobThread.load() != QThread::currentThread());
    QVERIFY(!work.isRunning());
}

void TestBackgroundJob::failureBecomesMessage_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("message");
    QTest::newRow("std::exception") << true << QStringLiteral("the job failed");
    QTest::newRow("anything else") << false << QStringLiteral("Unknown error");
}

void TestBackgroundJob::failureBecomesMessage()
{
    QFETCH(bool, standard);
    QFETCH(QString, message);
    BackgroundJob work;
    Received received;
    work.start(
        [standard](std::stop_token) -> int {
            if (standard)
                throw std::runtime_error("the job failed");
            throw 7;
        },
        received.receiver());
    QTRY_COMPARE(received.calls, 1);
    QCOMPARE(received.result, std::nullopt);
    QCOMPARE(received.failure, message);
}

// Whatever needs the outcome at once waits for it; the queued call that follows hands over
// nothing more.
void TestBackgroundJob::finishHandsOverOnce()
{
    BackgroundJob work;
    Received received;
    work.start([](std::stop_token) { return 5; }, received.receiver());
    work.finish();
    QCOMPARE(received.calls, 1);
    QCOMPARE(received.result, std::optional<int>(5));
    QCoreApplication::processEvents(); // the job's thread posted its call before it was joined
    QCOMPARE(received.calls, 1);
    work.finish();
    QCOMPARE(received.calls, 1);
}

// A new job replaces the one under way, as cancel() does: that one sees its stop token and its
// receiver never runs; the new job's does.
void TestBackgroundJob::cancelStopsAndDropsTheOutcome()
{
    BackgroundJob work;
    StoppableJob first;
    Received firstReceived;
    work.start(first.job(), firstReceived.receiver());
    QTRY_VERIFY(first.started);
    Received secondReceived;
    work.start([](std::stop_token) { return 2; }, secondReceived.receiver());
    QTRY_VERIFY(first.sawStop);
    QTRY_COMPARE(secondReceived.calls, 1);
    QCOMPARE(secondReceived.result, std::optional<int>(2));

    StoppableJob third;
    Received thirdReceived;
    work.start(third.job(), thirdReceived.receiver());
    QTRY_VERIFY(third.started);
    work.cancel();
    QVERIFY(!work.isRunning());
    QTRY_VERIFY(third.sawStop);
    work.finish(); // nothing under way: the cancelled job is not handed over
    QCoreApplication::processEvents();
    QCOMPARE(firstReceived.calls, 0);
    QCOMPARE(thirdReceived.calls, 0);
}

// The helper's end asks its jobs to stop and waits for them, so none outlives what it was
// given; their outcomes are dropped.
void TestBackgroundJob::destroyingStopsAndWaitsForTheJob()
{
    StoppableJob cancelled;
    StoppableJob running;
    Received received;
    auto work = std::make_unique<BackgroundJob>();
    work->start(cancelled.job(), received.receiver());
    QTRY_VERIFY(cancelled.started);
    work->start(running.job(), received.receiver());
    QTRY_VERIFY(running.started);
    work.reset();
    QVERIFY(cancelled.sawStop);
    QVERIFY(running.sawStop);
    QCoreApplication::processEvents();
    QCOMPARE(received.calls, 0);
}

QTEST_MAIN(TestBackgroundJob)
#include "tst_backgroundjob.moc"
