/*
 * Checks how command-list lines are validated, parsed and split, and how the CustomCmd panel
 * creates, edits, saves and deletes the lists it keeps as .ini files. The line tests call
 * CmdListLine directly. The panel tests drive a real panel through its boxes, buttons and slots,
 * then compare what the user sees (title, toasts, editor text) with what is on disk. A line can
 * only be added once a list is selected, so those tests first create one through TxtName and
 * AddCmdNameAsync.
 */
#include "SmallDisk.h"
#include "TestEnv.h"
#include "UserControls/CmdListLine.h"
#include "UserControls/CustomCmd.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"
#include "tst_panel_host.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using Verdict = CmdListLine::Verdict;
using Kind = CmdListLine::Kind;

namespace {

// Looks texts up by key, so the expected toasts follow the resource file's wording.
QString res(const char *key) { return GetResString(QStringLiteral("UartRes"), QString::fromLatin1(key)); }

QString readFile(const QString &path)
{
    QFile f(path);
    // The marker keeps an absent file apart from an empty one: a test that expects QString() fails
    // if the list file was never created.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // QVERIFY returns from this helper only. The failure is recorded, but the calling test goes
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

class TestCmdList : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // Worked out on each call because the local folder can change within a test, as in
    // fullDiskKeepsTheList.
    QString folder() const { return QDir(AppConfig::LocalFolder()).filePath(QStringLiteral("CustomCmd")); }

private slots:
    // English is fixed for the whole run because editorSaveChecksEveryLine_data spells its
    // messages out in full.
    void initTestCase() { LoadResLanguage(QStringLiteral("en-US")); }
    // Qt Test runs init and cleanup around each data row as well, so every row starts with an
    // environment of its own and no row sees lists made by another.
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void lineCheck_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("message");
        // Only OutOfRange comes with a message key in these rows. Ok and Malformed leave the key
        // empty.
        const int ok = int(Verdict::Ok), bad = int(Verdict::Malformed), range = int(Verdict::OutOfRange);
        QTest::newRow("send") << "SendCmd,5" << ok << "";
        // Blanks are ignored even inside the command word, so this line passes just as "SendCmd,5"
        // does.
        QTest::newRow("blanks anywhere") << " Send Cmd , 5 " << ok << "";
        QTest::newRow("empty") << "" << ok << "";
        QTest::newRow("only blanks") << "    " << ok << "";
        // Both ends of the row range 1 to 600 are checked from outside as well: 0 and 601 are well
        // formed but out of range.
        QTest::newRow("row 600") << "SendCmd,600" << ok << "";
        QTest::newRow("row 0") << "SendCmd,0" << range << "ExCmdNumberRange";
        QTest::newRow("row 601") << "SendCmd,601" << range << "ExCmdNumberRange";
        QTest::newRow("row not a number") << "SendCmd,x" << bad << "";
        QTest::newRow("no comma") << "SendCmd 5" << bad << "";
        QTest::newRow("unknown command") << "Pause,1" << bad << "";
        QTest::newRow("case matters") << "sendcmd,5" << bad << "";
        // The delay limits are inclusive: 0.1 and 600 pass, while 0.09 and 700 do not.
        QTest::newRow("delay 0.1") << "Delay,0.1" << ok << "";
        QTest::newRow("delay 600") << "Delay,600" << ok << "";
        QTest::newRow("delay 0.09") << "Delay,0.09" << range << "ExCmdDelayError";
        QTest::newRow("delay 700") << "Delay,700" << range << "ExCmdDelayError";
        QTest::newRow("delay not a number") << "Delay,abc" << bad << "";
        QTest::newRow("baud in list") << "BaudRate,115200" << ok << "";
        // A rate that is not offered counts as Malformed, not OutOfRange, although 110 is a valid
        // number.
        QTest::newRow("baud not in list") << "BaudRate,110" << bad << "";
    }
    void lineCheck()
    {
        QFETCH(QString, line);
        QFETCH(int, verdict);
        QFETCH(QString, message);
        const CmdListLine::Check c = CmdListLine::CheckLine(line);
        QCOMPARE(int(c.verdict), verdict);
        QCOMPARE(c.messageKey, message);
    }

    // The order of the lines decides, not how bad they are. In the first list the empty line
    // passes and Delay,700 comes before Pause,1, so the verdict is OutOfRange. In the second,
    // Pause has no comma and comes before the delay, so it is Malformed.
    void firstBadLineDecides()
    {
        const auto c = CmdListLine::CheckLines({"SendCmd,1", "", "Delay,700", "Pause,1"});
        QCOMPARE(c.verdict, Verdict::OutOfRange);
        QCOMPARE(CmdListLine::CheckLines({"SendCmd,1", "Pause", "Delay,700"}).verdict, Verdict::Malformed);
    }

    // ReadCommand is what these rows test, and it is not the same as CheckLine: it accepts some
    // values that CheckLine refuses. Fields that do not belong to the kind stay 0 or empty, also
    // for Bad and Unknown.
    void runnerReading_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("rate");
        QTest::newRow("blank") << "   " << int(Kind::Empty) << 0 << 0 << "";
        QTest::newRow("send with blanks") << "SendCmd, 12 " << int(Kind::SendCmd) << 12 << 0 << "";
        // Without its blank the word is "sendcmd", which differs from SendCmd in case. An unknown
        // word gives Unknown, while a known word with an unusable value gives Bad.
        QTest::newRow("lower case is unknown") << "send cmd, 12" << int(Kind::Unknown) << 0 << 0 << "";
        // 0.0005 s is half a millisecond and is expected as 0 ms. It is still a Delay, although
        // CheckLine sets the lower limit at 0.1 s.
        QTest::newRow("tiny delay") << "Delay,0.0005" << int(Kind::Delay) << 0 << 0 << "";
        // Seconds become milliseconds: 1.25 * 1000 = 1250.
        QTest::newRow("delay 1.25") << "Delay,1.25" << int(Kind::Delay) << 0 << 1250 << "";
        QTest::newRow("baud not checked") << "BaudRate,110" << int(Kind::BaudRate) << 0 << 0 << "110";
        QTest::newRow("no comma") << "SendCmd 5" << int(Kind::Bad) << 0 << 0 << "";
        QTest::newRow("row out of range") << "SendCmd,601" << int(Kind::Bad) << 0 << 0 << "";
        QTest::newRow("row not a number") << "SendCmd,a" << int(Kind::Bad) << 0 << 0 << "";
        QTest::newRow("delay not a number") << "Delay,x" << int(Kind::Bad) << 0 << 0 << "";
        QTest::newRow("negative delay") << "Delay,-1" << int(Kind::Bad) << 0 << 0 << "";
        // 1e300 parses as a double, but its milliseconds are far beyond what an int can hold, so
        // the line has to be refused before any conversion.
        QTest::newRow("endless delay") << "Delay,1e300" << int(Kind::Bad) << 0 << 0 << "";
    }
    void runnerReading()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(int, row);
        QFETCH(int, ms);
        QFETCH(QString, rate);
        const auto c = CmdListLine::ReadCommand(line);
        QCOMPARE(int(c.kind), kind);
        QCOMPARE(c.row, row);
        QCOMPARE(c.delayMs, ms);
        QCOMPARE(c.rate, rate);
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // "\r\n" is one break, not two, and a break at the end closes the last line without
        // starting an empty one: two lines, not three or four.
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("mixed breaks") << "a\rb\nc" << QStringList{"a", "b", "c"};
        QTest::newRow("empty lines kept") << "\r\n\r\nx" << QStringList{"", "", "x"};
        QTest::newRow("nothing") << "" << QStringList{};
        // A byte-order mark left in place would become part of the first command word, and the
        // comparison with "SendCmd,1" would fail.
        QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "SendCmd,1\n" << QStringList{"SendCmd,1"};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(CmdListLine::SplitLines(text), lines);
    }

    // Each of the three add buttons must ask for a list once, hence the count of 3, and none of
    // them may create a file.
    void noListSelected()
    {
        QWidget window;
        // The panel is given window as its parent, which deletes it at the end of the test, before
        // cleanup resets the environment.
        auto *cmd = new CustomCmd(&window);
        cmd->InitAsync();
        QCOMPARE(cmd->ShowTitle()->Name(), QStringLiteral("List - No"));
        QVERIFY(!cmd->GetCmdListAsync());
        cmd->BtnSendCmd_Click();
        cmd->BtnDelay_Click();
        cmd->BtnChangeBaudTate_Click();
        const QStringList shown = ToastTexts(cmd);
        QCOMPARE(shown.count(res("ExCmdCreateList")), 3);
        QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
    }

    void newListNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "ExCmdNameNoEmpty";
        // "First" is the list the test itself creates before it tries the name from the row.
        QTest::newRow("repeat") << "First" << "ExCmdNameRepeat";
        QTest::newRow("dot dot") << ".." << "IllegalCharacters";
        QTest::newRow("control character") << "a\tb" << "IllegalCharacters";
    }
    void newListNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QWidget window;
        auto *cmd = new CustomCmd(&window);
        cmd->InitAsync();
        cmd->TxtName->setText(QStringLiteral("First"));
        QVERIFY(cmd->AddCmdNameAsync());
        // Drops whatever was shown while First was created, so the toast found below comes from
        // the refused name.
        clearToasts(cmd);
        cmd->TxtName->setText(name);
        QVERIFY(!cmd->AddCmdNameAsync());
        QVERIFY(ToastTexts(cmd).contains(res(message.toLatin1().constData())));
        // A refused name must neither add a file nor remove the list that was there before.
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"First.ini"});
        // Looks one level up too, where a name such as ".." might otherwise have put a list file.
        QCOMPARE(QDir(AppConfig::LocalFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot).filter(".ini"),
                 QStringList{});
    }

    // InitAsync is not called here, so the filters have to work from construction on.
    void typedInputIsFiltered_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        QTest::newRow("list name") << "TxtName" << "ab/" << "ab" << "IllegalCharacters";
        QTest::newRow("row number") << "TxtSendCmd" << "1x" << "1" << "ExCmdNumberRange";
    }
    void typedInputIsFiltered()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        QWidget window;
        auto *cmd = new CustomCmd(&window);
        // The box is found by its object name, so the names in the data rows must match those set
        // in the panel.
        auto *edit = cmd->findChild<QLineEdit *>(box);
        edit->clear();
        // Keys arrive one at a time, as from a user: "a" and "b" stay, and the "/" is dropped with
        // a toast.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
        QVERIFY(ToastTexts(cmd).contains(res(message.toLatin1().constData())));
    }

    void addFormsAppendLines()
    {
        QWidget window;
        auto *cmd = new CustomCmd(&window);
        cmd->InitAsync();
        cmd->TxtName->setText(QStringLiteral("Boot"));
        QVERIFY(cmd->AddCmdNameAsync());
        QCOMPARE(cmd->ShowTitle()->Name(), QStringLiteral("List -> Boot"));
        QCOMPARE(cmd->TxtName->text(), QString());
        // The new list's name is stored as the selection, which InitAsync reads to restore it at
        // the next start.
        QCOMPARE(AppConfig::ReadString("CustomCmdSelectedCmd"), QStringLiteral("Boot"));
        const QString file = QDir(folder()).filePath("Boot.ini");

        cmd->TxtSendCmd->setText("600");
        QVERIFY(cmd->AddCmdSendAsync());
        // After an add the box moves on to the next row. 600 is the last one, so it wraps to 1,
        // while 7 gives 8 below.
        QCOMPARE(cmd->TxtSendCmd->text(), QStringLiteral("1"));
        cmd->TxtSendCmd->setText("7");
        cmd->TxtSendCmd_KeyDown();
        QCOMPARE(cmd->TxtSendCmd->text(), QStringLiteral("8"));
        // The cursor stands behind the "8", ready for more typing.
        QCOMPARE(cmd->TxtSendCmd->cursorPosition(), 1);
        cmd->TxtDelay->setText("0.1");
        QVERIFY(cmd->AddCmdDelayAsync());
        cmd->TxtDelay->setText("600");
        QVERIFY(cmd->AddCmdDelayAsync());
        cmd->CmbBaudRate->setCurrentText("115200");
        cmd->BtnChangeBaudTate_Click();
        // Added lines are each closed with "\r\n" in the file, while the editor reports its text
        // with "\n", hence the replacement two lines down.
        const QString expected = "SendCmd,600\r\nSendCmd,7\r\nDelay,0.1\r\nDelay,600\r\nBaudRate,115200\r\n";
        QCOMPARE(readFile(file), expected);
        QCOMPARE(cmd->TxtShow->toPlainText(), QString(expected).replace("\r\n", "\n"));
        // An added line is written to the file at once, so the editor holds nothing unsaved and
        // Save stays hidden.
        QVERIFY(cmd->BtnTxtShowSave->isHidden());
        QCOMPARE(*cmd->GetCmdListAsync(), CmdListLine::SplitLines(expected));
    }

    void unreadableListIsLockedAndKept()
    {
        // Opens but fails to read, even for root.
        QVERIFY(QDir().mkpath(folder()));
        const QString broken = QDir(folder()).filePath("Broken.ini");
        QVERIFY(QFile::link("/proc/self/mem", broken));
        // Stored before the panel exists, so InitAsync selects the broken list as it would at a
        // start.
        AppConfig::Save("CustomCmdSelectedCmd", QStringLiteral("Broken"));
        QWidget window;
        auto *cmd = new CustomCmd(&window);
        cmd->InitAsync();
        QCOMPARE(cmd->ShowTitle()->Name(), QStringLiteral("List -> Broken"));
        QVERIFY(ToastTexts(cmd).contains(res("ReadFileError")));
        QVERIFY(cmd->TxtShow->isReadOnly());
        cmd->TxtSendCmd->setText("3");
        // The old content is unknown here, so writing the list back with one more line could lose
        // it. The add has to fail.
        QVERIFY(!cmd->AddCmdSendAsync());
        // A save that put a new file in the link's place would leave no link, so an unchanged
        // target shows that nothing was written.
        QCOMPARE(QFileInfo(broken).symLinkTarget(), QStringLiteral("/proc/self/mem"));

        // A readable list selected next takes edits again.
        cmd->TxtName->setText(QStringLiteral("Fine"));
        QVERIFY(cmd->AddCmdNameAsync());
        QVERIFY(!cmd->TxtShow->isReadOnly());
        // The box still holds the "3" from the refused add, which is why the file below contains
        // SendCmd,3.
        QVERIFY(cmd->AddCmdSendAsync());
        QCOMPARE(readFile(QDir(folder()).filePath("Fine.ini")), QStringLiteral("SendCmd,3\r\n"));
    }

    void addFormsRefuseBadValues_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("row 601") << "TxtSendCmd" << "601" << "ExCmdNumberRange";
        QTest::newRow("row 0") << "TxtSendCmd" << "0" << "ExCmdNumberRange";
        QTest::newRow("row empty") << "TxtSendCmd" << "" << "ExCmdNumberRange";
        QTest::newRow("delay 0.09") << "TxtDelay" << "0.09" << "ExCmdDelayError";
        // Just past the upper limit, with a fraction: cutting it to a whole number would let it
        // through as 600.
        QTest::newRow("delay 600.5") << "TxtDelay" << "600.5" << "ExCmdDelayError";
        QTest::newRow("delay text") << "TxtDelay" << "soon" << "ExCmdDelayError";
    }
    void addFormsRefuseBadValues()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QWidget window;
        auto *cmd = new CustomCmd(&window);
        cmd->InitAsync();
        cmd->TxtName->setText(QStringLiteral("L"));
        QVERIFY(cmd->AddCmdNameAsync());
        clearToasts(cmd);
        auto *edit = cmd->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setText(text);
        // The box named in the row decides which add method is tried. Each must return false.
        QVERIFY(box == "TxtSendCmd" ? !cmd->AddCmdSendAsync() : !cmd->AddCmdDelayAsync());
        QVERIFY(ToastTexts(cmd).contains(res(message.toLatin1().constData())));
        // Empty, not "<missing>": the list's file exists, and the refused value left nothing in
        // it.
        QCOMPARE(readFile(QDir(folder()).filePath("L.ini")), QString());
    }

    // A refused save names the line by number and text; the text stays in the box.
    void editorSaveChecksEveryLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: saved
        // Accepted text is stored as typed, with its blanks, empty line and "\n" breaks. It is
        // neither tidied nor given "\r\n".
        QTest::newRow("valid with blanks") << "Send Cmd , 5\n\nDelay,1\nBaudRate,9600" << "";
        QTest::newRow("row 0") << "SendCmd,0" << "Line 1 “SendCmd,0”: Enter a row number from 1 to 600.";
        QTest::newRow("delay 700 after blank lines")
            << "SendCmd,1\n\n\nDelay, 700" << "Line 4 “Delay, 700”: Enter a delay from 0.1 to 600 seconds.";
        QTest::newRow("unknown") << "SendCmd,1\nPause,1" << "Line 2 “Pause,1”: Invalid command line";
        // Both lines are bad, but only the first is reported.
        QTest::newRow("no comma") << "SendCmd 5\nPause,1" << "Line 1 “SendCmd 5”: Invalid command line";
        QTest::newRow("rate not offered") << "Delay,1\nBaudRate,110" << "Line 2 “BaudRate,110”: Invalid command line";
        // The typed "%1" must come out unchanged. If the message were filled in by successive arg
        // calls, a later one could take it for a placeholder.
        QTest::newRow("percent in the line") << "SendCmd,%1" << "Line 1 “SendCmd,%1”: Invalid command line";
    }
    void editorSaveChecksEveryLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const bool saved = message.isEmpty();
        QWidget window;
        auto *cmd = new CustomCmd(&window);
        cmd->InitAsync();
        cmd->TxtName->setText(QStringLiteral("L"));
        QVERIFY(cmd->AddCmdNameAsync());
        clearToasts(cmd);
        cmd->TxtShow->setPlainText(text);
        // Changing the text is what makes Save appear, so this has to hold before the click.
        QVERIFY(!cmd->BtnTxtShowSave->isHidden());
        cmd->BtnTxtShowSave->click();
        const QString file = QDir(folder()).filePath("L.ini");
        QCOMPARE(readFile(file), saved ? text : QString());
        QCOMPARE(cmd->BtnTxtShowSave->isHidden(), saved);
        QCOMPARE(cmd->TxtShow->toPlainText(), text);
        // The whole toast list is compared: a good save shows nothing, a refused one exactly one
        // message.
        QCOMPARE(ToastTexts(cmd), saved ? QStringList() : QStringList{message});
    }

    // On a full disk neither a save from the editor nor an added line empties
    // the list: the old file stays, the user is told, the typed text stays.
    void fullDiskKeepsTheList()
    {
        // Declared before window, so the panel is destroyed while the disk still exists.
        SmallDisk disk;
        // Where the small disk cannot be mounted the test is skipped with the reason, not failed.
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        // Must come before the panel is built and the list created, so that the list's file lands
        // on the small disk.
        AppConfig::SetFolder(disk.path());
        QWidget window;
        auto *cmd = new CustomCmd(&window);
        cmd->InitAsync();
        cmd->TxtName->setText(QStringLiteral("L"));
        QVERIFY(cmd->AddCmdNameAsync());
        cmd->TxtShow->setPlainText("SendCmd,1\nDelay,1");
        cmd->BtnTxtShowSave->click();
        const QString file = QDir(folder()).filePath("L.ini");
        QCOMPARE(readFile(file), QStringLiteral("SendCmd,1\nDelay,1"));
        // The disk is filled only after a good save, so there is old content that a failed write
        // could destroy.
        QVERIFY(disk.Fill());
        clearToasts(cmd);

        cmd->TxtShow->setPlainText("SendCmd,2");
        cmd->BtnTxtShowSave->click();
        QCOMPARE(ToastTexts(cmd), QStringList{res("WriteFileError")});
        // Save stays on offer, so the user can try again once there is room.
        QVERIFY(!cmd->BtnTxtShowSave->isHidden());
        QCOMPARE(cmd->TxtShow->toPlainText(), QStringLiteral("SendCmd,2"));
        clearToasts(cmd);
        cmd->TxtSendCmd->setText("3");
        QVERIFY(!cmd->AddCmdSendAsync());
        QCOMPARE(ToastTexts(cmd), QStringList{res("WriteFileError")});
        // Checked after both failures: neither the editor's "SendCmd,2" nor the added row 3
        // reached the file.
        QCOMPARE(readFile(file), QStringLiteral("SendCmd,1\nDelay,1"));
    }

    // Without a list the box takes no typing, says what to do, and Save is
    // never offered; once a list exists typing works; deleting the last list
    // locks the box again.
    void editorTakesTypingOnlyWithAList()
    {
        QWidget window;
        auto *cmd = new CustomCmd(&window);
        window.show();
        cmd->InitAsync();
        QVERIFY(!cmd->File());
        QVERIFY(cmd->TxtShow->isReadOnly());
        QCOMPARE(cmd->TxtShow->placeholderText(), res("ExCmdCreateList"));
        QTest::keyClicks(cmd->TxtShow, "SendCmd,1");
        QCOMPARE(cmd->TxtShow->toPlainText(), QString());
        QVERIFY(cmd->BtnTxtShowSave->isHidden());
        // The slot is called directly because the button is hidden. Even then it has to ask for a
        // list instead of writing.
        cmd->BtnTxtShowSave_Click();
        QCOMPARE(ToastTexts(cmd), QStringList{res("ExCmdCreateList")});

        cmd->TxtName->setText(QStringLiteral("L"));
        QVERIFY(cmd->AddCmdNameAsync());
        QVERIFY(!cmd->TxtShow->isReadOnly());
        QTest::keyClicks(cmd->TxtShow, "SendCmd,1");
        QCOMPARE(cmd->TxtShow->toPlainText(), QStringLiteral("SendCmd,1"));
        QVERIFY(!cmd->BtnTxtShowSave->isHidden());
        cmd->BtnTxtShowSave->click();
        QCOMPARE(readFile(QDir(folder()).filePath("L.ini")), QStringLiteral("SendCmd,1"));

        // L is the only list, so deleting it leaves none selected.
        cmd->BtnDel_Click();
        QVERIFY(cmd->TxtShow->isReadOnly());
        QTest::keyClicks(cmd->TxtShow, "x");
        QCOMPARE(cmd->TxtShow->toPlainText(), QString());
    }

    void initRestoresSelectionAndListsOnlyIni()
    {
        QDir().mkpath(folder());
        writeFile(QDir(folder()).filePath("A.ini"), "SendCmd,1\r\n");
        // This file starts with a byte-order mark and has no break after its last line. Both lines
        // must still be read in full, as compared below.
        writeFile(QDir(folder()).filePath("B.ini"), QByteArray("\xEF\xBB\xBF") + "Delay,1\r\nSendCmd,2");
        // Neither this file nor notes.txt may be listed: the ending is matched with its case, so
        // the count below is 2.
        writeFile(QDir(folder()).filePath("C.INI"), "x");
        writeFile(QDir(folder()).filePath("notes.txt"), "x");
        AppConfig::Save("CustomCmdSelectedCmd", QStringLiteral("B"));
        QWidget window;
        auto *cmd = new CustomCmd(&window);
        cmd->InitAsync();
        QCOMPARE(cmd->LvwCmd->count(), 2);
        QCOMPARE(cmd->listCmd().at(0).Name, QStringLiteral("A"));
        QCOMPARE(cmd->LvwCmd->currentRow(), 1);
        QCOMPARE(cmd->ShowTitle()->Name(), QStringLiteral("List -> B"));
        QCOMPARE(*cmd->GetCmdListAsync(), (QStringList{"Delay,1", "SendCmd,2"}));
        // Loading a list fills the editor too, but that must not count as an edit.
        QVERIFY(cmd->BtnTxtShowSave->isHidden());

        // The stored name has no file any more, so a second InitAsync on the same panel falls back
        // to the first list.
        AppConfig::Save("CustomCmdSelectedCmd", QStringLiteral("gone"));
        cmd->InitAsync();
        QCOMPARE(cmd->ShowTitle()->Name(), QStringLiteral("List -> A"));
    }

    void deleteSelectsNeighbourAndLastLeavesNone()
    {
        QWidget window;
        auto *cmd = new CustomCmd(&window);
        cmd->InitAsync();
        // Each new list is put at the end and selected. The order is therefore One, Two, Three,
        // not alphabetical, and Three is current after the loop.
        for (const char *name : {"One", "Two", "Three"}) {
            cmd->TxtName->setText(QString::fromLatin1(name));
            QVERIFY(cmd->AddCmdNameAsync());
        }
        cmd->BtnDel_Click(); // Three: the one before it is selected
        QCOMPARE(cmd->ShowTitle()->Name(), QStringLiteral("List -> Two"));
        cmd->LvwCmd->setCurrentRow(0);
        cmd->BtnDel_Click(); // One: the new first
        QCOMPARE(cmd->ShowTitle()->Name(), QStringLiteral("List -> Two"));
        // Gives Two some content, so the checks after the last delete show that the editor is
        // cleared and not merely empty from the start.
        cmd->TxtSendCmd->setText("3");
        QVERIFY(cmd->AddCmdSendAsync());
        cmd->BtnDel_Click();
        QCOMPARE(cmd->ShowTitle()->Name(), QStringLiteral("List -> No"));
        QCOMPARE(cmd->TxtShow->toPlainText(), QString());
        QVERIFY(!cmd->GetCmdListAsync());
        QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
    }
};

// Supplies main with the application object that the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestCmdList)
#include "tst_cmdlist.moc"
