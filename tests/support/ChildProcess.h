#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mapvet::test {

/**
 * Another program run by a test, on every platform: its standard input is a pipe the test
 * writes to, and its standard output and error are captured whole, each read by a thread of
 * its own so that a program filling one of them never blocks.
 *
 * Arguments are bytes: UTF-8 on Windows, where they become the wide command line the program
 * parses; on POSIX they reach the program as they are, names that are no UTF-8 included.
 */
class ChildProcess
{
public:
    struct Options
    {
        /** The folder the program starts in; empty for the test's own. */
        std::filesystem::path workingFolder;
        /** Variables of the test's environment that the program does not get. */
        std::vector<std::string> unsetVariables;
    };

    ChildProcess(const std::filesystem::path &program, const std::vector<std::string> &arguments,
        const Options &options = {});
    /** Kills the program if it still runs. */
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    /** Whether the program started; startError() says why not. */
    bool started() const { return m_startError.empty(); }
    const std::string &startError() const { return m_startError; }
    std::int64_t pid() const;

    /** Writes bytes to the program's standard input; false when it no longer reads it. */
    bool write(std::string_view bytes);
    /** Ends the program's standard input. */
    void closeInput();

    /** The next line of standard output without its line end, once one has come in time. */
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);

    /** Waits until the program has ended and all its output is read; false on a timeout. */
    bool waitForEnd(std::chrono::milliseconds timeout);
    bool ended() const { return m_ended; }
    /** The status the program exited with, or -1 while it runs or when a signal ended it. */
    int exitCode() const { return m_exitCode; }
#ifndef _WIN32
    /** The signal that ended the program, or 0. */
    int endSignal() const
    {
        return m_endSignal;
    }
    void sendSignal(int signal);
#endif
    /** Ends the program at once (SIGKILL; TerminateProcess on Windows). */
    void kill();

    /** Standard output not taken by readLine yet; all of it once the program has ended. */
    std::string output();
    std::string errors();

private:
    /** One pipe from the program, filled by a reading thread. */
    struct Stream
    {
        std::mutex mutex;
        std::condition_variable grown;
        std::string bytes;
        bool finished = false;
        std::thread reader;
    };
    struct Platform;

    void startReading(Stream &stream, int which);
    static std::string taken(Stream &stream);

    std::unique_ptr<Platform> m_platform;
    std::string m_startError;
    Stream m_out;
    Stream m_err;
    bool m_ended = false;
    int m_exitCode = -1;
    int m_endSignal = 0;
};

/** A path as an argument of ChildProcess: its bytes on POSIX, its UTF-8 on Windows. */
inline std::string pathArgument(const std::filesystem::path &path)
{
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return { text.begin(), text.end() };
#else
    return path.string();
#endif
}

/** What a program that ran to its end gave back. */
struct ChildResult
{
    /** The exit status, or -1 when the program did not end by itself in time. */
    int exitCode = -1;
    std::string out;
    std::string err;
};

/** Runs program with its standard input closed and waits for its end, at most timeout. */
ChildResult runChild(const std::filesystem::path &program,
    const std::vector<std::string> &arguments,
    std::chrono::milliseconds timeout = std::chrono::seconds(120),
    const ChildProcess::Options &options = {});

} // namespace mapvet::test
