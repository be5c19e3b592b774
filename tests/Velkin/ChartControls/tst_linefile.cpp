#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include "ReadOnlyFile.h"
#include "SmallDisk.h"
#include "TestEnv.h"
#include "Velkin/ChartControls/LineInfoToJson.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"

namespace {
const WaveInfo temp{"temp", "1.0", "Line", "#FFFFFF00", "YT"};
const WaveInfo hum{"hum", "2.5", "dot", "#FF0000FF", "YT"};

// A failing QVERIFY leaves this helper alone; the calling test runs on, though it is already
// marked as failed.
void writeFile(const QByteArray &text)
{
    QFile f(QDir(AppConfig::LocalFolder()).filePath("GraphLineConfig.json"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
QByteArray readFile()
{
    // The marker text keeps a file that cannot be opened apart from one that is there but empty,
    // which firstStartCreatesEmptyFile relies on.
    QFile f(QDir(AppConfig::LocalFolder()).filePath("GraphLineConfig.json"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
QStringList names(const QList<WaveInfo> &list)
{
    QStringList out;
    for (const WaveInfo &w : list)
        out << w.Name;
    return out;
}
} // namespace

class TestLineFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LoadResLanguage(QStringLiteral("en-US")); }
    void init()
    {
        // This runs before every test and every data row, so no row sees a file left by the one
        // before.
        m_env = std::make_unique<TestEnv>();
        AppConfig::SetFolder(m_env->dataFolder());
    }

    void firstStartCreatesEmptyFile()
    {
        LineInfoToJson f("GraphLineConfig.json");
        QVERIFY(f.Init());
        QVERIFY(f.Get().isEmpty());
        QCOMPARE(readFile(), QByteArray());
    }

    void roundTrip()
    {
        LineInfoToJson f("GraphLineConfig.json");
        f.Init();
        QVERIFY(f.Save({hum, temp}));
        // The keys come out in alphabetical order, as QJsonObject sorts them, while the records
        // keep the order of the list.
        QCOMPARE(readFile(), QByteArray("[{\"color\":\"#FF0000FF\",\"lineStyle\":\"dot\",\"name\":\"hum\",\"wavetype\":\"YT\",\"width\":\"2.5\"},"
                                        "{\"color\":\"#FFFFFF00\",\"lineStyle\":\"Line\",\"name\":\"temp\",\"wavetype\":\"YT\",\"width\":\"1.0\"}]"));
        LineInfoToJson g("GraphLineConfig.json");
        g.Init();
        QCOMPARE(g.Get(), (QList<WaveInfo>{hum, temp}));
        QVERIFY(g.Query("hum"));
        QVERIFY(!g.Query("Hum"));
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("blank") << QByteArray(" \n") << QStringList{};
        QTest::newRow("empty array") << QByteArray("[]") << QStringList{};
        QTest::newRow("bad records skipped")
            << QByteArray("[1,{\"name\":\"a\"},{\"name\":\"b\",\"width\":\"1.0\",\"lineStyle\":\"Bar\",\"color\":\"#FF000000\",\"wavetype\":\"YT\",\"x\":1},"
                          "{\"name\":5,\"width\":\"1.0\",\"lineStyle\":\"Line\",\"color\":\"#FF000000\",\"wavetype\":\"YT\"}]")
            << QStringList{"b"};
    }
    void badInput()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, names);
        writeFile(text);
        LineInfoToJson f("GraphLineConfig.json");
        QVERIFY(f.Init());
        QCOMPARE(::names(f.Get()), names);
        // Reading never rewrites the file.
        QCOMPARE(readFile(), text);
    }

    // A file that does not parse is moved aside byte for byte, told once, and the
    // lines start empty; the next edit writes a fresh file beside the kept copy.
    void damagedFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray one = "{\"name\":\"a\",\"width\":\"1.0\",\"lineStyle\":\"Line\",\"color\":\"#FFFFFF00\",\"wavetype\":\"YT\"}";
        QTest::newRow("trailing comma") << "[" + one + "," + QByteArray(one).replace("\"a\"", "\"b\"") + ",]";
        QTest::newRow("cut short") << QByteArray("[{\"name\":");
        QTest::newRow("object, not array") << one;
        QTest::newRow("not json") << QByteArray("\xff\xfe garbage");
        // No name the panel can hold is this long; reading it would cost many
        // times its size.
        QTest::newRow("overlong name") << "[{\"name\":\"" + QByteArray(300 * 1024, 'x') + "\",\"width\":\"1.0\","
                                              "\"lineStyle\":\"Line\",\"color\":\"#FFFFFF00\",\"wavetype\":\"YT\"}]";
        QTest::newRow("overlong unknown member")
            << "[" + one.chopped(1) + ",\"x\":\"" + QByteArray(300 * 1024, '\\') + "\"}]";
    }
    void damagedFileIsKeptAside()
    {
        QFETCH(QByteArray, text);
        writeFile(text);
        QStringList told;
        LineInfoToJson f("GraphLineConfig.json");
        f.SetDamagedHandler([&told](const QString &m) { told << m; });
        QVERIFY(f.Init());
        QVERIFY(f.Get().isEmpty());
        const QDir folder(AppConfig::LocalFolder());
        const QStringList kept = folder.entryList({"GraphLineConfig.json.damaged-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY(QRegularExpression("^GraphLineConfig\\.json\\.damaged-\\d{8}-\\d{6}$").match(kept[0]).hasMatch());
        const QString keptPath = folder.filePath(kept[0]);
        QCOMPARE(told, QStringList{GetResString("GraphRes", "LineFileDamagedKept").arg(QDir::toNativeSeparators(keptPath))});
        QVERIFY(!told[0].contains("%1"));

        // Saving goes on over a fresh file; nothing is told again.
        QVERIFY(f.SaveAdded(hum));
        QVERIFY(f.SaveAdded(temp));
        QCOMPARE(told.size(), 1);
        QFile copy(keptPath);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), text);
        LineInfoToJson restarted("GraphLineConfig.json");
        restarted.SetDamagedHandler([&told](const QString &m) { told << m; });
        restarted.Init();
        QCOMPARE(restarted.Get(), (QList<WaveInfo>{temp, hum}));
        QCOMPARE(told.size(), 1);
    }

    // The settings store's damaged copy is made by the same code: a second damage
    // in the same second does not replace the first copy.
    void secondDamageKeepsBothCopies()
    {
        LineInfoToJson f("GraphLineConfig.json");
        writeFile("[1,");
        f.Init();
        writeFile("[2,");
        f.Init();
        const QDir folder(AppConfig::LocalFolder());
        QStringList kept = folder.entryList({"GraphLineConfig.json.damaged-*"}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 2);
        QByteArrayList contents;
        for (const QString &k : kept) {
            QFile c(folder.filePath(k));
            QVERIFY(c.open(QIODevice::ReadOnly));
            contents << c.readAll();
        }
        std::sort(contents.begin(), contents.end());
        QCOMPARE(contents, (QByteArrayList{"[1,", "[2,"}));
    }

    // What a hand edit or a later version put in the file survives this reader's
    // saves: a numeric width is read, other members and records it skips stay.
    void unknownContentSurvivesSaves()
    {
        const QByteArray numeric =
            "{\"name\":\"n\",\"width\":2,\"lineStyle\":\"Line\",\"color\":\"#FFFFFF00\",\"wavetype\":\"YT\",\"unit\":\"mV\"}";
        const QByteArray half =
            "{\"name\":\"h\",\"width\":2.5,\"lineStyle\":\"dot\",\"color\":\"#FF0000FF\",\"wavetype\":\"YT\"}";
        const QByteArray skipped = "{\"name\":\"s\",\"width\":\"1.0\"}";
        writeFile("[" + numeric + "," + skipped + "," + half + ",7]");
        LineInfoToJson f("GraphLineConfig.json");
        f.Init();
        const WaveInfo n{"n", "2.0", "Line", "#FFFFFF00", "YT"};
        const WaveInfo h{"h", "2.5", "dot", "#FF0000FF", "YT"};
        QCOMPARE(f.Get(), (QList<WaveInfo>{n, h}));

        QVERIFY(f.SaveAdded(temp));
        QVERIFY(f.SaveDeleted({"h"}));
        LineInfoToJson g("GraphLineConfig.json");
        g.Init();
        QCOMPARE(g.Get(), (QList<WaveInfo>{temp, n}));
        const QJsonArray records = QJsonDocument::fromJson(readFile()).array();
        QCOMPARE(records.size(), 4);
        QCOMPARE(records[1].toObject(), QJsonDocument::fromJson(numeric).object());
        QCOMPARE(records[2].toObject(), QJsonDocument::fromJson(skipped).object());
        QCOMPARE(records[3], QJsonValue(7));

        // A whole-list save rewrites the lines it is given and keeps their other members.
        QVERIFY(g.Save({n}));
        const QJsonObject saved = QJsonDocument::fromJson(readFile()).array().at(0).toObject();
        QCOMPARE(saved.value("unit"), QJsonValue("mV"));
        QCOMPARE(saved.value("width"), QJsonValue("2.0"));
    }

    // Two panels over one file: each applies only its own change.
    void twoWindowsKeepEachOthersEdits()
    {
        LineInfoToJson a("GraphLineConfig.json"), b("GraphLineConfig.json");
        a.Init();
        b.Init();
        QVERIFY(a.SaveAdded(temp));
        // b read the file while it was empty, so keeping "temp" here means that the save starts
        // from the file's present content, not from b's own list. New lines go to the front by
        // default, which gives hum, temp.
        QVERIFY(b.SaveAdded(hum));
        LineInfoToJson c("GraphLineConfig.json");
        c.Init();
        QCOMPARE(c.Get(), (QList<WaveInfo>{hum, temp}));
        QVERIFY(a.SaveDeleted({"temp"}));
        c.Init();
        QCOMPARE(c.Get(), (QList<WaveInfo>{hum}));
    }

    // A file we may not write still shows its lines; one we may not read is never
    // replaced by the few lines we know of. Either way the edit reports failure and
    // a restart finds the file as it was.
    void restrictedFileKeepsItsLines_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("read only") << int(QFile::ReadOwner) << QStringList{"hum", "temp"};
        QTest::newRow("write only") << int(QFile::WriteOwner) << QStringList{};
    }
    void restrictedFileKeepsItsLines()
    {
        QFETCH(int, permissions);
        QFETCH(QStringList, shown);
        LineInfoToJson writer("GraphLineConfig.json");
        writer.Init();
        QVERIFY(writer.Save({hum, temp}));
        const QByteArray before = readFile();
        const QString path = QDir(AppConfig::LocalFolder()).filePath("GraphLineConfig.json");
        if (!RestrictFile(path, QFile::Permissions(permissions)))
            QSKIP("cannot restrict the file here");

        LineInfoToJson f("GraphLineConfig.json");
        QVERIFY(f.Init());
        QCOMPARE(names(f.Get()), shown);
        QVERIFY(!f.SaveAdded(WaveInfo{"new", "1.0", "Line", "#FFFFFF00", "YT"}));
        QVERIFY(!f.SaveDeleted({"temp"}));
        QVERIFY(!f.Save({}));
        QVERIFY(f.SaveFailedMessage().contains("GraphLineConfig.json"));

        // Access comes back before the comparison, since readFile could not open the write-only
        // file and would return its marker.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readFile(), before);
        LineInfoToJson restarted("GraphLineConfig.json");
        restarted.Init();
        QCOMPARE(restarted.Get(), (QList<WaveInfo>{hum, temp}));
    }

    // The line list control adds at the end: the file keeps its list order.
    // On a full disk a change is refused and the file keeps every line.
    void fullDiskKeepsTheLines()
    {
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        AppConfig::SetFolder(disk.path());
        LineInfoToJson f("GraphLineConfig.json");
        QVERIFY(f.Init());
        QVERIFY(f.Save({hum, temp}));
        const QByteArray before = readFile();
        QVERIFY(disk.Fill());
        QVERIFY(!f.SaveDeleted({"hum"}));
        QCOMPARE(readFile(), before);
        LineInfoToJson g("GraphLineConfig.json");
        QVERIFY(g.Init());
        QCOMPARE(g.Get(), (QList<WaveInfo>{hum, temp}));
    }

    // The line list control adds at the end: the file keeps its list order.
    void addAtEndKeepsOrder()
    {
        LineInfoToJson f("GraphLineConfig.json");
        f.Init();
        // With false the line goes to the end, so the file reads temp, hum; the default would give
        // hum, temp.
        QVERIFY(f.SaveAdded(temp, false));
        QVERIFY(f.SaveAdded(hum, false));
        LineInfoToJson g("GraphLineConfig.json");
        g.Init();
        QCOMPARE(g.Get(), (QList<WaveInfo>{temp, hum}));
    }

private:
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestLineFile)
#include "tst_linefile.moc"
