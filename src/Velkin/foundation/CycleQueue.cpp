/*
 * Passes bytes on in arrival order through two wrapping indexes: rear is the next slot to write,
 * front the next to read.
 */
#include "Velkin/foundation/CycleQueue.h"

#include <algorithm>

CycleQueue::CycleQueue(int size) : buffer(std::max(size, 1), '\0') {}

void CycleQueue::EnQueue(quint8 data)
{
    // With 4 slots, front 0 and rear 3, next wraps to 0: full at three bytes.
    const int next = (rear + 1) % Size();
    if (next == front)
        return;
    buffer[rear] = char(data);
    rear = next;
}

bool CycleQueue::DeQueue(quint8 &data)
{
    if (front == rear)
        return false;
    data = quint8(buffer[front]);
    front = (front + 1) % Size();
    return true;
}
