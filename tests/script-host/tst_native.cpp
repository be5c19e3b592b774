/*
 * Feeds error codes to Native::ThrowIfError() and checks which exception class comes out, with
 * which message and code. The table of codes is run without an engine, so a code that needs a
 * thrown value cannot supply one; the last test has a QJSEngine with a pending error, which the
 * call must move into the exception. In the table test the handlers compare the row's kind with
 * their own class, so a wrong class fails even if its message fits.
 */
#include <QJSEngine>
#include <QTest>

#include "script-host/JavaScriptEngineException.h"
#include "script-host/JavaScriptFatalException.h"
#include "script-host/JavaScriptScriptException.h"
#include "script-host/JavaScriptUsageException.h"
#include "script-host/Native.h"

Q_DECLARE_METATYPE(JavaScriptErrorCode)

class TestNative : public QObject
{
    Q_OBJECT

    enum Kind { Usage, Engine, Script, Fatal };

    static QString fatalMessage() { return "A fatal exception has occurred in a JavaScript runtime"; }

private slots:
    // There is nothing to compare: an exception leaving the slot is what would fail this test.
    void noErrorReturns() { Native::ThrowIfError(JavaScriptErrorCode::NoError); }

    void codeToException_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The code expected inside the exception. It equals the code passed in except in the last
        // row, where the failure to fetch the thrown value is reported instead.
        QTest::addColumn<uint>("carriedCode");
        // A null message stands for the shared fatal text, which the loop below fills in.
        const struct { uint code; int kind; const char *message; } rows[] = {
            {0x10001, Usage, "Invalid argument."},
            {0x10002, Usage, "Null argument."},
            {0x10003, Usage, "No current context."},
            {0x10004, Usage, "Runtime is in exception state."},
            {0x10005, Usage, "Method is not implemented."},
            {0x10006, Usage, "Runtime is active on another thread."},
            {0x10007, Usage, "Runtime is in use."},
            {0x10008, Usage, "Bad serialized script."},
            {0x10009, Usage, "Runtime is disabled."},
            {0x1000A, Usage, "Cannot disable execution."},
            {0x1000B, Usage, "Heap enumeration is in progress."},
            {0x1000C, Usage, "Argument is not an object."},
            {0x1000D, Usage, "In a profile callback."},
            {0x1000E, Usage, "In a thread service callback."},
            {0x1000F, Usage, "Cannot serialize a debug script."},
            {0x10010, Usage, "Context is already in debug mode."},
            {0x10011, Usage, "Already profiling this context."},
            {0x10012, Usage, "Idle is not enabled."},
            {0x20001, Engine, "Out of memory."},
            {0x30003, Script, "Script was terminated."},
            {0x30004, Script, "Eval of strings is disabled in this runtime."},
            {0x40001, Fatal, nullptr},
            // Codes without a row of their own are fatal and keep their code.
            {0x10013, Fatal, nullptr},
            {0x10018, Fatal, nullptr},
            {0x40002, Fatal, nullptr},
            {0x12345, Fatal, nullptr},
        };
        for (const auto &r : rows) {
            QTest::addRow("0x%x", r.code) << r.code << r.kind
                                          << (r.message ? QString(r.message) : fatalMessage()) << r.code;
        }
        // A script failure with no engine to take the thrown value from.
        QTest::newRow("script exception without engine")
            << 0x30001u << int(Fatal) << fatalMessage() << uint(JavaScriptErrorCode::NoCurrentContext);
    }
    void codeToException()
    {
        QFETCH(uint, code);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(uint, carriedCode);
        try {
            Native::ThrowIfError(JavaScriptErrorCode(code));
            // Reached only if the call returns normally, which is wrong for the codes in this
            // table.
            QFAIL("nothing thrown");
        } catch (const JavaScriptUsageException &e) {
            QCOMPARE(kind, int(Usage));
            QCOMPARE(e.Message(), message);
            QCOMPARE(uint(e.ErrorCode()), carriedCode);
        } catch (const JavaScriptEngineException &e) {
            QCOMPARE(kind, int(Engine));
            QCOMPARE(e.Message(), message);
            QCOMPARE(uint(e.ErrorCode()), carriedCode);
        } catch (const JavaScriptScriptException &e) {
            QCOMPARE(kind, int(Script));
            QCOMPARE(e.Message(), message);
            // No engine was given, so there is no thrown value and Error() is undefined. The rows
            // that get here are 0x30003 and 0x30004.
            QVERIFY(e.Error().isUndefined());
        } catch (const JavaScriptFatalException &e) {
            QCOMPARE(kind, int(Fatal));
            QCOMPARE(e.Message(), message);
            QCOMPARE(uint(e.ErrorCode()), carriedCode);
        }
    }

    void scriptFailureCarriesAndClearsThePendingValue_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("exception") << 0x30001u << "Script threw an exception.";
        QTest::newRow("compile") << 0x30002u << "Compile error.";
    }
    void scriptFailureCarriesAndClearsThePendingValue()
    {
        QFETCH(uint, code);
        QFETCH(QString, message);
        QJSEngine engine;
        // Leaves an error pending in the engine without running a script, as the value for
        // ThrowIfError() to take.
        engine.throwError(QStringLiteral("pending"));
        QVERIFY(engine.hasError());
        try {
            Native::ThrowIfError(JavaScriptErrorCode(code), &engine);
            QFAIL("nothing thrown");
        } catch (const JavaScriptScriptException &e) {
            QCOMPARE(e.Message(), message);
            QCOMPARE(uint(e.ErrorCode()), code);
            // throwError() wraps the text in an Error object, so it is read back through the
            // message property.
            QCOMPARE(e.Error().property("message").toString(), QString("pending"));
        }
        // Taking the value must also clear it, or the next user of the engine would find an old
        // error. The second call below relies on this: with nothing left to take, the same code
        // now ends as fatal.
        QVERIFY(!engine.hasError());

        // Nothing pending: the taking itself failed.
        QVERIFY_THROWS_EXCEPTION(JavaScriptFatalException,
                                 Native::ThrowIfError(JavaScriptErrorCode(code), &engine));
    }
};

QTEST_GUILESS_MAIN(TestNative)
#include "tst_native.moc"
