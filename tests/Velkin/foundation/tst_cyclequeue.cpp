#include <QTest>

#include "Velkin/foundation/CycleQueue.h"

class TestCycleQueue : public QObject
{
    Q_OBJECT

private slots:
    // One slot stays free: four slots hold three bytes, a fourth is dropped.
    void holdsSizeLessOne()
    {
        CycleQueue q(4);
        for (quint8 b : {1, 2, 3, 4})
            q.EnQueue(b);
        quint8 out = 0;
        for (quint8 want : {1, 2, 3}) {
            QVERIFY(q.DeQueue(out));
            QCOMPARE(out, want);
        }
        QVERIFY(!q.DeQueue(out));
    }

    // The ring wraps around its end many times without losing order.
    void wrapsAround()
    {
        CycleQueue q(3);
        quint8 out = 0;
        for (int i = 0; i < 10; ++i) {
            q.EnQueue(quint8(2 * i));
            q.EnQueue(quint8(2 * i + 1));
            QVERIFY(q.DeQueue(out));
            QCOMPARE(out, quint8(2 * i));
            QVERIFY(q.DeQueue(out));
            QCOMPARE(out, quint8(2 * i + 1));
        }
        QVERIFY(!q.DeQueue(out));
    }

    void clearEmpties()
    {
        CycleQueue q(4);
        q.EnQueue(7);
        q.EnQueue(8);
        q.ClearBuffer();
        quint8 out = 0;
        QVERIFY(!q.DeQueue(out));
        q.EnQueue(9);
        QVERIFY(q.DeQueue(out));
        QCOMPARE(out, quint8(9));
    }

    // A size of 0 or less must not divide by zero: the queue just holds nothing.
    void sizeBelowOne_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("0") << 0;
        QTest::newRow("-5") << -5;
        QTest::newRow("1") << 1;
    }
    void sizeBelowOne()
    {
        QFETCH(int, size);
        CycleQueue q(size);
        q.EnQueue(1);
        quint8 out = 0;
        QVERIFY(!q.DeQueue(out));
        q.ClearBuffer();
        QVERIFY(!q.DeQueue(out));
    }
};

QTEST_APPLESS_MAIN(TestCycleQueue)
#include "tst_cyclequeue.moc"
