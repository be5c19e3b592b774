// The terminal page's send road: typed text, timer, Esc and file send.
#include "View/UartPage.h"

#include "View/UartCheckBox.h"
#include "View/UartSendBox.h"
#include "View/UartSendText.h"
#include "Velkin/UserControls/ColorPickerPen.h"
#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/PickerFolder.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/foundation/TypeExtension.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QPromise>
#include <QtConcurrent>

// A press of the send button ends up here, and the file check box picks the road. Text mode starts
// one send and ignores further presses until that write has reported. File mode works as a toggle:
// the first press starts the stream, and a press during it asks the stream to stop. Both roads
// need an open link.
void UartPage::SendData()
{
    if (!m_serialPort->Linkstate()) {
        showMessage(QStringLiteral("ComNoOpen"));
        return;
    }
    if (!ChkSendFile->IsOn()) {
        if (_sendState)
            return;
        // Set before the call, because an empty box or refused text runs the callback at once.
        // Setting it afterwards would leave the flag true and block later manual sends.
        _sendState = true;
        SendInputStringAsync();
        return;
    }
    if (_sendFileState) {
        // The running file send stops after its current chunk.
        _sendFileState = false;
        return;
    }
    if (_sendFile.isEmpty())
        return;
    sendFileChunks();
}

// The manual form of sendInput. The timer uses the same road with isTimeSending as its own busy
// flag, so the two hold back their own repeats independently.
void UartPage::SendInputStringAsync()
{
    sendInput([this] { _sendState = false; });
}

// The echo waits for the write: a send the device never took must not show.
void UartPage::sendInput(std::function<void()> done)
{
    // Both early returns run done first. The caller has already raised its busy flag, and done is
    // what lowers it again.
    if (TxtSend->toPlainText().isEmpty()) {
        done();
        return;
    }
    auto input = prepareInput();
    if (!input) {
        done();
        return;
    }
    // The text and done are copied into the step because it runs after this method has returned. A
    // failed write skips the echo but still runs done, so the next send is possible.
    onWritten(SendBytesAsync(input->second), [this, text = input->first, done](bool ok) {
        if (ok)
            WriteSendStrToEditBoxAsync(text);
        done();
    });
}

QString UartPage::GetInputString() const
{
    // The box keeps line breaks as "\n"; the send rules expect the typed "\r\n".
    QString text = TxtSend->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Turns the box into a pair: the text for the echo and the bytes for the link. In hexadecimal mode
// both steps get the same flag, read once, so the check and the conversion cannot disagree. An
// empty result means the text was refused and the user has been told.
std::optional<std::pair<QString, QByteArray>> UartPage::prepareInput()
{
    const bool hex = ChkHexSend->IsOn();
    const auto text = UartSendText::PrepareText(GetInputString(), hex, m_vm.CmbLineBreakIndex());
    if (!text) {
        showMessage(QStringLiteral("HEXLegalChar"));
        _sendState = false;
        return std::nullopt;
    }
    return std::pair{*text, TypeExtension::ToBytes(*text, hex, Encoding::FromName(m_encodeType->encoding()))};
}

// Hands the bytes to a caller without sending them. The optional echo is therefore written before
// any write has taken place, unlike in sendInput.
std::optional<QByteArray> UartPage::GetInputStringBytesAsync(bool isWriteEditBox)
{
    auto input = prepareInput();
    if (!input)
        return std::nullopt;
    if (isWriteEditBox)
        WriteSendStrToEditBoxAsync(input->first);
    return input->second;
}

void UartPage::WriteSendStrToEditBoxAsync(const QString &text)
{
    if (!m_vm.IsShowSendOn())
        return;
    flushReceived();
    QString s;
    {
        QMutexLocker lock(&m_receive.Lock());
        m_vm.IsHowWrite = IsHowWrites::Send;
        s = UartSendText::EchoString(text, m_vm.LastReadChar, m_receive.ViewHasTextLocked());
        m_vm.LastReadChar = s.right(1);
        m_receive.NoteViewTextLocked(s);
    }
    ReadEditBox->AppendAsync(s, true, sendColour());
    if (_saveReadToFileFlag.load()) {
        m_saveFile.AddStringToSaveFile(s);
        m_counterFrame->Request();
    }
}

std::optional<QColor> UartPage::sendColour() const
{
    return SendStringColor->SelectColor();
}

QFuture<bool> UartPage::SendBytesAsync(const QByteArray &bytes)
{
    if (!ChkAddCheck->IsOn() || !RunCheckScript)
        return onWritten(SendBytesNoCheckAsync(bytes), [this](bool ok) { reportUnwritten(ok); });
    // The check runs while the window goes on; its bytes are written once it is
    // done, by a page that is still there.
    return RunCheckScript(bytes)
        .then(QtFuture::Launch::Sync,
              [guard = m_sendGuard](const std::optional<QByteArray> &checked) {
                  UartPage *page = guard->page;
                  if (!page)
                      return QtFuture::makeReadyFuture(false);
                  // A script that returned no bytes sends nothing, and that is no failure.
                  if (!checked)
                      return QtFuture::makeReadyFuture(true);
                  return page->onWritten(page->SendBytesNoCheckAsync(*checked),
                                         [page](bool ok) { page->reportUnwritten(ok); });
              })
        .unwrap();
}

// The lowest step of the send road, used for typed text, script text and file chunks. It returns
// at once, and the future gives true or false when the write has ended.
QFuture<bool> UartPage::SendBytesNoCheckAsync(const QByteArray &bytes)
{
    // Shared because QPromise can be moved but not copied, while both nested lambdas need to hold
    // it until the result is in.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> result = promise->future();
    promise->start();
    // The write ends on the link's writer thread, where the page may be going
    // at that moment: its result is handed over through the application
    // object, and reaches the page only if it is still there.
    m_serialPort->SendBytes(bytes).then([guard = m_sendGuard, promise](bool ok) {
        QMetaObject::invokeMethod(qApp, [guard, promise, ok] {
            // The counter is brought up to date before the promise finishes, so steps attached
            // through onWritten already see the new count. The promise finishes even when the page
            // has gone.
            if (UartPage *page = guard->page)
                page->m_vm.SetSendBytesNb(page->m_serialPort->SendByteCounter());
            promise->addResult(ok);
            promise->finish();
        }, Qt::QueuedConnection);
    });
    return result;
}

QFuture<bool> UartPage::onWritten(const QFuture<bool> &written, std::function<void(bool)> step)
{
    // Results arrive on the GUI thread (above); a page that went meanwhile is
    // skipped here rather than named as a continuation's context, which Qt
    // cannot follow once it is gone.
    return QFuture<bool>(written).then(QtFuture::Launch::Sync, [guard = m_sendGuard, step = std::move(step)](bool ok) {
        if (guard->page)
            step(ok);
        return ok;
    });
}

void UartPage::reportUnwritten(bool ok)
{
    if (!ok)
        showMessage(QStringLiteral("SendFailed"));
}

// Sends text on behalf of a script. It goes past the check script, writes no echo and leaves the
// busy flags alone, so it can run while a manual or timed send is waiting.
void UartPage::JsSendString(const QString &text, bool isHex)
{
    if (!m_serialPort->Linkstate()) {
        showMessage(QStringLiteral("ComNoOpen"));
        return;
    }
    const auto prepared = UartSendText::PrepareText(text, isHex, m_vm.CmbLineBreakIndex());
    if (!prepared) {
        showMessage(QStringLiteral("HEXLegalChar"));
        return;
    }
    onWritten(SendBytesNoCheckAsync(TypeExtension::ToBytes(*prepared, isHex, Encoding::FromName(m_encodeType->encoding()))),
              [this](bool ok) { reportUnwritten(ok); });
}

// Streams the file from disk: one chunk is read only when the previous one has
// been written, so a large file never sits in memory.
void UartPage::sendFileChunks()
{
    // The pointer is passed from step to step, which keeps the file open between chunks. It closes
    // when the last step holding it is released.
    auto file = std::make_shared<QFile>(_sendFile);
    if (!file->open(QIODevice::ReadOnly)) {
        showMessage(QStringLiteral("ReadFileError"));
        return;
    }
    if (file->size() <= 0)
        return;
    // Must be set before the first call, since sendNextChunk takes a false flag as the wish to
    // stop.
    _sendFileState = true;
    PbFileState->setValue(0);
    sendNextChunk(file, 0);
}

// Sends one chunk and calls itself again from the write's continuation. Each ending resets the bar
// and the flag. A stop request is noticed at the start of the next call, so the chunk already
// handed over is still written.
void UartPage::sendNextChunk(std::shared_ptr<QFile> file, qint64 offset)
{
    const qint64 total = file->size();
    if (!_sendFileState || offset >= total) {
        PbFileState->setValue(0);
        _sendFileState = false;
        return;
    }
    const QByteArray chunk = file->read(FileChunk);
    // The offset is still below the total here, so an empty read is an error and not the end of
    // the file.
    if (chunk.isEmpty()) {
        PbFileState->setValue(0);
        _sendFileState = false;
        showMessage(QStringLiteral("ReadFileError"));
        return;
    }
    // File data goes out without the check script, whatever the check box says.
    onWritten(SendBytesNoCheckAsync(chunk), [this, file, offset, total, n = chunk.size()](bool ok) {
        if (!ok) {
            PbFileState->setValue(0);
            _sendFileState = false;
            showMessage(QStringLiteral("SendFileFailed"));
            return;
        }
        // The bar shows the share sent before this chunk: with offset 250 of 1000 bytes it is set
        // to 25.
        PbFileState->setValue(int(double(offset) / double(total) * 100.0));
        // A short chunk is the last one. A file whose size is an exact multiple of FileChunk ends
        // through the offset test of the next call instead.
        if (n < FileChunk) {
            PbFileState->setValue(0);
            _sendFileState = false;
            return;
        }
        // This runs from the event loop after the write, so the calls do not pile up on the stack,
        // however long the file is.
        sendNextChunk(file, offset + n);
    });
}

void UartPage::ScheduledSendingTimer_Tick()
{
    // After an unplug the link is closed without a word: echoing the text would
    // show a send that never happened.
    if (isTimeSending || !m_serialPort->Linkstate())
        return;
    // A tick that comes while the last write is still waiting is dropped and not queued, so a slow
    // link lowers the rate without building up a backlog.
    isTimeSending = true;
    sendInput([this] { isTimeSending = false; });
}

void UartPage::ChkTimeSend_Click()
{
    if (!ChkTimeSend->IsOn()) {
        ScheduledSendingTimer.stop();
        return;
    }
    // The timer starts even with the link closed. Its ticks do nothing until the link is open.
    if (!m_serialPort->Linkstate())
        showMessage(QStringLiteral("ComNoOpen"));
    // Corrects the box before it is read: "0.01" becomes "0.05" and gives 50 ms. The fallback
    // below is still needed, because a stored setting put into the box is not checked there.
    TxtTime_LostFocus();
    bool ok = false;
    double seconds = TxtTime->text().toDouble(&ok);
    if (!ok || seconds < 0.05)
        seconds = 1.0;
    ScheduledSendingTimer.setInterval(int(seconds * 1000.0));
    ScheduledSendingTimer.start();
}

void UartPage::TxtTime_LostFocus()
{
    const QString text = TxtTime->text().trimmed();
    if (text.isEmpty()) {
        TxtTime->setText(AppConfig::ReadString(QStringLiteral("TimerSendValue")).value_or(QStringLiteral("1.0")));
        return;
    }
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok) {
        // Passed the character filter but is no number ("."): the default.
        TxtTime->setText(QStringLiteral("1.0"));
        return;
    }
    if (seconds < 0.05) {
        TxtTime->setText(QStringLiteral("0.05"));
        showMessage(QStringLiteral("MinScheduledTime"));
    }
}

void UartPage::TxtTime_TextChanged()
{
    // Accepts unfinished input such as "3." or ".5" while the user types. Whether it is a usable
    // number is decided in TxtTime_LostFocus.
    static const QRegularExpression re(QStringLiteral("^\\d*\\.?\\d*$"));
    const QString text = TxtTime->text();
    if (text.isEmpty() || re.match(text).hasMatch())
        return;
    const int caret = TxtTime->cursorPosition();
    // Takes out the character in front of the caret, the one just typed: "1a" with the caret at 2
    // becomes "1" with the caret at 1. At position 0 there is none to remove.
    if (caret > 0) {
        QString fixed = text;
        fixed.remove(caret - 1, 1);
        TxtTime->setText(fixed);
        TxtTime->setCursorPosition(caret - 1);
    }
    showMessage(QStringLiteral("OnlyNumbers"));
}

void UartPage::setTimerSendEnabled(bool enabled)
{
    ChkHexSend->setEnabled(enabled);
    BtnHexSend->setEnabled(enabled);
    TxtTime->setEnabled(enabled);
    ChkTimeSend->setEnabled(enabled);
    ChkAddCheck->setEnabled(enabled);
}

// Both the box and "Change file" open where the other pickers of pictures and
// lists open, never in the folder the program was started from.
QString UartPage::pickSendFile()
{
    if (PickSendFile)
        return PickSendFile();
    return QFileDialog::getOpenFileName(this, QString(), PickerFolder::Start(QStandardPaths::PicturesLocation),
                                        QStringLiteral("*"));
}

void UartPage::ChkSendFile_Click()
{
    if (ChkSendFile->IsOn()) {
        const QString path = pickSendFile();
        if (path.isEmpty()) {
            ChkSendFile->SetIsChecked(false);
            return;
        }
        rememberSendFile(path);
        return;
    }
    _sendFile.clear();
    TxtSendFile->clear();
    PbFileState->setValue(0);
    _sendFileState = false;
    setTimerSendEnabled(true);
}

void UartPage::SetSendFile(const QString &path)
{
    ChkSendFile->SetIsChecked(true);
    rememberSendFile(path);
}

void UartPage::rememberSendFile(const QString &path)
{
    // File mode and timed sending exclude each other. The timer has to be stopped as well, or its
    // ticks would go on sending through sendInput.
    setTimerSendEnabled(false);
    ChkTimeSend->SetIsChecked(false);
    ScheduledSendingTimer.stop();
    _sendFile = path;
    TxtSendFile->setPlainText(GetResString(QStringLiteral("UartRes"), QStringLiteral("SendsAnExternalFile"))
                              + QStringLiteral("\r\n") + QDir::toNativeSeparators(path) + QStringLiteral("\r\n")
                              + QStringLiteral("File Size ") + QString::number(QFileInfo(path).size())
                              + QStringLiteral(" Bytes"));
}

void UartPage::BtnChangeFile_Click()
{
    const QString path = pickSendFile();
    if (path.isEmpty()) {
        ChkSendFile->SetIsChecked(false);
        ChkSendFile_Click();
        return;
    }
    ChkSendFile->SetIsChecked(true);
    rememberSendFile(path);
}

void UartPage::ChkHexSend_Click()
{
    const bool hex = ChkHexSend->IsOn();
    const QString converted = UartSendText::ConvertBox(GetInputString(), hex, m_vm.CmbLineBreakIndex(),
                                                       Encoding::FromName(m_encodeType->encoding()));
    // The filter must not run over the converted text a second time.
    QString shown = converted;
    // The pairs go first. Replacing single "\r" first would turn each "\r\n" into two line breaks.
    // GetInputString puts the "\r\n" back when the box is read.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const bool blocked = TxtSend->blockSignals(true);
    TxtSend->SetText(shown);
    TxtSend->blockSignals(blocked);
    // Setting the text puts the cursor at the start, so it is moved to where typing goes on.
    TxtSend->moveCursor(QTextCursor::End);
}
