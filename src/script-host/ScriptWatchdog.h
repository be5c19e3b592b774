#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// Stops a script that runs too long or makes the process grow too much. A timer
// on the engine's thread cannot fire while the engine runs, so a thread of its
// own watches the clock and the process's resident memory, and calls onExpire
// (which interrupts the engine) when an armed run passes either limit.
class ScriptWatchdog
{
public:
    enum class Stop { None, Time, Memory };
    struct Result
    {
        Stop stop = Stop::None;
        std::int64_t grownBytes = 0; // resident memory gained during the run (negative: given back)
    };

    explicit ScriptWatchdog(std::function<void()> onExpire);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog &) = delete;
    ScriptWatchdog &operator=(const ScriptWatchdog &) = delete;

    // Starts watching one run: it may take limit, and grow the process by
    // memoryBudget bytes.
    void Arm(std::chrono::milliseconds limit, std::int64_t memoryBudget);
    // Whether onExpire has been called for the armed run.
    bool HasFired();
    // Ends the run. After this returns, onExpire is not called again until the
    // next Arm.
    Result Disarm();

    // The process's resident memory in bytes (0 when it cannot be read).
    static std::int64_t ResidentBytes();

private:
    void loop();

    std::function<void()> m_onExpire;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    std::int64_t m_startResident = 0;
    std::int64_t m_memoryBudget = 0;
    bool m_armed = false;
    Stop m_stop = Stop::None;
    bool m_quit = false;
    std::thread m_thread;
};
