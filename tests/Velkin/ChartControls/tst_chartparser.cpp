/*
 * Checks how incoming text becomes named chart values. Text is split into name=value items at
 * commas and line ends; a finished item with a readable number goes to a callback, and an
 * unfinished tail is returned to be put in front of the next chunk. The stepwise parser is held to
 * the results of a single pass, and the number reader to those of the C locale rounded to single
 * precision.
 */
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <cfloat>

#include "Velkin/ChartControls/ChartNumber.h"
#include "Velkin/ChartControls/ChartTextParser.h"

// Feeds chunks one tick at a time, as the page does, and records what was plotted.
struct Feed
{
    // Values are written with 17 digits, enough to tell any two doubles apart, so a rounding
    // difference would show up in the text.
    QStringList points; // "name=value"
    int redraws = 0;
    QString rest;

    // The tail of the last tick goes in front of the new chunk, and the parser's new tail replaces
    // it. However many values a tick brings, it counts as one redraw; a tick without a value
    // counts as none.
    void tick(const QString &chunk)
    {
        const auto r = ChartTextParser::Parse(rest + chunk, [&](QStringView n, double v) {
            points << n.toString() + "=" + QString::number(v, 'g', 17);
        });
        rest = r.Rest;
        if (r.AnyValue)
            ++redraws;
    }
};

class TestChartParser : public QObject
{
    Q_OBJECT
private slots:
    void chunks_data()
    {
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<int>("redraws");

        // The comma and the line end close two items, while "te" has no separator yet and waits as
        // the rest.
        QTest::newRow("example") << QStringList{"temp = 21.5, hum=40\r\nte"}
                                 << QStringList{"temp=21.5", "hum=40"} << "te" << 1;
        // Without a separator the number may still go on, so nothing is plotted even though "a=1"
        // could already be read.
        QTest::newRow("waits for separator") << QStringList{"a=1"} << QStringList{} << "a=1" << 0;
        QTest::newRow("separator in next read") << QStringList{"a=1", "\n"} << QStringList{"a=1"} << "" << 1;
        QTest::newRow("three items one redraw") << QStringList{"a=1,b=2,c=3\n"}
                                                << QStringList{"a=1", "b=2", "c=3"} << "" << 1;
        QTest::newRow("CR LF") << QStringList{"a=1\r\n"} << QStringList{"a=1"} << "" << 1;
        QTest::newRow("CR") << QStringList{"a=1\r"} << QStringList{"a=1"} << "" << 1;
        QTest::newRow("LF") << QStringList{"a=1\n"} << QStringList{"a=1"} << "" << 1;
        // The LF left over from a split CR LF closes an empty item, which is skipped. The two
        // redraws come from two ticks that each bring a value.
        QTest::newRow("CR and LF in separate reads") << QStringList{"a=1\r", "\nb=2\n"}
                                                     << QStringList{"a=1", "b=2"} << "" << 2;
        QTest::newRow("spaces removed") << QStringList{" a = 1 ,"} << QStringList{"a=1"} << "" << 1;
        // Spaces are removed inside a name too, so "my line" is reported as "myline", and a chart
        // line has to bear that name to match. A tab is kept, as the last row shows.
        QTest::newRow("name with space joins") << QStringList{"my line=3,"} << QStringList{"myline=3"} << "" << 1;
        // An item must hold exactly one equals sign; with two it is skipped as a whole, and no
        // part of it is plotted.
        QTest::newRow("double equals skipped") << QStringList{"a==1,a=1=2,"} << QStringList{} << "" << 0;
        // The parser does not judge names: an empty one is passed on and counts as a value.
        // Whether such a line exists is left to the receiver.
        QTest::newRow("empty name offered") << QStringList{"=5,"} << QStringList{"=5"} << "" << 1;
        QTest::newRow("not a number") << QStringList{"a=x,"} << QStringList{} << "" << 0;
        QTest::newRow("no equals, empty items") << QStringList{",,abc,\n\n\n"} << QStringList{} << "" << 0;
        // After the second read the text is "temp=2", which would plot a wrong 2 if the parser did
        // not wait. The third read completes it to 21.5.
        QTest::newRow("item split over reads") << QStringList{"tem", "p=2", "1.5,"}
                                               << QStringList{"temp=21.5"} << "" << 1;
        QTest::newRow("tab stays in name") << QStringList{"a\t=1,"} << QStringList{"a\t=1"} << "" << 1;
    }
    void chunks()
    {
        QFETCH(QStringList, chunks);
        QFETCH(QStringList, points);
        QFETCH(QString, rest);
        QFETCH(int, redraws);
        Feed f;
        for (const QString &c : chunks)
            f.tick(c);
        QCOMPARE(f.points, points);
        QCOMPARE(f.rest, rest);
        QCOMPARE(f.redraws, redraws);
    }

    void longRestDropped()
    {
        Feed f;
        f.tick(QString(512, 'x'));
        // A tail of 512 characters is still kept. One more and it is dropped whole, so text
        // without separators cannot make the rest grow without end.
        QCOMPARE(f.rest.size(), 512);
        f.tick("y");
        QCOMPARE(f.rest, QString());
        // Parsing resumes with the next text.
        f.tick("a=1\n");
        QCOMPARE(f.points, QStringList{"a=1"});
    }

    // A long text is read in steps that end at separators; any step size gives the
    // points and the rest of one pass over the whole text.
    void stepsMatchOnePass_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("items and rest") << "temp = 21.5, hum=40\r\nte";
        QTest::newRow("empty items and junk") << ",,a=1\n\n\nb=x,=3,c=1=2,\rd=4";
        QTest::newRow("spaces across separators") << " a = 1 , b = 2 \r\n c";
        QTest::newRow("ends at separator") << "a=1,b=2,";
        QTest::newRow("long rest dropped") << "a=1," + QString(600, 'x');
    }
    void stepsMatchOnePass()
    {
        QFETCH(QString, text);
        QStringList whole;
        const auto one = ChartTextParser::Parse(text, [&](QStringView n, double v) {
            whole << n.toString() + "=" + QString::number(v);
        });
        // Budgets run from one character to more than the whole text. A budget smaller than an
        // item must not split it, or the points would differ from those of the single pass.
        for (qsizetype budget = 1; budget <= text.size() + 1; ++budget) {
            QStringList stepped;
            bool any = false;
            // Declared outside the loop because Next carries the position from one step to the
            // next.
            ChartTextParser::Step s;
            int steps = 0;
            do {
                s = ChartTextParser::ParseStep(text, s.Next, budget, [&](QStringView n, double v) {
                    stepped << n.toString() + "=" + QString::number(v);
                });
                // AnyValue speaks for one step, so it is gathered over the steps before being
                // compared with the single pass.
                any = any || s.AnyValue;
                // Guards against a step that makes no progress: a failed check leaves the test,
                // where the loop would otherwise run forever.
                QVERIFY(++steps <= text.size() + 1);
            } while (!s.Done);
            QCOMPARE(stepped, whole);
            QCOMPARE(any, one.AnyValue);
            QCOMPARE(ChartTextParser::RestOf(text, s.Next), one.Rest);
        }
    }

    // Plain decimals take a quicker road than the locale: it must read each exactly
    // as the locale does.
    void plainDecimalsReadAsTheLocale()
    {
        QLocale c = QLocale::c();
        // Otherwise the locale could take a comma as a thousands separator, and the comparison
        // would accept texts that the chart must refuse.
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        // The fixed seed produces the same texts on each run, so a failure can be repeated.
        QRandomGenerator rng(11);
        QStringList texts{"0", "-0", "007", "-00.50", "5.", ".5", "-.5", "1.2.3", "--1", "-", ".", "1e5", "+1",
                          "340282346638528859811704183484516925440", "340282356779733661637539395458142568448",
                          "0.000000000000000000000000000000000000000000001", "123456789012345678901234567890.5"};
        for (int i = 0; i < 5000; ++i) {
            QString t = rng.bounded(3) == 0 ? "-" : "";
            // The upper bound is exclusive, so there are 1 to 19 digits here, and as many after
            // the point in about half of the texts. A digit always stands before the point; the
            // forms without one are in the list above.
            for (int d = rng.bounded(1, 20); d > 0; --d)
                t += QChar('0' + rng.bounded(10));
            if (rng.bounded(2)) {
                t += '.';
                for (int d = rng.bounded(1, 20); d > 0; --d)
                    t += QChar('0' + rng.bounded(10));
            }
            texts << t;
        }
        for (const QString &t : texts) {
            bool ok = false;
            const double d = c.toDouble(t, &ok);
            // The limit is tested before narrowing. A double slightly above FLT_MAX can round back
            // to FLT_MAX as a float and would then look valid.
            const bool valid = ok && std::isfinite(d) && std::fabs(d) <= double(FLT_MAX);
            const auto v = ParseChartNumber(t);
            QVERIFY2(v.has_value() == valid, qPrintable(t));
            // The expected value is rounded to double first and then to float. Reading the text
            // straight into a float can differ in the last bit, so the quicker way has to give
            // this same result.
            if (valid)
                QVERIFY2(*v == double(float(d)), qPrintable(t));
        }
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal point") << "21.5" << true << 21.5;
        QTest::newRow("single precision") << "0.1" << true << double(0.1f);
        QTest::newRow("sign and exponent") << "-1.5e3" << true << -1500.0;
        QTest::newRow("plus") << "+2" << true << 2.0;
        // Too small for a float is not an error: the value becomes 0 and is still plotted. Too
        // large, as in the next row, is refused.
        QTest::newRow("underflow to zero") << "1e-50" << true << 0.0;
        QTest::newRow("beyond float") << "1e39" << false << 0.0;
        QTest::newRow("nan") << "NaN" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("minus inf") << "-inf" << false << 0.0;
        QTest::newRow("comma decimal") << "21,5" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = ParseChartNumber(text);
        QCOMPARE(v.has_value(), ok);
        // Rows that must fail carry 0 only to fill the column, so the value is compared just for
        // texts that are accepted.
        if (ok)
            QCOMPARE(*v, value);
    }

    // The number format must not follow the user's locale.
    void numbersIgnoreLocale()
    {
        const QLocale saved;
        // In German the comma is the decimal sign and the point groups thousands, so a reader that
        // followed the default locale would not see 21.5 here.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const auto v = ParseChartNumber(u"21.5");
        // The default locale is shared by the whole process. It is restored before the checks
        // because a failing QVERIFY returns at once and would leave German set for later tests.
        QLocale::setDefault(saved);
        QVERIFY(v.has_value());
        QCOMPARE(*v, 21.5);
    }
};

QTEST_APPLESS_MAIN(TestChartParser)
#include "tst_chartparser.moc"
