#pragma once

#include <QByteArray>
#include <sys/types.h>

// Writes all of `data` to a non-blocking descriptor through `writeSome`, waiting for room
// at most `timeoutMs` since the last progress. Stops early (false) when `stopFd` (>= 0)
// becomes readable or the descriptor fails or hangs up. `written` (when given) gets the
// count of bytes that did leave, also when the write stops part-way.
bool FdWriteAll(int fd, const QByteArray &data, int timeoutMs, int stopFd,
                ssize_t (*writeSome)(int fd, const char *bytes, size_t size), qsizetype *written = nullptr);
