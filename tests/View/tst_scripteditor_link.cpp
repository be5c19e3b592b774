/*
 * Sets up a complete UartPage without a device and passes a ScriptEditorUartLink made from it to
 * the script editors. The link carries the terminal's current state to an editor, and an editor's
 * results travel back: new scripts when it is hidden, test output as soon as a script is run.
 */
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "TestEnv.h"
#include "View/EditJsCheckFilePage.h"
#include "View/EditReceiveScriptPage.h"
#include "View/ScriptEditorUartLink.h"
#include "View/UartPage.h"
#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"
#include "script-host/ChakraHost.h"

#include <memory>

// The editors opened from the real terminal page: its choices, line ending and
// encoding reach the editor, test runs go through the terminal's one script
// host, and leaving an editor refreshes the terminal's script lists.
class TestScriptEditorLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // The terminal holds plain pointers to the port and the encoding, so both must be created
    // before it and destroyed after it.
    std::unique_ptr<SerialPort> port;
    std::unique_ptr<EncodeType> encode;
    std::unique_ptr<UartPage> terminal;

    QString viewText() const
    {
        QFuture<QString> text = terminal->ReadEditBox->GetTextAsync();
        QElapsedTimer timer;
        timer.start();
        // The answer needs the event loop, and asking an unfinished future for its result would
        // block this very thread. After three seconds a text comes back that no expected value
        // matches.
        while (!text.isFinished() && timer.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return text.isFinished() ? text.result() : QStringLiteral("<no answer>");
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        AppConfig::Save(QStringLiteral("UartIsUseComPort"), false);
        port = std::make_unique<SerialPort>();
        port->Init();
        encode = std::make_unique<EncodeType>();
        terminal = std::make_unique<UartPage>(port.get(), encode.get());
        terminal->resize(1000, 700);
    }
    void cleanup()
    {
        // Reverse order of creation: the terminal goes before the objects it points to, and the
        // environment goes last.
        terminal.reset();
        encode.reset();
        port.reset();
        env.reset();
    }

    void linkFollowsTheTerminal()
    {
        auto link = ScriptEditorUartLink::Make(terminal.get(), encode.get());
        QVERIFY(link->ScriptHost());
        QCOMPARE(link->SendJsSelection(), terminal->CmbJs->currentText());
        QCOMPARE(link->SendJsSelection(), QString("ADD8"));
        // If the entry were missing, findText would give -1, which clears the selection and fails
        // the next comparison.
        terminal->CmbReceiveJs->setCurrentIndex(terminal->CmbReceiveJs->findText("Auto postback"));
        QCOMPARE(link->ReceiveJsSelection(), QString("Auto postback"));

        // Changed after the link was made, so the link must ask the terminal each time and not
        // keep a copy from the start.
        terminal->Vm()->SetCmbLineBreakIndex(2);
        QCOMPARE(link->LineBreakIndex(), 2);
        encode->SetEncodes(1);
        QCOMPARE(link->CurrentEncoding(), Encoding::GB2312());

        // The terminal gone first (the program ends with an editor open).
        terminal.reset();
        QCOMPARE(link->ScriptHost(), nullptr);
        QCOMPARE(link->SendJsSelection(), QString());
        // The index was 2 a moment ago; 0 shows that the link falls back to a default and
        // remembers nothing.
        QCOMPARE(link->LineBreakIndex(), 0);
        // There is no result to compare: the call only has to return without touching the
        // destroyed terminal.
        link->InitCheckScriptAsync();
    }

    void newScriptReachesTheTerminalsListOnLeaving()
    {
        EditJsCheckFilePage editor(ScriptEditorUartLink::Make(terminal.get(), encode.get()));
        editor.show();
        QCOMPARE(editor.SelectedName(), QString("ADD8"));
        editor.InputName->setText("Mine");
        editor.BtnAdd->click();
        // Adding alone leaves the terminal's list as it was; hiding the editor is what refreshes
        // it.
        QCOMPARE(terminal->CmbJs->findText("Mine"), -1);
        editor.hide();
        QVERIFY(terminal->CmbJs->findText("Mine") >= 0);
        QCOMPARE(terminal->CmbJs->currentText(), QString("ADD8")); // the choice stays
    }

    void receiveTestRunWritesIntoTheTerminalsView()
    {
        EditReceiveScriptPage editor(ScriptEditorUartLink::Make(terminal.get(), encode.get()));
        editor.show();
        editor.TxtIn->setPlainText("ping");
        // The script writes once and ends in the expression 7, which becomes its return value.
        // What it receives is the "ping" from the input box.
        editor.jsShow->setPlainText("receive.write('got ' + receive.get()); 7");
        QVERIFY(editor.SelectedName().size() > 0);
        editor.BtnRun->click();
        // The output is complete when click() returns, and it names the return value first
        // although the script writes before it ends.
        QCOMPARE(editor.Out->toPlainText(), QString("return -> 7\nreceive.write -> got ping"));
        // The view takes appends through its own queue: read until they are in.
        QTRY_COMPARE_WITH_TIMEOUT(viewText(), QString("got ping"), 3000);
    }
};

QTEST_MAIN(TestScriptEditorLink)
#include "tst_scripteditor_link.moc"
