#pragma once

#include "Velkin/UserControls/EditBox/EditBox.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QTest>

// Waiting for a text view's worker loop and for its futures, with the event loop running.
inline void waitIdle(EditBox &box)
{
    QTRY_VERIFY_WITH_TIMEOUT(box.IsIdle(), 10000);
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
