/*
 * Drives the 600-row command panel through its public widgets and methods and checks what comes
 * out: bytes and echoes at a RecordingHost, toasts, stored settings and widget state. The usual
 * path is to write a command list to disk, load a panel with loadedPanel(), fill some rows and
 * then send one row or click the run button. List runs are asynchronous, so a case sets its spy on
 * RunEnded before the click and lets the event loop turn afterwards. The settings and list folder
 * are shared by whatever runs inside one TestEnv, which is replaced for each case.
 */
#include "TestEnv.h"
#include "UserControls/CmdListLine.h"
#include "UserControls/CustomCmd.h"
#include "UserControls/ExCommandControl.h"
#include "UserControls/ExCommandListView.h"
#include "UserControls/ExCommandRow.h"
#include "UserControls/ExCommandText.h"
#include "UserControls/ExCommands.h"
#include "UserControls/NotesButton.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/Encoding.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/EncodeType.h"
#include "tst_panel_host.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Expected toasts are looked up by key, so a change of wording in the resources does not break the
// cases.
QString res(const char *key) { return GetResString(QStringLiteral("UartRes"), QString::fromLatin1(key)); }

// Gives null when the rows have not arrived after 5 s, so callers check the result before using
// it. The host is only borrowed: cases declare it before the panel, so that the panel is destroyed
// first.
std::unique_ptr<ExCommandControl> loadedPanel(RecordingHost *host = nullptr)
{
    auto panel = std::make_unique<ExCommandControl>();
    panel->SetUartPage(host);
    // The spy has to exist before the event loop can turn. If all rows are already there, the wait
    // is skipped, because a signal sent earlier would never reach the spy and the wait would run
    // out.
    QSignalSpy loaded(panel.get(), &ExCommandControl::RowsLoaded);
    if (panel->listExCommand().size() != ExCommandControl::MaxComLength && !loaded.wait(5000))
        return nullptr;
    // The height decides how many rows fit into the view, which the widget counts below depend on.
    panel->resize(700, 500);
    return panel;
}

// Takes the list name without its ending. An existing list of that name is replaced, which lets a
// case swap the list between two runs. The file is closed on return, so a run started next reads
// the full text. A failed QVERIFY here leaves only this helper; the calling case goes on.
void writeList(const QString &name, const QByteArray &text)
{
    const QString folder = QDir(AppConfig::LocalFolder()).filePath(QStringLiteral("CustomCmd"));
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(name + QStringLiteral(".ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// Each private slot is one case. A slot ending in _data fills the table for the case of the same
// name, which then runs once per table row, with init() and cleanup() around each of those runs.
class TestPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;

private slots:
    // Some cases compare with literal English texts such as "Run time = 00:00:02", so the language
    // is fixed before the first of them.
    void initTestCase() { LoadResLanguage(QStringLiteral("en-US")); }
    void init() { m_env = std::make_unique<TestEnv>(); }
    // Runs after the case has returned, when its local panel is already gone, so a panel can still
    // store values while it is being destroyed.
    void cleanup() { m_env.reset(); }

    // Rows that were never stored get their defaults in memory only. Loading must not write them
    // back, or a first start would fill the settings with entries for 600 rows.
    void firstStartGivesEmptyRowsAndWritesNothing()
    {
        auto panel = loadedPanel();
        QVERIFY(panel);
        const auto &rows = panel->listExCommand();
        QCOMPARE(rows.size(), 600);
        for (int i = 0; i < rows.size(); ++i) {
            // Row names count from 1 while the list index counts from 0. The settings keys use the
            // name, so index 41 is stored under keys ending in 42.
            QCOMPARE(rows.at(i)->Name, QString::number(i + 1));
            QCOMPARE(rows.at(i)->Text(), QString());
            QCOMPARE(rows.at(i)->Notes(), QString());
            QCOMPARE(rows.at(i)->HexSend(), std::optional<bool>(false));
            QCOMPARE(rows.at(i)->IsCRLF(), std::optional<bool>(false));
        }
        // Samples keys of the first and the last row; a key that was never saved reads as an empty
        // result.
        for (const QString &key : {ExCommands::KeyText("1"), ExCommands::KeyHexSend("1"), ExCommands::KeyIsCRLF("600"),
                                   ExCommands::KeyNotes("600")})
            QVERIFY(!AppConfig::Read(key));
    }

    void rowChangesSurviveARestart()
    {
        {
            // The inner scope destroys this panel before the second one loads, so the values
            // checked later can only come from the settings.
            auto panel = loadedPanel();
            QVERIFY(panel);
            ExCommands *row = panel->listExCommand().at(41);
            row->SetText("AT+RST");
            row->SetHexSend(true);
            row->SetIsCRLF(true);
            row->SetNotes("reset");
        }
        QCOMPARE(AppConfig::ReadString("ExCommandsConfigText42"), QStringLiteral("AT+RST"));
        QCOMPARE(AppConfig::ReadBool("ExCommandsConfigHexSend42"), true);
        // A value of another type falls back to the default.
        AppConfig::Save("ExCommandsConfigIsCRLF7", QStringLiteral("yes"));
        // A number under a text key must not turn into the text "12"; row 7 comes up empty
        // instead.
        AppConfig::Save("ExCommandsConfigText7", 12);
        auto panel = loadedPanel();
        QVERIFY(panel);
        const ExCommands *row = panel->listExCommand().at(41);
        QCOMPARE(row->Text(), QStringLiteral("AT+RST"));
        QCOMPARE(row->HexSend(), std::optional<bool>(true));
        QCOMPARE(row->IsCRLF(), std::optional<bool>(true));
        QCOMPARE(row->Notes(), QStringLiteral("reset"));
        // Index 6 is the row whose keys end in 7, the two entries saved with the wrong type above.
        QCOMPARE(panel->listExCommand().at(6)->IsCRLF(), std::optional<bool>(false));
        QCOMPARE(panel->listExCommand().at(6)->Text(), QString());
    }

    void onlyVisibleRowsHaveWidgets()
    {
        auto panel = loadedPanel();
        QVERIFY(panel);
        panel->show();
        // A loose upper limit: far below the 600 rows, but with room for different row heights and
        // a few spare rows around the view.
        QVERIFY(panel->listView->WidgetCount() < 60);
        // Scrolling to a row gives it a widget and returns that widget. Row 0 leaves the view by
        // this and must lose its own.
        ExCommandRow *last = panel->listView->ScrollIntoView(599);
        QVERIFY(last);
        QCOMPARE(last->BtnSend->text(), QStringLiteral("600"));
        QVERIFY(!panel->listView->RowWidget(0));
        QVERIFY(panel->listView->WidgetCount() < 60);
        // A change in the row object has to show in a widget that is already bound to it, without
        // another scroll.
        panel->listExCommand().at(599)->SetText("tail");
        QCOMPARE(last->TextBoxCmd->text(), QStringLiteral("tail"));
    }

    // The two line break columns act at different places. lineBreak is the ending the panel
    // appends when the row's flag is on, while lineBreakIndex tells the host how to rewrite the
    // breaks inside the text. The pairs used here agree: 0 with CRLF, 1 with CR, 2 with LF.
    void sendRow_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lineBreak");
        QTest::addColumn<int>("lineBreakIndex");
        QTest::addColumn<QByteArray>("bytes");
        // Blanks around and between the hex pairs are dropped, and the ending goes out as a raw
        // byte: " 01 02 " with CR gives 01 02 0D.
        QTest::newRow("hex with CR") << true << true << " 01 02 " << "\r" << 1 << QByteArray("\x01\x02\x0D", 3);
        QTest::newRow("hex with CRLF") << true << true << "01 02" << "\r\n" << 0 << QByteArray("\x01\x02\x0D\x0A", 4);
        // With no ending text known, the flag being on adds nothing.
        QTest::newRow("hex, ending unknown") << true << true << "01" << "" << 0 << QByteArray("\x01", 1);
        // The 0A sent here is the row's own content; with the flag off no second one follows.
        QTest::newRow("hex, flag off") << true << false << "0A" << "\n" << 2 << QByteArray("\x0A", 1);
        QTest::newRow("text with LF") << false << true << "AT" << "\n" << 2 << QByteArray("AT\n");
        QTest::newRow("text with CRLF") << false << true << "AT" << "\r\n" << 0 << QByteArray("AT\r\n");
        // RecordingHost replaces only CRLF pairs, yet a lone CR inside the text has to come out as
        // the chosen ending too, so "a\rb" is sent as "a\nb".
        QTest::newRow("text lone CR becomes ending") << false << false << "a\rb" << "\n" << 2 << QByteArray("a\nb");
        QTest::newRow("utf-8") << false << false << "é" << "" << 0 << QByteArray("\xC3\xA9");
        // An empty row is dropped before it reaches the host, so there is no echo either.
        QTest::newRow("empty sends nothing") << false << false << "" << "\r\n" << 0 << QByteArray();
    }
    void sendRow()
    {
        QFETCH(bool, hex);
        QFETCH(bool, crlf);
        QFETCH(QString, text);
        QFETCH(QString, lineBreak);
        QFETCH(int, lineBreakIndex);
        QFETCH(QByteArray, bytes);
        RecordingHost host;
        host.lineBreakIndex = lineBreakIndex;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        EncodeType utf8;
        // Setting 3 gives the UTF-8 bytes the table expects, for example C3 A9 for "é".
        utf8.SetEncodes(3);
        panel->SetEncodeType(&utf8);
        panel->SetLineBreakString(lineBreak);
        ExCommands *row = panel->listExCommand().at(4);
        row->SetHexSend(hex);
        row->SetIsCRLF(crlf);
        row->SetText(text);
        panel->SendOneCmdAsync(4, std::nullopt);
        // Checked without a turn of the event loop, so the bytes must reach the host before
        // SendOneCmdAsync returns.
        QCOMPARE(host.sent, bytes.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{bytes});
        QCOMPARE(host.echoes.size(), bytes.isEmpty() ? 0 : 1);
    }

    void closedLinkSendsNothing()
    {
        RecordingHost host;
        // The host starts with an open link, so the closed state is set before anything is sent.
        host.link.SetLinkstate(false);
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        panel->listExCommand().at(0)->SetText("x");
        panel->SendOneCmdAsync(0, std::nullopt);
        QVERIFY(host.sent.isEmpty());
        QVERIFY(host.echoes.isEmpty());
        // The comparison covers the whole list of toasts, so a second message for the same refusal
        // would fail as well.
        QCOMPARE(ToastTexts(panel.get()), QStringList{GetResString("UartRes", "ComNoOpen")});
    }

    // A hex row is refused as a whole when it holds anything but hex digits and blanks; the valid
    // part, such as 41 in "41 4G", is not sent.
    void illegalHexRowIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << "ZZ";
        QTest::newRow("prefix") << "0x41";
        QTest::newRow("one bad digit") << "41 4G";
        // The blank is the only separator accepted; a tab between two valid pairs is refused.
        QTest::newRow("tab") << "41\t42";
    }
    void illegalHexRowIsRefused()
    {
        QFETCH(QString, text);
        writeList("L", "SendCmd,1\r\nSendCmd,2\r\n");
        RecordingHost host;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        panel->SetLineBreakString("\r\n");
        ExCommands *row = panel->listExCommand().at(0);
        row->SetHexSend(true);
        row->SetIsCRLF(true);
        row->SetText(text);
        panel->SendOneCmdAsync(0, std::nullopt);
        QVERIFY(host.sent.isEmpty());
        QVERIFY(host.echoes.isEmpty());
        QCOMPARE(ToastTexts(panel.get()), QStringList{res("HEXLegalChar")});
        // Without this the toast of the direct send would still be there and the check after the
        // list run would find two.
        clearToasts(panel.get());

        // A list refuses the row the same way and goes on with the next line.
        panel->listExCommand().at(1)->SetText("next");
        QSignalSpy ended(panel.get(), &ExCommandControl::RunEnded);
        panel->BtnCmdListSend->click();
        QVERIFY(ended.wait(5000));
        // The ending is set on the panel, but the flag of the second row is off, so its text goes
        // out bare.
        QCOMPARE(host.sent, QList<QByteArray>{"next"});
        QCOMPARE(ToastTexts(panel.get()), QStringList{res("HEXLegalChar")});
    }

    void buttonAndEnterSendThroughTheRow()
    {
        RecordingHost host;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        panel->show();
        ExCommands *row = panel->listExCommand().at(2);
        row->SetText("stored");
        ExCommandRow *w = panel->listView->ScrollIntoView(2);
        QVERIFY(w);
        w->BtnSend->click();
        // value() gives an empty array when nothing was sent, so the case fails on the comparison
        // instead of reading past the end.
        QCOMPARE(host.sent.value(0), QByteArray("stored"));
        // Enter sends what is typed before the box hands it to the row.
        w->TextBoxCmd->setFocus();
        w->TextBoxCmd->setText("typed");
        QTest::keyClick(w->TextBoxCmd, Qt::Key_Return);
        QCOMPARE(host.sent.value(1), QByteArray("typed"));
        // Sending from the box does not store its text; the row keeps the old value until the box
        // gives it up.
        QCOMPARE(row->Text(), QStringLiteral("stored"));
        // Scrolling the row away takes the typed text into it.
        panel->listView->ScrollIntoView(599);
        QCOMPARE(row->Text(), QStringLiteral("typed"));
    }

    // Switching to hex encodes the text and writes each byte as two digits with a blank after it,
    // the last one included. Switching back decodes those bytes.
    void hexToggleRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("back");
        QTest::newRow("utf-8 text") << "héllo" << "68 C3 A9 6C 6C 6F " << "héllo";
        // The round trip is not exact here: the lone CR becomes 0D 0A on the way to hex, so "a\rb"
        // comes back as "a\r\nb".
        QTest::newRow("lone CR") << "a\rb" << "61 0D 0A 62 " << "a\r\nb";
        QTest::newRow("empty") << "" << "" << "";
    }
    void hexToggleRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QFETCH(QString, back);
        auto panel = loadedPanel();
        QVERIFY(panel);
        EncodeType utf8;
        utf8.SetEncodes(3);
        panel->SetEncodeType(&utf8);
        panel->show();
        ExCommands *row = panel->listExCommand().at(0);
        row->SetText(text);
        ExCommandRow *w = panel->listView->ScrollIntoView(0);
        QVERIFY(w);
        // The click goes through the panel, which converts the text along with the flag, so the
        // test presses the box instead of calling SetHexSend.
        w->CheckBoxHex->click();
        QCOMPARE(row->HexSend(), std::optional<bool>(true));
        QCOMPARE(row->Text(), hex);
        w->CheckBoxHex->click();
        QCOMPARE(row->Text(), back);
        // The second click switched hex off again, and that last state is what must be stored for
        // row 1, index 0.
        QCOMPARE(AppConfig::ReadBool("ExCommandsConfigHexSend1"), false);
    }

    void typedHexIsFilteredAndSpaced()
    {
        auto panel = loadedPanel();
        QVERIFY(panel);
        panel->show();
        panel->listExCommand().at(0)->SetHexSend(true);
        ExCommandRow *w = panel->listView->ScrollIntoView(0);
        // Keys are sent one by one, as a user types them: the g is dropped and a blank appears
        // between the two pairs, so "01g02" ends as "01 02".
        QTest::keyClicks(w->TextBoxCmd, QStringLiteral("01g02"));
        QCOMPARE(w->TextBoxCmd->text(), QStringLiteral("01 02"));
    }

    // The encoding object is shared and changes after it was handed over. The panel therefore has
    // to ask it at each send; a copy taken in SetEncodeType would send the same bytes twice.
    void encodingChangeReachesTheNextSend()
    {
        RecordingHost host;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        EncodeType shared;
        shared.SetEncodes(3);
        panel->SetEncodeType(&shared);
        panel->listExCommand().at(0)->SetText(QStringLiteral("中"));
        panel->SendOneCmdAsync(0, std::nullopt);
        shared.SetEncodes(1);
        panel->SendOneCmdAsync(0, std::nullopt);
        // The same character as UTF-8 first and in the GB encoding second.
        QCOMPARE(host.sent, (QList<QByteArray>{"\xE4\xB8\xAD", "\xD6\xD0"}));
    }

    void checkMarkerReachesEveryRow()
    {
        auto panel = loadedPanel();
        QVERIFY(panel);
        panel->show();
        panel->SetIsShowCheckTipColor(Visibility::Visible);
        // Most rows have no widget at this point, so the setting must be kept in the row objects;
        // a row scrolled into view later takes it from there.
        for (const ExCommands *row : panel->listExCommand())
            QCOMPARE(row->IsShowCheckTipColor(), Visibility::Visible);
        QVERIFY(panel->listView->ScrollIntoView(10)->CheckTipMarker->isVisibleTo(panel.get()));
    }

    // Opening the flyout ties it to one row by index, and closing it cuts that tie. In between,
    // each change of the text box goes straight to the row and to the settings, with no save step.
    void notesFlyoutEditsTheTappedRow()
    {
        auto panel = loadedPanel();
        QVERIFY(panel);
        panel->show();
        panel->listExCommand().at(7)->SetNotes("old");
        ExCommandRow *w = panel->listView->ScrollIntoView(7);
        panel->NotesButton_Tapped(w->NotesBtn);
        QCOMPARE(panel->EditNotesId(), std::optional<int>(7));
        QCOMPARE(panel->TxtNotes->text(), QStringLiteral("old"));
        QVERIFY(panel->FlyoutNotes->isVisible());
        // Index 7 is row 8 in the settings.
        QCOMPARE(AppConfig::ReadString("ExCommandsConfigNotes8"), QStringLiteral("old"));
        panel->TxtNotes->setText("new note");
        QCOMPARE(panel->listExCommand().at(7)->Notes(), QStringLiteral("new note"));
        QCOMPARE(AppConfig::ReadString("ExCommandsConfigNotes8"), QStringLiteral("new note"));
        panel->FlyoutNotes->hide();
        // With no row set, later changes of the text box have nowhere to go. Otherwise the next
        // use of the box could overwrite the note of the row edited last.
        QCOMPARE(panel->EditNotesId(), std::nullopt);
        panel->TxtNotes->setText("after close");
        QCOMPARE(panel->listExCommand().at(7)->Notes(), QStringLiteral("new note"));
    }

    // The glyph shows while at least one of two conditions holds, focus or hover. The order of
    // steps switches each on and off alone and checks that ending one does not hide the glyph
    // while the other still holds.
    void notesButtonShowsOnFocusOrHover()
    {
        NotesButton b;
        QCOMPARE(b.Id(), QStringLiteral("0"));
        QCOMPARE(b.GlyphOpacity(), 0.0);
        b.SetIsFocusShow(true);
        QCOMPARE(b.GlyphOpacity(), 1.0);
        QCOMPARE(b.TranslateX(), -20);
        // Events are sent straight to the button, so neither a window on screen nor a real mouse
        // is needed.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&b, &leave);
        QCOMPARE(b.GlyphOpacity(), 1.0);
        b.SetIsFocusShow(false);
        QCOMPARE(b.TranslateX(), 0);
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&b, &enter);
        QCOMPARE(b.GlyphOpacity(), 1.0);
        QCoreApplication::sendEvent(&b, &leave);
        QCOMPARE(b.GlyphOpacity(), 0.0);
    }

    // The time is rounded to the nearest second, not cut off: 1,700 ms shows as 2 s and 65,500 ms
    // as 1 min 6 s.
    void runTimeText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << "Run time = 00:00:00";
        QTest::newRow("under half a second") << qint64(499) << "Run time = 00:00:00";
        QTest::newRow("1.7 s") << qint64(1'700) << "Run time = 00:00:02";
        // A timer may fire slightly early. Cutting off would turn 3,995 ms into 3 s and show the
        // same second twice.
        QTest::newRow("tick a hair early") << qint64(3'995) << "Run time = 00:00:04";
        QTest::newRow("1 min 5 s") << qint64(65'000) << "Run time = 00:01:05";
        QTest::newRow("half rounds up") << qint64(65'500) << "Run time = 00:01:06";
        // Negative spans are held at zero.
        QTest::newRow("clock behind the start") << qint64(-20) << "Run time = 00:00:00";
        QTest::newRow("hours") << qint64((3 * 3600 + 4 * 60 + 5) * 1000LL) << "Run time = 03:04:05";
        // Hours wrap at 24: 25 h and 1 s shows as 01:00:01.
        QTest::newRow("days not shown") << qint64((25 * 3600 + 1) * 1000LL) << "Run time = 01:00:01";
    }
    void runTimeText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(ExCommandText::RunTimeText(ms), text);
    }

    // The shown time follows the panel's clock while a list runs, whatever
    // the wall clock does.
    void runTimeFollowsTheClockWhileRunning()
    {
        // The delay is given in seconds, so the run stays alive as long as the case needs to move
        // the clock by hand.
        writeList("L", "Delay,600\r\n");
        RecordingHost host;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        qint64 now = 1'000'000;
        // Set before the click, because the run takes its start time from this clock. The lambda
        // holds a reference, so raising now is enough to let time pass.
        panel->MonotonicMs = [&now] { return now; };
        QSignalSpy ended(panel.get(), &ExCommandControl::RunEnded);
        panel->BtnCmdListSend->click();
        QCOMPARE(panel->TxtRunTime->text(), QStringLiteral("Run time = 00:00:00"));
        now += 1'700;
        panel->RuningTimer_Tick();
        QCOMPARE(panel->TxtRunTime->text(), QStringLiteral("Run time = 00:00:02"));
        // 1,700 and 63,300 ms add up to 65,000 ms since the start, which is 1 min 5 s.
        now += 63'300;
        panel->RuningTimer_Tick();
        QCOMPARE(panel->TxtRunTime->text(), QStringLiteral("Run time = 00:01:05"));
        panel->BtnCmdListSend->click(); // off
        QVERIFY(ended.wait(3000));
    }

    // The row text is " AT " with blanks on both sides. A text row keeps them, as they are sent,
    // while a hex row is trimmed because blanks mean nothing there.
    void previewDescribesSendRows_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("lineBreakIndex");
        QTest::addColumn<QString>("tail");
        QTest::newRow("text") << false << false << false << 0 << "    ->   AT ";
        QTest::newRow("hex trimmed") << true << false << false << 0 << "    ->  HEX  ->  AT";
        // The ending is shown as a backslash and a letter, not as the control character, so that
        // it can be read in the list.
        QTest::newRow("ending CR") << false << true << false << 1 << "    ->   AT   +  \\r";
        // An index outside the known endings leaves the ending part out, even with the flag on.
        QTest::newRow("ending unknown") << false << true << false << 7 << "    ->   AT ";
        QTest::newRow("check") << false << true << true << 2 << "    ->   AT   +  \\n  +  Check";
    }
    void previewDescribesSendRows()
    {
        QFETCH(bool, hex);
        QFETCH(bool, crlf);
        QFETCH(bool, check);
        QFETCH(int, lineBreakIndex);
        QFETCH(QString, tail);
        ExCommandText::RowInfo info{QStringLiteral(" AT "), hex, crlf, check};
        // The first part shows the position and the line as written; the second adds what the row
        // it names would send.
        QCOMPARE(ExCommandText::PreviewLine(3, "Send Cmd,5") + ExCommandText::PreviewSendRow(info, lineBreakIndex),
                 "3  Cmd  Send Cmd,5" + tail);
    }

    void runnerRefusesToStart_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QByteArray>("list"); // "-" for no list
        QTest::addColumn<QString>("message");
        QTest::newRow("link closed") << false << QByteArray("SendCmd,1") << "ComNoOpen";
        QTest::newRow("no list") << true << QByteArray("-") << "ExCmdNoSetListName";
        // A file without content counts as an empty list and gives a message. A file with only
        // blank lines does not, see blankListShowsEmptyPreviewAndSendsNothing.
        QTest::newRow("empty list") << true << QByteArray("") << "ExCmdListEmpty";
    }
    void runnerRefusesToStart()
    {
        QFETCH(bool, open);
        QFETCH(QByteArray, list);
        QFETCH(QString, message);
        if (list != "-")
            writeList("L", list);
        RecordingHost host;
        host.link.SetLinkstate(open);
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        QSignalSpy ended(panel.get(), &ExCommandControl::RunEnded);
        panel->BtnCmdListSend->click();
        // A refusal may end the run inside the click itself. The spy then already holds the
        // signal, and waiting for another one would run into the timeout.
        QVERIFY(ended.count() || ended.wait(2000));
        QVERIFY(!panel->BtnCmdListSend->isChecked());
        QVERIFY(panel->CmdShowGrid->isHidden());
        QVERIFY(!panel->IsSending());
        QCOMPARE(ToastTexts(panel.get()), QStringList{GetResString("UartRes", message)});
    }

    // Seven lines, two of them blank, give five steps. The case follows one run from the button to
    // the clean-up after it and checks timing, the preview, the one send and the change of rate.
    void runnerPlaysTheList()
    {
        writeList("L", "Delay,0.3\r\n\r\n  \r\nSendCmd,3\r\nsend cmd, 4\r\nBaudRate,115200\r\nSendCmd,5\r\n");
        RecordingHost host;
        host.lineBreakIndex = 2;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        panel->SetLineBreakString("\n");
        panel->listExCommand().at(2)->SetText("third");
        panel->listExCommand().at(2)->SetIsCRLF(true);
        // A line with a comma but an unknown command is passed over and the run goes on; compare
        // unreadableLineEndsTheRun, where a line without a comma stops it.
        panel->listExCommand().at(3)->SetText("fourth"); // its line is no known command
        QSignalSpy ended(panel.get(), &ExCommandControl::RunEnded);
        QElapsedTimer clock;
        clock.start();
        panel->BtnCmdListSend->click();
        QVERIFY(panel->IsSending());
        QVERIFY(panel->CmdShowGrid->isVisibleTo(panel.get()));
        QCOMPARE(panel->TxtRunTime->text(), QStringLiteral("Run time = 00:00:00"));
        QTRY_COMPARE_WITH_TIMEOUT(host.sent.size(), 1, 3000);
        // 100 ms first pause, 50 ms before each of the two lines, 300 ms delay.
        QVERIFY2(clock.elapsed() >= 480, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(host.sent.first(), QByteArray("third\n"));
        // Read while the run is still going, because its end empties the preview.
        QCOMPARE(panel->LvwShowCmdState->count(), 5);
        // Blank lines are dropped before numbering, so the fourth line of the file is step 2.
        QCOMPARE(panel->LvwShowCmdState->item(1)->text(), QStringLiteral("2  Cmd  SendCmd,3    ->  third  +  \\n"));
        QVERIFY(ended.wait(3000));
        QCOMPARE(host.sent.size(), 1); // row 5 is empty: nothing sent, nothing echoed
        QCOMPARE(host.echoes.size(), 1);
        QCOMPARE(host.link.BaudRate(), QStringLiteral("115200"));
        QVERIFY(!panel->BtnCmdListSend->isChecked());
        QVERIFY(panel->CmdShowGrid->isHidden());
        QCOMPARE(panel->LvwShowCmdState->count(), 0);
    }

    void customRateTakesTheBaudLine()
    {
        writeList("L", "BaudRate,57600");
        RecordingHost host;
        // With the custom rate switched on, a BaudRate line changes the custom value and leaves
        // the listed rate as it was.
        host.link.SetCustomBaudRateIsChecked(true);
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        QSignalSpy ended(panel.get(), &ExCommandControl::RunEnded);
        panel->BtnCmdListSend->click();
        QVERIFY(ended.wait(3000));
        QCOMPARE(host.link.CustomBaudRate(), QStringLiteral("57600"));
        QCOMPARE(host.link.BaudRate(), QStringLiteral("9600"));
    }

    void stopCutsALongDelayShort()
    {
        writeList("L", "Delay,600\r\nSendCmd,1\r\n");
        RecordingHost host;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        panel->listExCommand().at(0)->SetText("never");
        QSignalSpy ended(panel.get(), &ExCommandControl::RunEnded);
        panel->BtnCmdListSend->click();
        // The preview is filled once the first pause is over, so two entries show that the run has
        // got to its steps.
        QTRY_COMPARE_WITH_TIMEOUT(panel->LvwShowCmdState->count(), 2, 2000);
        // Time to get past the short pause before the line and into the long delay, so that the
        // stop hits the delay itself.
        QTest::qWait(200);
        panel->BtnCmdListSend->click(); // off
        QVERIFY(ended.wait(2000)); // the delay is 600 s
        QVERIFY(host.sent.isEmpty());
        QVERIFY(!panel->BtnCmdListSend->isChecked());

        // After a stop the panel runs again.
        writeList("L", "SendCmd,1");
        panel->BtnCmdListSend->click();
        QVERIFY(ended.wait(3000));
        // One entry in total: the second run sent the row, and the stopped run sent nothing.
        QCOMPARE(host.sent, QList<QByteArray>{"never"});
    }

    void stopDuringTheFirstPause()
    {
        writeList("L", "SendCmd,1");
        RecordingHost host;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        panel->listExCommand().at(0)->SetText("x");
        QSignalSpy ended(panel.get(), &ExCommandControl::RunEnded);
        panel->BtnCmdListSend->click();
        // No event loop turn lies between the clicks, so the stop is in place before the first
        // pause can end; the preview is never filled.
        panel->BtnCmdListSend->click();
        QVERIFY(ended.wait(2000));
        QCOMPARE(panel->LvwShowCmdState->count(), 0);
        QVERIFY(host.sent.isEmpty());
    }

    // The second line of each list is the faulty one. The first must still be sent and the third
    // must not, so exactly one send proves that the run stopped there.
    void unreadableLineEndsTheRun_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("no comma") << QByteArray("SendCmd,1\r\nSendCmd 2\r\nSendCmd,1");
        // Rows go from 1 to 600.
        QTest::newRow("row out of range") << QByteArray("SendCmd,1\r\nSendCmd,700\r\nSendCmd,1");
        QTest::newRow("delay not a number") << QByteArray("SendCmd,1\r\nDelay,x\r\nSendCmd,1");
    }
    void unreadableLineEndsTheRun()
    {
        QFETCH(QByteArray, list);
        writeList("L", list);
        RecordingHost host;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        panel->listExCommand().at(0)->SetText("x");
        QSignalSpy ended(panel.get(), &ExCommandControl::RunEnded);
        panel->BtnCmdListSend->click();
        QVERIFY(ended.wait(3000));
        QCOMPARE(host.sent.size(), 1);
        // Splits the list the same way as the panel does, so the message is expected to quote the
        // line as written, for example “Delay,x”.
        const QString line = CmdListLine::SplitLines(QString::fromUtf8(list)).at(1);
        QCOMPARE(ToastTexts(panel.get()), QStringList{QStringLiteral("Line 2 “%1”: Invalid command line").arg(line)});
        QVERIFY(!panel->IsSending());
    }

    void blankListShowsEmptyPreviewAndSendsNothing()
    {
        writeList("L", "   \r\n\r\n");
        RecordingHost host;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        QSignalSpy ended(panel.get(), &ExCommandControl::RunEnded);
        panel->BtnCmdListSend->click();
        QVERIFY(ended.wait(2000));
        QVERIFY(host.sent.isEmpty());
        QVERIFY(ToastTexts(panel.get()).isEmpty());
    }

    // The runner is left waiting on a write when its panel is destroyed. The late result must then
    // not touch the panel nor send the second line.
    void destroyedWhileAWriteIsPending()
    {
        // The page's write finishes after the panel is gone.
        struct SlowHost : RecordingHost
        {
            // Returns a future that stays open until the case finishes the promise. The promise
            // serves a single write, which is enough because the run cannot get past the first
            // one.
            QFuture<bool> SendBytesAsync(const QByteArray &bytes) override
            {
                sent.append(bytes);
                pending.start();
                return pending.future();
            }
            QPromise<bool> pending;
        };
        writeList("L", "SendCmd,1\r\nSendCmd,1\r\n");
        SlowHost host;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        panel->listExCommand().at(0)->SetText("x");
        panel->BtnCmdListSend->click();
        QTRY_COMPARE(host.sent.size(), 1);
        // The host outlives the panel here, as the promise it owns is finished only afterwards.
        panel.reset();
        host.pending.addResult(true);
        host.pending.finish();
        // Lets the event loop deliver anything still queued by the finished write before the last
        // count.
        QTest::qWait(100);
        QCOMPARE(host.sent.size(), 1);
    }

    void destroyedWhileRunning()
    {
        writeList("L", "Delay,600");
        RecordingHost host;
        auto panel = loadedPanel(&host);
        QVERIFY(panel);
        panel->BtnCmdListSend->click();
        // The pauses before the first line take about 150 ms, so the panel is destroyed in the
        // middle of the delay.
        QTest::qWait(300);
        panel.reset(); // waiting out the 600 s delay would outlast the test's timeout
    }
};

QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
