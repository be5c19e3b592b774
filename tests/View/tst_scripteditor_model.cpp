/*
 * Checks the script editors' model with real files and stored settings but no widgets: name rules,
 * starting texts, listing, adding, reading, saving and deleting scripts, and the saved sample
 * input. Before a test, init() makes a new environment and a model for the check script page; the
 * receive page's kind appears where the two kinds are compared. Most file tests call LoadNames()
 * first, act through the model, then compare both its list of names and the bytes on disk, so that
 * list and folder can't drift apart unnoticed.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "SmallDisk.h"

#include "TestEnv.h"
#include "View/EditJsCheckFilePage.h"
#include "View/EditReceiveScriptPage.h"
#include "View/ScriptEditorModel.h"
#include "Velkin/foundation/AppConfig.h"

#include <memory>

// Lets the enum travel through QVariant, which addColumn() and QFETCH need. It has to stand at
// global scope and before the first use of the type there.
Q_DECLARE_METATYPE(ScriptEditorModel::NameCheck)

namespace {

// QVERIFY returns from this helper, not from the test that called it: a failed open is recorded as
// a failure, but the test's next lines still run.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing file reads as "<missing>", so a comparison can tell it from a file that exists and is
// empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The editors' file and settings logic, without widgets.
class TestScriptEditorModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Declared after env, so the model also goes first when the members are destroyed, in the same
    // order as cleanup() uses.
    std::unique_ptr<ScriptEditorModel> model;

    // Asked from the model at each call and not kept, because a test may move the data folder
    // while it runs.
    QString folder() const { return model->GetKind().folder.Path(); }
    QString file(const QString &name) const { return QDir(folder()).filePath(name + ".js"); }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        model = std::make_unique<ScriptEditorModel>(EditJsCheckFilePage::PageKind());
    }
    void cleanup()
    {
        model.reset();
        env.reset();
    }

    void checkName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ScriptEditorModel::NameCheck>("expected");
        using C = ScriptEditorModel::NameCheck;
        QTest::newRow("empty") << "" << C::Empty;
        QTest::newRow("plain") << "MyCheck" << C::Ok;
        QTest::newRow("trailing space") << "abc " << C::Ok;
        QTest::newRow("leading dot") << ".abc" << C::Ok;
        QTest::newRow("inner dot and dash") << "a.b-c" << C::Ok;
        QTest::newRow("chinese") << QString::fromUtf8("校验") << C::Ok;
        // Nine rows, one per character: the backslash, for example, is tried as the name a\b.
        for (const char *c : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"})
            QTest::newRow(qPrintable(QStringLiteral("holds %1").arg(c))) << QStringLiteral("a%1b").arg(c) << C::Illegal;
        QTest::newRow("dot") << "." << C::Illegal;
        QTest::newRow("dot dot") << ".." << C::Illegal;
        QTest::newRow("control character") << "a\tb" << C::Illegal;
        QTest::newRow("line feed") << "a\nb" << C::Illegal;
    }
    void checkName()
    {
        QFETCH(QString, name);
        QFETCH(ScriptEditorModel::NameCheck, expected);
        QCOMPARE(ScriptEditorModel::CheckName(name), expected);
    }

    void newFileContent_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("expected");
        // The name goes in with two spaces on both sides right behind the marker. The space that
        // already followed "Notes:" stays, which makes three after abc. The second marker is left
        // alone, and a text with no marker gets the same insert at its end.
        QTest::newRow("behind the first Notes:")
            << " * Notes: \r\n * Notes: x" << " * Notes:  abc   \r\n * Notes: x";
        QTest::newRow("no Notes: at all") << "text" << "text  abc  ";
    }
    void newFileContent()
    {
        QFETCH(QString, start);
        QFETCH(QString, expected);
        QCOMPARE(ScriptEditorModel::NewFileContent(start, "abc"), expected);
    }

    void startTextsGetTheName()
    {
        for (const ScriptEditorModel::Kind &kind : {EditJsCheckFilePage::PageKind(), EditReceiveScriptPage::PageKind()}) {
            const QString content = ScriptEditorModel::NewFileContent(kind.startText, "Mine");
            QVERIFY2(content.contains("Notes:  Mine  "), qPrintable(content));
            // The 8 is the four letters of "Mine" plus two spaces before and two behind; nothing
            // else may be added or lost.
            QCOMPARE(content.size(), kind.startText.size() + 8);
        }
    }

    void loadListsJsFilesOnceInNameOrder()
    {
        writeFile(file("b"), "b");
        writeFile(file("a.b"), "ab");
        writeFile(file(".hidden"), "h");
        writeFile(QDir(folder()).filePath("upper.JS"), "x");
        writeFile(QDir(folder()).filePath("notes.txt"), "x");
        QDir().mkpath(QDir(folder()).filePath("dir.js"));
        QVERIFY(model->LoadNames());
        // upper.JS, notes.txt and the folder dir.js are left out: the suffix must be .js in lower
        // case and the entry a file. The dot sorts before letters, so .hidden leads.
        QCOMPARE(model->Names(), QStringList({".hidden", "a.b", "b"}));

        // A second load (the page shown again) adds only what is new.
        writeFile(file("0first"), "x");
        QVERIFY(model->LoadNames());
        // 0first would sort to the front, but a later load appends it, so rows already listed keep
        // their index.
        QCOMPARE(model->Names(), QStringList({".hidden", "a.b", "b", "0first"}));
    }

    void loadCreatesTheFolder()
    {
        QVERIFY(!QFileInfo::exists(folder()));
        QVERIFY(model->LoadNames());
        QVERIFY(QFileInfo(folder()).isDir());
        QVERIFY(model->Names().isEmpty());
    }

    void addWritesAndLists()
    {
        QVERIFY(model->LoadNames());
        QCOMPARE(model->AddJsFile("One", "first"), ScriptEditorModel::AddResult::Added);
        // The trailing space is part of the name and survives in both the list and the file name
        // "two .js".
        QCOMPARE(model->AddJsFile("two ", "second"), ScriptEditorModel::AddResult::Added);
        QCOMPARE(model->Names(), QStringList({"One", "two "}));
        QCOMPARE(readFile(file("One")), QByteArray("first"));
        QCOMPARE(readFile(file("two ")), QByteArray("second"));
    }

    void addRefusesANameListedInAnyCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("same") << "Check";
        QTest::newRow("lower") << "check";
        QTest::newRow("upper") << "CHECK";
    }
    void addRefusesANameListedInAnyCase()
    {
        QFETCH(QString, name);
        writeFile(file("Check"), "original");
        QVERIFY(model->LoadNames());
        QCOMPARE(model->AddJsFile(name, "new"), ScriptEditorModel::AddResult::Duplicate);
        QCOMPARE(model->Names(), QStringList({"Check"}));
        QCOMPARE(readFile(file("Check")), QByteArray("original"));
        // Where the file system tells letter case apart, a second file check.js could appear
        // beside Check.js; the folder listing would show it.
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList({"Check.js"}));
    }

    void addReportsAFileThatCannotBeWritten()
    {
        QVERIFY(model->LoadNames());
        // A folder in the file's place: the write must fail and list nothing.
        QDir().mkpath(file("Blocked"));
        QCOMPARE(model->AddJsFile("Blocked", "x"), ScriptEditorModel::AddResult::WriteError);
        // A name with a path separator comes back as WriteError here; there is no separate result
        // for it from AddJsFile.
        QCOMPARE(model->AddJsFile("a/b", "x"), ScriptEditorModel::AddResult::WriteError);
        QVERIFY(model->Names().isEmpty());
    }

    void readSaveAndDelete()
    {
        writeFile(file("a"), "old text");
        writeFile(file("b"), "b");
        QVERIFY(model->LoadNames());
        QCOMPARE(model->ReadScript("a"), std::optional<QString>("old text"));
        QVERIFY(model->SaveScript("a", QString::fromUtf8("new ✓")));
        // The check mark lies outside ASCII, so this comparison holds only if the script is saved
        // as UTF-8.
        QCOMPARE(readFile(file("a")), QString::fromUtf8("new ✓").toUtf8());

        // Scripts are deleted by row. After loading, row 0 is a and row 1 is b, and rows outside
        // the list, such as 5 and -1 below, give false.
        QVERIFY(model->DeleteScript(0));
        QVERIFY(!QFileInfo::exists(file("a")));
        QCOMPARE(model->Names(), QStringList({"b"}));
        QVERIFY(!model->DeleteScript(5));
        QVERIFY(!model->DeleteScript(-1));

        // Gone behind the editor's back: still unlisted, no error.
        QFile::remove(file("b"));
        QVERIFY(model->DeleteScript(0));
        QVERIFY(model->Names().isEmpty());
    }

    void readOfAMissingFileCreatesItEmpty()
    {
        QVERIFY(model->LoadNames());
        // An optional holding an empty string means the file was absent and has been made; nullopt
        // means the name was refused or could not be read.
        QCOMPARE(model->ReadScript("absent"), std::optional<QString>(QString()));
        QVERIFY(QFileInfo::exists(file("absent")));
        QCOMPARE(model->ReadScript("../escape"), std::nullopt);
    }

    void aFolderNamedLikeAScriptIsNeitherListedNorOverwritten()
    {
        // The inner folder keeps stuck.js from being empty, so removing it as an empty folder
        // would fail too.
        QDir().mkpath(QDir(file("stuck")).filePath("inner"));
        writeFile(file("ok"), "x");
        QVERIFY(model->LoadNames());
        QCOMPARE(model->Names(), QStringList({"ok"})); // a folder is not listed
        QCOMPARE(model->AddJsFile("stuck", "x"), ScriptEditorModel::AddResult::WriteError);
    }

    // A save or a new script on a full disk leaves the old script whole and
    // no empty file behind.
    void fullDiskKeepsTheScript()
    {
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        // The model was made in init(), before this move, so the test relies on its working out
        // the script folder when it is used.
        AppConfig::SetFolder(disk.path());
        QVERIFY(model->LoadNames());
        QCOMPARE(model->AddJsFile("mine", "old text"), ScriptEditorModel::AddResult::Added);
        // The disk is filled after the first script is written, so there is an old text that a
        // failed save could damage.
        QVERIFY(disk.Fill());
        QVERIFY(!model->SaveScript("mine", "new text"));
        QCOMPARE(readFile(file("mine")), QByteArray("old text"));
        QCOMPARE(model->AddJsFile("other", "x"), ScriptEditorModel::AddResult::WriteError);
        QVERIFY(!QFile::exists(file("other")));
        QCOMPARE(model->ReadScript("mine"), QString("old text"));
    }

    void storedInputDefaultsAndKeys_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("inputKey");
        QTest::addColumn<QString>("hexKey");
        QTest::newRow("check") << false << "JsTxtIn" << "JsTxtIsHex";
        QTest::newRow("receive") << true << "JsReceiveTxtIn" << "JsReceiveTxtIsHex";
    }
    void storedInputDefaultsAndKeys()
    {
        QFETCH(bool, receive);
        QFETCH(QString, inputKey);
        QFETCH(QString, hexKey);
        // A model of its own per row, as the one from init() is of the check kind. With nothing
        // stored yet it must report empty input and text mode.
        ScriptEditorModel m(receive ? EditReceiveScriptPage::PageKind() : EditJsCheckFilePage::PageKind());
        QCOMPARE(m.StoredInput(), QString(""));
        QCOMPARE(m.StoredIsHex(), false);
        AppConfig::Save(hexKey, QStringLiteral("yes")); // not a Boolean: text mode
        QCOMPARE(m.StoredIsHex(), false);
        m.StoreInput("12 34");
        m.StoreIsHex(true);
        QCOMPARE(AppConfig::ReadString(inputKey), std::optional<QString>("12 34"));
        QCOMPARE(AppConfig::ReadBool(hexKey), std::optional<bool>(true));
        QCOMPARE(m.GetKind().folder.FolderName(), receive ? QString("JsReceiveScript") : QString("JsCheckScript"));
    }

    void propertiesNotifyOnRealChangesOnly()
    {
        QSignalSpy spy(model.get(), &BindingNotifyBase::PropertyChanged);
        model->SetIsShowSave(true);
        model->SetIsShowSave(true);
        model->SetisHexOld(true);
        model->SetisHexOld(false);
        // Four calls give three signals: the second SetIsShowSave(true) changes nothing, while
        // isHexOld goes to true and back to false.
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(0).at(0).toString(), QString("IsShowSave"));
        QCOMPARE(spy.at(1).at(0).toString(), QString("isHexOld"));
    }
};

// The page classes are used here just for their static PageKind(), so no widget is made and an
// application without a GUI is enough.
QTEST_GUILESS_MAIN(TestScriptEditorModel)
#include "tst_scripteditor_model.moc"
