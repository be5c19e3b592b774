/*
 * Keeps the terminal page's widgets in step with its VmModel and SerialPort. Initialize fills the
 * widgets once and only then connects the handlers that write user changes back. After that, a
 * PropertyChanged signal reaches vmChanged or portChanged, which copies the named property into
 * its widget. All push paths that could trigger a write-back share the m_pushing flag; while it is
 * set the guarded handlers do nothing, so a value coming from the model is not sent back to it.
 * The device list has its own path, which edits rows in place while its popup is open.
 */
#include "View/UartPageBindings.h"

#include "View/UartCheckBox.h"
#include "View/UartPage.h"
#include "Velkin/UserControls/DialogTypes.h"
#include "Velkin/UserControls/ValueConverters.h"
#include "Velkin/ports/COMPortInfo.h"
#include "Velkin/ports/SerialPort.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Selects the entry whose text is value (none when absent).
void selectItem(QComboBox *box, const QString &value)
{
    box->setCurrentIndex(box->findText(value));
}

// An empty optional is shown as unchecked, so the button alone can't tell "unset" from "false".
void setToggle(QToolButton *b, std::optional<bool> v)
{
    b->setChecked(v.value_or(false));
}

} // namespace

UartPageBindings::UartPageBindings(UartPage *page) : m_page(page) {}

// Needs a page whose widgets are already built, because it dereferences them straight away. The
// order matters: subscribe, fill the lists, select the current values, and connect the write-backs
// last.
void UartPageBindings::Initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    UartPage *p = m_page;
    VmModel *vm = p->Vm();
    SerialPort *sp = p->serialPort();

    connect(vm, &BindingNotifyBase::PropertyChanged, this, &UartPageBindings::vmChanged);
    // The nested vmChanged calls restore the flag to the value they found, so it stays true until
    // the end of the fill.
    m_pushing = true;
    for (const char *n : {"IsShowSend", "jsCheckScriptTip", "IsUseRecriveJs", "TipReceiveJs", "ReadBytesNb",
                          "SendBytesNb", "LineBreakString", "IsShowCheckTipColor", "IsShowReceiveJsTipColor"})
        vmChanged(QString::fromLatin1(n));

    connect(sp, &BindingNotifyBase::PropertyChanged, this, &UartPageBindings::portChanged);
    p->ChkDTR->SetIsChecked(sp->DTR());
    p->ChkRTS->SetIsChecked(sp->RTS());
    // Adding items to an empty combo box makes its first entry current. The write-backs aren't
    // connected yet, so that passing selection can't replace the port's real setting before
    // selectItem applies it.
    p->CmbStopBits->addItems(sp->ListStopBits);
    selectItem(p->CmbStopBits, sp->StopBits());
    p->CmbParity->addItems(sp->ListParity);
    selectItem(p->CmbParity, sp->Parity());
    p->CmbDataBits->addItems(sp->ListDataBits);
    selectItem(p->CmbDataBits, sp->DataBits());
    setToggle(p->BtnIsCustom, sp->CustomBaudRateIsChecked());
    p->CmbBaudRate->addItems(sp->ListBaudRate);
    selectItem(p->CmbBaudRate, sp->BaudRate());
    p->TxbCustom->setText(sp->CustomBaudRate());
    const auto &coms = sp->ListCOM();
    // Row i of CmbComName always stands for coms[i]. The lambda keeps that row number, so
    // inserting or reordering entries later would send updates to the wrong row.
    for (int i = 0; i < coms.size(); ++i) {
        p->CmbComName->addItem(QString());
        pushComEntry(i, coms[i]);
        COMPortInfo *info = coms[i];
        // The presence walk notifies on a pool thread: queued onto ours.
        connect(info, &BindingNotifyBase::PropertyChanged, this,
                [this, i, info](const QString &) { pushComEntry(i, info); }, Qt::QueuedConnection);
    }
    // Must follow the loop: an index can only be selected once its row exists.
    p->CmbComName->setCurrentIndex(sp->COMSPortSelectedIndex());
    p->SerialPortNameText->setText(sp->SerialPortName());
    pushDeviceList();
    m_pushing = false;

    wireWriteBacks();
}

// The empty name means "every property" to both handlers. The rows of the device list are left out
// of that refresh; they are rebuilt only on a ListSerialPortName notification or in Initialize.
void UartPageBindings::Update()
{
    m_pushing = true;
    vmChanged(QString());
    portChanged(QString());
    m_pushing = false;
}

// Cuts the model-to-widget direction only; the handlers connected in wireWriteBacks stay in place.
// m_initialized also stays true, so calling Initialize again does not subscribe again.
void UartPageBindings::StopTracking()
{
    disconnect(m_page->Vm(), nullptr, this, nullptr);
    disconnect(m_page->serialPort(), nullptr, this, nullptr);
    for (COMPortInfo *info : m_page->serialPort()->ListCOM())
        disconnect(info, nullptr, this, nullptr);
}

// Names are compared as plain text, so a property renamed in the model must be renamed here too;
// an unknown name changes nothing.
void UartPageBindings::vmChanged(const QString &name)
{
    UartPage *p = m_page;
    VmModel *vm = p->Vm();
    const bool all = name.isEmpty();
    // Saved and restored rather than cleared, because calls nest. Under Update the flag goes true,
    // true, true and portChanged is still covered; for a lone notification it goes false, true,
    // false.
    const bool wasPushing = m_pushing;
    m_pushing = true;
    if (all || name == QLatin1String("IsShowSend"))
        p->ChkShowSend->SetIsChecked(vm->IsShowSend());
    if (all || name == QLatin1String("jsCheckScriptTip"))
        p->CmbJs->setToolTip(vm->jsCheckScriptTip());
    if (all || name == QLatin1String("IsUseRecriveJs"))
        p->ChkReceiveScript->SetIsChecked(vm->IsUseRecriveJs());
    if (all || name == QLatin1String("TipReceiveJs"))
        p->CmbReceiveJs->setToolTip(vm->TipReceiveJs());
    if (all || name == QLatin1String("ReadBytesNb"))
        p->ReadCounterTxt->SetCount(vm->ReadBytesNb());
    if (all || name == QLatin1String("SendBytesNb"))
        p->SendCounterTxt->SetCount(vm->SendBytesNb());
    // The converter returns a variant holding a Visibility; anything other than Visible hides the
    // marker.
    const auto shown = [](bool checked) {
        return IsCheckedToVisibilityConverter().Convert(checked).value<Visibility>() == Visibility::Visible;
    };
    if (all || name == QLatin1String("IsShowCheckTipColor"))
        p->CheckTipMarker->setVisible(shown(vm->IsShowCheckTipColor()));
    if (all || name == QLatin1String("IsShowReceiveJsTipColor"))
        p->ReceiveJsTipMarker->setVisible(shown(vm->IsShowReceiveJsTipColor()));
    m_pushing = wasPushing;
}

// Works like vmChanged, for the link's properties. A combo box whose list lacks the new value ends
// up with no selection.
void UartPageBindings::portChanged(const QString &name)
{
    UartPage *p = m_page;
    SerialPort *sp = p->serialPort();
    const bool all = name.isEmpty();
    const bool wasPushing = m_pushing;
    m_pushing = true;
    if (all || name == QLatin1String("DTR"))
        p->ChkDTR->SetIsChecked(sp->DTR());
    if (all || name == QLatin1String("RTS"))
        p->ChkRTS->SetIsChecked(sp->RTS());
    if (all || name == QLatin1String("StopBits"))
        selectItem(p->CmbStopBits, sp->StopBits());
    if (all || name == QLatin1String("Parity"))
        selectItem(p->CmbParity, sp->Parity());
    if (all || name == QLatin1String("DataBits"))
        selectItem(p->CmbDataBits, sp->DataBits());
    if (all || name == QLatin1String("CustomBaudRateIsChecked"))
        setToggle(p->BtnIsCustom, sp->CustomBaudRateIsChecked());
    if (all || name == QLatin1String("BaudRate"))
        selectItem(p->CmbBaudRate, sp->BaudRate());
    if (all || name == QLatin1String("CustomBaudRate"))
        p->TxbCustom->setText(sp->CustomBaudRate());
    if (all || name == QLatin1String("COMSPortSelectedIndex"))
        p->CmbComName->setCurrentIndex(sp->COMSPortSelectedIndex());
    if (all || name == QLatin1String("SerialPortName"))
        p->SerialPortNameText->setText(sp->SerialPortName());
    if (name == QLatin1String("ListSerialPortName"))
        pushDeviceList();
    if (all || name == QLatin1String("SerialPortSelectedIndex"))
        p->ComListView->setCurrentRow(sp->SerialPortSelectedIndex());
    m_pushing = wasPushing;
}

// A present port "COM3" with the tip "USB" reads "COM3  ●  USB"; without the marker it reads "COM3
// USB". m_pushing isn't needed here, since the write-back listens to the index and setItemText
// leaves that alone.
void UartPageBindings::pushComEntry(int row, COMPortInfo *info)
{
    // Name, presence marker, tip.
    QString text = info->Name();
    if (info->ShowExist())
        text += QStringLiteral("  ●");
    if (!info->Tip().isEmpty())
        text += QStringLiteral("  ") + info->Tip();
    m_page->CmbComName->setItemText(row, text);
}

// Both branches clear or move the current row on the way, which would reach
// SetSerialPortSelectedIndex if m_pushing were not set.
void UartPageBindings::pushDeviceList()
{
    const bool wasPushing = m_pushing;
    m_pushing = true;
    QListWidget *list = m_page->ComListView;
    const QStringList names = m_page->serialPort()->ListSerialPortName();
    if (!m_page->SerialListFlyout->isVisible()) {
        // Opened afresh: from the top, without a selected row.
        list->clear();
        list->addItems(names);
        list->setCurrentRow(m_page->serialPort()->SerialPortSelectedIndex());
        m_pushing = wasPushing;
        return;
    }
    // Open while devices come and go: the rows change in place, so the row the
    // user is on and the part of the list in sight stay.
    const int scroll = list->verticalScrollBar()->value();
    // The item at the viewport's top left corner, or null for an empty list. Items are remembered
    // instead of row numbers because rows shift during the merge.
    QListWidgetItem *top = list->itemAt(0, 0);
    QListWidgetItem *current = list->currentItem();
    // Must run before each delete, or current and top would be left pointing at a destroyed item.
    const auto forget = [&](QListWidgetItem *gone) {
        if (gone == current)
            current = nullptr;
        if (gone == top)
            top = nullptr;
    };
    // Rows below this index already match names. With rows COM1, COM3, COM4 and names COM1, COM2,
    // COM4: COM1 is kept, COM3 is deleted, COM2 is inserted before COM4, and COM4 keeps its item
    // and thus its selection.
    int row = 0;
    for (const QString &name : names) {
        while (row < list->count() && !names.contains(list->item(row)->text())) {
            forget(list->item(row));
            delete list->takeItem(row);
        }
        if (row < list->count() && list->item(row)->text() == name) {
            ++row;
            continue;
        }
        list->insertItem(row++, name);
    }
    // Leftovers are deleted here, including items whose name moved forward: rows A, B with names
    // B, A insert a new B, keep A and drop the old B, along with its selection.
    while (list->count() > row) {
        forget(list->item(row));
        delete list->takeItem(row);
    }
    // Comes before the scrolling below, since making an item current can itself scroll the list.
    if (current)
        list->setCurrentItem(current);
    else
        list->setCurrentRow(-1);
    // The row at the top stays at the top, whatever came or went above it (laid
    // out first, so the scroll range already counts the new rows).
    list->doItemsLayout();
    if (top)
        list->scrollToItem(top, QAbstractItemView::PositionAtTop);
    else
        list->verticalScrollBar()->setValue(scroll);
    m_pushing = wasPushing;
}

// Must run only once, as a second call would connect each handler twice; the check in Initialize
// sees to that.
void UartPageBindings::wireWriteBacks()
{
    UartPage *p = m_page;
    VmModel *vm = p->Vm();
    SerialPort *sp = p->serialPort();
    // Wraps a write-back so that it ignores the signal's arguments and reads the widget itself.
    // The flag is tested when the signal fires, not when the connection is made.
    auto guarded = [this](auto f) {
        return [this, f](auto &&...) {
            if (!m_pushing)
                f();
        };
    };
    connect(p->ChkShowSend, &QCheckBox::stateChanged, this,
            guarded([p, vm] { vm->SetIsShowSend(p->ChkShowSend->IsChecked()); }));
    connect(p->ChkReceiveScript, &QCheckBox::stateChanged, this,
            guarded([p, vm] { vm->SetIsUseRecriveJs(p->ChkReceiveScript->IsOn()); }));
    connect(p->ChkDTR, &QCheckBox::stateChanged, this, guarded([p, sp] { sp->SetDTR(p->ChkDTR->IsChecked()); }));
    connect(p->ChkRTS, &QCheckBox::stateChanged, this, guarded([p, sp] { sp->SetRTS(p->ChkRTS->IsChecked()); }));
    connect(p->BtnIsCustom, &QToolButton::toggled, this,
            guarded([p, sp] { sp->SetCustomBaudRateIsChecked(p->BtnIsCustom->isChecked()); }));
    connect(p->CmbBaudRate, &QComboBox::currentTextChanged, this,
            guarded([p, sp] { sp->SetBaudRate(p->CmbBaudRate->currentText()); }));
    connect(p->CmbDataBits, &QComboBox::currentTextChanged, this,
            guarded([p, sp] { sp->SetDataBits(p->CmbDataBits->currentText()); }));
    connect(p->CmbParity, &QComboBox::currentTextChanged, this,
            guarded([p, sp] { sp->SetParity(p->CmbParity->currentText()); }));
    connect(p->CmbStopBits, &QComboBox::currentTextChanged, this,
            guarded([p, sp] { sp->SetStopBits(p->CmbStopBits->currentText()); }));
    connect(p->CmbComName, &QComboBox::currentIndexChanged, this,
            guarded([p, sp] { sp->SetCOMSPortSelectedIndex(p->CmbComName->currentIndex()); }));
    connect(p->ComListView, &QListWidget::currentRowChanged, this, guarded([p, sp] {
                const int row = p->ComListView->currentRow();
                // Row -1 means no selection, as when the list empties; it is not written, so the
                // port keeps its last index.
                if (row >= 0)
                    sp->SetSerialPortSelectedIndex(row);
            }));
    // The custom rate is written back on every focus-out, changed or not.
    p->TxbCustom->installEventFilter(this);

    // The narrow toggles mirror the hex check boxes, both ways, before Click.
    connect(p->ChkHexShow, &QCheckBox::toggled, p->BtnHexShow, &QToolButton::setChecked);
    connect(p->BtnHexShow, &QToolButton::toggled, p->ChkHexShow, [p](bool on) { p->ChkHexShow->SetIsChecked(on); });
    connect(p->ChkHexSend, &QCheckBox::toggled, p->BtnHexSend, &QToolButton::setChecked);
    connect(p->BtnHexSend, &QToolButton::toggled, p->ChkHexSend, [p](bool on) { p->ChkHexSend->SetIsChecked(on); });
    // Connections carry later changes only, so the starting state is copied by hand.
    p->BtnHexShow->setChecked(p->ChkHexShow->IsOn());
    p->BtnHexSend->setChecked(p->ChkHexSend->IsOn());
}

// Only observes: the result comes from the base class, so the line edit still handles its own
// focus-out.
bool UartPageBindings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page->TxbCustom && event->type() == QEvent::FocusOut)
        m_page->serialPort()->SetCustomBaudRate(m_page->TxbCustom->text());
    return QObject::eventFilter(watched, event);
}
