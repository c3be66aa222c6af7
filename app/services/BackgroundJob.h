#pragma once

#include "services/MessageText.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace mapvet {

/** What a job beside the event loop came to: its result, or why it failed. */
template <typename Result> struct JobOutcome
{
    /** Empty when the job failed. */
    std::optional<Result> result;
    /** The message of the job's exception, in the session's language; empty on success. */
    QString failure;
};

/**
 * Work beside the event loop for one owner, one job at a time. A job runs on a thread of its
 * own with a stop token; its outcome comes back to the thread that made this object by a
 * queued call and is handed to the job's receiver there. The job's exceptions become the
 * outcome's failure and a receiver's exception goes to the error box, so nothing throws
 * through the event loop or ends the program from the job's thread.
 *
 * Starting a job, or cancel(), asks the one under way to stop and drops its outcome without
 * waiting for it; finish() waits for the one under way and hands its outcome over at once.
 * Destroying the object asks every job to stop and waits for them all, and no receiver runs
 * after that: keep it as the owner's last member, so that it goes before what its receivers
 * use. A job reads only what it was given (copies, shared values), never its owner.
 */
class BackgroundJob
{
public:
    BackgroundJob();
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob &) = delete;
    BackgroundJob &operator=(const BackgroundJob &) = delete;

    /**
     * Runs job(std::stop_token) beside the event loop and later calls
     * receiver(JobOutcome<Result>) on this object's thread, unless the job is cancelled
     * first. Where no thread is to be had, the job runs here and its outcome still comes by
     * the queued call.
     */
    template <typename Job, typename Receiver> void start(Job job, Receiver receiver)
    {
        launch(std::make_unique<TaskOf<Job, Receiver>>(std::move(job), std::move(receiver)));
    }

    /** Asks the job under way to stop and drops its outcome; does not wait for it. */
    void cancel();
    /** Waits for the job under way, if any, and hands its outcome to its receiver now. */
    void finish();
    /** Whether a job was started whose outcome is neither handed over nor dropped. */
    bool isRunning() const { return m_current != nullptr; }

private:
    /** A job and its receiver: run on the job's thread, delivered on the owner's. */
    class Task
    {
    public:
        virtual ~Task() = default;
        virtual void run(std::stop_token stop) noexcept = 0;
        virtual void deliver() = 0;
    };

    template <typename Job, typename Receiver> class TaskOf final : public Task
    {
    public:
        using Result = std::invoke_result_t<Job &, std::stop_token>;

        TaskOf(Job job, Receiver receiver)
            : m_job(std::move(job))
            , m_receiver(std::move(receiver))
        {
        }

        // What the job holds goes as soon as it has run: a picture it shares is not kept
        // shared (and copied on the next change) until the outcome is handed over.
        void run(std::stop_token stop) noexcept override
        {
            try {
                m_result.emplace((*m_job)(std::move(stop)));
            } catch (...) {
                m_failure = std::current_exception();
            }
            m_job.reset();
        }

        void deliver() override
        {
            JobOutcome<Result> outcome { std::move(m_result), QString() };
            if (m_failure)
                outcome.failure = errorText(m_failure);
            m_receiver(std::move(outcome));
        }

    private:
        std::optional<Job> m_job;
        Receiver m_receiver;
        std::optional<Result> m_result;
        std::exception_ptr m_failure;
    };

    struct Running;

    void launch(std::unique_ptr<Task> task);
    void deliverQueued(unsigned long long serial);
    void handOver();
    void releaseEnded();

    /** The receiver of queued outcomes: they go with it when this object ends. */
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<Running> m_current;
    /** Jobs asked to stop whose threads may still run. */
    std::vector<std::unique_ptr<Running>> m_stopping;
    unsigned long long m_lastSerial = 0;
};

} // namespace mapvet
