#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "FileReplaceWatch.h"
#include "ReadOnlyFile.h"
#include "SmallDisk.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/BindingNotifyBase.h"

namespace {

// Equal values of equal types, all the way down: an int that came back as a
// string, or a map that came back as text, is not the same.
bool sameTyped(const QVariant &a, const QVariant &b)
{
    // Lists are walked element by element, because == on whole lists would compare the elements
    // with QVariant's own looser rule.
    if (a.typeId() == QMetaType::QVariantList && b.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!sameTyped(x[i], y[i]))
                return false;
        return true;
    }
    if (a.typeId() == QMetaType::QVariantMap && b.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // keys() is sorted, so equal key lists mean that the lookup of each key of x in y below
        // finds an entry.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it)
            if (!sameTyped(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    // The type check is needed next to ==, since an int 1 and a double 1.0 compare equal as
    // QVariants.
    return a.typeId() == b.typeId() && a == b;
}

// A QVERIFY that fails in here leaves only this helper: the test is marked as failed, but the
// caller goes on. The bytes are flushed when f is closed at the end of the scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that is absent or cannot be opened gives an empty array, just like an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Collects what the store tells the user, for one test.
struct Notices
{
    QList<AppConfig::Notice> seen;
    Notices()
    {
        // The handler captures this, so the object has to stay where it is while the handler is
        // set.
        AppConfig::SetNoticeHandler([this](const AppConfig::Notice &n) { seen.append(n); });
    }
    // Takes the handler out again; a notice arriving later would append to a list that no longer
    // exists.
    ~Notices() { AppConfig::SetNoticeHandler({}); }
};

// Another window of the program on the same data folder: this test program
// started again as "--other-window <folder>", with its own store, which it
// loads at once. It takes lines on stdin and answers "ok" to each:
// "<key> <int>" saves, "<key> -" removes, "burst <prefix> <n>" saves
// <prefix>0 .. <prefix>n-1 one by one.
int otherWindow(const QString &folder)
{
    AppConfig::SetFolder(folder);
    QFile in, out;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        return 1;
    out.write("ready\n");
    out.flush();
    for (QByteArray line; !(line = in.readLine()).isEmpty();) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 3 && words[0] == "burst") {
            for (int i = 0; i < words[2].toInt(); ++i)
                AppConfig::Save(QString::fromUtf8(words[1]) + QString::number(i), i);
        } else if (words.size() == 2) {
            AppConfig::Save(QString::fromUtf8(words[0]), words[1] == "-" ? QVariant() : QVariant(words[1].toInt()));
        }
        out.write("ok\n");
        out.flush();
    }
    return 0;
}

class OtherWindow
{
public:
    explicit OtherWindow(const QString &folder)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {"--other-window", folder});
        m_ready = answered("ready");
    }
    ~OtherWindow()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
    }
    bool ready() const { return m_ready; }
    // Sends one command; with wait, returns once the other window has done it.
    bool send(const QByteArray &command, bool wait = true)
    {
        m_process.write(command + "\n");
        if (!m_process.waitForBytesWritten(30000))
            return false;
        return !wait || answered("ok");
    }
    bool answered(const QByteArray &word)
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return false;
        }
        return m_process.readLine().trimmed() == word;
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

QJsonObject fileRoot(const QString &folder)
{
    return QJsonDocument::fromJson(readFile(folder + "/settings.json")).object();
}

} // namespace

// Needed to carry the enum through addColumn and QFETCH.
Q_DECLARE_METATYPE(AppConfig::Problem)

class Model : public BindingNotifyBase
{
public:
    int count = 0;
    // Tested with NaN, which is not equal to itself under ==.
    double level = 0;
    QString name;
    // Has three states, so going from absent to false is a change although both look like "off".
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
        // The file keeps a type tag beside each value. A bare JSON number would not tell an int
        // from a double.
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
        // 0, no value and an unknown number such as 3 all give no theme; 1 and 2 map to Light and
        // Dark.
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
        // No folder can be created below a plain file, so this fails for every user, also for one
        // whom permission bits would not stop.
        AppConfig::SetFolder(blocked + "/sub"); // a folder under a plain file
        QVERIFY(!AppConfig::Save("k", 1));
        QVERIFY(!AppConfig::LastError().isEmpty());
        QCOMPARE(AppConfig::ReadInt("k"), 1); // still held for this run
    }

    // Maps and lists come back with their structure and the types inside.
    void mapsAndListsSurviveARestart_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("COM numbers by device") << QVariant(QVariantMap{{"usb:ACM0", 3}, {"usb:USB0", 4}});
        QTest::newRow("list of paths") << QVariant(QVariantList{"/dev/a", "/dev/b"});
        QTest::newRow("nested, mixed") << QVariant(QVariantMap{
            {"list", QVariantList{1, true, 0.5, "x", QVariantList{}}},
            {"map", QVariantMap{{"deep", QVariantMap{{"n", -7}}}}},
            {"empty", QVariantMap{}}});
        QTest::newRow("empty list") << QVariant(QVariantList{});
        QTest::newRow("integer beyond 32 bits") << QVariant(qlonglong(1) << 40);
        QTest::newRow("largest integer") << QVariant(std::numeric_limits<qlonglong>::max());
        QTest::newRow("smallest integer") << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("empty string") << QVariant(QString(""));
    }
    void mapsAndListsSurviveARestart()
    {
        QFETCH(QVariant, value);
        QTemporaryDir dir;
        AppConfig::SetFolder(dir.path());
        QVERIFY(AppConfig::Save("k", value));
        AppConfig::SetFolder(dir.path());
        const auto back = AppConfig::Read("k");
        QVERIFY(back.has_value());
        QVERIFY2(sameTyped(*back, value), qPrintable(QString::fromUtf8(readFile(dir.filePath("settings.json")))));
    }

    // A string list comes back as a list of strings, which reads as the same list.
    void stringListReadsBack()
    {
        QTemporaryDir dir;
        AppConfig::SetFolder(dir.path());
        QVERIFY(AppConfig::Save("paths", QStringList{"/dev/x", "/dev/y"}));
        AppConfig::SetFolder(dir.path());
        QCOMPARE(AppConfig::Read("paths")->toStringList(), (QStringList{"/dev/x", "/dev/y"}));
    }

    // A value the store cannot give back as it was is refused, and what was
    // stored before stays, also after a restart.
    void unstorableValuesAreRefused_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("bytes") << QVariant(QByteArray("ab"));
        QTest::newRow("url") << QVariant(QUrl("file:///x"));
        QTest::newRow("date") << QVariant(QDateTime::currentDateTime());
        // JSON has no form for NaN or infinity, so these doubles are refused while 0.25 is stored.
        QTest::newRow("not a number") << QVariant(double(NAN));
        QTest::newRow("infinity") << QVariant(double(INFINITY));
        // One element that cannot be stored refuses the whole container; it is not saved with that
        // element left out.
        QTest::newRow("bytes inside a map") << QVariant(QVariantMap{{"a", 1}, {"b", QByteArray("x")}});
        QTest::newRow("url inside a list") << QVariant(QVariantList{1, QUrl("file:///x")});
    }
    void unstorableValuesAreRefused()
    {
        QFETCH(QVariant, value);
        QTemporaryDir dir;
        AppConfig::SetFolder(dir.path());
        // Gives the refused save an older value that it could wrongly overwrite or remove.
        QVERIFY(AppConfig::Save("k", 5));
        QVERIFY(!AppConfig::Save("k", value));
        QVERIFY(!AppConfig::LastError().isEmpty());
        QCOMPARE(AppConfig::ReadInt("k"), 5);
        // SaveMany is not all or nothing: it returns false because of k, yet other is stored and
        // survives the restart.
        QVERIFY(!AppConfig::SaveMany({{"k", value}, {"other", true}}));
        QCOMPARE(AppConfig::ReadBool("other"), true);
        AppConfig::SetFolder(dir.path());
        QCOMPARE(AppConfig::ReadInt("k"), 5);
        QCOMPARE(AppConfig::ReadBool("other"), true);
    }

    // Absent removes the key, so a restart reads nothing, not "".
    void absentRemovesTheKey()
    {
        QTemporaryDir dir;
        AppConfig::SetFolder(dir.path());
        QVERIFY(AppConfig::Save("id", QStringLiteral("/dev/ttyUSB0")));
        QVERIFY(AppConfig::SaveMany({{"flag", true}, {"n", 1}}));
        AppConfig::SetAppTheme(2);
        // An invalid QVariant means absent and asks for removal.
        QVERIFY(AppConfig::Save("id", QVariant()));
        // flag is removed and never was not there; removing a key that does not exist still counts
        // as success.
        QVERIFY(AppConfig::SaveMany({{"flag", QVariant()}, {"never", QVariant()}}));
        AppConfig::SetAppTheme(std::nullopt);
        QVERIFY(!AppConfig::Read("id"));
        AppConfig::SetFolder(dir.path());
        for (const char *key : {"id", "flag", "never", "AppTheme"})
            QVERIFY2(!AppConfig::Read(key).has_value(), key);
        QCOMPARE(AppConfig::ReadInt("n"), 1);
        QCOMPARE(AppConfig::AppTheme(), 0);
        // Looks at the raw file, because Read gives nothing both for a missing key and for an
        // entry it cannot understand.
        const QJsonObject root = QJsonDocument::fromJson(readFile(dir.filePath("settings.json"))).object();
        QCOMPARE(root.keys(), QStringList{"n"});
    }

    // A file that does not parse is moved aside whole, the store starts empty,
    // the user is told once, and the next save starts a new file.
    void damagedFileIsKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("trailing comma") << QByteArray("{\"AppTheme\":{\"t\":\"i\",\"v\":2},}");
        QTest::newRow("cut short") << QByteArray("{\"AppTheme\":{\"t\":\"i\",\"v\":2},\"SendWindowsText\":{\"t\":\"s\",\"v\":\"hel");
        // A file of zero bytes counts as damaged, unlike a file that does not exist, which is a
        // normal first start without a notice.
        QTest::newRow("empty") << QByteArray();
        // This is valid JSON, but the store needs an object at the top level.
        QTest::newRow("not an object") << QByteArray("[1,2]");
        // The length has to be given, since the literal begins with a zero byte and would
        // otherwise be taken as empty.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4);
    }
    void damagedFileIsKept()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString file = dir.filePath("settings.json");
        writeFile(file, content);
        // Created before SetFolder, because the file is loaded there and the notice comes with it.
        Notices notices;
        AppConfig::SetFolder(dir.path());
        QVERIFY(!AppConfig::Read("AppTheme"));
        QCOMPARE(notices.seen.size(), 1);
        QCOMPARE(notices.seen[0].problem, AppConfig::Problem::DamagedFileKept);
        const QString kept = notices.seen[0].file;
        QVERIFY2(QFileInfo(kept).fileName().startsWith("settings.json.damaged-"), qPrintable(kept));
        // The copy stays in the same folder as the settings, where the user can find it.
        QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(file).absolutePath());
        QCOMPARE(readFile(kept), content);

        QVERIFY(AppConfig::Save("x", 1));
        QVERIFY(AppConfig::Save("y", 2));
        // The two saves wrote a new file without repeating the notice or touching the kept copy.
        QCOMPARE(notices.seen.size(), 1);
        QCOMPARE(readFile(kept), content);
        AppConfig::SetFolder(dir.path());
        QCOMPARE(AppConfig::ReadInt("x"), 1);
        // The reload met the new, intact file, so no further notice came.
        QCOMPARE(notices.seen.size(), 1);

        // Damaged again within the same second: the first copy is not replaced.
        writeFile(file, content);
        AppConfig::SetFolder(dir.path());
        QCOMPARE(notices.seen.size(), 2);
        QVERIFY(notices.seen[1].file != kept);
        QCOMPARE(readFile(kept), content);
        QCOMPARE(readFile(notices.seen[1].file), content);
    }

    // Entries the store cannot read (a hand edit in another form, a newer
    // type) are not its to drop: they stay in the file through later saves.
    void foreignEntriesStayInTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("settings.json");
        // Mine is a normal entry. Hand has no type and value pair, Newer has a type tag the store
        // does not know, and in Half the member b lacks its tag, which makes the whole entry
        // unreadable, not just b.
        writeFile(file, "{\"Mine\":{\"t\":\"i\",\"v\":1},\"Hand\":42,\"Newer\":{\"t\":\"z\",\"v\":[1]},\"Half\":{\"t\":\"m\",\"v\":{\"a\":{\"t\":\"i\",\"v\":1},\"b\":7}}}");
        Notices notices;
        AppConfig::SetFolder(dir.path());
        // The file parses as a whole, so single entries that cannot be read are no damage and
        // raise no notice.
        QVERIFY(notices.seen.isEmpty());
        QCOMPARE(AppConfig::ReadInt("Mine"), 1);
        QVERIFY(!AppConfig::Read("Hand"));
        QVERIFY(!AppConfig::Read("Half"));
        // Makes the store write the file again, which is the moment the foreign entries could get
        // lost.
        QVERIFY(AppConfig::Save("Other", 2));
        AppConfig::SetFolder(dir.path());
        QJsonObject root = QJsonDocument::fromJson(readFile(file)).object();
        QCOMPARE(root.value("Hand").toInt(), 42);
        QCOMPARE(root.value("Newer").toObject().value("t").toString(), QString("z"));
        QCOMPARE(root.value("Half").toObject().value("v").toObject().value("b").toInt(), 7);
        QCOMPARE(AppConfig::ReadInt("Other"), 2);
        // Saving the key replaces it.
        QVERIFY(AppConfig::Save("Hand", 5));
        AppConfig::SetFolder(dir.path());
        QCOMPARE(AppConfig::ReadInt("Hand"), 5);
    }

    // A number the store cannot read as its type (a hand edit) is no value:
    // the default applies, and the entry stays in the file as it was written.
    void outOfRangeIntegersAreKeptNotZeroed_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::newRow("1e300") << QByteArray("1e300");
        QTest::newRow("2^63") << QByteArray("9223372036854775808");
        QTest::newRow("-2^63 - 2^11") << QByteArray("-9223372036854777856");
        QTest::newRow("1e19") << QByteArray("1e19");
        QTest::newRow("fraction") << QByteArray("2.5");
    }
    void outOfRangeIntegersAreKeptNotZeroed()
    {
        QFETCH(QByteArray, number);
        QTemporaryDir dir;
        const QString file = dir.filePath("settings.json");
        writeFile(file, "{\"AppTheme\":{\"t\":\"i\",\"v\":" + number
                            + "},\"List\":{\"t\":\"l\",\"v\":[{\"t\":\"i\",\"v\":" + number + "}]}}");
        const double written = QJsonDocument::fromJson(readFile(file)).object().value("AppTheme").toObject().value("v").toDouble();
        Notices notices;
        AppConfig::SetFolder(dir.path());
        QVERIFY(!AppConfig::Read("AppTheme"));
        QVERIFY(!AppConfig::Read("List"));
        QCOMPARE(AppConfig::AppTheme(), 0);
        QVERIFY(AppConfig::Save("Other", 1));
        AppConfig::SetFolder(dir.path());
        QVERIFY(!AppConfig::Read("AppTheme"));
        const QJsonObject root = QJsonDocument::fromJson(readFile(file)).object();
        QCOMPARE(root.value("AppTheme").toObject().value("v").toDouble(), written);
        QCOMPARE(root.value("List").toObject().value("v").toArray().at(0).toObject().value("v").toDouble(), written);
        QVERIFY(notices.seen.isEmpty());
    }

    // Failures to save are told once per kind; the values stay for the run,
    // and a file that could not be read is never replaced.
    void saveFailuresAreToldOncePerKind_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<AppConfig::Problem>("problem");
        // The kind depends on when the trouble begins: met while loading it is FileNotRead, met
        // only while saving it is WriteFailed.
        QTest::newRow("a folder in place of the file at start") << "folder at start" << AppConfig::Problem::FileNotRead;
        QTest::newRow("a folder in place of the file later") << "folder later" << AppConfig::Problem::WriteFailed;
        QTest::newRow("data folder under a plain file") << "no folder" << AppConfig::Problem::FolderNotCreated;
        QTest::newRow("unreadable file") << "unreadable" << AppConfig::Problem::FileNotRead;
        QTest::newRow("read-only file") << "read-only" << AppConfig::Problem::WriteFailed;
    }
    void saveFailuresAreToldOncePerKind()
    {
        QFETCH(QString, how);
        QFETCH(AppConfig::Problem, problem);
        QTemporaryDir dir;
        QString folder = dir.path();
        const QString file = dir.filePath("settings.json");
        Notices notices;
        if (how == "folder at start") {
            // The inner folder keeps settings.json from being an empty directory, which a removal
            // or a replacement could sweep away.
            QVERIFY(QDir().mkpath(file + "/inside"));
            AppConfig::SetFolder(folder);
        } else if (how == "folder later") {
            AppConfig::SetFolder(folder);
            // A save that works comes first, so the store has a good start and what fails later is
            // the writing alone.
            QVERIFY(AppConfig::Save("a", 0));
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file + "/inside"));
        } else if (how == "no folder") {
            writeFile(dir.filePath("plain"), "x");
            folder = dir.filePath("plain/sub");
            AppConfig::SetFolder(folder);
        } else {
            writeFile(file, "{\"a\":{\"t\":\"i\",\"v\":0}}");
            // Permission bits do not stop every user, root for one, so the row is skipped where
            // the restriction does not hold.
            if (!RestrictFile(file, how == "unreadable" ? QFile::Permissions() : QFile::ReadOwner))
                QSKIP("file permissions do not hold here");
            AppConfig::SetFolder(folder);
        }
        QVERIFY(!AppConfig::Save("a", 1));
        QVERIFY(!AppConfig::SaveMany({{"b", true}, {"c", "x"}}));
        {
            AppConfig::Batch batch;
            // Inside a batch Save only takes the value and succeeds. The write is tried when the
            // batch ends at the closing brace, where no return value can tell of a failure.
            QVERIFY(AppConfig::Save("d", 2.5));
        }
        // Three writes have failed by now, two direct and one from the batch, and the user has
        // been told once.
        QCOMPARE(notices.seen.size(), 1);
        QCOMPARE(notices.seen[0].problem, problem);
        QVERIFY(!notices.seen[0].file.isEmpty());
        QCOMPARE(AppConfig::ReadInt("a"), 1);
        QCOMPARE(AppConfig::ReadBool("b"), true);
        QCOMPARE(AppConfig::ReadDouble("d"), 2.5);
        // In both folder rows the directory in the file's place, with its content, has to be left
        // alone.
        if (how.startsWith("folder"))
            QVERIFY(QFileInfo(file + "/inside").isDir());
        if (how == "read-only" || how == "unreadable") {
            // Permissions are given back first; otherwise readFile would return an empty array for
            // the unreadable file.
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(readFile(file), QByteArray("{\"a\":{\"t\":\"i\",\"v\":0}}"));
        }
    }

    // On a full disk the file keeps every setting it had, the user is told,
    // and the next start reads them all. Small files used to be replaced by an
    // empty one and the save reported as done.
    void aFullDiskKeepsTheFile()
    {
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        AppConfig::SetFolder(disk.path());
        QVERIFY(AppConfig::SaveMany({{"AppTheme", 2}, {"SendText", QString(2000, u'h')}}));
        const QString file = AppConfig::SettingsFile();
        const QByteArray before = readFile(file);
        QVERIFY(before.size() > 2000);
        QVERIFY(disk.Fill());

        Notices notices;
        QVERIFY(!AppConfig::Save("AppTheme", 1));
        {
            AppConfig::Batch batch;
            QVERIFY(AppConfig::Save("AppLanguage", 3));
        }
        QCOMPARE(readFile(file), before);
        QCOMPARE(notices.seen.size(), 1);
        QCOMPARE(notices.seen[0].problem, AppConfig::Problem::WriteFailed);
        QCOMPARE(notices.seen[0].detail, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        QVERIFY(!AppConfig::LastError().isEmpty());

        AppConfig::SetFolder(disk.path());
        QCOMPARE(AppConfig::AppTheme(), 2);
        QCOMPARE(AppConfig::ReadString("SendText")->size(), 2000);
        QVERIFY(notices.seen.size() == 1);
    }

    // Two windows on one data folder: each writes only what it changed, over
    // the file as the other left it. A window used to write its whole map and
    // undo the other's changes with the values it had read at its start.
    void twoWindowsKeepEachOthersChanges()
    {
        QTemporaryDir dir;
        AppConfig::SetFolder(dir.path());
        QVERIFY(AppConfig::SaveMany({{"AppTheme", 0}, {"AppLanguage", 1}, {"Shared", 5}, {"Gone", 1}}));

        OtherWindow other(dir.path());
        QVERIFY(other.ready());
        QVERIFY(other.send("AppTheme 2")); // a theme chosen in the other window
        QVERIFY(other.send("Gone -"));

        // This window changes another key, then saves on its way out what it
        // read at start, as the pages do.
        QVERIFY(AppConfig::Save("AppLanguage", 3));
        {
            AppConfig::Batch wayOut;
            QVERIFY(AppConfig::SaveMany({{"AppTheme", 0}, {"AppLanguage", 3}, {"Shared", 5}, {"Gone", 1}}));
        }
        QJsonObject root = fileRoot(dir.path());
        QCOMPARE(root.value("AppTheme").toObject().value("v").toInt(), 2);
        QCOMPARE(root.value("AppLanguage").toObject().value("v").toInt(), 3);
        QVERIFY(!root.contains("Gone"));

        // And back: the other window's next change keeps this one's.
        QVERIFY(AppConfig::Save("Shared", QVariant()));
        QVERIFY(other.send("Other 7"));
        AppConfig::SetFolder(dir.path()); // the next start sees both
        QCOMPARE(AppConfig::AppTheme(), 2);
        QCOMPARE(AppConfig::AppLanguage(), 3);
        QCOMPARE(AppConfig::ReadInt("Other"), 7);
        QVERIFY(!AppConfig::Read("Shared"));
        QVERIFY(!AppConfig::Read("Gone"));
    }

    // Saves of both windows at the same moment: the lock keeps each read,
    // merge and write whole, so not one key is lost.
    void twoWindowsSavingAtOnceLoseNothing()
    {
        QTemporaryDir dir;
        AppConfig::SetFolder(dir.path());
        // A large file makes each write slow enough for the two to overlap.
        QVERIFY(AppConfig::Save("big", QString(256 * 1024, u'x')));
        OtherWindow other(dir.path());
        QVERIFY(other.ready());
        const int n = 100;
        QVERIFY(other.send("burst b " + QByteArray::number(n), false));
        for (int i = 0; i < n; ++i)
            QVERIFY(AppConfig::Save(QStringLiteral("a%1").arg(i), i));
        QVERIFY(other.answered("ok"));
        const QJsonObject root = fileRoot(dir.path());
        for (int i = 0; i < n; ++i) {
            QVERIFY2(root.contains(QStringLiteral("a%1").arg(i)), qPrintable(QString::number(i)));
            QVERIFY2(root.contains(QStringLiteral("b%1").arg(i)), qPrintable(QString::number(i)));
        }
        QVERIFY(!QFile::exists(dir.filePath("settings.json.lock")));
    }

    // The ways out save many keys: inside a batch they reach the file in one
    // write, and all of them are there after a restart.
    void aBurstOfSavesWritesOnce()
    {
        QTemporaryDir dir;
        AppConfig::SetFolder(dir.path());
        // 1 << 20 makes 1,048,576 characters. They are read back at the end, to show that the
        // batch's write also carries values it did not touch.
        QVERIFY(AppConfig::Save("big", QString(1 << 20, u'x')));
        FileReplaceWatch writes(dir.path(), "settings.json");
        QVERIFY(writes.isValid());
        {
            AppConfig::Batch outer;
            for (int i = 0; i < 20; ++i)
                QVERIFY(AppConfig::Save(QStringLiteral("k%1").arg(i), i));
            {
                AppConfig::Batch inner;
                // Removes k0, saved a moment ago in the outer batch: for the same key the later
                // call wins.
                QVERIFY(AppConfig::SaveMany({{"m", QVariantMap{{"a", 1}}}, {"k0", QVariant()}}));
            }
            // The inner batch has ended, yet nothing is written; only the end of the outermost one
            // writes.
            QCOMPARE(writes.count(), 0);
        }
        QCOMPARE(writes.count(), 1);
        // Saving what is stored already writes nothing.
        QVERIFY(AppConfig::Save("k1", 1));
        // Removing a key that is not there is no change either, so it must not cause a write.
        QVERIFY(AppConfig::Save("never", QVariant()));
        { AppConfig::Batch nothing; }
        QCOMPARE(writes.count(), 1);
        AppConfig::SetFolder(dir.path());
        QVERIFY(!AppConfig::Read("k0"));
        // Starts at 1 because k0 was removed inside the batch.
        for (int i = 1; i < 20; ++i)
            QCOMPARE(AppConfig::ReadInt(QStringLiteral("k%1").arg(i)), i);
        QCOMPARE(AppConfig::Read("m")->toMap().value("a").toInt(), 1);
        QCOMPARE(AppConfig::ReadString("big")->size(), 1 << 20);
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
        // NaN differs from itself under ==, so a plain comparison would notify on every
        // assignment; Set treats two NaNs as equal.
        QVERIFY(!m.Set(m.level, double(NAN), "Level"));
        QVERIFY(!m.Set(m.flag, std::optional<bool>(), "Flag"));
        QVERIFY(m.Set(m.flag, std::optional<bool>(false), "Flag"));
        // One signal for each Set that returned true: Count, Name, Level and Flag, in that order.
        QCOMPARE(spy.count(), 4);
        QCOMPARE(spy.at(0).at(0).toString(), QString("Count"));
        QCOMPARE(spy.at(3).at(0).toString(), QString("Flag"));
        // Called directly it notifies without comparing anything, so the count rises by one.
        m.OnPropertyChanged("X");
        QCOMPARE(spy.count(), 5);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--other-window") == 0)
        return otherWindow(QString::fromLocal8Bit(argv[2]));
    TestAppConfig test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_appconfig.moc"
