#pragma once

#include <QString>
#include <functional>

// Something that can keep the machine from sleeping while a link is open. An
// interface so tests can grant, refuse or delay on purpose.
class SleepInhibitorBackend
{
public:
    virtual ~SleepInhibitorBackend() = default;

    // Asks for a block. done is called once, later or at once, on the caller's
    // thread: with a handle >= 0 when granted, -1 when refused or unavailable.
    virtual void Acquire(const QString &description, std::function<void(int handle)> done) = 0;
    // Gives a granted block back.
    virtual void Release(int handle) = 0;
};
