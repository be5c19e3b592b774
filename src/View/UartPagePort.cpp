// The terminal page's control of the link: open, close, device list and the
// link's error and configuration events.
#include "View/UartPage.h"

#include "Velkin/UserControls/NotificationTop.h"
#include "Velkin/UserControls/PopupPlacement.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/BackgroundExtendedRunning.h"
#include "Velkin/ports/SerialPort.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

void UartPage::BtnOpen_Click()
{
    if (BtnIsCustom->isChecked() && TxbCustom->text().isEmpty()) {
        showMessage(QStringLiteral("EnterTheBaudRate"));
        return;
    }
    if (isOpenSerial)
        return;
    isOpenSerial = true;
    OpenDeviceAsync();
    isOpenSerial = false;
}

void UartPage::OpenDeviceAsync()
{
    if (m_serialPort->Linkstate()) {
        ClosedDeviceAsync();
        return;
    }
    // The box may still hold a rate that was never written back (no focus-out yet).
    if (BtnIsCustom->isChecked() && TxbCustom->text() != m_serialPort->CustomBaudRate())
        m_serialPort->SetCustomBaudRate(TxbCustom->text());
    bool opened = false;
    m_configFailed = false;
    try {
        opened = m_vm.IsUseCom() ? m_serialPort->OpenDeviceWithCOMStringAsync() : m_serialPort->OpenDeviceAsync();
    } catch (const SerialPortException &e) {
        const QString key = e.Key();
        if (key == QLatin1String("NotSelectSerialDevice") || key == QLatin1String("NoDevice")
            || key == QLatin1String("DeviceUsed") || key == QLatin1String("DeviceNoAccess"))
            showMessage(key);
        return;
    } catch (const std::exception &) {
        return;
    }
    if (!opened) {
        // The refused parameters were reported through Error; make sure the user
        // hears of it whatever its result code was.
        if (!m_configFailed)
            showMessage(QStringLiteral("ValueDoesNotFall"));
        m_configFailed = false;
        return;
    }
    setOpenButton(true);
    BackgroundExtendedRunning::CreatAsync(QStringLiteral("serila")).then(this, [this](bool held) {
        if (held)
            return;
        NotificationTop top(this);
        top.SetMyMargin(QMargins(0, 48, 0, 0));
        top.Show(GetResString(QStringLiteral("UartRes"), QStringLiteral("ExtendedExecutionDenied")));
    });
}

void UartPage::ClosedDeviceAsync()
{
    const bool wasOpen = m_serialPort->Linkstate();
    m_serialPort->CloseDevice();
    setOpenButton(false);
    if (wasOpen)
        BackgroundExtendedRunning::Clear();
}

void UartPage::setOpenButton(bool open)
{
    const QString text = GetResString(QStringLiteral("UartRes"), open ? QStringLiteral("ClosedPort") : QStringLiteral("OpenPort"));
    BtnOpen->setText(text);
    NarrowOpenBtn->setToolTip(text);
    goToState("BtnOpenColor", open ? QStringLiteral("BtnOpenOpenColor") : QStringLiteral("BtnOpenNormalColor"));
    const QString style = open ? QStringLiteral("background: #FF1E9B4B; color: white;") : QString();
    BtnOpen->setStyleSheet(style);
    NarrowOpenBtn->setStyleSheet(style);
}

void UartPage::SerialPortBtn_Click()
{
    const int found = m_serialPort->RefreshSerialPort();
    SerialListFlyout->adjustSize();
    PopupPlacement::ShowNear(SerialListFlyout, SerialPortBtn);
    if (found == 0)
        showMessage(QStringLiteral("NoFindCom"));
}

// The open device list follows the watcher as the COM names do; a closed one is
// filled when it opens.
void UartPage::SerialPort_ComRefresh()
{
    if (SerialListFlyout->isVisible())
        m_serialPort->RefreshSerialPort();
}

void UartPage::ComListView_Tapped()
{
    SerialListFlyout->hide();
}

void UartPage::SerialInfo_ErrorHandler(const ErrorEventArgs &e)
{
    if (e.Error == SerialErrorType::Null && isOpenSerial) {
        // Raised inside our own open, which has released the device already:
        // the open reports it once it returns.
        if (!m_configFailed)
            showMessage(QStringLiteral("ValueDoesNotFall"));
        m_configFailed = true;
        return;
    }
    // Never close the link from inside one of its own calls.
    QMetaObject::invokeMethod(this, [this, e] {
        switch (e.Error) {
        case SerialErrorType::Null:
            if (e.HResult == E_INVALIDARG_HRESULT) {
                showMessage(QStringLiteral("ValueDoesNotFall"));
                ClosedDeviceAsync();
            }
            return;
        case SerialErrorType::ReadError:
            // The device went away: close without a message.
            ClosedDeviceAsync();
            return;
        default:
            return;
        }
    }, Qt::QueuedConnection);
}

void UartPage::SerialInfo_ConfigChangedHandler(const ConfigChangedEventArge &e)
{
    if (e.Name == QLatin1String("DeviceSelectChanged") && m_serialPort->Linkstate() && !isOpenSerial
        && !m_reopening) {
        // Guard: a user open (or a reopen) in progress must not be raced.
        m_reopening = true;
        isOpenSerial = true;
        ClosedDeviceAsync();
        OpenDeviceAsync();
        isOpenSerial = false;
        m_reopening = false;
    }
    SetTitle();
}
