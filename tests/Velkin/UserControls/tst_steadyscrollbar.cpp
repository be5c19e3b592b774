#include "PaintLog.h"
#include "Velkin/UserControls/SteadyScrollBar.h"

#include <QTest>

class TestSteadyScrollBar : public QObject
{
    Q_OBJECT
private slots:
    // A range that keeps growing with the value at its end paints nothing new,
    // set one property after the other or all at once; past half a million
    // pixels the style places the handle in floating point, where about one range
    // in ten would put the end a pixel short.
    void endOfAGrowingRangeIsNotRepainted_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("one after the other") << 20'000 << false;
        QTest::newRow("at once") << 20'000 << true;
        QTest::newRow("over half a million pixels") << 600'000 << false;
        QTest::newRow("over half a million pixels, at once") << 600'000 << true;
    }
    void endOfAGrowingRangeIsNotRepainted()
    {
        QFETCH(int, start);
        QFETCH(bool, atOnce);
        QWidget host;
        host.resize(40, 300);
        auto *bar = new SteadyScrollBar(Qt::Vertical, &host);
        bar->setGeometry(0, 0, 14, 300);
        bar->SetState(start, 300, 20, start);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::qWait(20);
        PaintLog paints(bar);
        for (int i = 0; i < 200; ++i) {
            const int max = bar->maximum() + 37;
            if (atOnce) {
                bar->SetState(max, 300, 20, max);
            } else {
                bar->setRange(0, max);
                bar->setValue(max);
            }
            QCoreApplication::processEvents();
        }
        QTest::qWait(20);
        QCOMPARE(paints.count, 0);
        QCOMPARE(onScreen(bar), rendered(bar));
        // Away from the end the handle moves, and is painted there.
        bar->setValue(bar->maximum() / 2);
        QTRY_VERIFY(paints.count > 0);
        QTest::qWait(100);
        QCOMPARE(onScreen(bar), rendered(bar));
    }
};

QTEST_MAIN(TestSteadyScrollBar)
#include "tst_steadyscrollbar.moc"
