/*
 * Checks the mode that YAxisState holds against its two buttons, Btn0 for mode 0 and Btn1 for mode
 * 1. A mode set by code moves the check mark silently, while a click sets the mode and raises
 * SelectionChanged. Each data row works on a fresh object.
 */
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "Velkin/UserControls/YAxisState.h"

class TestYAxisState : public QObject
{
    Q_OBJECT

private slots:
    void startsInModeZero()
    {
        YAxisState s;
        QCOMPARE(s.YAxisType(), 0);
        QVERIFY(s.Btn0()->isChecked());
        QVERIFY(!s.Btn1()->isChecked());
        QCOMPARE(s.Header(), QString());
    }

    // Setting the mode shows it and raises nothing; unknown modes leave the buttons.
    void setMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("btn0");
        QTest::addColumn<bool>("btn1");
        QTest::newRow("1") << 1 << false << true;
        QTest::newRow("0") << 0 << true << false;
        // The unknown mode is stored and read back as 2, but it has no button, so Btn1 keeps the
        // check from mode 1.
        QTest::newRow("2 keeps mode 1's buttons") << 2 << false << true;
        QTest::newRow("-1 keeps mode 1's buttons") << -1 << false << true;
    }
    void setMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, btn0);
        QFETCH(bool, btn1);
        YAxisState s;
        // Starting from mode 1 gives the unknown modes a visible state to keep, different from the
        // initial one.
        s.SetYAxisType(1);
        QSignalSpy spy(&s, &YAxisState::SelectionChanged);
        s.SetYAxisType(mode);
        QCOMPARE(s.YAxisType(), mode);
        QCOMPARE(s.Btn0()->isChecked(), btn0);
        QCOMPARE(s.Btn1()->isChecked(), btn1);
        QCOMPARE(spy.count(), 0);
    }

    void clicks_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("button");
        QTest::newRow("0 -> 1") << 0 << 1;
        QTest::newRow("1 -> 0") << 1 << 0;
        // A click on the checked button must not uncheck it, and it still raises one signal.
        QTest::newRow("checked 1 clicked again") << 1 << 1;
        QTest::newRow("checked 0 clicked again") << 0 << 0;
    }
    void clicks()
    {
        QFETCH(int, start);
        QFETCH(int, button);
        YAxisState s;
        s.SetYAxisType(start);
        QSignalSpy spy(&s, &YAxisState::SelectionChanged);
        QPushButton *b = button == 0 ? s.Btn0() : s.Btn1();
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<YAxisState *>(), &s);
        QCOMPARE(s.YAxisType(), button);
        QVERIFY(b->isChecked());
        // The buttons exclude each other: checking one has to release the other.
        QVERIFY(!(button == 0 ? s.Btn1() : s.Btn0())->isChecked());
    }
};

QTEST_MAIN(TestYAxisState)
#include "tst_yaxisstate.moc"
