#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/BindingNotifyBase.h"

class Model : public BindingNotifyBase
{
public:
    int count = 0;
    double level = 0;
    QString name;
    std::optional<bool> flag;
};

class TestAppConfig : public QObject
{
    Q_OBJECT
private slots:
    void valuesKeepTheirTypeAcrossAReload()
    {
        QTemporaryDir dir;
        AppConfig::SetFolder(dir.path());
        QVERIFY(!AppConfig::Read("never").has_value());
        QVERIFY(AppConfig::Save("i", 42));
        QVERIFY(AppConfig::Save("b", true));
        QVERIFY(AppConfig::Save("s", QString()));
        QVERIFY(AppConfig::Save("d", 0.25));

        AppConfig::SetFolder(dir.path()); // a fresh store on the same file
        QCOMPARE(AppConfig::Read("i")->typeId(), QMetaType::Int);
        QCOMPARE(AppConfig::ReadInt("i"), 42);
        QCOMPARE(AppConfig::ReadBool("b"), true);
        QCOMPARE(AppConfig::ReadString("s"), QString(""));
        QCOMPARE(AppConfig::ReadDouble("d"), 0.25);
        // A value of another type reads as absent through the checked readers.
        QVERIFY(!AppConfig::ReadBool("i").has_value());
        QVERIFY(!AppConfig::ReadInt("s").has_value());
    }

    void typedPropertiesAndTheme()
    {
        QTemporaryDir dir;
        AppConfig::SetFolder(dir.path());
        QCOMPARE(AppConfig::AppTheme(), 0);
        QVERIFY(!AppConfig::GetAppTheme(0));
        QVERIFY(!AppConfig::GetAppTheme(std::nullopt));
        QVERIFY(!AppConfig::GetAppTheme(3));
        QCOMPARE(AppConfig::GetAppTheme(1), AppConfig::Theme::Light);
        QCOMPARE(AppConfig::GetAppTheme(2), AppConfig::Theme::Dark);
        AppConfig::Save("AppStatusBarState", 5); // wrong type: default applies
        QCOMPARE(AppConfig::StatusBarHide(), false);
        AppConfig::SetStatusBarHide(true);
        QCOMPARE(AppConfig::StatusBarHide(), true);
    }

    void aFailedWriteIsReported()
    {
        QTemporaryDir dir;
        const QString blocked = dir.path() + "/file";
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        AppConfig::SetFolder(blocked + "/sub"); // a folder under a plain file
        QVERIFY(!AppConfig::Save("k", 1));
        QVERIFY(!AppConfig::LastError().isEmpty());
        QCOMPARE(AppConfig::ReadInt("k"), 1); // still held for this run
    }

    void setNotifiesOnlyOnChange()
    {
        Model m;
        QSignalSpy spy(&m, &BindingNotifyBase::PropertyChanged);
        QVERIFY(m.Set(m.count, 1, "Count"));
        QVERIFY(!m.Set(m.count, 1, "Count"));
        QVERIFY(!m.Set(m.name, QString(), "Name"));
        QVERIFY(m.Set(m.name, QStringLiteral("a"), "Name"));
        QVERIFY(!m.Set(m.name, QString("a"), "Name"));
        QVERIFY(m.Set(m.level, double(NAN), "Level"));
        QVERIFY(!m.Set(m.level, double(NAN), "Level"));
        QVERIFY(!m.Set(m.flag, std::optional<bool>(), "Flag"));
        QVERIFY(m.Set(m.flag, std::optional<bool>(false), "Flag"));
        QCOMPARE(spy.count(), 4);
        QCOMPARE(spy.at(0).at(0).toString(), QString("Count"));
        QCOMPARE(spy.at(3).at(0).toString(), QString("Flag"));
        m.OnPropertyChanged("X");
        QCOMPARE(spy.count(), 5);
    }
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
