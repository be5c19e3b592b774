#pragma once

#include <QFuture>
#include <QString>
#include <memory>

class SleepInhibitorBackend;

// Keeps the machine awake while a link is open: one sleep block for the whole
// process, counted over its holders. Called on the GUI thread.
class BackgroundExtendedRunning
{
public:
    // Requests the block for the caller name (the description is name +
    // "BackgroundRunning" + the view id). Gives true when held, false when the
    // system refused it or has no inhibitor.
    static QFuture<bool> CreatAsync(const QString &name);
    // Releases one holder; the block ends with the last one.
    static void Clear();
    // Ends the block whatever the count (the program is ending).
    static void Closed();
    // The system took the block back: reason 1 (system policy) forgets it; 0 does nothing.
    static void SessionRevoked(int reason);

    // Requests held beyond the first.
    static int Counter();
    static bool HasSession();

    // Replaces the backend (tests); the default asks systemd-logind for a sleep block.
    static void SetBackend(std::unique_ptr<SleepInhibitorBackend> backend);

private:
    BackgroundExtendedRunning() = delete;
};
