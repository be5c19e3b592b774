/*
 * Runs the choice of a script against real files below the folder AppConfig points to.
 * ScriptFolder makes the folder, writes the built-in scripts and reads files; ScriptSelection
 * lists them, picks one by its stored name and gives out its text and its leading comment;
 * SafeFileName decides which names may become a path. Tests that need a prepared folder or a
 * stored name set it up before they call Rebuild(). The expected lists hold for a folder without
 * scripts left by another test.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "TestEnv.h"
#include "ReadOnlyFile.h"
#include "SmallDisk.h"
#include "Velkin/foundation/AppConfig.h"
#include "script-host/SafeFileName.h"
#include "script-host/ScriptSelection.h"
#include "script-host/jsCheckScriptString.h"
#include "script-host/jsRecriceScriptTemplate.h"

#include <memory>

class TestScriptSelection : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

    // A failed QVERIFY in here marks the test as failed but returns from this helper alone, so the
    // test goes on. The file is closed when f goes out of scope, so its bytes are out before the
    // caller reads them.
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // A missing file and an empty one both give an empty array; tests that must tell them apart
    // ask QFile::exists().
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    // Without this reset the next init() would build its TestEnv while the old one is still alive,
    // because make_unique runs before the assignment drops the old object.
    void cleanup() { env.reset(); }

    void firstStart()
    {
        ScriptSelection check(ScriptFolder::Check(), "UartCmbJsFileName");
        ScriptSelection receive(ScriptFolder::Receive(), "UartCmbjsReceiveFileName");
        QVERIFY(check.Rebuild());
        QVERIFY(receive.Rebuild());
        QCOMPARE(check.Names(), (QStringList{"ADD8", "CRC16-Modbus"}));
        QCOMPARE(receive.Names(), (QStringList{"Add Timestamp", "Auto postback"}));
        // No name is stored by this test, and the first entry is then the chosen one.
        QCOMPARE(check.SelectedIndex(), 0);
        QCOMPARE(receive.SelectedIndex(), 0);

        // The files hold the built-in texts byte for byte.
        const QString folder = QDir(AppConfig::LocalFolder()).filePath("JsCheckScript");
        QCOMPARE(readFile(folder + "/ADD8.js"), jsCheckScriptString().ADD8.toUtf8());
        QCOMPARE(check.Script(), jsCheckScriptString().ADD8);
        QVERIFY(check.Tip().startsWith("/****"));
        QVERIFY(check.Tip().endsWith("*/"));
        QVERIFY(check.Tip().contains("Notes: Checksum 8 byte"));
        // The note is the leading comment alone; the code after it, where "main" stands, must not
        // leak in.
        QVERIFY(!check.Tip().contains("main"));
        QCOMPARE(readFile(QDir(AppConfig::LocalFolder()).filePath("JsReceiveScript/Auto postback.js")),
                 jsRecriceScriptTemplate().Autopostback.toUtf8());
    }

    void deletedBuiltInIsWrittenAgainButEditsAreKept()
    {
        ScriptSelection check(ScriptFolder::Check(), "UartCmbJsFileName");
        QVERIFY(check.Rebuild());
        const QString folder = check.Folder().Path();
        QVERIFY(QFile::remove(folder + "/ADD8.js"));
        // Any text that differs from the built-in will do: the file is there, so Rebuild() must
        // leave it, whatever it holds.
        writeFile(folder + "/CRC16-Modbus.js", "// mine\r\n");
        QVERIFY(check.Rebuild());
        QCOMPARE(readFile(folder + "/ADD8.js"), jsCheckScriptString().ADD8.toUtf8());
        QCOMPARE(readFile(folder + "/CRC16-Modbus.js"), QByteArray("// mine\r\n"));
    }

    // A built-in that cannot be written on a full disk is not left empty (an
    // empty file would never be written again): it is written once there is room.
    void fullDiskLeavesNoEmptyBuiltIn()
    {
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        // Set before ScriptFolder::Check() is called, so that the script folder lies on the small
        // disk.
        AppConfig::SetFolder(disk.path());
        ScriptSelection check(ScriptFolder::Check(), "UartCmbJsFileName");
        // The folder is made while there is room. On the full disk this step could fail itself,
        // and the test would no longer be about writing the files.
        QVERIFY(check.Folder().Ensure());
        QVERIFY(disk.Fill());
        QVERIFY(!check.Folder().WriteMissingBuiltIns());
        const QString add8 = check.Folder().Path() + "/ADD8.js";
        QVERIFY(!QFile::exists(add8));
        QVERIFY(disk.Free());
        QVERIFY(check.Rebuild());
        QCOMPARE(readFile(add8), jsCheckScriptString().ADD8.toUtf8());
        QCOMPARE(check.Script(), jsCheckScriptString().ADD8);
    }

    void listing()
    {
        ScriptSelection check(ScriptFolder::Check(), "UartCmbJsFileName");
        // Ensure() makes the folder but writes no built-ins, so the files below are there before
        // the first Rebuild() adds ADD8 and CRC16-Modbus.
        QVERIFY(check.Folder().Ensure());
        const QString folder = check.Folder().Path();
        // Just the last ".js" is cut off: the name is "a.b", not "a".
        writeFile(folder + "/a.b.js", "1");
        writeFile(folder + "/Upper.JS", "1");     // suffix is case-sensitive
        writeFile(folder + "/notes.txt", "1");
        writeFile(folder + "/0first.js", "1");
        QVERIFY(QDir(folder).mkdir("dir.js"));  // folders are not scripts
        QVERIFY(check.Rebuild());
        // ADD8 leads although '0' sorts before 'A'. The rest follow by character code: '0' (0x30),
        // 'C' (0x43), 'a' (0x61). An order that ignores case would put a.b before CRC16-Modbus.
        QCOMPARE(check.Names(), (QStringList{"ADD8", "0first", "CRC16-Modbus", "a.b"}));
    }

    void storedNameMatchesIgnoringCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        // With the two built-ins alone in the folder, ADD8 is at 0 and CRC16-Modbus at 1. Names
        // that match nothing fall back to 0.
        QTest::newRow("other case") << "crc16-MODBUS" << 1;
        QTest::newRow("exact") << "CRC16-Modbus" << 1;
        QTest::newRow("unknown") << "gone" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void storedNameMatchesIgnoringCase()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        AppConfig::Save("UartCmbJsFileName", stored);
        ScriptSelection check(ScriptFolder::Check(), "UartCmbJsFileName");
        QVERIFY(check.Rebuild());
        QCOMPARE(check.SelectedIndex(), index);
    }

    void rebuildKeepsTheCurrentSelectionOverTheStoredName()
    {
        AppConfig::Save("UartCmbjsReceiveFileName", "Add Timestamp");
        ScriptSelection receive(ScriptFolder::Receive(), "UartCmbjsReceiveFileName");
        QVERIFY(receive.Rebuild());
        QCOMPARE(receive.SelectedName(), QString("Add Timestamp"));
        // The stored name is also the first entry, so the check above would hold by fallback too.
        // The choice of index 1 is what shows that the next Rebuild() keeps the selection.
        QVERIFY(receive.Select(1));
        QVERIFY(receive.Rebuild());
        QCOMPARE(receive.SelectedName(), QString("Auto postback"));
        QCOMPARE(receive.Script(), jsRecriceScriptTemplate().Autopostback);
    }

    void notes()
    {
        ScriptSelection check(ScriptFolder::Check(), "UartCmbJsFileName");
        QVERIFY(check.Folder().Ensure());
        const QString folder = check.Folder().Path();
        writeFile(folder + "/b.js", "var x = 1; /* late */");
        writeFile(folder + "/c.js", "/* unclosed");
        writeFile(folder + "/d.js", "/* own */ 1");
        QVERIFY(check.Rebuild());
        // Rebuild() has chosen ADD8, so this is the note that scripts without a usable comment of
        // their own must leave standing.
        const QString builtInTip = check.Tip();

        // No leading comment (or no end to it): the note stays as it was.
        QVERIFY(check.Select(check.Names().indexOf("b")));
        QCOMPARE(check.Script(), QString("var x = 1; /* late */"));
        QCOMPARE(check.Tip(), builtInTip);
        QVERIFY(check.Select(check.Names().indexOf("c")));
        QCOMPARE(check.Tip(), builtInTip);
        QVERIFY(check.Select(check.Names().indexOf("d")));
        QCOMPARE(check.Tip(), QString("/* own */"));

        // Here -1 is a valid choice of nothing: it succeeds and, unlike b and c, resets the note.
        // indexOf() also gives -1 for a name not in the list, so a successful Select() alone does
        // not prove that the name was found.
        QVERIFY(check.Select(-1));
        QCOMPARE(check.SelectedName(), QString());
        QCOMPARE(check.Script(), QString());
        QCOMPARE(check.Tip(), QString("None"));
    }

    // A file gone since the list was made is a read error, not an empty
    // script, and is not made again; once it is back it reads.
    void vanishedFileIsAReadError()
    {
        ScriptSelection check(ScriptFolder::Check(), "UartCmbJsFileName");
        QVERIFY(check.Folder().Ensure());
        const QString path = check.Folder().Path() + "/temp.js";
        writeFile(path, "1");
        QVERIFY(check.Rebuild());
        QVERIFY(QFile::remove(path));
        QVERIFY(!check.Select(check.Names().indexOf("temp")));
        QVERIFY(check.ReadFailed());
        QCOMPARE(check.Script(), QString());
        QVERIFY(!QFile::exists(path));
        writeFile(path, "2");
        // The list is not rebuilt in between, so the same entry is read again from disk; "2"
        // instead of "1" shows that no earlier text is reused.
        QVERIFY(check.Select(check.Names().indexOf("temp")));
        QVERIFY(!check.ReadFailed());
        QCOMPARE(check.Script(), QString("2"));
    }

    // A script in a protected folder needs read access only: it is chosen,
    // read and kept, and the built-ins that are there are not written again.
    void readOnlyScriptIsRead()
    {
        ScriptSelection check(ScriptFolder::Check(), "UartCmbJsFileName");
        // The built-ins have to exist before their permissions are cut down below, and Shared.js
        // has to be written before it too.
        QVERIFY(check.Rebuild());
        const QString folder = check.Folder().Path();
        writeFile(folder + "/Shared.js", "/* shared */ SourceDataBuffer");
        AppConfig::Save("UartCmbJsFileName", QStringLiteral("Shared"));
        for (const QString &name : {QString("Shared.js"), QString("ADD8.js"), QString("CRC16-Modbus.js")})
            if (!RestrictFile(folder + "/" + name, QFile::ReadOwner))
                QSKIP("file permissions do not hold here");

        // A second object starts with no selection, so it must find "Shared" through the stored
        // name and read the restricted files itself.
        ScriptSelection again(ScriptFolder::Check(), "UartCmbJsFileName");
        QVERIFY(again.Rebuild());
        QCOMPARE(again.SelectedName(), QString("Shared"));
        QVERIFY(!again.ReadFailed());
        QCOMPARE(again.Script(), QString("/* shared */ SourceDataBuffer"));
        QCOMPARE(again.Tip(), QString("/* shared */"));
        QVERIFY(again.Select(again.Names().indexOf("ADD8")));
        QCOMPARE(again.Script(), jsCheckScriptString().ADD8);
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "ADD8" << true;
        QTest::newRow("spaces and dots") << "Add Timestamp v1.2" << true;
        QTest::newRow("unicode") << QString::fromUtf8("校验") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "../evil" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("newline") << "a\nb" << false;
        // The zero character is added as a QChar because a C string literal would end at it and
        // the name would be just "a".
        QTest::newRow("nul") << QString("a") + QChar(0) << false;
        // 0x7f lies apart from the control characters below 0x20, so a test for that range alone
        // would let it through.
        QTest::newRow("delete char") << QString("a") + QChar(0x7f) << false;
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(SafeFileName::IsSafe(name), safe);
        const std::optional<QString> path = SafeFileName::PathIn("/tmp/scripts", name, ".js");
        // PathIn() must refuse the same names as IsSafe(): an unsafe name gives no path at all,
        // not a repaired one.
        QCOMPARE(path.has_value(), safe);
        if (path)
            QCOMPARE(QFileInfo(*path).absolutePath(), QString("/tmp/scripts"));
    }

    void unsafeNameIsNeverRead()
    {
        const ScriptFolder folder = ScriptFolder::Check();
        QVERIFY(folder.Ensure());
        // The file sits one level above the script folder, just where "../outside" plus ".js"
        // leads. It has to exist, or an empty result could simply mean that nothing was found.
        writeFile(QDir(AppConfig::LocalFolder()).filePath("outside.js"), "secret");
        QVERIFY(!folder.ReadScript("../outside").has_value());
    }
};

// Runs on a QCoreApplication, so tests in here cannot use widgets or pixmaps.
QTEST_GUILESS_MAIN(TestScriptSelection)
#include "tst_script_selection.moc"
