/*
 * Tests how the command panel writes its 600 rows and its command lists to one text file and reads
 * them back. A test takes a panel from loadedPanel(), sets rows or puts list files into the
 * CustomCmd folder, calls ExportTo() or ImportFrom(), and checks rows, list files and toasts. The
 * file is laid out by position: a header, one line per row, blank lines, then a block for each
 * list. The last tests reach the same two operations through the save dialog and its pickers.
 * Exported files lie outside the test environment, so one can be imported after the environment is
 * replaced.
 */
#include "SmallDisk.h"
#include "TempHome.h"
#include "TestEnv.h"
#include "UserControls/CustomCmd.h"
#include "UserControls/ExCommandListView.h"
#include "UserControls/ExCommandRow.h"
#include "UserControls/ExCommandControl.h"
#include "UserControls/ExCommandFile.h"
#include "UserControls/ExCommands.h"
#include "UserControls/SaveExCommandControl.h"
#include "Velkin/UserControls/Dialog.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"
#include "tst_panel_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Rows can arrive after construction, so this waits up to 5 seconds for RowsLoaded unless all
// MaxComLength rows are already there. The result is null on a timeout and has to be tested before
// a row is touched.
std::unique_ptr<ExCommandControl> loadedPanel()
{
    auto panel = std::make_unique<ExCommandControl>();
    QSignalSpy loaded(panel.get(), &ExCommandControl::RowsLoaded);
    if (panel->listExCommand().size() != ExCommandControl::MaxComLength && !loaded.wait(5000))
        return nullptr;
    return panel;
}

// Names the folder without creating it. Tests that put a list file there call mkpath() first,
// since QFile does not create folders.
QString listFolder() { return QDir(AppConfig::LocalFolder()).filePath(QStringLiteral("CustomCmd")); }

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that does not open reads as "<missing>", so a comparison can tell it from an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A panel file with the header, the given row lines, the rest of the 600 rows
// left out, and list blocks from line 606.
QByteArray panelFile(const QList<QByteArray> &rows, const QByteArray &lists = {})
{
    QByteArray s = "Tarvelo ExCommand\r\n";
    for (int i = 0; i < 600; ++i)
        s += (i < rows.size() ? rows.at(i) : QByteArray("False,False,")) + "\r\n";
    s += "\r\n\r\n\r\n\r\n\r\n" + lists + "\r\n\r\n";
    return s;
}

} // namespace

// Each case and each data row gets its own environment from init(). Qt Test calls cleanup() after
// a failed check as well, so the environment is gone before the next one is built.
class TestPanelFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;
    // Kept apart from m_env and alive as long as the test object, so an exported file outlasts
    // m_env.reset(). The folder is shared by all cases, which is why each test uses its own file
    // names; data rows of one test overwrite the same file.
    QTemporaryDir m_out;

private slots:
    void init() { m_env = std::make_unique<TestEnv>(); }
    void cleanup() { m_env.reset(); }

    void exportLayout()
    {
        auto panel = loadedPanel();
        QVERIFY(panel);
        panel->listExCommand().at(0)->SetText("AT");
        panel->listExCommand().at(0)->SetIsCRLF(true);
        panel->listExCommand().at(1)->SetHexSend(true);
        panel->listExCommand().at(1)->SetText("01 02");
        panel->listExCommand().at(1)->SetNotes("two");
        QDir().mkpath(listFolder());
        writeFile(QDir(listFolder()).filePath("a.ini"), "SendCmd,1\r\n");
        writeFile(QDir(listFolder()).filePath("b.ini"), "Delay,1"); // no final break
        const QString path = m_out.filePath("out.ini");
        QVERIFY(panel->ExportTo(path));
        const QByteArray text = readFile(path);
        // Splitting at '\n' leaves the '\r' on each piece, so the checks below cover the line
        // breaks too. The hex flag comes first and the CRLF flag second: row 0 has just CRLF on
        // and gives "False,True,AT". It has no notes and so no marker, while row 1 has the marker
        // and then "two".
        const QList<QByteArray> lines = text.split('\n');
        QCOMPARE(lines.at(0), QByteArray("Tarvelo ExCommand\r"));
        QCOMPARE(lines.at(1), QByteArray("False,True,AT\r"));
        QCOMPARE(lines.at(2), QByteArray("True,False,01 02((:Notes:))two\r"));
        QCOMPARE(lines.at(600), QByteArray("False,False,\r"));
        for (int i = 601; i <= 605; ++i)
            QCOMPARE(lines.at(i), QByteArray("\r"));
        // b.ini had no final line break, so the export adds one; otherwise its last line and the
        // end mark would run together as "Delay,1Config End". a.ini already ended in a break and
        // gets no second one.
        QVERIFY(text.endsWith("a.ini\r\nSendCmd,1\r\nConfig End\r\n\r\n\r\n"
                              "b.ini\r\nDelay,1\r\nConfig End\r\n\r\n\r\n\r\n\r\n"));
        // No byte order mark is written, although the import accepts one, as importRowLines shows.
        QVERIFY(!text.startsWith("\xEF\xBB\xBF"));
    }

    // An export on a full disk replaces nothing and says so; it used to cut
    // the file at 4,096 bytes and report it exported.
    void exportOnAFullDiskKeepsTheOldFile()
    {
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        auto panel = loadedPanel();
        QVERIFY(panel);
        // Each line is "False,False,command N" and a line break, 23 to 25 bytes, so the rows alone
        // take 14,890 bytes and cannot fit in a first block of 4,096.
        for (int i = 0; i < 600; ++i)
            panel->listExCommand().at(i)->SetText(QStringLiteral("command %1").arg(i));
        const QString path = disk.path() + "/out.ini";
        writeFile(path, "old export");
        // The old file has to be written before the disk is filled. Toasts are cleared right
        // before the export, so the single one compared below comes from it.
        QVERIFY(disk.Fill());
        clearToasts(panel.get());
        QVERIFY(!panel->ExportTo(path));
        QCOMPARE(ToastTexts(panel.get()), QStringList{GetResString("UartRes", "WriteFileError")});
        QCOMPARE(readFile(path), QByteArray("old export"));
        QVERIFY(disk.Free());
        // The failed export leaves the panel usable: with space free again, the same call replaces
        // the old file, down to the last row.
        QVERIFY(panel->ExportTo(path));
        QVERIFY(readFile(path).contains("command 599"));
    }

    void exportThenImportRestoresEverything()
    {
        const QString path = m_out.filePath("round.ini");
        {
            auto panel = loadedPanel();
            QVERIFY(panel);
            // Steps of 37 reach 17 rows, from 0 to 592, with a changing mix of flags and notes.
            // Row 111 is odd, so hex is off; it divides by 3, so CRLF is on; 111 % 5 is 1, so it
            // has the note "note 111".
            for (int i = 0; i < 600; i += 37) {
                ExCommands *row = panel->listExCommand().at(i);
                row->SetText(QStringLiteral("row %1 é").arg(i));
                row->SetHexSend(i % 2 == 0);
                row->SetIsCRLF(i % 3 == 0);
                row->SetNotes(i % 5 ? QStringLiteral("note %1").arg(i) : QString());
            }
            QDir().mkpath(listFolder());
            writeFile(QDir(listFolder()).filePath("boot.ini"), "SendCmd,1\r\nDelay,0.5\r\n");
            writeFile(QDir(listFolder()).filePath("tail.ini"), "BaudRate,9600");
            QVERIFY(panel->ExportTo(path));
        }
        // Both list files are removed, so the contents compared at the end can have come from the
        // import alone.
        QVERIFY(QFile::remove(QDir(listFolder()).filePath("boot.ini")));
        QVERIFY(QFile::remove(QDir(listFolder()).filePath("tail.ini")));
        QMap<int, QStringList> before;
        {
            auto panel = loadedPanel();
            // The expected values are read from a newly loaded panel, not repeated from the loop
            // above, so the import is measured against what was stored and loaded again.
            for (const ExCommands *row : panel->listExCommand())
                before[row->Name.toInt()] = {row->Text(), row->Notes(), QString::number(*row->HexSend()),
                                             QString::number(*row->IsCRLF())};
            // Scramble, then restore.
            for (ExCommands *row : panel->listExCommand()) {
                if (row->Text().isEmpty())
                    continue;
                row->SetText("x");
                row->SetHexSend(false);
                row->SetIsCRLF(false);
            }
            QVERIFY(panel->ImportFrom(path));
            for (const ExCommands *row : panel->listExCommand())
                QCOMPARE((QStringList{row->Text(), row->Notes(), QString::number(*row->HexSend()),
                                      QString::number(*row->IsCRLF())}),
                         before.value(row->Name.toInt()));
            QCOMPARE(panel->customCmd->LvwCmd->count(), 2);
        }
        QCOMPARE(readFile(QDir(listFolder()).filePath("boot.ini")), QByteArray("SendCmd,1\r\nDelay,0.5\r\n"));
        // tail.ini went out without a final line break and comes back with one. boot.ini already
        // had one and returns unchanged.
        QCOMPARE(readFile(QDir(listFolder()).filePath("tail.ini")), QByteArray("BaudRate,9600\r\n"));
        // Written to disk, so they survive a restart.
        AppConfig::SetFolder(m_env->dataFolder());
        // The config keys count rows from 1, so row index 111 is stored under 112.
        QCOMPARE(AppConfig::ReadString("ExCommandsConfigText112"), QStringLiteral("row 111 é"));
        QCOMPARE(AppConfig::ReadBool("ExCommandsConfigIsCRLF112"), true);
    }

    void everyTextComesBackFromTheFile()
    {
        QString everyChar; // every byte value as text, line breaks and backslash included
        for (int c = 0; c < 256; ++c)
            everyChar += QChar(c);
        QByteArray everyByte;
        for (int b = 0; b < 256; ++b)
            everyByte += char(b);
        struct Row
        {
            bool hex;
            QString text;
            QString notes;
        };
        // The rows use the format's own marks as data: the note marker inside text and notes,
        // commas, the header, "Config End" and a list file name. "x(" with the note ":Notes:))"
        // puts pieces of a marker on both sides of the real one. The first row is the 256 byte
        // values as hex, "00 01" up to "FF", with the 256 characters as its note.
        const QList<Row> rows = {
            {true, QString::fromLatin1(everyByte.toHex(' ').toUpper()), everyChar},
            {false, everyChar, QString()},
            {false, "a((:Notes:))b", "n((:Notes:))m\r\nsecond line"},
            {false, "x(", ":Notes:))"},
            {false, "ends in a backslash \\", "\\r is no line break"},
            {false, ",True,False,", ",,"},
            {false, QString::fromUtf8("中文 日本語 😀 é"), QString::fromUtf8("ノート")},
            {false, "\r\n\n\r", "\n"},
            {false, "Config End", "Tarvelo ExCommand"},
            {false, "a.ini", "Escaped Text"},
        };
        // The list has a "Config End" line of its own, which must come back as content and not
        // close the block early. It also has backslashes at both ends of a line, a line that
        // merely contains a file name, and no final line break, so the import returns it with one
        // added.
        const QByteArray listText = "SendCmd,1\r\nConfig End\r\n\\back\\\r\nnot a.ini name\r\nDelay,1";
        const QString path = m_out.filePath("every.ini");
        {
            auto panel = loadedPanel();
            QVERIFY(panel);
            panel->show();
            for (int i = 0; i < rows.size(); ++i) {
                ExCommands *row = panel->listExCommand().at(i);
                row->SetHexSend(rows.at(i).hex);
                row->SetText(rows.at(i).text);
                row->SetNotes(rows.at(i).notes);
            }
            // A hex row holding a line break, turned into text.
            ExCommands *toggled = panel->listExCommand().at(20);
            // Clicking the hex box turns the bytes 41 0D 0A 42 into "A\r\nB". A row can get a line
            // break this way too, and it has to survive a file that gives each row a single line.
            toggled->SetHexSend(true);
            toggled->SetText("41 0D 0A 42");
            ExCommandRow *w = panel->listView->ScrollIntoView(20);
            QVERIFY(w);
            w->CheckBoxHex->click();
            QCOMPARE(toggled->Text(), QStringLiteral("A\r\nB"));
            panel->listExCommand().at(599)->SetText("last\n");
            QDir().mkpath(listFolder());
            writeFile(QDir(listFolder()).filePath("a.ini"), listText);
            writeFile(QDir(listFolder()).filePath("b.ini"), "SendCmd,2\r\n");
            QVERIFY(panel->ExportTo(path));
        }
        // reset() destroys the old environment before the new one is built; assigning alone would
        // build the new one first. The second panel must therefore get its rows and lists from the
        // exported file.
        m_env.reset();
        m_env = std::make_unique<TestEnv>(); // another device: no rows, no lists
        {
            auto panel = loadedPanel();
            QVERIFY(panel);
            QVERIFY(panel->ImportFrom(path));
            for (int i = 0; i < rows.size(); ++i) {
                const ExCommands *row = panel->listExCommand().at(i);
                QCOMPARE(row->HexSend(), std::optional<bool>(rows.at(i).hex));
                QCOMPARE(row->Text(), rows.at(i).text);
                QCOMPARE(row->Notes(), rows.at(i).notes);
            }
            QCOMPARE(panel->listExCommand().at(20)->Text(), QStringLiteral("A\r\nB"));
            QCOMPARE(panel->listExCommand().at(20)->HexSend(), std::optional<bool>(false));
            QCOMPARE(panel->listExCommand().at(599)->Text(), QStringLiteral("last\n"));
            QVERIFY(ToastTexts(panel.get()).isEmpty());
        }
        QCOMPARE(readFile(QDir(listFolder()).filePath("a.ini")), listText + "\r\n");
        QCOMPARE(readFile(QDir(listFolder()).filePath("b.ini")), QByteArray("SendCmd,2\r\n"));
    }

    void exportLeavesOutListsItCannotCarry()
    {
        auto panel = loadedPanel();
        QVERIFY(panel);
        QDir().mkpath(listFolder());
        writeFile(QDir(listFolder()).filePath("a.ini"), "SendCmd,1\r\n");
        // Opens, then fails to read, also for root.
        QVERIFY(QFile::link("/proc/self/mem", QDir(listFolder()).filePath("broken.ini")));
        writeFile(QDir(listFolder()).filePath("c.ini"), "SendCmd,3\r\n");
        // A name the import refuses (it would stop there, losing the lists after it).
        writeFile(QDir(listFolder()).filePath("back\\slash.ini"), "SendCmd,4\r\n");
        const QString path = m_out.filePath("partial.ini");
        // A list that cannot be carried does not fail the export. The call returns true, and each
        // list left out gets one toast with the reason and its file name.
        QVERIFY(panel->ExportTo(path));
        QCOMPARE(ToastTexts(panel.get()), (QStringList{GetResString("UartRes", "ReadFileError") + ": broken.ini",
                                                       GetResString("UartRes", "IllegalCharacters") + ": back\\slash.ini"}));
        const QByteArray text = readFile(path);
        QVERIFY(!text.contains("broken.ini"));
        QVERIFY(!text.contains("slash.ini"));
        QVERIFY(text.contains("a.ini\r\nSendCmd,1\r\nConfig End\r\n"));
        QVERIFY(text.contains("c.ini\r\nSendCmd,3\r\nConfig End\r\n"));

        // On another device the file reads back whole.
        m_env.reset();
        m_env = std::make_unique<TestEnv>();
        auto other = loadedPanel();
        QVERIFY(other);
        QVERIFY(other->ImportFrom(path));
        // c.ini comes after broken.ini and is still there, so leaving out a list does not disturb
        // the blocks that follow.
        QCOMPARE(QDir(listFolder()).entryList(QDir::Files), (QStringList{"a.ini", "c.ini"}));
    }

    // A row line is cut at its first two commas into hex flag, CRLF flag and the rest, so
    // "False,True,a,b,c" has the text "a,b,c". The rest is cut at the first note marker, and a
    // second marker belongs to the note. The flags are read without regard to letter case.
    void importRowLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notes");
        QTest::newRow("note marker") << QByteArray("true,false,AB((:Notes:))x") << true << false << "AB" << "x";
        QTest::newRow("no marker keeps the note") << QByteArray("true,false,AB") << true << false << "AB" << "kept";
        QTest::newRow("any case") << QByteArray("TRUE,fAlSe,") << true << false << "" << "kept";
        QTest::newRow("commas in text") << QByteArray("False,True,a,b,c") << false << true << "a,b,c" << "kept";
        QTest::newRow("empty note after marker") << QByteArray("False,False,t((:Notes:))") << false << false << "t" << "";
        QTest::newRow("second marker is note text")
            << QByteArray("False,False,t((:Notes:))n((:Notes:))m") << false << false << "t" << "n((:Notes:))m";
        // Files of older versions hold text as it stands, backslashes included.
        QTest::newRow("backslashes as written by older versions")
            << QByteArray("False,False,C:\\new\\r\\n((:Notes:))a\\b\\") << false << false << "C:\\new\\r\\n"
            << "a\\b\\";
    }
    void importRowLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, hex);
        QFETCH(bool, crlf);
        QFETCH(QString, text);
        QFETCH(QString, notes);
        auto panel = loadedPanel();
        QVERIFY(panel);
        ExCommands *row = panel->listExCommand().at(0);
        // The earlier note tells two cases apart: a line without a marker leaves it as "kept",
        // while a marker with nothing after it sets the note to empty.
        row->SetNotes("kept");
        const QString path = m_out.filePath("rows.ini");
        // The file starts with a UTF-8 byte order mark, which must not become part of the header
        // comparison. A single row line after the header is enough for the import to succeed.
        writeFile(path, QByteArray("\xEF\xBB\xBF") + "Tarvelo ExCommand\r\n" + line + "\r\n");
        QVERIFY(panel->ImportFrom(path));
        QCOMPARE(row->HexSend(), std::optional<bool>(hex));
        QCOMPARE(row->IsCRLF(), std::optional<bool>(crlf));
        QCOMPARE(row->Text(), text);
        QCOMPARE(row->Notes(), notes);
    }

    void shortFileKeepsTheOtherRowsAndReadsNoList()
    {
        auto panel = loadedPanel();
        QVERIFY(panel);
        panel->listExCommand().at(3)->SetText("four");
        const QString path = m_out.filePath("short.ini");
        // Three row lines set rows 0 to 2. The file ends before row 3, which keeps "four"; running
        // out of lines counts as the end of the import, not as an error.
        writeFile(path, "Tarvelo ExCommand\r\nFalse,False,1\r\nFalse,False,2\r\nFalse,False,3\r\n");
        QVERIFY(panel->ImportFrom(path));
        QCOMPARE(panel->listExCommand().at(2)->Text(), QStringLiteral("3"));
        QCOMPARE(panel->listExCommand().at(3)->Text(), QStringLiteral("four"));
        QVERIFY(QDir(listFolder()).entryList(QDir::Files).isEmpty());
    }

    // The header has to match exactly, letter case and trailing blank included, and a wrong one
    // stops the import before the first row. A bad row line stops it at that line: the first row
    // already reads "new" and the second keeps "old". Both faults return false and give the same
    // single toast.
    void badFilesChangeNothingOrStopAtTheFault_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("row1");
        QTest::addColumn<QString>("row2");
        QTest::newRow("header case") << QByteArray("tarvelo ExCommand\r\nFalse,False,new\r\n") << "old" << "old";
        QTest::newRow("header trailing blank") << QByteArray("Tarvelo ExCommand \r\nFalse,False,new\r\n") << "old" << "old";
        QTest::newRow("flag not a bool") << QByteArray("Tarvelo ExCommand\r\nFalse,False,new\r\nyes,False,x\r\n")
                                         << "new" << "old";
        QTest::newRow("one comma only") << QByteArray("Tarvelo ExCommand\r\nFalse,False,new\r\nTrue\r\n") << "new" << "old";
        QTest::newRow("second flag bad") << QByteArray("Tarvelo ExCommand\r\nFalse,False,new\r\nTrue,x,y\r\n")
                                         << "new" << "old";
    }
    void badFilesChangeNothingOrStopAtTheFault()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, row1);
        QFETCH(QString, row2);
        auto panel = loadedPanel();
        QVERIFY(panel);
        panel->listExCommand().at(0)->SetText("old");
        panel->listExCommand().at(1)->SetText("old");
        const QString path = m_out.filePath("bad.ini");
        writeFile(path, file);
        QVERIFY(!panel->ImportFrom(path));
        QCOMPARE(panel->listExCommand().at(0)->Text(), row1);
        QCOMPARE(panel->listExCommand().at(1)->Text(), row2);
        QCOMPARE(ToastTexts(panel.get()), QStringList{GetResString("UartRes", "ParameterError")});
    }

    // A file of zero bytes also makes ImportFrom() return false, but unlike a wrong header it
    // gives no toast.
    void emptyFileDoesNothing()
    {
        auto panel = loadedPanel();
        QVERIFY(panel);
        const QString path = m_out.filePath("empty.ini");
        writeFile(path, "");
        QVERIFY(!panel->ImportFrom(path));
        QVERIFY(ToastTexts(panel.get()).isEmpty());
    }

    void listBlocks()
    {
        // Inside a block, "not a.ini name" is content, because it merely contains a file name.
        // "junk line" lies between blocks and is passed over. "open.ini" never reaches a "Config
        // End", so no file is written for it, and the import still returns true.
        const QByteArray lists = "first.ini\r\nSendCmd,1\r\nnot a.ini name\r\nConfig End\r\n\r\n\r\n"
                                 "junk line\r\n"
                                 "open.ini\r\nSendCmd,2\r\n";
        const QString path = m_out.filePath("lists.ini");
        writeFile(path, panelFile({}, lists));
        auto panel = loadedPanel();
        QVERIFY(panel);
        QVERIFY(panel->ImportFrom(path));
        QCOMPARE(QDir(listFolder()).entryList(QDir::Files), QStringList{"first.ini"});
        QCOMPARE(readFile(QDir(listFolder()).filePath("first.ini")), QByteArray("SendCmd,1\r\nnot a.ini name\r\n"));
        // After the import the panel shows the imported list, titled with its file name without
        // the extension.
        QCOMPARE(panel->customCmd->ShowTitle()->Name(), QStringLiteral("List -> first"));
    }

    // A list name is used as a file name in the CustomCmd folder, so one with a path separator of
    // either kind is refused. "../evil.ini" would otherwise land one level up, directly in the
    // AppConfig folder, which is the first place checked at the end.
    void listNamesCannotLeaveTheFolder_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("parent folder") << QByteArray("../evil.ini");
        QTest::newRow("absolute") << QByteArray("/tmp/evil.ini");
        QTest::newRow("backslash") << QByteArray("..\\evil.ini");
    }
    void listNamesCannotLeaveTheFolder()
    {
        QFETCH(QByteArray, name);
        const QByteArray lists = "good.ini\r\nSendCmd,1\r\nConfig End\r\n\r\n\r\n" + name + "\r\nSendCmd,2\r\nConfig End\r\n";
        // The imported file shares the name evil.ini but lies in m_out, so it does not disturb the
        // checks for a stray file.
        const QString path = m_out.filePath("evil.ini");
        writeFile(path, panelFile({"True,False,01"}, lists));
        auto panel = loadedPanel();
        QVERIFY(panel);
        QVERIFY(!panel->ImportFrom(path));
        QCOMPARE(ToastTexts(panel.get()), QStringList{GetResString("UartRes", "ParameterError") + ": " + name});
        // What came before the fault stays.
        QCOMPARE(panel->listExCommand().at(0)->Text(), QStringLiteral("01"));
        QCOMPARE(QDir(listFolder()).entryList(QDir::Files), QStringList{"good.ini"});
        QVERIFY(!QFile::exists(QDir(AppConfig::LocalFolder()).filePath("evil.ini")));
        QVERIFY(!QFile::exists("/tmp/evil.ini"));
    }

    void dialogClosesAfterAFinishedExportOnly()
    {
        auto panel = loadedPanel();
        QVERIFY(panel);
        panel->show();
        QString target;
        // The hook captures target by reference, so changing target between clicks changes what
        // the next pick returns. While it is empty the pick counts as cancelled.
        panel->PickExportFile = [&target] { return target; };
        panel->BtnSaveExCommand_Click();
        QPointer<Dialog> dialog = panel->saveDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->PrimaryButtonText(), GetResString("UartRes", "ExCommandCacel"));
        auto *content = qobject_cast<SaveExCommandControl *>(dialog->Content().value<QWidget *>());
        QVERIFY(content);
        QTRY_VERIFY(dialog->isVisible());

        content->BtnSave->click(); // picker cancelled
        QVERIFY(dialog && dialog->isVisible());
        target = m_out.path(); // a folder: the write fails
        content->BtnSave->click();
        QVERIFY(dialog && dialog->isVisible());
        // One toast after two clicks: the cancelled pick gave none, the failed write gave this
        // one.
        QCOMPARE(ToastTexts(panel.get()), QStringList{GetResString("UartRes", "WriteFileError")});
        target = m_out.filePath("dialog.ini");
        content->BtnSave->click();
        QVERIFY(QFile::exists(target));
        // The dialog may be hidden or already deleted once it closes. The QPointer turns null on
        // deletion, so both outcomes pass without touching a dead object.
        QTRY_VERIFY(!dialog || !dialog->isVisible());
    }

    void dialogStaysOpenWhenTheImportFails()
    {
        auto panel = loadedPanel();
        QVERIFY(panel);
        panel->show();
        const QString path = m_out.filePath("wrong.ini");
        writeFile(path, "not a panel file\r\n");
        // The path is captured by value and stays the same for both clicks. The file behind it is
        // rewritten in between, so the second click in the same open dialog imports good content.
        panel->PickImportFile = [path] { return path; };
        panel->BtnSaveExCommand_Click();
        QPointer<Dialog> dialog = panel->saveDialog();
        QTRY_VERIFY(dialog && dialog->isVisible());
        auto *content = qobject_cast<SaveExCommandControl *>(dialog->Content().value<QWidget *>());
        content->BtnRestore->click();
        QVERIFY(dialog && dialog->isVisible());
        writeFile(path, panelFile({"False,False,restored"}));
        content->BtnRestore->click();
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(panel->listExCommand().at(0)->Text(), QStringLiteral("restored"));
    }

    // The real pickers, opened from the dialog's buttons, in a home folder
    // with and without its documents and pictures folders.
    void pickersOpenInTheirFolders_data()
    {
        QTest::addColumn<bool>("foldersExist");
        QTest::newRow("folders exist") << true;
        QTest::newRow("folders missing") << false;
    }
    void pickersOpenInTheirFolders()
    {
        QFETCH(bool, foldersExist);
        TempHome home;
        if (foldersExist) {
            QVERIFY(QDir(home.path()).mkpath("Documents"));
            QVERIFY(QDir(home.path()).mkpath("Pictures"));
        }
        // Without the Documents or Pictures folder both pickers are expected to start in the home
        // folder itself.
        const QString documents = foldersExist ? home.filePath("Documents") : home.path();
        const QString pictures = foldersExist ? home.filePath("Pictures") : home.path();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Morvane"));

        auto panel = loadedPanel();
        QVERIFY(panel);
        panel->show();
        panel->BtnSaveExCommand_Click();
        QPointer<Dialog> dialog = panel->saveDialog();
        QTRY_VERIFY(dialog && dialog->isVisible());
        auto *content = qobject_cast<SaveExCommandControl *>(dialog->Content().value<QWidget *>());
        QVERIFY(content);

        // What the picker shows, read while it runs; then cancelled.
        struct Seen
        {
            QString folder, fileName;
            bool found = false;
        };
        // click() does not return while the modal picker is open, so the picker has to be read and
        // closed from inside its own event loop. The timer does this, looking every 20 ms for an
        // active modal file dialog. If none shows up, found stays false and the caller's check
        // fails.
        const auto openAndCancel = [](QPushButton *button) {
            Seen seen;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto *picker = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!picker)
                    return;
                seen.found = true;
                seen.folder = picker->directory().absolutePath();
                // "fileNameEdit" is the object name Qt's own file dialog gives its name box.
                // Without such a child fileName stays empty.
                if (auto *edit = picker->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    seen.fileName = edit->text();
                // Rejecting the picker ends its event loop, which lets click() return as if the
                // user had cancelled.
                picker->reject();
            });
            poll.start(20);
            button->click();
            return seen;
        };

        const Seen import = openAndCancel(content->BtnRestore);
        QVERIFY(import.found);
        // The two pickers start in different places: import in the pictures folder with no name
        // filled in, export in the documents folder with the application display name plus ".ini".
        QCOMPARE(import.folder, QDir(pictures).absolutePath());
        QCOMPARE(import.fileName, QString());
        QCOMPARE(ExCommandControl::ImportPickerFolder(), pictures);

        const Seen save = openAndCancel(content->BtnSave);
        QVERIFY(save.found);
        QCOMPARE(save.folder, QDir(documents).absolutePath());
        QCOMPARE(save.fileName, QStringLiteral("Morvane.ini"));
        QCOMPARE(ExCommandControl::ExportPickerPath(), QDir(documents).filePath("Morvane.ini"));
        // Both cancelled: the dialog stays.
        QVERIFY(dialog && dialog->isVisible());
    }
};

QTEST_MAIN(TestPanelFile)
#include "tst_panelfile.moc"
