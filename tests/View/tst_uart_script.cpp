#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "NewestShown.h"
#include "PtyPair.h"
#include "ReadOnlyFile.h"
#include "TestEnv.h"
#include "UartPacedWriter.h"
#include "View/EditJsCheckFilePage.h"
#include "View/EditReceiveScriptPage.h"
#include "View/UartCheckBox.h"
#include "View/UartScripts.h"
#include "Velkin/UserControls/ToastPopup.h"
#include "View/UartPage.h"
#include "View/UartSendBox.h"
#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/AppLifecycle.h"
#include "Velkin/foundation/NameToColor.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"
#include "script-host/ChakraHost.h"
#include "script-host/jsCheckScriptString.h"
#include "script-host/jsRecriceScriptTemplate.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {

using Files = QList<QPair<QString, QByteArray>>;
using Settings = QList<QPair<QString, QVariant>>;
using Permissions = QList<QPair<QString, QFile::Permissions>>;

// The real terminal page on a pty (ttyUSB0 in the test device folder), opened
// through its own button, with scripts chosen through its own lists.
struct Terminal
{
    // Members are destroyed from the bottom up: the page goes first, then the selector and the
    // port it points to, then the pty, and the environment last.
    TestEnv env;
    PtyPair pty;
    SerialPort port;
    std::unique_ptr<EncodeType> encode;
    std::unique_ptr<UartPage> page;

    // False when the permissions asked for do not hold here.
    bool restricted = true;

    explicit Terminal(const Files &userScripts = {}, const Settings &settings = {},
                      const Permissions &permissions = {})
    {
        pty.linkInto(env.deviceFolder(), QStringLiteral("ttyUSB0"));
        AppConfig::Save(QStringLiteral("UartIsUseComPort"), false);
        for (const auto &[key, value] : settings)
            AppConfig::Save(key, value);
        for (const auto &[path, text] : userScripts) {
            const QString full = QDir(AppConfig::LocalFolder()).filePath(path);
            QDir().mkpath(QFileInfo(full).absolutePath());
            QFile f(full);
            if (f.open(QIODevice::WriteOnly))
                f.write(text);
        }
        for (const auto &[path, allowed] : permissions)
            restricted = RestrictFile(QDir(AppConfig::LocalFolder()).filePath(path), allowed) && restricted;
        port.Init();
        encode = std::make_unique<EncodeType>();
        page = std::make_unique<UartPage>(&port, encode.get());
        page->resize(1000, 700);
        port.RefreshSerialPort();
        port.SetSerialPortSelectedIndex(0);
        page->BtnOpen->click();
    }

    // The view's whole text, as it reads back once the queued appends are in.
    QString view() const
    {
        // The answer needs the event loop, so waiting without processing events would never end.
        // After 3 s a marker text is returned, which makes a comparison fail with a readable value
        // instead of hanging the run.
        QFuture<QString> text = page->ReadEditBox->GetTextAsync();
        QElapsedTimer timer;
        timer.start();
        while (!text.isFinished() && timer.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return text.isFinished() ? text.result() : QStringLiteral("<no answer>");
    }

    // What the master receives within timeoutMs, while the page's event loop runs
    // (the receive script runs from a posted event).
    QByteArray master(qsizetype want, int timeoutMs)
    {
        // Takes turns between the event loop and the pty, 5 ms each. It asks for no more than is
        // still missing, so surplus bytes stay in the pty for the next call. A call such as
        // master(1, 300) that returns nothing shows 300 ms of silence.
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (got.size() < want && timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            got += pty.readMaster(int(want - got.size()), 5);
        }
        return got;
    }

    QStringList toasts() const
    {
        QStringList texts;
        // Searched from the window rather than the page, so toasts placed beside the page are
        // found too.
        for (auto *t : page->window()->findChildren<ToastPopup *>())
            texts << t->Text();
        return texts;
    }

    void chooseCheck(const QString &name)
    {
        // The script is selected before the box is ticked, so that ticking finds the wanted one.
        // findText gives -1 for an unknown name, which would clear the selection.
        page->CmbJs->setCurrentIndex(page->CmbJs->findText(name));
        page->ChkAddCheck->SetIsChecked(true);
    }
    void chooseReceive(const QString &name)
    {
        page->CmbReceiveJs->setCurrentIndex(page->CmbReceiveJs->findText(name));
        page->ChkReceiveScript->SetIsChecked(true);
    }
    void send(const QString &text, bool hex)
    {
        // The mode is set before the text, because switching to hexadecimal can convert what is
        // already in the box: "AB" would become "41 42 ".
        page->ChkHexSend->SetIsChecked(hex);
        page->TxtSend->setPlainText(text);
        page->SendBtn->click();
    }
};

Permissions readOnly(const QStringList &paths)
{
    Permissions list;
    for (const QString &path : paths)
        list.append({path, QFile::ReadOwner});
    return list;
}

} // namespace

class TstUartScript : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LoadResLanguage(QStringLiteral("en-US")); }

    void checkScriptOnSend_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("wire");
        // The checksum is the sum of the bytes cut to 8 bits: 0x12 + 0x34 = 0x46, appended as a
        // third byte.
        QTest::newRow("ADD8 hex") << "ADD8" << true << "12 34" << QByteArray::fromHex("123446");
        // The Modbus CRC of these nine digits is 0x4B37 and goes out low byte first, as 37 4b.
        QTest::newRow("CRC16 text") << "CRC16-Modbus" << false << "123456789"
                                    << QByteArray("123456789") + QByteArray::fromHex("374b");
        // What the script returns is sent in place of the typed data, not appended to it: "ab"
        // comes back doubled as four bytes.
        QTest::newRow("user script") << "Twice" << false << "ab" << QByteArray("abab");
    }
    void checkScriptOnSend()
    {
        QFETCH(QString, script);
        QFETCH(bool, hex);
        QFETCH(QString, text);
        QFETCH(QByteArray, wire);
        // The value of the script's last expression, here r, is its result.
        Terminal t(Files{{"JsCheckScript/Twice.js",
                     "var s = SourceDataBuffer; var r = new Uint8Array(s.length * 2);"
                     "r.set(s); r.set(s, s.length); r"}});
        QVERIFY(t.port.Linkstate());
        t.chooseCheck(script);
        t.send(text, hex);
        QCOMPARE(t.master(wire.size(), 3000).toHex(' '), wire.toHex(' '));
        // The counter is updated after the write has come back, hence the retry. It counts what
        // was sent, checksum included: 3 bytes for the first row, 11 for the second.
        QTRY_COMPARE(t.page->Vm()->SendBytesNb(), quint64(wire.size()));
    }

    // A check script that never ends holds neither the window nor the receive
    // road: the click returns while it runs, the page takes keys and shows
    // received text through its receive script meanwhile, and once the time
    // limit stops it the next checked send carries its checksum. The receive
    // script keeps its variables through the check's stop.
    void endlessCheckScriptLeavesTheWindowLive()
    {
        // Long enough for the page to show received text on a busy machine meanwhile.
        ChakraHost::SetRunTimeLimitMs(5000);
        const auto restore = qScopeGuard([] { ChakraHost::SetRunTimeLimitMs(10000); });
        Terminal t(Files{{"JsCheckScript/Endless.js", "for (;;) {}"},
                         {"JsReceiveScript/Count.js",
                          "count = (typeof count === 'number' ? count : 0) + 1; receive.write(count + ';')"}});
        QVERIFY(t.port.Linkstate());
        t.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.page.get()));
        t.chooseReceive("Count");
        QVERIFY(t.pty.writeMaster("a"));
        QTRY_VERIFY_WITH_TIMEOUT(t.view().contains("1;"), 5000);

        t.chooseCheck("Endless");
        const QString stopped = GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedTime"))
                                    .arg(5);
        const auto stopShown = [&] { return t.toasts().contains(QStringLiteral("js error : ") + stopped); };
        t.page->ChkHexSend->SetIsChecked(false);
        t.page->TxtSend->setPlainText("ab");
        QTest::mouseClick(t.page->SendBtn, Qt::LeftButton);
        // Back from the click with the script still running: no word of its end yet.
        QVERIFY2(!stopShown(), qPrintable(t.toasts().join('|')));
        QTest::mouseClick(t.page->TxtSend->viewport(), Qt::LeftButton);
        QTest::keyClick(t.page->TxtSend, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(t.page->TxtSend, "z");
        QCOMPARE(t.page->TxtSend->toPlainText(), QString("abz"));
        QVERIFY(t.pty.writeMaster("b"));
        QTRY_VERIFY_WITH_TIMEOUT(t.view().contains("1;2;") || stopShown(), 5000);
        QVERIFY2(!stopShown(), "the received text waited for the check script");
        QTRY_VERIFY2_WITH_TIMEOUT(stopShown(), qPrintable(t.toasts().join("|")), 10000);
        QCOMPARE(t.master(1, 200), QByteArray());

        t.chooseCheck("ADD8");
        t.send("12 34", true);
        QCOMPARE(t.master(3, 5000).toHex(' '), QByteArray("12 34 46"));
        QVERIFY(t.pty.writeMaster("c"));
        QTRY_VERIFY_WITH_TIMEOUT(t.view().contains("1;2;3;"), 5000);
    }

    void failingCheckScriptSendsNothing()
    {
        Terminal t(Files{{"JsCheckScript/Broken.js", "throw new Error('broken check')"}});
        t.chooseCheck("Broken");
        t.send("ab", false);
        // A failing script must hold the data back; sending it without a checksum would put a bad
        // frame on the line.
        QCOMPARE(t.master(1, 300), QByteArray());
        QVERIFY2(t.toasts().contains("js error : broken check"), qPrintable(t.toasts().join("|")));
        // The page keeps working once the box is off.
        t.page->ChkAddCheck->SetIsChecked(false);
        t.send("ab", false);
        QCOMPARE(t.master(2, 3000), QByteArray("ab"));
    }

    // A script file removed while the page lists it: choosing it and using it
    // say that the file could not be read; nothing is sent or swallowed, and
    // the file is not made again empty. Once it is back it runs.
    void missingScriptFileSaysSo()
    {
        Terminal t(Files{{"JsCheckScript/Gone.js", "SourceDataBuffer"},
                         {"JsReceiveScript/GoneToo.js", "receive.write('<' + receive.get() + '>')"}});
        const QString readError = GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptFileReadError"));
        const QString check = QDir(AppConfig::LocalFolder()).filePath("JsCheckScript/Gone.js");
        const QString receive = QDir(AppConfig::LocalFolder()).filePath("JsReceiveScript/GoneToo.js");
        // Removed after the page was built, so both names are still in the lists and can be
        // chosen.
        QVERIFY(QFile::remove(check));
        QVERIFY(QFile::remove(receive));

        t.chooseCheck("Gone");
        // One note for choosing the script; the send below adds a second, and the counts keep the
        // two cases apart.
        QCOMPARE(t.toasts().count(readError), 1);
        t.send("ab", false);
        QCOMPARE(t.master(1, 300), QByteArray());
        QCOMPARE(t.toasts().count(readError), 2);
        // An unreadable file must not be run as an empty script or reported as a script error.
        QVERIFY2(!t.toasts().join('|').contains("js error"), qPrintable(t.toasts().join('|')));
        QVERIFY(!QFileInfo::exists(check));

        QFile back(check);
        QVERIFY(back.open(QIODevice::WriteOnly));
        back.write("SourceDataBuffer");
        back.close();
        // The script was not chosen again, so this works only if the file is read afresh for the
        // send.
        t.send("ab", false);
        QCOMPARE(t.master(2, 3000), QByteArray("ab"));

        t.chooseReceive("GoneToo");
        QVERIFY(t.pty.writeMaster("abc"));
        // On the receiving side the message goes into the view, not into a toast.
        QTRY_VERIFY_WITH_TIMEOUT(t.view().contains(readError), 3000);
        QVERIFY(!QFileInfo::exists(receive));
    }

    // Scripts in a protected, read-only folder are read and used; the page
    // says nothing at start. It used to say the folder could not be written,
    // and checked sends then sent nothing.
    void readOnlyScriptsAreUsed()
    {
        const QStringList files{"JsCheckScript/Twice.js", "JsReceiveScript/Bracket.js", "JsCheckScript/ADD8.js",
                                "JsCheckScript/CRC16-Modbus.js", "JsReceiveScript/Add Timestamp.js",
                                "JsReceiveScript/Auto postback.js"};
        Terminal t(Files{{files[0], "var s = SourceDataBuffer; var r = new Uint8Array(s.length * 2);"
                                    "r.set(s); r.set(s, s.length); r"},
                         {files[1], "receive.write('[' + receive.get() + ']')"},
                         {files[2], jsCheckScriptString().ADD8.toUtf8()},
                         {files[3], jsCheckScriptString().CRC16_Modbus.toUtf8()},
                         {files[4], jsRecriceScriptTemplate().AddTimestamp.toUtf8()},
                         {files[5], jsRecriceScriptTemplate().Autopostback.toUtf8()}},
                   Settings{{"UartCmbJsFileName", QString("Twice")}, {"UartCmbjsReceiveFileName", QString("Bracket")}},
                   readOnly(files));
        if (!t.restricted)
            QSKIP("file permissions do not hold here");
        QVERIFY(t.port.Linkstate());
        const QStringList scriptErrors{GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptFolderError")),
                                       GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptFileReadError"))};
        const auto noScriptError = [&] {
            for (const QString &text : t.toasts())
                if (scriptErrors.contains(text) || text.startsWith("js error"))
                    return false;
            return true;
        };
        QVERIFY2(noScriptError(), qPrintable(t.toasts().join('|')));
        QCOMPARE(t.page->CmbJs->currentText(), QString("Twice"));
        t.page->ChkAddCheck->SetIsChecked(true);
        t.send("ab", false);
        QCOMPARE(t.master(4, 3000), QByteArray("abab"));
        t.page->ChkReceiveScript->SetIsChecked(true);
        QVERIFY(t.pty.writeMaster("xyz"));
        QTRY_VERIFY_WITH_TIMEOUT(t.view().contains("[xyz]"), 3000);
        QVERIFY2(noScriptError(), qPrintable(t.toasts().join('|')));
    }

    // A chosen script that cannot be read at start is a read error, not a
    // folder that could not be written.
    void unreadableScriptAtStartIsAReadError()
    {
        Terminal t(Files{{"JsCheckScript/Secret.js", "SourceDataBuffer"}},
                   Settings{{"UartCmbJsFileName", QString("Secret")}},
                   Permissions{{"JsCheckScript/Secret.js", QFile::WriteOwner}});
        if (!t.restricted)
            QSKIP("file permissions do not hold here");
        const QStringList toasts = t.toasts();
        QVERIFY2(toasts.contains(GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptFileReadError"))),
                 qPrintable(toasts.join('|')));
        QVERIFY2(!toasts.contains(GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptFolderError"))),
                 qPrintable(toasts.join('|')));
    }

    void receiveScriptReplacesTheView()
    {
        Terminal t(Files{{"JsReceiveScript/Bracket.js", "receive.write('[' + receive.get() + ']', 'red')"}});
        t.chooseReceive("Bracket");
        QVERIFY(t.pty.writeMaster("abc"));
        QTRY_VERIFY_WITH_TIMEOUT(t.view().contains("]"), 3000);
        // Compared whole: the raw "abc" must not show up beside the script's output.
        QCOMPARE(t.view(), QString("[abc]"));
        // In the colour the script asked for.
        QCOMPARE(t.page->ReadEditBox->Text.ColorAt(0), std::optional<QRgb>(NameToColor::Get("red")->rgb()));
        // Counts the 3 bytes that came from the device, not the 5 characters the script wrote.
        QTRY_COMPARE(t.page->Vm()->ReadBytesNb(), quint64(3));
    }

    // A receive script writes each read to the view while a flood comes in
    // faster than the GUI runs it: what waits for the view stays within what the
    // view keeps, and the view ends on exactly the newest text the script wrote.
    void receiveScriptWritesAreBoundedByTheView()
    {
        Terminal t(Files{{"JsReceiveScript/Echo.js", "receive.write(receive.get())"}});
        t.page->ReadEditBox->SetMaxLines(1000);
        t.chooseReceive("Echo");
        QByteArray sent;
        for (int i = 0; i < 60000; ++i)
            sent += QStringLiteral("%1 温度=%2\r\n").arg(i, 6, 10, QLatin1Char('0')).arg(i % 40).toUtf8();
        // The GUI thread writes it all before it runs a script: the reads wait
        // for the script.
        QVERIFY(t.pty.writeMaster(sent));
        QElapsedTimer timer;
        timer.start();
        while (!(t.port.ReadByteCounter() >= quint64(sent.size()) && t.page->IsReceivedShown()) && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QVERIFY(t.page->IsReceivedShown());
        const QString came = QString::fromUtf8(sent);
        const qsizetype kept = qsizetype(t.page->ReadEditBox->MaxLines()) * EditBox::KeptCharsPerLine;
        const qsizetype held = t.page->ReadEditBox->cmd.PeakWaitingTextUnits();
        QVERIFY2(held <= 2 * kept && held < came.size() / 4,
                 qPrintable(QString("%1 units held for a view that keeps %2 of %3").arg(held).arg(kept).arg(came.size())));
        const QString fault = NewestShownFault(t.view(), came, t.page->ReadEditBox->Text.LinesLength(),
                                               t.page->ReadEditBox->MaxLines());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A line without flow control brings 300 KB/s while the receive script
    // cannot keep up (the GUI thread that runs it is held up, or the script is
    // slower than the line): the tty is still read at the line's pace (the pty
    // refuses nothing), the counter and the stream file take every byte, the
    // script is given whole reads in order, the newest last, and the user is
    // told once how many bytes it was not given.
    void receiveScriptThatFallsBehindNeverHoldsTheReadsBack_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("blockGui");
        const QByteArray keep("var seen = typeof seen === 'string' ? seen : ''; seen += receive.get();");
        QTest::newRow("GUI thread held up") << keep << true;
        QTest::newRow("script slower than the line")
            << keep + " var t0 = Date.now(); while (Date.now() - t0 < 3) {}" << false;
    }
    void receiveScriptThatFallsBehindNeverHoldsTheReadsBack()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, blockGui);
        Terminal t(Files{{"JsReceiveScript/Keep.js", script}});
        ChakraHost().runScript("seen = ''"); // globals outlive a page
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rx.txt"));
        t.page->PickSaveFile = [path](const QString &) { return path; };
        t.page->ChkReadToFile->click();
        const qsizetype bound = 256 * 1024; // reached within a second
        t.page->SetMaxScriptPendingUnits(bound);
        t.chooseReceive("Keep");

        QByteArray sent;
        for (int i = 0; sent.size() < 900 * 1000; ++i)
            sent += QStringLiteral("%1 温度=%2\r\n").arg(i, 6, 10, QLatin1Char('0')).arg(i % 40).toUtf8();
        UartPacedWriter line(t.pty.masterFd(), 300 * 1000);
        line.Add(sent);
        line.Start();
        if (blockGui)
            line.Wait(); // the GUI thread does nothing for three seconds
        while (!line.IsDone())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCOMPARE(line.Refused(), 0);
        QCOMPARE(line.Written().size(), sent.size());
        QVERIFY2(t.page->PeakPendingUnits() <= bound,
                 qPrintable(QString("%1 units waited for the script").arg(t.page->PeakPendingUnits())));

        QElapsedTimer timer;
        timer.start();
        while (!(t.port.ReadByteCounter() >= quint64(sent.size()) && t.page->IsReceivedShown()) && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QVERIFY(t.page->IsReceivedShown());
        QCOMPARE(t.page->ReadCounterTxt->text(), QString::number(sent.size()));
        const QString seen = ChakraHost().runScript("seen");
        const QString came = QString::fromUtf8(sent);
        // In order, and ending on the newest text: what the last drop left
        // (a cut between characters would leave a replacement character).
        qsizetype at = 0;
        for (const QChar c : seen) {
            at = came.indexOf(c, at);
            if (at < 0)
                break;
            ++at;
        }
        QVERIFY2(at > 0 && seen.size() < came.size() && came.endsWith(seen.right(bound / 2)),
                 qPrintable(QString("the script saw %1 units of %2, not in order or not the newest").arg(seen.size()).arg(came.size())));
        if (blockGui)
            QVERIFY(came.endsWith(seen)); // one drop: the oldest went
        const qsizetype dropped = sent.size() - seen.toUtf8().size();
        QCOMPARE(t.view(), GetResString(QStringLiteral("UartRes"), QStringLiteral("ReceiveScriptFellBehind")).arg(dropped)
                               + QStringLiteral("\r\n"));
        AppLifecycle::Instance()->RaiseSuspending();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == sent);
    }

    void autoPostback_data()
    {
        QTest::addColumn<bool>("hexShow");
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << false << QByteArray("ping") << "ping";
        // The length is given so that the bytes are taken as they are. The view shows nine
        // characters of hexadecimal text, but the three original bytes must go back.
        QTest::newRow("hex") << true << QByteArray("\x01\x02\xff", 3) << "01 02 FF ";
    }
    void autoPostback()
    {
        QFETCH(bool, hexShow);
        QFETCH(QByteArray, in);
        QFETCH(QString, shown);
        Terminal t;
        // A click toggles, so it is made only when the box is in the other state.
        if (t.page->ChkHexShow->IsOn() != hexShow)
            t.page->ChkHexShow->click();
        t.chooseReceive("Auto postback");
        QVERIFY(t.pty.writeMaster(in));
        QCOMPARE(t.master(in.size(), 3000).toHex(' '), in.toHex(' '));
        QTRY_COMPARE_WITH_TIMEOUT(t.view(), shown, 3000);
    }

    void receiveScriptSendsHex()
    {
        // The first call sends two bytes. The second passes a text where a boolean belongs and
        // sends nothing, which the last check confirms.
        Terminal t(Files{{"JsReceiveScript/Answer.js", "send.write('01 02', true); send.write('x', 'no');"}});
        t.chooseReceive("Answer");
        QVERIFY(t.pty.writeMaster("?"));
        QCOMPARE(t.master(2, 3000).toHex(' '), QByteArray("01 02"));
        QCOMPARE(t.master(1, 300), QByteArray());
    }

    void runawayReceiveScriptIsInterrupted_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("timeLimitMs");
        QTest::addColumn<int>("memoryLimitMb");
        QTest::addColumn<QString>("error");
        const QString byTime = GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedTime")).arg(0.3);
        QTest::newRow("endless loop") << QByteArray("while (true) {}") << 300 << 256 << byTime;
        // Ends after 3 s by itself, so that a page that lets it run unwatched
        // fails instead of hanging.
        QTest::newRow("endless continuation")
            << QByteArray("var stop = Date.now() + 3000;"
                          " Promise.resolve().then(function () { while (Date.now() < stop) {} });")
            << 300 << 256 << byTime;
        // 64 MB/s at most, whatever the machine: the time limit stops it after
        // some tens of MB when the memory limit does not.
        QTest::newRow("memory hog")
            << QByteArray("var hog = []; var t0 = Date.now();"
                          " while (true) if (Date.now() - t0 >= hog.length * 2) hog.push(new Array(1 << 14).fill(1.5));")
            << 3000 << 16 << GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedMemory")).arg(16);
    }
    void runawayReceiveScriptIsInterrupted()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, timeLimitMs);
        QFETCH(int, memoryLimitMb);
        QFETCH(QString, error);
        ChakraHost::SetRunTimeLimitMs(timeLimitMs);
        ChakraHost::SetRunMemoryLimitMb(memoryLimitMb);
        Terminal t(Files{{"JsReceiveScript/Runaway.js", script}});
        t.chooseReceive("Runaway");
        QVERIFY(t.pty.writeMaster("x"));
        QTRY_VERIFY_WITH_TIMEOUT(t.view().contains(error), 5000);
        ChakraHost::SetRunTimeLimitMs(10000);
        ChakraHost::SetRunMemoryLimitMb(256);
        QCOMPARE(t.view(), "js error : " + error + "\r\n");
        // The program keeps working: the next script runs and sending still works.
        t.chooseReceive("Auto postback");
        QVERIFY(t.pty.writeMaster("ok"));
        QCOMPARE(t.master(2, 3000), QByteArray("ok"));
    }

    // A flood through a harmless receive script that keeps a running total and
    // shows everything: the page takes memory for the text meanwhile (the view,
    // the read thread), none of it is the script's, and the script keeps its
    // state to the end, its total covering every byte.
    void harmlessScriptLivesThroughAFlood()
    {
        ChakraHost::SetRunMemoryLimitMb(16);
        Terminal t(Files{{"JsReceiveScript/Total.js",
                          "var total = typeof total === 'number' ? total : 0; total += receive.get().length;"
                          " receive.write(receive.get());"}});
        t.chooseReceive("Total");
        QByteArray line(63, 'f');
        line += '\n';
        const QByteArray block = line.repeated(1024);
        const qint64 sent = 8 * 1024 * 1024;
        // Written from a thread of its own: the page reads at its own pace.
        struct Writer
        {
            std::atomic_bool stop = false;
            std::thread thread;
            ~Writer()
            {
                stop = true;
                thread.join();
            }
        } writer;
        writer.thread = std::thread([&] {
            for (qint64 done = 0; done < sent && !writer.stop; done += block.size())
                t.pty.writeMaster(block);
        });
        ChakraHost host;
        auto total = [&host] { return host.runScript("typeof total === 'number' ? total : -1").toLongLong(); };
        QTRY_VERIFY2_WITH_TIMEOUT(total() == sent, qPrintable(QString("total %1 of %2").arg(total()).arg(sent)), 60000);
        ChakraHost::SetRunMemoryLimitMb(256);
        const QString stopped = GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedMemory")).arg(16);
        QVERIFY(!t.view().contains(stopped));
    }

    void scriptSideGoesWhileThePageIsWhole()
    {
        Terminal t;
        auto *scripts = t.page->findChild<UartScripts *>();
        QVERIFY(scripts);
        QObject *page = t.page.get();
        bool pageWhole = false;
        // destroyed is emitted while the script side goes. If it went as an ordinary child in the
        // QObject destructor, the page would no longer be a UartPage by then and the cast would
        // give null. The page must therefore delete it earlier, in its own destructor or while
        // destroying its members.
        connect(scripts, &QObject::destroyed, this, [&] { pageWhole = qobject_cast<UartPage *>(page) != nullptr; });
        t.page.reset();
        QVERIFY(pageWhole);
    }

    void listsAndNotes()
    {
        // The name is stored in lower case, yet the entry "CRC16-Modbus" is found, so names are
        // matched without regard to case.
        Terminal t(Files{}, Settings{{"UartCmbJsFileName", QString("crc16-modbus")}});
        QCOMPARE(t.page->CmbJs->count(), 2);
        QCOMPARE(t.page->CmbJs->currentText(), QString("CRC16-Modbus"));
        QVERIFY(t.page->CmbJs->toolTip().contains("Notes: CRC16-Modbus"));
        QCOMPARE(t.page->CmbReceiveJs->currentText(), QString("Add Timestamp"));
        QVERIFY(t.page->CmbReceiveJs->toolTip().contains("Notes:  Add Timestamp"));
        t.page->CmbJs->setCurrentIndex(0);
        QVERIFY(t.page->CmbJs->toolTip().contains("Notes: Checksum 8 byte"));
    }

    void editButtonsOpenTheEditors()
    {
        Terminal t;
        UartScripts *scripts = t.page->findChild<UartScripts *>();
        QVERIFY(scripts);
        t.page->BtnEditJs->click(); // no overlay to show it in: nothing happens

        std::unique_ptr<QWidget> shown;
        // The hook takes over the editor it is handed; opening the next one deletes the one
        // before.
        scripts->ShowEditor = [&shown](QWidget *editor) { shown.reset(editor); };
        t.page->BtnEditJs->click();
        QVERIFY(qobject_cast<EditJsCheckFilePage *>(shown.get()));
        t.page->BtnEditReceiveJs->click();
        QVERIFY(qobject_cast<EditReceiveScriptPage *>(shown.get()));

        // Narrow: the pane lies over the page and is closed once the editor shows.
        t.page->resize(UartPage::NarrowWidth - 100, 700);
        // isVisible() is false for a child of a hidden window, so without show() the check that
        // the pane was closed would pass whatever the button did.
        t.page->show();
        t.page->SplitViewPane->setVisible(true);
        t.page->BtnEditJs->click();
        QVERIFY(!t.page->SplitViewPane->isVisible());
        shown.reset();
    }
};

QTEST_MAIN(TstUartScript)
#include "tst_uart_script.moc"
