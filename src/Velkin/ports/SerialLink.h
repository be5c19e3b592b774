#pragma once

#include "platform/SerialDevice.h"
#include "platform/SerialReadLoop.h"

#include <atomic>
#include <memory>

// One open device with its read loop. Shared with the queued writes, so the
// device stays open until the last write that holds it has returned.
struct SerialLink
{
    std::unique_ptr<SerialDevice> device;
    std::unique_ptr<SerialReadLoop> loop;
    std::atomic<bool> writerOk{true}; // false once a write failed: later writes give false
    std::atomic<bool> closed{false};

    ~SerialLink()
    {
        // The loop ends before the descriptor it polls is closed.
        loop.reset();
        device.reset();
    }
};
