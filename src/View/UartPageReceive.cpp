// The terminal page's receive road: read-thread step, UI step, encoding change
// and the frame-break setting.
#include "View/UartPage.h"

#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/foundation/NameToColor.h"
#include "Velkin/foundation/TypeExtension.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

// One read's text on its way to the GUI thread.
class ReceivedTextEvent : public QEvent
{
public:
    static QEvent::Type type()
    {
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    explicit ReceivedTextEvent(QString text) : QEvent(type()), Text(std::move(text)) {}
    QString Text;
};

const QRegularExpression &numberPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\d*\\.?\\d*$"));
    return re;
}

} // namespace

void UartPage::SerialInfo_ReadBytesHandler(const ReadBytesEventArgs &e)
{
    // Read thread. The script hook belongs to the GUI thread: only the box's
    // atomic flag is read here; the UI step falls back to the view without a hook.
    m_receive.ToScript = m_vm.IsUseRecriveJs();
    const QString text = m_receive.OnReadBytes(e.Bytes, e.TimeIntervalSeconds(), m_serialPort->OneByteTime(),
                                               Encoding::FromName(m_encodeType->encoding()));
    if (_saveReadToFileFlag.load() && !text.isEmpty())
        m_saveFile.AddStringToSaveFile(text);
    // Equal-priority posted events keep their order; low priority lets input in.
    QCoreApplication::postEvent(this, new ReceivedTextEvent(text), Qt::LowEventPriority);
}

bool UartPage::event(QEvent *event)
{
    if (event->type() == ReceivedTextEvent::type()) {
        receiveUiStep(static_cast<ReceivedTextEvent *>(event)->Text);
        return true;
    }
    return QWidget::event(event);
}

void UartPage::receiveUiStep(const QString &text)
{
    if (m_vm.IsUseRecriveJs() && RunReceiveScript)
        RunReceiveScript(text);
    else
        appendToView(text, std::nullopt);
    m_vm.SetReadBytesNb(m_serialPort->ReadByteCounter());
    if (_saveReadToFileFlag.load())
        refreshSaveLine();
}

void UartPage::appendToView(const QString &text, const std::optional<QColor> &colour)
{
    if (text.isEmpty())
        return;
    {
        QMutexLocker lock(&m_receive.Lock());
        m_receive.NoteViewTextLocked(text);
    }
    ReadEditBox->AppendAsync(text, true, colour);
}

void UartPage::WriteToReciveBox(const QString &text, const QString &colourName)
{
    appendToView(text, NameToColor::Get(colourName));
    if (!text.isEmpty()) {
        QMutexLocker lock(&m_receive.Lock());
        m_vm.LastReadChar = text.right(1);
    }
}

void UartPage::EncodeType_EncodeChanged()
{
    // A carried partial character means nothing in the new encoding.
    m_receive.ClearCarry();
}

void UartPage::SetBrokenFrameByte()
{
    const QString text = TxtFrameTime->text().trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value > 4) {
        m_receive.BrokenFrameByte = double(value);
        return;
    }
    if (ok) {
        showMessage(QStringLiteral("MinFrameByte"));
        m_receive.BrokenFrameByte = 20.0;
        TxtFrameTime->setText(QStringLiteral("20"));
        return;
    }
    // Not a whole number (empty, "2.5", "."): the current length stays, shown again.
    TxtFrameTime->setText(QString::number(int(m_receive.BrokenFrameByte.load())));
}

void UartPage::TxtFrameTime_TextChanged()
{
    const QString text = TxtFrameTime->text();
    if (text.isEmpty() || numberPattern().match(text).hasMatch())
        return;
    const int caret = TxtFrameTime->cursorPosition();
    if (caret > 0) {
        QString fixed = text;
        fixed.remove(caret - 1, 1);
        TxtFrameTime->setText(fixed);
        TxtFrameTime->setCursorPosition(caret - 1);
    }
    showMessage(QStringLiteral("OnlyNumbers"));
}

void UartPage::BtnBrokenHelp_Click()
{
    NotificationDialog(this).Show(autoBrokenFrameTip);
}
