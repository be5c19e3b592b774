#pragma once

#include <QByteArray>

// A fixed ring of bytes. One slot always stays free to tell full from empty, so a
// queue of n slots holds at most n - 1 bytes; a byte offered to a full queue is
// dropped. Not thread-safe.
class CycleQueue
{
public:
    // A size below 1 makes a queue of one slot, which holds nothing.
    explicit CycleQueue(int size);

    void EnQueue(quint8 data);
    // False when the queue is empty.
    bool DeQueue(quint8 &data);
    // Empties the queue; the bytes are not erased.
    void ClearBuffer() { rear = front; }

    int Size() const { return int(buffer.size()); }

private:
    QByteArray buffer;
    int front = 0;
    int rear = 0;
};
