#include "script-host/ScriptWatchdog.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Memory can grow by hundreds of MB per second: look often while a run lasts.
constexpr std::chrono::milliseconds PollInterval{5};

} // namespace

ScriptWatchdog::ScriptWatchdog(std::function<void()> onExpire)
    : m_onExpire(std::move(onExpire)), m_thread([this] { loop(); })
{
}

ScriptWatchdog::~ScriptWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ScriptWatchdog::Arm(std::chrono::milliseconds limit, std::int64_t memoryBudget)
{
    const std::int64_t resident = ResidentBytes();
    {
        std::lock_guard lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + limit;
        m_startResident = resident;
        m_memoryBudget = memoryBudget;
        m_armed = true;
        m_stop = Stop::None;
    }
    m_wake.notify_all();
}

bool ScriptWatchdog::HasFired()
{
    std::lock_guard lock(m_mutex);
    return m_stop != Stop::None;
}

ScriptWatchdog::Result ScriptWatchdog::Disarm()
{
    const std::int64_t resident = ResidentBytes();
    std::lock_guard lock(m_mutex);
    m_armed = false;
    Result r{m_stop, resident - m_startResident};
    m_stop = Stop::None;
    return r;
}

std::int64_t ScriptWatchdog::ResidentBytes()
{
    // Twice per run and every few ms while one lasts: keep the file open, and
    // pread (no shared offset) lets both threads use it.
    static const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buf[128];
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return 0;
    buf[n] = '\0';
    long long size = 0;
    long long resident = 0;
    if (std::sscanf(buf, "%lld %lld", &size, &resident) != 2)
        return 0;
    return resident * static_cast<std::int64_t>(::sysconf(_SC_PAGESIZE));
}

void ScriptWatchdog::loop()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (!m_armed) {
            m_wake.wait(lock);
            continue;
        }
        m_wake.wait_until(lock, std::min(m_deadline, std::chrono::steady_clock::now() + PollInterval));
        if (!m_armed || m_quit)
            continue;
        Stop stop = Stop::None;
        if (std::chrono::steady_clock::now() >= m_deadline)
            stop = Stop::Time;
        else if (ResidentBytes() - m_startResident > m_memoryBudget)
            stop = Stop::Memory;
        // onExpire runs under the lock, so Disarm either sees it fired or stops it.
        if (stop != Stop::None) {
            m_armed = false;
            m_stop = stop;
            m_onExpire();
        }
    }
}
