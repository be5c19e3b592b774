#pragma once

#include "Velkin/UserControls/EditBox/EditBox.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QTest>

// Waiting for a text view's worker loop and for its futures, with the event loop running.
// Posted events go first: the scroll area shows or hides its bar one pass after the
// range changed, and the new width queues a layout.
inline void waitIdle(EditBox &box, int timeoutMs = 20000)
{
    for (int settle = 0; settle < 2; ++settle) {
        QCoreApplication::processEvents();
        QTRY_VERIFY_WITH_TIMEOUT(box.IsIdle(), timeoutMs);
    }
}

template<typename T>
T await(QFuture<T> f)
{
    QElapsedTimer t;
    t.start();
    while (!f.isFinished() && t.elapsed() < 15000)
        QTest::qWait(5);
    return f.isFinished() ? f.result() : T();
}
