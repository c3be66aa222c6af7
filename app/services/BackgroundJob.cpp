#include "services/BackgroundJob.h"

#include "services/SafeCall.h"

#include <QMetaObject>

#include <system_error>

namespace mapvet {

/** A started job: its task, which outcome it is, and its thread. */
struct BackgroundJob::Running
{
    std::unique_ptr<Task> task;
    unsigned long long serial = 0;
    /** Set by the job's thread once it has nothing more to do. */
    std::atomic<bool> ended = false;
    /** Last, so that it stops and is joined before the task it runs goes. */
    std::jthread thread;
};

BackgroundJob::BackgroundJob()
    : m_context(std::make_unique<QObject>())
{
}

// Every thread is asked to stop before the first is waited for, so that they wind down
// together; the queued outcomes go with m_context, after the last thread has posted its own.
BackgroundJob::~BackgroundJob()
{
    if (m_current)
        m_current->thread.request_stop();
    for (const std::unique_ptr<Running> &stopping : m_stopping)
        stopping->thread.request_stop();
    m_current.reset();
    m_stopping.clear();
}

void BackgroundJob::launch(std::unique_ptr<Task> task)
{
    cancel();
    auto running = std::make_unique<Running>();
    running->task = std::move(task);
    running->serial = ++m_lastSerial;
    Running &job = *running;
    const auto body = [this, &job](std::stop_token stop) {
        job.task->run(std::move(stop));
        QMetaObject::invokeMethod(
            m_context.get(), [this, serial = job.serial] { deliverQueued(serial); },
            Qt::QueuedConnection);
        job.ended.store(true, std::memory_order_release);
    };
    try {
        running->thread = std::jthread(body);
    } catch (const std::system_error &) {
        body(std::stop_token()); // no thread to be had: the job runs here
    }
    m_current = std::move(running);
}

void BackgroundJob::cancel()
{
    releaseEnded();
    if (!m_current)
        return;
    m_current->thread.request_stop();
    try {
        m_stopping.push_back(std::move(m_current));
    } catch (const std::exception &) {
        m_current.reset(); // no room to keep it: wait for it instead
    }
    m_current.reset();
}

void BackgroundJob::finish()
{
    if (m_current)
        handOver();
}

/** An outcome posted by a job's thread; dropped when that job was cancelled or finished since. */
void BackgroundJob::deliverQueued(unsigned long long serial)
{
    releaseEnded();
    if (m_current && m_current->serial == serial)
        handOver();
}

void BackgroundJob::handOver()
{
    const std::unique_ptr<Running> done = std::move(m_current);
    if (done->thread.joinable())
        done->thread.join();
    safeCall(nullptr, [&done] { done->task->deliver(); });
}

/** Lets go of the stopped jobs whose threads have ended. */
void BackgroundJob::releaseEnded()
{
    std::erase_if(m_stopping, [](const std::unique_ptr<Running> &stopping) {
        return stopping->ended.load(std::memory_order_acquire);
    });
}

} // namespace mapvet
