/*
 * Drives one script engine through its plain, receive and check runs and compares the returned
 * texts and bytes with exact expectations. A single host object lives as long as the test class,
 * so script globals and the last received text pass from one test to the next, and the order of
 * the slots matters. Run limits and the registered terminal page are static state of the host;
 * tests that change them put them back, since later tests count on the usual values. Tests that
 * could exhaust memory start this same executable again as a child, which an environment variable
 * turns into a two-script runner that reports on standard output.
 */
#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "RecordingTerminal.h"
#include "Velkin/foundation/ResourceText.h"
#include "script-host/ChakraHost.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

// QTest columns and QFETCH carry their values as meta types, so the optional byte result of
// checkRun has to be declared as one before a column can use it.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

// Looks the text up at the moment of the call, so the result follows the language loaded just
// then. stopSaysTheStateIsGone relies on this and calls it before and after a language switch.
QString stoppedByTime(double seconds)
{
    return GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedTime")).arg(seconds);
}

QString stoppedByMemory(int mb)
{
    return GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedMemory")).arg(mb);
}

// Resident memory of this process in bytes, or 0 if it cannot be read. The second field of statm
// counts resident pages: with 4096-byte pages, "5000 800 ..." gives 800 * 4096 = 3276800.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

} // namespace

class TestChakraHost : public QObject
{
    Q_OBJECT

    ChakraHost host;

private slots:
    // QTest calls this before the other slots. The language is loaded first because expected stop
    // messages are read from the resources and some tests look for English wording.
    void initTestCase()
    {
        LoadResLanguage(QStringLiteral("en-US"));
        QCOMPARE(host.init(), QString("NoError"));
        host.InitNativeApi();
        // A second start reuses the one engine: globals made before survive.
        QCOMPARE(host.runScript("var keptAcrossInit = 7;"), QString("undefined"));
        // The second host is a temporary, destroyed at the end of this statement. The check after
        // it therefore also shows that the end of one host object does not take the shared engine
        // along.
        QCOMPARE(ChakraHost().init(), QString("NoError"));
        QCOMPARE(host.runScript("keptAcrossInit"), QString("7"));
    }

    // Must run before any receive run in this process.
    void receiveGetBeforeAnyReceiveRun()
    {
        // A run without an input text is no receive run, so the scripts run in initTestCase have
        // not replaced this initial text.
        QCOMPARE(host.runScript("receive.get()"), QString::fromUtf8("我是世界第一"));
    }

    void plainRun_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("result");
        QTest::newRow("expression") << "1 + 1" << "2";
        QTest::newRow("statement without value") << "var a=1;" << "undefined";
        QTest::newRow("string") << "'a' + 'b'" << "ab";
        QTest::newRow("Error thrown") << "throw new Error('boom')" << "boom";
        // A null QString marks a row whose wording belongs to the engine; plainRun then asks only
        // for some message. An empty but non-null string would be compared literally.
        QTest::newRow("TypeError") << "null.x" << QString();
        // A thrown primitive and a thrown object fail at different steps. For 5 or 'x' no message
        // can be fetched at all, while {} and {message: 3} do yield a value, but one that is not a
        // string.
        QTest::newRow("number thrown") << "throw 5" << "failed to get error message";
        QTest::newRow("string thrown") << "throw 'x'" << "failed to get error message";
        QTest::newRow("object without message") << "throw {}" << "failed to convert error message";
        QTest::newRow("non-string message") << "throw {message: 3}" << "failed to convert error message";
        QTest::newRow("string message object") << "throw {message: 'own'}" << "own";
        // Reading the message runs script code, which can throw again. That second exception must
        // end as a fixed text and must not stay pending for the next run.
        QTest::newRow("throwing message getter")
            << "throw {get message() { throw 1; }}" << "failed to get error message";
        QTest::newRow("completion value that cannot become text")
            << "({toString: function () { throw 1; }, valueOf: function () { throw 1; }})"
            << "failed to convert value to string.";
    }
    void plainRun()
    {
        QFETCH(QString, script);
        QFETCH(QString, result);
        const QString got = host.runScript(script);
        if (result.isNull()) // engine's own wording: only require a message
            QVERIFY2(!got.isEmpty() && got != "undefined", qPrintable(got));
        else
            QCOMPARE(got, result);
        // Whatever happened, the engine still works.
        QCOMPARE(host.runScript("2 * 3"), QString("6"));
    }

    // A script that does not even parse goes the same way as one that throws: the message is the
    // return value and the flag turns false. The flag starts as true, so false can only come from
    // the host.
    void syntaxErrorReturnsTheMessage()
    {
        bool ok = true;
        const QString got = host.runScript("var = ;", QString("in"), &ok);
        QVERIFY(!ok);
        QVERIFY2(!got.isEmpty() && got != "undefined", qPrintable(got));
    }

    void globalsSurviveBetweenRuns()
    {
        QCOMPARE(host.runScript("var counter = 41;"), QString("undefined"));
        QCOMPARE(host.runScript("++counter"), QString("42"));
        std::optional<QByteArray> buf;
        // The overload with bytes and an optional result is a check run. It sees the same globals
        // as the plain runs before it: counter is 42, which is the byte 0x2a.
        QCOMPARE(host.runScript("new Uint8Array([counter])", QByteArray(), buf), QString("no error"));
        QCOMPARE(*buf, QByteArray("\x2a", 1));
    }

    // The expected message and the expected bytes belong together: "no error" comes with a value,
    // which may be empty, and the other messages come with no value at all.
    void checkRun_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("result");
        QTest::addColumn<std::optional<QByteArray>>("bytes");
        // The result has one more element than the source, and the extra one starts at 0 and
        // collects the sum modulo 256. For 12 34 it ends as 0x12 + 0x34 = 0x46.
        const QString add8 = "var s = this.SourceDataBuffer; var r = new Uint8Array(s.length + 1);"
                             "for (var i = 0; i < s.length; i++) { r[i] = s[i]; r[s.length] += s[i]; } r";
        QTest::newRow("sum appended") << add8 << QByteArray("\x12\x34") << "no error"
                                      << std::optional(QByteArray("\x12\x34\x46"));
        // The length is given because the data starts with a zero byte, which would otherwise end
        // the literal at once and leave an empty array.
        QTest::newRow("source handed back") << "SourceDataBuffer" << QByteArray("\x00\xff\x7f", 3)
                                            << "no error" << std::optional(QByteArray("\x00\xff\x7f", 3));
        QTest::newRow("no source bytes is an empty Uint8Array")
            << "SourceDataBuffer instanceof Uint8Array && SourceDataBuffer.length === 0"
               " ? new Uint8Array([1]) : new Uint8Array(0)"
            << QByteArray() << "no error" << std::optional(QByteArray("\x01"));
        // An empty typed array is a valid answer, so the optional holds an empty array here. That
        // differs from the rows below whose optional holds nothing.
        QTest::newRow("empty typed array") << "new Uint8Array(0)" << QByteArray("\x01") << "no error"
                                           << std::optional(QByteArray());
        // A view may start inside its buffer. Its offset and length must both be honoured, or the
        // bytes 1 to 4 of the whole buffer would come back instead of 2 and 3.
        QTest::newRow("subarray of a larger buffer")
            << "new Uint8Array([1, 2, 3, 4]).subarray(1, 3)" << QByteArray() << "no error"
            << std::optional(QByteArray("\x02\x03"));
        // Each element gives one byte, whatever its width. 0x1234 becomes 0x34 and not the two
        // bytes 34 12 that lie in the buffer.
        QTest::newRow("wide elements keep low 8 bits")
            << "new Uint16Array([0x1234])" << QByteArray() << "no error" << std::optional(QByteArray("\x34"));
        // The low 8 bits of -1 are ff, of 256 they are 00 and of 0x1ff they are ff again.
        QTest::newRow("signed elements") << "new Int32Array([-1, 256, 0x1ff])" << QByteArray() << "no error"
                                         << std::optional(QByteArray("\xff\x00\xff", 3));
        // Fractions are cut off, not rounded: 65.9 becomes 65, which is 0x41. NaN has no integer
        // value and becomes 0.
        QTest::newRow("float elements") << "new Float64Array([65.9, NaN])" << QByteArray() << "no error"
                                        << std::optional(QByteArray("\x41\x00", 2));
        QTest::newRow("plain array") << "[1, 2]" << QByteArray() << "return type is not TypedArray"
                                     << std::optional<QByteArray>();
        QTest::newRow("array buffer") << "new ArrayBuffer(2)" << QByteArray()
                                      << "return type is not TypedArray" << std::optional<QByteArray>();
        // A DataView is a view of a buffer too, but it has no elements, so a test for "some view"
        // would be too wide here.
        QTest::newRow("data view") << "new DataView(new ArrayBuffer(2))" << QByteArray()
                                   << "return type is not TypedArray" << std::optional<QByteArray>();
        QTest::newRow("nothing") << "var x = 1;" << QByteArray() << "return type is not TypedArray"
                                 << std::optional<QByteArray>();
        QTest::newRow("script error") << "throw new Error('bad check')" << QByteArray("\x01")
                                      << "bad check" << std::optional<QByteArray>();
    }
    void checkRun()
    {
        QFETCH(QString, script);
        QFETCH(QByteArray, source);
        QFETCH(QString, result);
        QFETCH(std::optional<QByteArray>, bytes);
        // Starts with a value so that a failing run has to clear it. Otherwise a caller could take
        // the bytes of an earlier run for the result of this one.
        std::optional<QByteArray> buf = QByteArray("stale");
        QCOMPARE(host.runScript(script, source, buf), result);
        // Compared before the contents, because QCOMPARE leaves the function on a mismatch and the
        // optionals below are read only when both hold a value.
        QCOMPARE(buf.has_value(), bytes.has_value());
        if (bytes)
            QCOMPARE(buf->toHex(' '), bytes->toHex(' '));
    }

    void replacedGlobalsDoNotBreakByteTransfer()
    {
        // Scripts may overwrite built-ins, so the host must make its source array and recognise
        // the result without looking these names up in the global object.
        host.runScript("var SavedU8 = Uint8Array; Uint8Array = function () { throw 1; };"
                       "ArrayBuffer.isView = function () { return false; };");
        std::optional<QByteArray> buf;
        QCOMPARE(host.runScript("SourceDataBuffer", QByteArray("\x05\x06"), buf), QString("no error"));
        QCOMPARE(*buf, QByteArray("\x05\x06"));
        // The replacement would outlive this test, as globals do, and break later scripts that
        // call new Uint8Array themselves.
        host.runScript("Uint8Array = SavedU8;");
    }

    // The send road's checks run in a worker of their own, yet a check script
    // still sees the text of the last receive run, as the terminal's checks did.
    void checkRunSeesTheLastReceivedText()
    {
        bool ok = false;
        host.runScript("0", QString("last read"), &ok);
        QVERIFY(ok);
        // The text was set by a run in one worker and is read by a check in another, so it has to
        // be handed over with the check. The script turns each character into one byte, which is
        // enough for ASCII text.
        QFuture<ChakraHost::CheckRun> run = host.runCheckScriptAsync(
            "var s = receive.get(); var a = new Uint8Array(s.length);"
            " for (var i = 0; i < s.length; i++) a[i] = s.charCodeAt(i); a",
            "x");
        // qWaitFor keeps the event loop turning while it waits, so an answer that arrives through
        // events can still complete the future. A blocking wait on this thread could hold it up.
        QVERIFY(QTest::qWaitFor([&] { return run.isFinished(); }, 30000));
        QCOMPARE(run.result().message, QString("no error"));
        QCOMPARE(run.result().bytes, std::optional<QByteArray>(QByteArray("last read")));
    }

    void receiveObject()
    {
        RecordingTerminal page;
        ChakraHost::SetUartPage(&page);
        using W = RecordingTerminal::Write;

        bool ok = false;
        // A run with an input text and a flag is a receive run: the text becomes what
        // receive.get() returns, and it stays so until the next receive run.
        QCOMPARE(host.runScript("receive.get()", QString("hello"), &ok), QString("hello"));
        QVERIFY(ok);
        // A later plain run still sees the last received text.
        QCOMPARE(host.runScript("receive.get()"), QString("hello"));

        // Without a text argument nothing reaches the page, not even an empty write.
        host.runScript("receive.write()");
        QVERIFY(page.writes.isEmpty());
        host.runScript("receive.write('plain')");
        host.runScript("receive.write('coloured', 'red', 'ignored')");
        host.runScript("receive.write(12, null)");
        // Arguments are converted to text as the script language does it. A missing colour stays
        // empty, while an explicit null becomes the word "null", and arguments after the second
        // are dropped.
        QCOMPARE(page.writes, (QList<W>{{"plain", QString()}, {"coloured", "red"}, {"12", "null"}}));

        // Arguments that cannot become text end the call without effect or error.
        page.writes.clear();
        // The trailing 1 is the completion value. Getting it back shows that the script went on
        // after the failed call and that the error thrown in toString did not leak out.
        QCOMPARE(host.runScript("receive.write({toString: function () { throw new Error('x'); }}); 1"),
                 QString("1"));
        QCOMPARE(host.runScript("receive.write(Symbol('s')); 2"), QString("2"));
        QVERIFY(page.writes.isEmpty());

        QCOMPARE(host.runScript("receive.isHexDisplay()"), QString("false"));
        page.hexDisplay = true;
        QCOMPARE(host.runScript("receive.isHexDisplay()"), QString("true"));
        QCOMPARE(host.runScript("chart.write(1, 'a', {})"), QString("undefined"));
        ChakraHost::SetUartPage(nullptr);
    }

    // The second argument must be absent or a real Boolean, otherwise nothing is sent. There is no
    // truthiness conversion: 'no' and new Boolean(true) both block the call, and leaving the flag
    // out means false.
    void sendObject_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<RecordingTerminal::Send>>("sends");
        using S = RecordingTerminal::Send;
        QTest::newRow("hex") << "send.write('01 02', true)" << QList<S>{{"01 02", true}};
        QTest::newRow("text alone") << "send.write('abc')" << QList<S>{{"abc", false}};
        QTest::newRow("flag false, extra ignored") << "send.write('a', false, 1)" << QList<S>{{"a", false}};
        QTest::newRow("flag not a Boolean") << "send.write('x', 'no')" << QList<S>{};
        QTest::newRow("Boolean object is not a Boolean") << "send.write('x', new Boolean(true))" << QList<S>{};
        QTest::newRow("no arguments") << "send.write()" << QList<S>{};
        QTest::newRow("number text") << "send.write(5)" << QList<S>{{"5", false}};
    }
    void sendObject()
    {
        QFETCH(QString, script);
        QFETCH(QList<RecordingTerminal::Send>, sends);
        RecordingTerminal page;
        ChakraHost::SetUartPage(&page);
        QCOMPARE(host.runScript(script), QString("undefined"));
        QCOMPARE(page.sends, sends);
        ChakraHost::SetUartPage(nullptr);
    }

    // With no page registered the calls are harmless and isHexDisplay answers false. The inner
    // block ends the page's life while it is still registered, so a pointer left behind would
    // dangle.
    void withoutAPageTheObjectsDoNothing()
    {
        {
            RecordingTerminal gone;
            ChakraHost::SetUartPage(&gone);
        } // a page that goes away unregisters itself
        QCOMPARE(ChakraHost::uartPage(), nullptr);
        QCOMPARE(host.runScript("receive.write('a'); send.write('b'); receive.isHexDisplay()"),
                 QString("false"));
    }

    void scriptsCannotReachTheNativeObject()
    {
        // The closures hold the native object privately; nothing of it is global.
        QCOMPARE(host.runScript("typeof receive.write.n + typeof this.n"), QString("undefinedundefined"));
    }

    void runOffTheGuiThreadIsRefused()
    {
        QString got;
        // The lambda writes the string on the other thread; reading it afterwards is sound because
        // wait() returns true only once that thread has ended.
        std::unique_ptr<QThread> thread(QThread::create([&got] { got = ChakraHost().runScript("1"); }));
        thread->start();
        QVERIFY(thread->wait(5000));
        QCOMPARE(got, QString("chakrahost: fatal error: internal error: Runtime is active on another thread."));
    }

    // Log entries are read by a second run, because the completion value of the first is fixed
    // before its continuations start: log.length is 1, with only 'sync' in it. The next run then
    // finds all four entries.
    void promiseContinuationsRunBeforeTheRunReturns()
    {
        // A chain, a thenable in it, and the order they take.
        QCOMPARE(host.runScript("var log = []; Promise.resolve().then(function () { log.push('a');"
                                " return {then: function (ok) { log.push('t'); ok(); }}; })"
                                ".then(function () { log.push('b'); }); log.push('sync'); log.length"),
                 QString("1"));
        QCOMPARE(host.runScript("log.join()"), QString("sync,a,t,b"));
        // A run that fails after queueing one.
        QCOMPARE(host.runScript("Promise.resolve().then(function () { log.push('c'); }); throw new Error('x')"),
                 QString("x"));
        QCOMPARE(host.runScript("log.join()"), QString("sync,a,t,b,c"));
    }

    void endlessContinuationIsInterrupted_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("checkRun");
        // spin() stands for an endless loop but ends after 3 s, so that a host
        // that lets continuations run unwatched fails instead of hanging.
        const QString spin = "var stop = Date.now() + 3000; function spin() { while (Date.now() < stop) {} }\n";
        QTest::newRow("then") << spin + "Promise.resolve(1).then(function () { spin(); });" << false;
        QTest::newRow("late in a chain")
            << spin + "Promise.resolve().then(function () {}).then(function () { return 2; }).then(spin);" << false;
        // Each continuation here is short, so a limit that started afresh for every job would
        // never strike. The time must be counted over the whole run, queued jobs included.
        QTest::newRow("endless chain of quick ones")
            << spin + "(function next() { if (Date.now() < stop) Promise.resolve().then(next); })();" << false;
        // The continuation is queued before null.x throws. A failed run still works off its queue,
        // so that part needs the time limit as well.
        QTest::newRow("queued by a failing run") << spin + "Promise.reject(0).catch(spin); null.x;" << false;
        // The script's own result is a valid typed array. Only the continuation after it is
        // endless, and the run must still count as stopped and give no bytes.
        QTest::newRow("check run") << spin + "Promise.resolve().then(spin); new Uint8Array([1])" << true;
    }
    void endlessContinuationIsInterrupted()
    {
        QFETCH(QString, script);
        QFETCH(bool, checkRun);
        // Well below the 3 seconds of spin(), so a run that returns the stop message was ended by
        // the limit and not by the loop running out.
        ChakraHost::SetRunTimeLimitMs(300);
        QString got;
        bool ok = true;
        std::optional<QByteArray> buf = QByteArray("stale");
        if (checkRun)
            got = host.runScript(script, QByteArray("\x01"), buf);
        else
            got = host.runScript(script, QString("x"), &ok);
        // Put back before the checks, since a failed check leaves the function and would leave the
        // short limit on for the tests that follow.
        ChakraHost::SetRunTimeLimitMs(10000);
        // Each kind of run reports failure in its own way: the receive run through the flag, the
        // check run through the emptied optional. The variable the run did not use keeps its
        // starting value and is let through.
        QVERIFY(!ok || checkRun);
        QVERIFY(!buf || !checkRun);
        QCOMPARE(got, stoppedByTime(0.3));
        // Nothing of the stopped run is left to run later, and the next runs work.
        QCoreApplication::processEvents();
        RecordingTerminal page;
        ChakraHost::SetUartPage(&page);
        // The stop threw the old globals away, so spin is gone. The recorded write must be the
        // sole one, which would show a leftover job, and it proves that the native objects exist
        // in the fresh state.
        QCOMPARE(host.runScript("receive.write('next'); typeof spin"), QString("undefined"));
        QCOMPARE(page.writes, (QList<RecordingTerminal::Write>{{"next", QString()}}));
        ChakraHost::SetUartPage(nullptr);
    }

    void endlessScriptIsInterrupted_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("loop") << "while (true) {}";
        // A stop delivered as an ordinary exception would be swallowed by the catch, and the outer
        // loop would go on. The run must end even so.
        QTest::newRow("loop that catches") << "while (true) { try { while (true) {} } catch (e) {} }";
        // Here the script loops while native code waits for the text of an argument, so the stop
        // has to get out through that native call.
        QTest::newRow("inside a native call") << "receive.write({toString: function () { for (;;) {} }})";
    }
    void endlessScriptIsInterrupted()
    {
        QFETCH(QString, script);
        ChakraHost::SetRunTimeLimitMs(300);
        bool ok = true; // a script never interrupted fails the test by its timeout
        const QString got = host.runScript(script, QString("x"), &ok);
        QVERIFY(!ok);
        QVERIFY2(got.startsWith("Script was terminated"), qPrintable(got));
        // The next run starts clean, and a quick run is not cut short.
        QCOMPARE(host.runScript("1 + 1"), QString("2"));
        // Many loop rounds within the limit must not trigger a stop. The sum of 0 to 999 is 999 *
        // 1000 / 2 = 499500.
        QCOMPARE(host.runScript("var n = 0; for (var i = 0; i < 1000; ++i) n += i; n"), QString("499500"));
        ChakraHost::SetRunTimeLimitMs(10000);
    }

    // Script code can also run before and after the script proper: when the host stores the source
    // bytes, and when it turns the completion value into text. Both have to lie within the watched
    // time.
    void endlessCodeAroundTheRunIsInterruptedToo()
    {
        ChakraHost::SetRunTimeLimitMs(300);
        // The completion value's text is asked for after the script itself ended.
        QVERIFY(host.runScript("({toString: function () { for (;;) {} }})").startsWith("Script was terminated"));
        // A setter the script put where the check run stores its bytes.
        host.runScript("Object.defineProperty(this, 'SourceDataBuffer',"
                       " {set: function (v) { for (;;) {} }, get: function () { return 0; }, configurable: true});");
        std::optional<QByteArray> buf = QByteArray("stale");
        QVERIFY(host.runScript("new Uint8Array(1)", QByteArray("\x01"), buf).startsWith("Script was terminated"));
        QVERIFY(!buf.has_value());
        host.runScript("delete this.SourceDataBuffer;");
        QCOMPARE(host.runScript("SourceDataBuffer", QByteArray("\x07"), buf), QString("no error"));
        QCOMPARE(*buf, QByteArray("\x07"));
        ChakraHost::SetRunTimeLimitMs(10000);
    }

    // The scripts grow at a bounded pace (in time, not in steps), so that a host
    // without the memory limit stops them by time long before they hold GBs.
    void memoryHogIsStoppedAndItsMemoryComesBack_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("timeLimitMs");
        QTest::addColumn<int>("memoryLimitMb");
        QTest::addColumn<QString>("result");
        const QString byMemory = stoppedByMemory(16);
        // The time limit is the guard: without a memory limit the paced scripts
        // hold some tens of MB when it stops them.
        QTest::newRow("arrays kept in a global")
            << "var hog = []; var t0 = Date.now();"
               " while (true) if (Date.now() - t0 >= hog.length * 2) hog.push(new Array(1 << 14).fill(1.5));"
            << 3000 << 16 << byMemory;
        QTest::newRow("doubling string")
            << "var hog = 'x'; var t0 = Date.now();"
               " while (true) if (Date.now() - t0 >= hog.length / 8192) hog = hog + hog;"
            << 3000 << 16 << byMemory;
        // 96 arrays of 16384 doubles at 8 bytes are 12 MB, far below the 256 MB limit, so it is
        // the endless loop and the time limit that end this run.
        QTest::newRow("stopped by time, holding memory")
            << "var hog = []; for (var i = 0; i < 96; ++i) hog.push(new Array(1 << 14).fill(1.5)); while (true) {}"
            << 300 << 256 << stoppedByTime(0.3);
    }
    void memoryHogIsStoppedAndItsMemoryComesBack()
    {
        QFETCH(QString, script);
        QFETCH(int, timeLimitMs);
        QFETCH(int, memoryLimitMb);
        QFETCH(QString, result);
        ChakraHost::SetRunTimeLimitMs(timeLimitMs);
        ChakraHost::SetRunMemoryLimitMb(memoryLimitMb);
        const qint64 before = residentBytes();
        bool ok = true;
        const QString got = host.runScript(script, QString("x"), &ok);
        // Read straight after the run, before another script runs or the checks allocate anything,
        // so the difference belongs to the stopped run.
        const qint64 after = residentBytes();
        ChakraHost::SetRunMemoryLimitMb(256);
        ChakraHost::SetRunTimeLimitMs(10000);
        QVERIFY(!ok);
        QCOMPARE(got, result);
        QCOMPARE(host.runScript("typeof hog"), QString("undefined"));
        // Each run held 12 MB or more when it was stopped.
        QVERIFY2(after - before < 6 * 1024 * 1024, qPrintable(QString("%1 KB kept").arg((after - before) / 1024)));
    }

    // No single run comes near the limit, so a bound on the growth within one run would not help.
    // At 2 MB a run the kept arrays reach 16 MB after about eight runs, and the loop leaves at the
    // first stop.
    void whatRunsKeepIsBoundedToo()
    {
        ChakraHost::SetRunMemoryLimitMb(16);
        QString got;
        // 2 MB a run: a host without the bound ends the loop holding 100 MB.
        for (int run = 0; run < 50 && !got.startsWith("Script was terminated"); ++run) {
            got = host.runScript("this.kept = this.kept || [];"
                                 " for (var i = 0; i < 16; ++i) kept.push(new Array(1 << 14).fill(1.5)); kept.length");
        }
        ChakraHost::SetRunMemoryLimitMb(256);
        QCOMPARE(got, stoppedByMemory(16));
        QCOMPARE(host.runScript("typeof kept"), QString("undefined"));
    }
    // Each in a child under a 4 GB address-space limit (ulimit -v), so that a
    // host that lets a built-in allocate without bound ends there instead of
    // taking the machine's memory; a child that does not finish (a run that is
    // never stopped) is killed by this test's own timer.
    void builtInsCannotTakeTheProgramDown_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("timeLimitMs");
        QTest::addColumn<QString>("result");
        QTest::newRow("fill of a billion elements") << "new Array(1e9).fill(0)" << 10000 << stoppedByMemory(256);
        // Needs 1.2 GB at 4 bytes an element or 2.4 GB at 8. Either fits the child's 4 GB address
        // space, so a failed allocation cannot be what ends it; the 256 MB limit must.
        QTest::newRow("fill of 3e8 elements") << "new Array(3e8).fill(0)" << 10000 << stoppedByMemory(256);
        QTest::newRow("string of a GB") << "'ab'.repeat(1 << 28).length" << 10000 << stoppedByMemory(256);
        // Each catch calls again: one interrupt is caught, the run goes on.
        QTest::newRow("recursion that catches")
            << "function f() { try { return f(); } catch (e) { return f(); } } f()" << 300 << stoppedByTime(0.3);
    }
    // The child is this executable with the script in its environment, which main() looks at
    // before anything else. Its output is compared as a whole: the stop message, then the 2 of a
    // second run, each on its own line.
    void builtInsCannotTakeTheProgramDown()
    {
        QFETCH(QString, script);
        QFETCH(int, timeLimitMs);
        QFETCH(QString, result);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CHAKRAHOST_CHILD_SCRIPT"), script);
        env.insert(QStringLiteral("CHAKRAHOST_CHILD_TIME_MS"), QString::number(timeLimitMs));
        child.setProcessEnvironment(env);
        child.setChildProcessModifier([] {
            // The modifier runs in the child between fork and exec, so the limit spares this
            // process and is inherited by the new program. The cast comes before the shift because
            // 4 << 30 does not fit a 32-bit int.
            const rlimit fourGb{rlim_t(4) << 30, rlim_t(4) << 30};
            setrlimit(RLIMIT_AS, &fourGb);
        });
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForStarted());
        const bool finished = child.waitForFinished(60000);
        if (!finished) {
            child.kill();
            // Waits again after the kill so that the process is really gone before the QProcess is
            // destroyed.
            child.waitForFinished();
        }
        QVERIFY2(finished, "the run was never stopped");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // The program lives on, and its next run works.
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), result + "\n2\n");
        QCOMPARE(child.exitCode(), 0);
    }

    // The page may take any amount of memory while a script runs (the view
    // keeps what the script writes, a flood comes in meanwhile): none of it is
    // the script's, and its state lives on.
    void onlyTheScriptsOwnMemoryCounts()
    {
        // Keeps 64 MB for each write, four times the script limit used below. The bytes are filled
        // with a value, so the pages are really in use and not just reserved.
        struct GrowingTerminal : RecordingTerminal
        {
            void WriteToReciveBox(const QString &text, const QString &colourName) override
            {
                RecordingTerminal::WriteToReciveBox(text, colourName);
                kept.append(QByteArray(64 * 1024 * 1024, 'v'));
            }
            QList<QByteArray> kept;
        } page;
        ChakraHost::SetUartPage(&page);
        ChakraHost::SetRunMemoryLimitMb(16);
        // Long enough for memory to be looked at while it runs.
        const QString script = "var runs = typeof runs === 'number' ? runs + 1 : 1; receive.write(String(runs));"
                               " var t0 = Date.now(); while (Date.now() - t0 < 30) {} runs";
        QStringList got;
        for (int run = 0; run < 3; ++run)
            got << host.runScript(script, QString("x"));
        ChakraHost::SetRunMemoryLimitMb(256);
        ChakraHost::SetUartPage(nullptr);
        QCOMPARE(got, (QStringList{"1", "2", "3"}));
        QCOMPARE(page.writes.size(), 3);
    }

    // A worker that ends under a run for any reason (killed from outside
    // here, while the run loops) is replaced: the run says so, and the next
    // one works with the globals in place.
    void workerThatEndsIsReplaced()
    {
        std::atomic_bool killed = false;
        // Has to be a thread of its own, because runScript blocks the calling thread for as long
        // as the script loops.
        std::thread killer([&killed] {
            while (!killed) {
                for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                    QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
                    if (!stat.open(QIODevice::ReadOnly))
                        continue;
                    // pid (comm) state ppid ...
                    const QByteArray line = stat.readAll();
                    // The name in parentheses may itself hold spaces or brackets, so the split
                    // starts after the last closing one. From "812 (name) S 700 ..." this leaves
                    // "S", "700" and so on, and index 1 is the parent's process id.
                    const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
                    if (rest.size() > 1 && rest.at(1).toInt() == getpid() && line.contains("(morvane-script-")) {
                        ::kill(entry.toInt(), SIGKILL);
                        killed = true;
                    }
                }
            }
        });
        // Long enough that the time limit does not end the loop first, which would give a
        // different message.
        ChakraHost::SetRunTimeLimitMs(60000);
        const QString got = host.runScript("while (true) {}");
        ChakraHost::SetRunTimeLimitMs(10000);
        // Ends the search even if no worker was found. Without it join() could wait for ever, and
        // a std::thread destroyed without being joined terminates the program.
        killed = true;
        killer.join();
        QCOMPARE(got, GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptStoppedCrash")));
        // "function" joined with the number 2. It shows in one value that the replacement worker
        // calculates and has the receive object in place.
        QCOMPARE(host.runScript("typeof receive.write + (1 + 1)"), QString("function2"));
    }

    // A stop starts the script afresh; the message says so, in the language
    // of the interface.
    void stopSaysTheStateIsGone_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en-US") << "en-US";
        QTest::newRow("zh-Hans") << "zh-Hans";
        QTest::newRow("Zh-Hant") << "Zh-Hant";
        QTest::newRow("ja") << "ja";
    }
    void stopSaysTheStateIsGone()
    {
        QFETCH(QString, language);
        // Fetched while English is still loaded, as the reference that the translated messages
        // must differ from.
        const QString english = stoppedByTime(0.3);
        LoadResLanguage(language);
        const QString script = "var total = typeof total === 'number' ? total + 6 : 6;"
                               " if (receive.get() === 'stop') while (true) {} total";
        // The previous row ends with total at 6. Clearing it makes each row count from the start,
        // because the script takes anything but a number as a first run.
        host.runScript("total = undefined");
        QStringList got;
        for (const char *in : {"a", "b", "c", "stop", "d"}) {
            const bool stop = QByteArray(in) == "stop";
            // Only the looping input gets the short limit; the others keep the usual one, so a
            // slow machine does not stop them by accident.
            ChakraHost::SetRunTimeLimitMs(stop ? 300 : 10000);
            got << host.runScript(script, QString(in));
            ChakraHost::SetRunTimeLimitMs(10000);
        }
        // Must come before the language is switched back, since the lookup uses the language
        // loaded at that moment.
        const QString stopped = stoppedByTime(0.3);
        LoadResLanguage(QStringLiteral("en-US"));
        // The total grows by 6 a run up to 18. The stopped run had already made it 24, but that
        // state is lost, so the input after it yields 6 and not 30.
        QCOMPARE(got, (QStringList{"6", "12", "18", stopped, "6"}));
        if (language == "en-US")
            QVERIFY2(stopped.contains("variables were reset"), qPrintable(stopped));
        else
            QVERIFY2(stopped != english, qPrintable(stopped));
    }
};

// A child run of builtInsCannotTakeTheProgramDown: one script through the host,
// then a quick one, each result on a line of its own.
int childRun(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LoadResLanguage(QStringLiteral("en-US"));
    ChakraHost host;
    // A failed start gives exit code 2 and no output, so the parent's comparison of the output
    // fails.
    if (host.init() != QLatin1String("NoError"))
        return 2;
    host.InitNativeApi();
    ChakraHost::SetRunTimeLimitMs(qEnvironmentVariableIntValue("CHAKRAHOST_CHILD_TIME_MS"));
    const QString first = host.runScript(qEnvironmentVariable("CHAKRAHOST_CHILD_SCRIPT"), QString("x"));
    const QString second = host.runScript(QStringLiteral("1 + 1"));
    // Written as UTF-8 because the parent decodes it that way. The stream is flushed when main
    // returns.
    std::fputs((first + '\n' + second + '\n').toUtf8().constData(), stdout);
    return 0;
}

int main(int argc, char **argv)
{
    // Decided before an application object is made, since there may be only one at a time and
    // childRun creates its own. The child gets no arguments, so the variable is the only sign that
    // tells it apart.
    if (qEnvironmentVariableIsSet("CHAKRAHOST_CHILD_SCRIPT"))
        return childRun(argc, argv);
    QCoreApplication app(argc, argv);
    // Created after the application object and therefore destroyed before it, so the host inside
    // the test never outlives the application.
    TestChakraHost test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chakrahost.moc"
