#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Stops a script that runs too long. A timer on the engine's thread cannot fire
// while the engine runs, so a thread of its own waits for the deadline and calls
// onExpire (which interrupts the engine) when a run is still armed by then.
class ScriptWatchdog
{
public:
    explicit ScriptWatchdog(std::function<void()> onExpire);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog &) = delete;
    ScriptWatchdog &operator=(const ScriptWatchdog &) = delete;

    // Starts timing one run.
    void Arm(std::chrono::milliseconds limit);
    // Ends the run; true when onExpire was called for it. After this returns,
    // onExpire is not called again until the next Arm.
    bool Disarm();

private:
    void loop();

    std::function<void()> m_onExpire;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_fired = false;
    bool m_quit = false;
    std::thread m_thread;
};
