/*
 * Starts another program with three pipes through a per-platform Platform, which owns the process
 * and the test's ends of the pipes, and wraps it in ChildProcess. Two reader threads append
 * standard output and error to their Streams under each Stream's mutex and wake waiters on its
 * condition variable. readLine takes whole lines from the output while the program runs.
 * waitForEnd records the exit status and then joins the readers, because the pipes reach end of
 * file only once the program has ended. When starting fails, both streams are marked finished and
 * the object counts as ended, so the destructor neither kills nor waits.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The test's own environment, copied entry by entry into the child's, minus the unset names.
extern char **environ;
#endif

namespace mapvet::test {

namespace {

using Clock = std::chrono::steady_clock;

// These are indices into the pipe arrays and also the descriptor numbers the child gets; index 0
// is standard input.
constexpr int StandardOutput = 1;
constexpr int StandardError = 2;

/** A variable's name in an environment entry "NAME=value"; Windows' "=C:=C:\" keep their '='. */
template <typename Char>
std::basic_string_view<Char> variableName(std::basic_string_view<Char> entry)
{
    // The search starts at 1 so that a leading '=' belongs to the name: "=C:=C:\x" gives "=C:" and
    // "PATH=/bin" gives "PATH". An entry without '=' gives npos, so the whole entry is the name.
    const auto equals = entry.find(Char('='), 1);
    return entry.substr(0, equals);
}

} // namespace

#ifdef _WIN32

namespace {

std::wstring widened(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    // The first call only measures the wide length, and the second converts into a buffer of
    // exactly that size; empty input returned early, so no zero length is passed.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

/**
 * An argument as the C runtime's command-line parser gives it back: quoted when it holds a
 * blank or a quote, with the backslashes before a quote (or the closing one) doubled.
 */
std::wstring quotedArgument(const std::wstring &argument)
{
    // An empty argument is not returned bare but becomes "", so it still counts as an argument.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are counted and written only once the next character is known: before a
        // quote they are doubled plus one to escape it, so a\"b becomes a\\\"b; elsewhere they
        // stay as they are.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L'"';
}

/** The test's environment without the named variables, as CreateProcessW takes it. */
std::wstring environmentWithout(const std::vector<std::string> &names)
{
    std::vector<std::wstring> removed;
    for (const std::string &name : names)
        removed.push_back(widened(name));
    std::wstring block;
    wchar_t *const strings = GetEnvironmentStringsW();
    // The block is a run of NUL-terminated entries ending with an empty one, where this loop
    // stops.
    for (const wchar_t *entry = strings; *entry; entry += std::wcslen(entry) + 1) {
        const std::wstring_view name = variableName(std::wstring_view(entry));
        bool keep = true;
        for (const std::wstring &other : removed) {
            // Names are compared ignoring case (the TRUE argument), so unsetting "path" also drops
            // "Path".
            keep = keep
                && CompareStringOrdinal(
                       name.data(), int(name.size()), other.data(), int(other.size()), TRUE)
                    != CSTR_EQUAL;
        }
        if (keep)
            block.append(entry).push_back(L'\0');
    }
    FreeEnvironmentStringsW(strings);
    // The extra NUL ends the block after its last entry.
    block.push_back(L'\0');
    return block;
}

/** Handles made inheritable for one child are closed before the next child starts. */
std::mutex startingChild;

} // namespace

// Holds the process handle, the write end of the child's input, and the read ends of its output
// and error; pipes[0] stays unused.
struct ChildProcess::Platform
{
    HANDLE process = nullptr;
    HANDLE input = nullptr;
    HANDLE pipes[3] = { nullptr, nullptr, nullptr };

    ~Platform()
    {
        for (HANDLE handle : { process, input, pipes[StandardOutput], pipes[StandardError] }) {
            if (handle)
                CloseHandle(handle);
        }
    }

    std::string start(const std::filesystem::path &program,
        const std::vector<std::string> &arguments, const Options &options)
    {
        // The program becomes the first command-line word with its separators as backslashes.
        std::wstring commandLine = quotedArgument(program.lexically_normal().make_preferred());
        for (const std::string &argument : arguments)
            commandLine += L' ' + quotedArgument(widened(argument));
        // An empty block is passed as nullptr below, so the child then inherits the test's
        // environment whole.
        std::wstring environment;
        if (!options.unsetVariables.empty())
            environment = environmentWithout(options.unsetVariables);
        const std::wstring folder = options.workingFolder.wstring();

        // The lock is held from making the inheritable pipes until the child's ends are closed, so
        // a child started concurrently cannot inherit them.
        const std::lock_guard lock(startingChild);
        SECURITY_ATTRIBUTES inherited { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
        HANDLE childEnds[3] = { nullptr, nullptr, nullptr };
        // CreatePipe takes the read end first: the child reads its input from childEnds[0], and
        // for output and error it writes to childEnds while the test reads pipes.
        bool piped = CreatePipe(&childEnds[0], &input, &inherited, 0);
        for (const int which : { StandardOutput, StandardError })
            piped = piped && CreatePipe(&pipes[which], &childEnds[which], &inherited, 0);
        // The test's own ends are made non-inheritable, so the child cannot hold its own input
        // open or keep the output pipes alive.
        for (HANDLE own : { input, pipes[StandardOutput], pipes[StandardError] })
            piped = piped && SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
        std::string error;
        if (piped) {
            STARTUPINFOW startup {};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = childEnds[0];
            startup.hStdOutput = childEnds[StandardOutput];
            startup.hStdError = childEnds[StandardError];
            PROCESS_INFORMATION information {};
            if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                    CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                    environment.empty() ? nullptr : environment.data(),
                    folder.empty() ? nullptr : folder.c_str(), &startup, &information)) {
                process = information.hProcess;
                // Only the process handle is needed to wait and terminate.
                CloseHandle(information.hThread);
            } else {
                // A non-empty error makes started() false.
                error = "cannot start " + program.string() + ": error "
                    + std::to_string(GetLastError());
            }
        } else {
            error = "cannot make pipes: error " + std::to_string(GetLastError());
        }
        // The child's ends are closed here in every case; once the child exits, no writer remains
        // and the reader threads see end of file.
        for (HANDLE handle : childEnds) {
            if (handle)
                CloseHandle(handle);
        }
        return error;
    }

    // -1 when no process was started, as on POSIX.
    std::int64_t pid() const { return process ? std::int64_t(GetProcessId(process)) : -1; }

    std::size_t read(int which, char *buffer, std::size_t size)
    {
        DWORD got = 0;
        // A failed read, as on a pipe broken by the child's end, counts as 0 bytes, which stops
        // the reader thread.
        return ReadFile(pipes[which], buffer, DWORD(size), &got, nullptr) ? got : 0;
    }

    bool write(std::string_view bytes)
    {
        // WriteFile may take only part of the bytes, so the rest is written again; after
        // closeInput this returns false.
        while (input && !bytes.empty()) {
            DWORD written = 0;
            if (!WriteFile(input, bytes.data(), DWORD(bytes.size()), &written, nullptr))
                return false;
            bytes.remove_prefix(written);
        }
        return input != nullptr;
    }

    void closeInput()
    {
        if (input)
            CloseHandle(std::exchange(input, nullptr));
    }

    /** Waits for the end until deadline; the exit status then, or nothing. */
    std::optional<std::pair<int, int>> waitUntil(Clock::time_point deadline)
    {
        // The time left is clamped at zero, so a deadline already past still checks the process
        // once without waiting.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(deadline - Clock::now(), Clock::duration::zero()));
        if (WaitForSingleObject(process, DWORD(left.count())) != WAIT_OBJECT_0)
            return std::nullopt;
        DWORD status = 0;
        GetExitCodeProcess(process, &status);
        // Windows has no end signal, so the second value is always 0.
        return std::pair { int(status), 0 };
    }

    // A killed program exits with status 1 here, unlike POSIX, where SIGKILL gives exit code -1.
    void kill() { TerminateProcess(process, 1); }
};

#else

// Holds the child's pid, the write end of its input, and the read ends of its output and error; -1
// marks a descriptor or process that is absent.
struct ChildProcess::Platform
{
    pid_t process = -1;
    int input = -1;
    int pipes[3] = { -1, -1, -1 };

    ~Platform()
    {
        for (const int descriptor : { input, pipes[StandardOutput], pipes[StandardError] }) {
            if (descriptor >= 0)
                ::close(descriptor);
        }
    }

    std::string start(const std::filesystem::path &program,
        const std::vector<std::string> &arguments, const Options &options)
    {
        int ends[3][2] = { { -1, -1 }, { -1, -1 }, { -1, -1 } };
        for (auto &pipe : ends) {
            // O_CLOEXEC keeps all six ends out of any program that this or another thread spawns;
            // the copies made on descriptors 0, 1 and 2 in the child do not carry the flag.
            if (::pipe2(pipe, O_CLOEXEC) != 0)
                return std::string("cannot make pipes: ") + std::strerror(errno);
        }
        input = ends[0][1];
        pipes[StandardOutput] = ends[StandardOutput][0];
        pipes[StandardError] = ends[StandardError][0];

        // argv[0] is the program path; the strings pointed to live until posix_spawn has returned.
        std::vector<char *> argv { const_cast<char *>(program.c_str()) };
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char *> environment;
        // Unlike on Windows, names are matched exactly, case included; kept entries point at the
        // test's own strings.
        for (char **entry = environ; *entry; ++entry) {
            const std::string_view name = variableName(std::string_view(*entry));
            if (std::find(options.unsetVariables.begin(), options.unsetVariables.end(), name)
                == options.unsetVariables.end())
                environment.push_back(*entry);
        }
        environment.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, each pipe end is duplicated onto standard input, output and error.
        posix_spawn_file_actions_adddup2(&actions, ends[0][0], 0);
        posix_spawn_file_actions_adddup2(&actions, ends[StandardOutput][1], 1);
        posix_spawn_file_actions_adddup2(&actions, ends[StandardError][1], 2);
        if (!options.workingFolder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
        // The program starts with every signal at its default and none blocked, whatever the
        // test runner set for itself.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t signals;
        sigfillset(&signals);
        // Every signal is reset to its default, which undoes, for example, the SIGPIPE ignoring
        // that write sets up in the test.
        posix_spawnattr_setsigdefault(&attributes, &signals);
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        // posix_spawn returns its error number rather than setting errno, so strerror takes
        // spawned.
        const int spawned = ::posix_spawn(
            &process, program.c_str(), &actions, &attributes, argv.data(), environment.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes the child's ends so that end of file arrives when the child exits.
        for (const int childEnd : { ends[0][0], ends[StandardOutput][1], ends[StandardError][1] })
            ::close(childEnd);
        if (spawned != 0) {
            // With the process reset, pid() reports -1 for a program that never started.
            process = -1;
            return "cannot start " + program.string() + ": " + std::strerror(spawned);
        }
        return {};
    }

    std::int64_t pid() const { return process; }

    std::size_t read(int which, char *buffer, std::size_t size)
    {
        for (;;) {
            const ssize_t got = ::read(pipes[which], buffer, size);
            // Reads interrupted by a signal are retried; errors and end of file both return 0,
            // which ends the reader thread.
            if (got >= 0 || errno != EINTR)
                return got > 0 ? std::size_t(got) : 0;
        }
    }

    bool write(std::string_view bytes)
    {
        // A program that no longer reads makes write fail with EPIPE rather than end the test.
        static const bool ignoringBrokenPipes = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
        while (input >= 0 && ignoringBrokenPipes && !bytes.empty()) {
            const ssize_t written = ::write(input, bytes.data(), bytes.size());
            if (written < 0 && errno != EINTR)
                return false;
            // An interrupted write (-1 with EINTR) removes nothing and is tried again.
            bytes.remove_prefix(std::size_t(std::max<ssize_t>(written, 0)));
        }
        return input >= 0;
    }

    void closeInput()
    {
        if (input >= 0)
            ::close(std::exchange(input, -1));
    }

    std::optional<std::pair<int, int>> waitUntil(Clock::time_point deadline)
    {
        for (;;) {
            int status = 0;
            // The status is polled every 2 ms without blocking; a match reaps the child, so the
            // caller records it and stops waiting.
            if (::waitpid(process, &status, WNOHANG) == process) {
                // A program ended by a signal reports exit code -1 plus that signal's number.
                if (WIFSIGNALED(status))
                    return std::pair { -1, WTERMSIG(status) };
                return std::pair { WEXITSTATUS(status), 0 };
            }
            if (Clock::now() >= deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void kill() { ::kill(process, SIGKILL); }
};

// No signal is sent once the program has been reaped, when its pid could belong to another
// process.
void ChildProcess::sendSignal(int signal)
{
    if (started() && !m_ended)
        ::kill(m_platform->process, signal);
}

#endif

ChildProcess::ChildProcess(const std::filesystem::path &program,
    const std::vector<std::string> &arguments, const Options &options)
    : m_platform(std::make_unique<Platform>())
{
    m_startError = m_platform->start(program, arguments, options);
    // readLine then returns at once, and waitForEnd and the destructor do not touch a process that
    // does not exist.
    if (!started()) {
        m_ended = true;
        m_out.finished = m_err.finished = true;
        return;
    }
    // Reader threads run only for a started program and are joined by waitForEnd or the
    // destructor.
    startReading(m_out, StandardOutput);
    startReading(m_err, StandardError);
}

ChildProcess::~ChildProcess()
{
    closeInput();
    if (!m_ended) {
        // The program is killed first so that the wait, bounded at 60 seconds, ends promptly.
        kill();
        waitForEnd(std::chrono::seconds(60));
    }
    for (Stream *stream : { &m_out, &m_err }) {
        if (stream->reader.joinable())
            stream->reader.join();
    }
}

std::int64_t ChildProcess::pid() const
{
    return m_platform->pid();
}

bool ChildProcess::write(std::string_view bytes)
{
    return m_platform->write(bytes);
}

void ChildProcess::closeInput()
{
    m_platform->closeInput();
}

void ChildProcess::startReading(Stream &stream, int which)
{
    // The thread captures this and the stream, so it must be joined before the ChildProcess goes;
    // the destructor ensures that.
    stream.reader = std::thread([this, &stream, which] {
        char buffer[65536];
        for (std::size_t got; (got = m_platform->read(which, buffer, sizeof buffer)) > 0;) {
            const std::lock_guard lock(stream.mutex);
            stream.bytes.append(buffer, got);
            stream.grown.notify_all();
        }
        const std::lock_guard lock(stream.mutex);
        // finished is set after the last read, under the mutex, so a waiting readLine wakes and
        // stops waiting for more.
        stream.finished = true;
        stream.grown.notify_all();
    });
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_out.mutex);
    // The wait ends early once a newline is buffered or the stream has finished; the predicate
    // guards against spurious wakeups.
    m_out.grown.wait_for(lock, timeout,
        [this] { return m_out.finished || m_out.bytes.find('\n') != std::string::npos; });
    const std::size_t end = m_out.bytes.find('\n');
    // A partial line without a newline stays buffered for a later call or for output().
    if (end == std::string::npos)
        return std::nullopt;
    std::string line = m_out.bytes.substr(0, end);
    m_out.bytes.erase(0, end + 1);
    // A CRLF line end is dropped whole: "ok\r\n" gives "ok".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

bool ChildProcess::waitForEnd(std::chrono::milliseconds timeout)
{
    if (m_ended)
        return true;
    const std::optional<std::pair<int, int>> status = m_platform->waitUntil(Clock::now() + timeout);
    if (!status)
        return false;
    // The exit code and end signal are stored together, before m_ended is set.
    std::tie(m_exitCode, m_endSignal) = *status;
    m_ended = true;
    // The pipes close once the program is gone: then all it wrote has been read.
    for (Stream *stream : { &m_out, &m_err }) {
        if (stream->reader.joinable())
            stream->reader.join();
    }
    return true;
}

void ChildProcess::kill()
{
    if (started() && !m_ended)
        m_platform->kill();
}

std::string ChildProcess::taken(Stream &stream)
{
    const std::lock_guard lock(stream.mutex);
    // The buffer is left empty, so a later call returns only bytes that arrived since.
    return std::exchange(stream.bytes, {});
}

std::string ChildProcess::output()
{
    return taken(m_out);
}

std::string ChildProcess::errors()
{
    return taken(m_err);
}

ChildResult runChild(const std::filesystem::path &program,
    const std::vector<std::string> &arguments, std::chrono::milliseconds timeout,
    const ChildProcess::Options &options)
{
    ChildProcess child(program, arguments, options);
    // Input is closed first, so a program reading standard input sees end of file at once.
    child.closeInput();
    ChildResult result;
    if (!child.started()) {
        result.err = child.startError();
        return result;
    }
    if (child.waitForEnd(timeout)) {
        result.exitCode = child.exitCode();
    } else {
        // After a timeout the program is killed, but exitCode stays -1 in the result.
        child.kill();
        child.waitForEnd(std::chrono::seconds(60));
    }
    // Output is taken after waitForEnd has joined the readers, so it is complete when the program
    // ended.
    result.out = child.output();
    result.err = child.errors();
    return result;
}

} // namespace mapvet::test
