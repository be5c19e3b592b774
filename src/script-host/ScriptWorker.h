#pragma once

// The script worker process: the only place where user scripts run.
//
// The engine cannot be stopped inside a built-in that loops or allocates in
// C++ (new Array(1e9).fill(0) grows without end and never reaches the interrupt
// check), and when it cannot get memory it brings its whole process down. So it
// lives in a process of its own, with its own address-space limit, which the
// host kills when a run takes too long and starts again after it ended.
namespace ScriptWorker {

// The worker's end of the socket to the host, in the worker.
constexpr int SocketFd = 3;

// Exit status of a worker whose engine was refused memory.
constexpr int OutOfMemoryExit = 86;

// Serves the host's requests on the socket fd until the host goes away, and
// returns the process's exit status. Needs a QCoreApplication.
int Serve(int fd);

} // namespace ScriptWorker
