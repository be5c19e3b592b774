/*
 * Checks the conversion between screen widths and lengths in inches or centimetres, in both
 * directions. A table row gives the dpi and ratio for the constructor and a factor that is written
 * to Correction before any conversion. The other slots cover a unit outside the enum, a zero
 * factor and a ruler built without arguments.
 */
#include <QGuiApplication>
#include <QTest>
#include <cmath>

#include "Velkin/foundation/ScreenRuler.h"

class TestScreenRuler : public QObject
{
    Q_OBJECT

private slots:
    void convert_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("correction");
        QTest::addColumn<double>("inchWidth");
        QTest::addColumn<double>("cmOf96");
        QTest::newRow("96 dpi") << 96.0 << 1.0 << 1.0 << 96.0 << 2.53999;
        QTest::newRow("corrected x2") << 96.0 << 1.0 << 2.0 << 192.0 << 2.53999 / 2;
        // 192 raw pixels per inch at 2 raw pixels per view unit leave 192 / 2 = 96 view units per
        // inch.
        QTest::newRow("hi-dpi, two raw pixels per view unit") << 192.0 << 2.0 << 1.0 << 96.0 << 2.53999;
        // A screen that reports no size falls back to 96 instead of dividing by 0.
        QTest::newRow("no physical size") << 0.0 << 1.0 << 1.0 << 96.0 << 2.53999;
        QTest::newRow("NaN ratio") << 96.0 << double(NAN) << 1.0 << 96.0 << 2.53999;
    }
    void convert()
    {
        QFETCH(double, dpi);
        QFETCH(double, ratio);
        QFETCH(double, correction);
        QFETCH(double, inchWidth);
        QFETCH(double, cmOf96);
        ScreenRuler r(dpi, ratio);
        r.Correction = correction;
        QCOMPARE(r.GetScreenWidth(RulerUnits::Inch, 1.0), inchWidth);
        QCOMPARE(r.Coefficient(), inchWidth);
        // Doubles are compared with a tiny relative tolerance, so a factor of 2.54 instead of
        // 2.53999 would fail here.
        QCOMPARE(r.GetLength(RulerUnits::Cm, 96.0), cmOf96);
        QCOMPARE(r.GetLength(RulerUnits::Inch, inchWidth), 1.0);
        QCOMPARE(r.GetScreenWidth(RulerUnits::Cm, r.GetLength(RulerUnits::Cm, 50.0)), 50.0);
    }

    void unknownUnitAndZeroCorrection()
    {
        ScreenRuler r(96.0, 1.0);
        QCOMPARE(r.GetLength(RulerUnits(7), 96.0), 0.0);
        QCOMPARE(r.GetScreenWidth(RulerUnits(7), 1.0), 0.0);
        // An inch is now 0 wide, and the length must still come out as 0, not as infinity.
        r.Correction = 0.0;
        QCOMPARE(r.GetLength(RulerUnits::Cm, 96.0), 0.0);
    }

    void fromScreen()
    {
        ScreenRuler r;
        QVERIFY(std::isfinite(r.Coefficient()) && r.Coefficient() > 0);
    }
};

QTEST_MAIN(TestScreenRuler)
#include "tst_screenruler.moc"
