#include "files/SignalCleanup.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>

#include <signal.h>
#include <unistd.h>

namespace mapvet::SignalCleanup {

namespace {

constexpr int TerminationSignals[] = { SIGINT, SIGTERM, SIGHUP };

/** One listed file; the handler reads path only while taken is true. */
struct Entry
{
    std::atomic<bool> taken { false };
    std::atomic<bool> listed { false };
    char path[PATH_MAX] {};
};

std::array<Entry, 16> entries;

thread_local int heldDepth = 0;
thread_local sigset_t maskBeforeHolding;

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : TerminationSignals)
        sigaddset(&set, signal);
    return set;
}

extern "C" void removeListedFilesAndEnd(int signal)
{
    for (Entry &entry : entries) {
        if (entry.listed.load(std::memory_order_acquire))
            ::unlink(entry.path);
    }
    // The default action, once this handler returns and the signal is unblocked, ends the
    // process as the signal would have ended it without a handler.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

} // namespace

void install()
{
    struct sigaction action = {};
    action.sa_handler = removeListedFilesAndEnd;
    action.sa_mask = terminationSet();
    for (const int signal : TerminationSignals) {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

int add(const char *path)
{
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX)
        return -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry &entry = entries[i];
        bool expected = false;
        if (!entry.taken.compare_exchange_strong(expected, true, std::memory_order_acquire))
            continue;
        std::memcpy(entry.path, path, length + 1);
        entry.listed.store(true, std::memory_order_release);
        return int(i);
    }
    return -1;
}

void remove(int entry)
{
    if (entry < 0 || entry >= int(entries.size()))
        return;
    entries[std::size_t(entry)].listed.store(false, std::memory_order_release);
    entries[std::size_t(entry)].taken.store(false, std::memory_order_release);
}

SignalsHeld::SignalsHeld()
{
    if (heldDepth++ > 0)
        return;
    const sigset_t set = terminationSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &maskBeforeHolding);
}

SignalsHeld::~SignalsHeld()
{
    if (--heldDepth > 0)
        return;
    ::pthread_sigmask(SIG_SETMASK, &maskBeforeHolding, nullptr);
}

} // namespace mapvet::SignalCleanup
