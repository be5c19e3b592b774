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
    // A failed write drops its writer: writes queued on it fail unwritten, and
    // the next SendBytes starts a new one, so the link works again once the far
    // end reads.
    std::atomic<int> writerGeneration{0};
    std::atomic<int> failedGeneration{-1};
    std::atomic<bool> closed{false};

    ~SerialLink()
    {
        // The loop ends before the descriptor it polls is closed.
        loop.reset();
        device.reset();
    }
};
