/*
 * Checks how EncodeType turns a stored index into an encoding name, and how it saves and announces
 * a new choice. Each selector test creates its TestEnv first and the selector after it; a stored
 * value is saved between the two, so that the new selector finds it. The index is a position in
 * EncodesList, with 3, UTF-8, as the default.
 */
#include "TestEnv.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/ErrorEventArgs.h"

#include <QSignalSpy>
#include <QTest>

class tst_EncodeType : public QObject
{
    Q_OBJECT
private slots:
    void firstStartIsUtf8()
    {
        TestEnv env;
        EncodeType encodes;
        QCOMPARE(encodes.EncodesList, (QStringList{"ASCII", "GB2312", "UNICODE", "UTF-8", "BIG5", "shift_jis"}));
        QCOMPARE(encodes.Encodes(), std::optional<int>(3));
        QCOMPARE(encodes.encoding(), QStringLiteral("UTF-8"));
        QCOMPARE(encodes.EncodingIndex(), 3);
    }

    void storedChoice_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("reads");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("GB2312") << QVariant(1) << 1 << "GB2312";
        QTest::newRow("UNICODE") << QVariant(2) << 2 << "UNICODE";
        QTest::newRow("BIG5") << QVariant(4) << 4 << "BIG5";
        QTest::newRow("shift_jis") << QVariant(5) << 5 << "shift_jis";
        // Outside 0 to 5 the index is still reported as read, but the name falls back to ASCII,
        // not to the UTF-8 default.
        QTest::newRow("7") << QVariant(7) << 7 << "ASCII";
        QTest::newRow("-1") << QVariant(-1) << -1 << "ASCII";
        // Text that is no integer counts as nothing stored, giving index 3.
        QTest::newRow("not an integer") << QVariant("UTF-8") << 3 << "UTF-8";
    }
    void storedChoice()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, reads);
        QFETCH(QString, encoding);
        TestEnv env;
        AppConfig::Save("VelkinDeviceEncodes", stored);
        EncodeType encodes;
        QSignalSpy errors(&encodes, &EncodeType::EncodeError);
        QCOMPARE(encodes.Encodes(), std::optional<int>(reads));
        QCOMPARE(encodes.encoding(), encoding);
        QCOMPARE(encodes.Current(), Encoding::FromName(encoding));
        QCOMPARE(encodes.GetEncodeType(reads), encoding);
        // The fallbacks are silent: neither 7 nor -1 raises EncodeError in the calls above.
        QCOMPARE(errors.size(), 0);
    }

    void settingRaisesEveryTime()
    {
        TestEnv env;
        EncodeType encodes;
        QSignalSpy changed(&encodes, &EncodeType::EncodeChanged);
        encodes.SetEncodes(1);
        QCOMPARE(encodes.encoding(), QStringLiteral("GB2312"));
        QCOMPARE(AppConfig::ReadInt("VelkinDeviceEncodes"), std::optional<int>(1));
        encodes.SetEncodes(1);
        // The second call repeats index 1 and still signals.
        QCOMPARE(changed.size(), 2);
        // Absent stores nothing and keeps the choice.
        encodes.SetEncodes(std::nullopt);
        // Even the absent value raises the signal, making three.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(encodes.encoding(), QStringLiteral("GB2312"));
        // The choice survives a new selector.
        EncodeType again;
        // The first selector is still alive, so the second gets GB2312 from the saved setting.
        QCOMPARE(again.encoding(), QStringLiteral("GB2312"));
    }

    void errorArgsDefaults()
    {
        const ErrorEventArgs e(SerialErrorType::ReadError);
        QCOMPARE(e.Error, SerialErrorType::ReadError);
        QCOMPARE(e.HResult, 0);
        QCOMPARE(e.ErrorString, QString());
        // Pins the numeric value, so reordering the enum fails here.
        QCOMPARE(int(SerialErrorType::Removed), 3);
    }
};

QTEST_GUILESS_MAIN(tst_EncodeType)
#include "tst_EncodeType.moc"
