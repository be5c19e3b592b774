/*
 * Connects the page's two script lists to the script host. A choice in a list goes to its
 * selection object, which supplies the script text and the tip shown through the view model. When
 * the page sends or receives, it calls the hooks installed here, which run the selected script on
 * the host. A script file that could not be read is tried again at the next run, and failures are
 * reported in a dialog or in the receive box.
 */
#include "View/UartScripts.h"

#include "View/EditJsCheckFilePage.h"
#include "View/EditReceiveScriptPage.h"
#include "View/ScriptEditorUartLink.h"
#include "View/UartPage.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/foundation/ResourceText.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>

UartScripts::UartScripts(UartPage *page, EncodeType *encodeType)
    : QObject(page), m_page(page), m_encodeType(encodeType), m_check(ScriptFolder::Check(), QStringLiteral("UartCmbJsFileName")),
      m_receive(ScriptFolder::Receive(), QStringLiteral("UartCmbjsReceiveFileName"))
{
    // A failed start is written to the receive box and construction goes on, so the lists and
    // buttons still work.
    const QString started = host.init();
    if (started != QLatin1String("NoError"))
        m_page->WriteToReciveBox(QStringLiteral("JavaScript ") + started, QString());
    host.InitNativeApi();
    ChakraHost::SetUartPage(m_page);

    InitCheckScriptAsync();
    connect(m_page->CmbJs, &QComboBox::currentIndexChanged, this, &UartScripts::CmbJs_SelectionChanged);
    connect(m_page->CmbReceiveJs, &QComboBox::currentIndexChanged, this,
            &UartScripts::CmbReceiveJs_SelectionChanged);
    connect(m_page->BtnEditJs, &QPushButton::clicked, this, &UartScripts::BtnEditJs_Click);
    connect(m_page->BtnEditReceiveJs, &QPushButton::clicked, this, &UartScripts::BtnEditReceiveJs_Click);

    // Both hooks hold a bare pointer to this object, so they may be called only while it lives;
    // the destructor empties them.
    m_page->RunCheckScript = [this](const QByteArray &bytes) { return runCheckScript(bytes); };
    m_page->RunReceiveScript = [this](const QString &text) { runReceiveScript(text); };
}

UartScripts::~UartScripts()
{
    m_page->RunCheckScript = nullptr;
    m_page->RunReceiveScript = nullptr;
}

void UartScripts::InitCheckScriptAsync()
{
    // Both results are stored before they are tested: joined directly with ||, a failure of the
    // first would skip rebuilding the second. The lists are filled before a message appears,
    // whatever the results.
    const bool checkWritten = m_check.Rebuild();
    const bool receiveWritten = m_receive.Rebuild();
    fillLists();
    if (!checkWritten || !receiveWritten)
        showMessage(QStringLiteral("ScriptFolderError"));
    if (m_check.ReadFailed() || m_receive.ReadFailed())
        showMessage(QStringLiteral("ScriptFileReadError"));
}

void UartScripts::BtnEditJs_Click()
{
    // Tested before the editor is created, because without the callback nothing would take the new
    // widget over. openEditor relies on this test, since calling an empty std::function throws.
    if (ShowEditor)
        openEditor(new EditJsCheckFilePage(ScriptEditorUartLink::Make(m_page, m_encodeType)));
}

void UartScripts::BtnEditReceiveJs_Click()
{
    if (ShowEditor)
        openEditor(new EditReceiveScriptPage(ScriptEditorUartLink::Make(m_page, m_encodeType)));
}

void UartScripts::openEditor(QWidget *editor)
{
    ShowEditor(editor);
    // In the narrow arrangement the pane lies over the page: get it out of the way.
    if (m_page->width() < UartPage::NarrowWidth)
        m_page->SplitViewPane->setVisible(false);
}

void UartScripts::fillLists()
{
    {
        // Clearing and refilling a combo box moves its current index, first to -1 and then to 0.
        // Unblocked, those signals would reach Select and replace the stored selection before
        // SelectedIndex is read below.
        const QSignalBlocker block(m_page->CmbJs);
        m_page->CmbJs->clear();
        m_page->CmbJs->addItems(m_check.Names());
        m_page->CmbJs->setCurrentIndex(m_check.SelectedIndex());
    }
    {
        const QSignalBlocker block(m_page->CmbReceiveJs);
        m_page->CmbReceiveJs->clear();
        m_page->CmbReceiveJs->addItems(m_receive.Names());
        m_page->CmbReceiveJs->setCurrentIndex(m_receive.SelectedIndex());
    }
    // The blocked signals did not run the handlers that normally update the tips, so they are set
    // here.
    m_page->Vm()->SetjsCheckScriptTip(m_check.Tip());
    m_page->Vm()->SetTipReceiveJs(m_receive.Tip());
}

void UartScripts::CmbJs_SelectionChanged()
{
    const bool ok = m_check.Select(m_page->CmbJs->currentIndex());
    // The tip is refreshed before the result is checked, so it follows the selection after a
    // failed read too.
    m_page->Vm()->SetjsCheckScriptTip(m_check.Tip());
    if (!ok)
        showMessage(QStringLiteral("ScriptFileReadError"));
}

void UartScripts::CmbReceiveJs_SelectionChanged()
{
    const bool ok = m_receive.Select(m_page->CmbReceiveJs->currentIndex());
    m_page->Vm()->SetTipReceiveJs(m_receive.Tip());
    if (!ok)
        showMessage(QStringLiteral("ScriptFileReadError"));
}

// Gives the bytes to send as a future; an empty optional means that nothing is to be sent. The
// script text is taken from the selection at the time of the call, so a later change of the list
// does not affect a run already started.
QFuture<std::optional<QByteArray>> UartScripts::runCheckScript(const QByteArray &bytes)
{
    // Read again: the file may be back. Without it nothing is sent, as after a
    // failing script.
    if (m_check.ReadFailed() && !m_check.Select(m_check.SelectedIndex())) {
        showMessage(QStringLiteral("ScriptFileReadError"));
        return QtFuture::makeReadyFuture(std::optional<QByteArray>());
    }
    // The run may finish after the page is gone, hence the QPointer: the message is then dropped,
    // while the result is still passed on. The continuation uses no member of this object, which
    // may be gone as well.
    return host.runCheckScriptAsync(m_check.Script(), bytes)
        .then(QtFuture::Launch::Sync, [page = QPointer<UartPage>(m_page)](const ChakraHost::CheckRun &run) {
            if (page && run.message != QLatin1String("no error"))
                NotificationDialog(page).Show(QStringLiteral("js error : ") + run.message);
            return run.bytes;
        });
}

// Runs the script to its end before returning. The script's result is used just as the error text
// of a failed run; after a success it is dropped, and nothing is written to the receive box here.
void UartScripts::runReceiveScript(const QString &text)
{
    if (m_receive.ReadFailed() && !m_receive.Select(m_receive.SelectedIndex())) {
        // Every call made while the file stays unreadable tries it again and adds one such line,
        // ended by its own line break so that following text starts on a new line.
        m_page->WriteToReciveBox(QStringLiteral("js error : ")
                                     + GetResString(QStringLiteral("UartRes"), QStringLiteral("ScriptFileReadError"))
                                     + QStringLiteral("\r\n"),
                                 QString());
        return;
    }
    bool ok = true;
    const QString result = host.runScript(m_receive.Script(), text, &ok);
    // A failing receive script would otherwise swallow everything received
    // without a word: its error goes where the text would have gone.
    if (!ok)
        m_page->WriteToReciveBox(QStringLiteral("js error : ") + result + QStringLiteral("\r\n"), QString());
}

void UartScripts::showMessage(const QString &uartResKey)
{
    NotificationDialog(m_page).Show(GetResString(QStringLiteral("UartRes"), uartResKey));
}
