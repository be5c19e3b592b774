#include <QTest>

#include "Velkin/foundation/FrameClock.h"

class TestFrameClock : public QObject
{
    Q_OBJECT

    // Requests every frame for longer than StreamAfterMs: the clock streams.
    static void stream(FrameClock &clock, int &steps)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < FrameClock::StreamAfterMs + 100) {
            clock.Request();
            const int before = steps;
            QTRY_VERIFY_WITH_TIMEOUT(steps > before, 2000);
        }
        QCOMPARE(clock.IntervalMs(), 250);
    }

private slots:
    // In a stream a step waits for the stream interval; work that piles up
    // meanwhile (a busy request) brings it forward to the next frame.
    void busyRequestShortensAStreamWait()
    {
        int steps = 0;
        FrameClock clock([&steps] { ++steps; }, 250);
        stream(clock, steps);
        clock.Request();
        QVERIFY(clock.RemainingMs() > FrameClock::FrameIntervalMs);
        clock.Request(true);
        QVERIFY(clock.IsPending());
        QVERIFY(clock.RemainingMs() <= FrameClock::FrameIntervalMs);
        // One step for both requests.
        const int before = steps;
        QTRY_COMPARE_WITH_TIMEOUT(steps, before + 1, 2000);
        QVERIFY(!clock.IsPending());
    }

    // A plain request never delays a step that is due sooner.
    void plainRequestKeepsAShortWait()
    {
        int steps = 0;
        FrameClock clock([&steps] { ++steps; }, 250);
        stream(clock, steps);
        clock.Request(true);
        const int wait = clock.RemainingMs();
        QVERIFY(wait <= FrameClock::FrameIntervalMs);
        clock.Request();
        QVERIFY(clock.RemainingMs() <= wait);
    }
};

QTEST_MAIN(TestFrameClock)
#include "tst_frameclock.moc"
