/*
 * Fits the script editor page to receive scripts and supplies their test run and help box. RunTest
 * runs the script synchronously while a WriteRecorder stands in as the host's terminal, then joins
 * the return value with whatever the script wrote. The help button loads a UTF-8 text chosen by
 * interface language and shows it in a dialog.
 */
#include "View/EditReceiveScriptPage.h"

#include "Velkin/UserControls/Dialog.h"
#include "script-host/ChakraHost.h"
#include "script-host/ScriptTerminal.h"
#include "script-host/jsRecriceScriptTemplate.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStringDecoder>

EditReceiveScriptPage::EditReceiveScriptPage(std::unique_ptr<ScriptEditorTerminal> uartPage, QWidget *parent)
    : ScriptEditorPage(PageKind(), QStringLiteral("ScriptEditorReceiveTitle"), true, std::move(uartPage), parent)
{
    setObjectName(QStringLiteral("EditReceiveScriptPage"));
}

ScriptEditorModel::Kind EditReceiveScriptPage::PageKind()
{
    return {ScriptFolder::Receive(), QStringLiteral("JsReceiveTxtIn"), QStringLiteral("JsReceiveTxtIsHex"),
            jsRecriceScriptTemplate().EmptyFunction};
}

QString EditReceiveScriptPage::CurrentSelection() const
{
    return uartPage() ? uartPage()->ReceiveJsSelection() : QString();
}

namespace {

// Stands between a test run and the terminal: what the script writes to the
// received-data view still goes there, and is kept for the result as well.
class WriteRecorder : public ScriptTerminal
{
public:
    // The current terminal is fetched before this object takes its place; the destructor puts that
    // same one back, so recorders must end in the reverse order of their creation.
    WriteRecorder() : m_terminal(ChakraHost::uartPage()) { ChakraHost::SetUartPage(this); }
    ~WriteRecorder() override { ChakraHost::SetUartPage(m_terminal); }

    void WriteToReciveBox(const QString &text, const QString &colourName) override
    {
        // Recorded before the null check, so a test run without a terminal still reports what the
        // script wrote.
        written += text;
        if (m_terminal)
            m_terminal->WriteToReciveBox(text, colourName);
    }
    void JsSendString(const QString &text, bool isHex) override
    {
        if (m_terminal)
            m_terminal->JsSendString(text, isHex);
    }
    bool IsHexDisplay() const override { return m_terminal && m_terminal->IsHexDisplay(); }

    QString written;

private:
    ScriptTerminal *m_terminal;
};

} // namespace

QFuture<QString> EditReceiveScriptPage::RunTest(ChakraHost &host, const QString &script, const QString &input)
{
    // Must be alive before runScript and until it returns, since the host calls it during the run.
    // Leaving the function restores the terminal on every path.
    WriteRecorder recorder;
    QString out = QStringLiteral("return -> ") + host.runScript(script, input);
    if (!recorder.written.isEmpty())
        out += QStringLiteral("\nreceive.write -> ") + recorder.written;
    // The run is already over here, so the future is handed back finished.
    return QtFuture::makeReadyFuture(out);
}

QString EditReceiveScriptPage::HelpFileName(const QString &languageTag)
{
    // Letter case is ignored: "zh-Hans" picks the Chinese file, while any other tag, "zh-Hant"
    // included, gets the English one.
    return languageTag.toLower() == QLatin1String("zh-hans") ? QStringLiteral("JsHelp-zh-hans.txt")
                                                              : QStringLiteral("JsHelp-en.txt");
}

QString EditReceiveScriptPage::HelpText() const
{
    static const QString readError = QStringLiteral("help file read err");
    QFile file(QDir(m_helpFolder).filePath(HelpFileName(GetResString(QStringLiteral("WinOSLanguage")))));
    if (!file.open(QIODevice::ReadOnly))
        return readError;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return readError;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    // One invalid UTF-8 sequence rejects the whole file, instead of showing text with replacement
    // characters in it.
    if (decoder.hasError())
        return readError;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void EditReceiveScriptPage::BtnHelp_Click()
{
    auto *text = new QLabel(HelpText());
    text->setObjectName(QStringLiteral("HelpText"));
    // Keeps angle brackets in the help text as written; the label's automatic format could take
    // them for rich text.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The box deletes itself once closed; its content area scrolls.
    auto *dialog = new Dialog(this);
    dialog->setObjectName(QStringLiteral("JsHelpDialog"));
    dialog->SetTitle(GetResString(QStringLiteral("ItemHelp")));
    dialog->SetContent(text);
    dialog->Show();
}
