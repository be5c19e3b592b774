// Building the terminal page's widgets and arranging them (wide and narrow).
#include "View/UartPage.h"

#include "Velkin/UserControls/ThemedIcon.h"
#include "View/UartCheckBox.h"
#include "View/UartSendBox.h"
#include "Velkin/UserControls/ColorPickerPen.h"
#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/foundation/ResourceText.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Width of the options pane, scroll bar included.
constexpr int PaneWidth = 372;

// Creates a widget and gives it an object name. It has no parent unless one is among the
// arguments, so the caller must put it into a layout or a parent widget, which then owns and
// deletes it.
template<typename W, typename... Args>
W *named(const char *name, Args &&...args)
{
    auto *w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Looks up a caption in the UartRes resource set; the key must be plain Latin-1 text.
QString uart(const char *key)
{
    return GetResString(QStringLiteral("UartRes"), QString::fromLatin1(key));
}

// A push button drawn as a text link. The colour comes from the palette's link role, so no colour
// is fixed here. The text is set later, in applyTexts.
QPushButton *linkButton(const char *name)
{
    auto *b = named<QPushButton>(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); border: none; text-align: left; padding: 2px; }"));
    return b;
}

// A checkable button showing text only; a caller that wants an icon must change the style
// afterwards, as buildNarrowBar does for BtnRunPaused.
QToolButton *toggle(const char *name)
{
    auto *b = named<QToolButton>(name);
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// What comes and goes keeps its room, so the controls beside and below it stay
// where the user is about to click.
void keepRoomWhenHidden(QWidget *w)
{
    // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

// Starts hidden; UartPageBindings::vmChanged shows it when the matching flag is set. Since its
// room is kept, the fixed 6 by 18 pixels are taken up from the start.
QFrame *marker(const char *name)
{
    auto *m = named<QFrame>(name);
    m->setFixedSize(6, 18);
    m->setStyleSheet(QStringLiteral("background: #FF2D89EF; border-radius: 2px;"));
    keepRoomWhenHidden(m);
    m->setVisible(false);
    return m;
}

// Makes a new, unnamed label on every call, which the caller must add to a layout. No member keeps
// it, so its text can't be changed through the page later.
QLabel *caption(const char *key)
{
    return new QLabel(uart(key));
}

} // namespace

// Creates the port widgets and stores them in members. The combo boxes stay empty here;
// UartPageBindings::Initialize fills them from the SerialPort, so this must have run before it.
QWidget *UartPage::buildPortArea()
{
    PortGrid = named<QWidget>("PortGrid");
    auto *grid = new QVBoxLayout(PortGrid);
    grid->setContentsMargins(0, 0, 0, 0);

    PortBorder = named<QFrame>("PortBorder");
    PortBorder->setFrameShape(QFrame::StyledPanel);
    auto *port = new QGridLayout(PortBorder);
    port->setContentsMargins(4, 2, 4, 2);

    SerialPortBtn = named<QPushButton>("SerialPortBtn");
    // The device name sits in a label laid over the button instead of in the button's own text.
    auto *btnRow = new QHBoxLayout(SerialPortBtn);
    btnRow->setContentsMargins(6, 0, 6, 0);
    SerialPortNameText = named<QLabel>("SerialPortNameText");
    // Without this the label would take the clicks meant for the button beneath it.
    SerialPortNameText->setAttribute(Qt::WA_TransparentForMouseEvents);
    btnRow->addWidget(SerialPortNameText);
    // A QPushButton works out its size from its own text and icon, not from a layout inside it, so
    // the label's height has to be allowed for here.
    SerialPortBtn->setMinimumHeight(28);

    // With the Popup flag this is a window of its own that closes on a click outside it; the page
    // is its parent only for ownership. UartPageBindings::pushDeviceList checks whether it is
    // visible to choose between rebuilding the list and editing it in place.
    SerialListFlyout = named<QFrame>("SerialListFlyout", this, Qt::Popup);
    SerialListFlyout->setFrameShape(QFrame::StyledPanel);
    auto *fly = new QVBoxLayout(SerialListFlyout);
    fly->setContentsMargins(2, 2, 2, 2);
    ComListView = named<QListWidget>("ComListView");
    ComListView->setMinimumWidth(260);
    fly->addWidget(ComListView);

    CmbComName = named<QComboBox>("CmbComName");
    CmbComName->setMaxVisibleItems(16);
    BtnIsCom = named<QPushButton>("BtnIsCom");

    // The device button and the COM names share one place, as high as the
    // higher of the two, so switching between them moves nothing.
    keepRoomWhenHidden(SerialPortBtn);
    keepRoomWhenHidden(CmbComName);
    port->addWidget(SerialPortBtn, 0, 0);
    port->addWidget(CmbComName, 0, 0);
    port->addWidget(BtnIsCom, 0, 1);
    // Only the shared column takes spare width, so BtnIsCom keeps its natural size.
    port->setColumnStretch(0, 1);
    grid->addWidget(caption("SerialPort"));
    grid->addWidget(PortBorder);

    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    CmbBaudRate = named<QComboBox>("CmbBaudRate");
    BtnIsCustom = toggle("BtnIsCustom");
    TxbCustom = named<QLineEdit>("TxbCustom");
    auto *baudRow = new QHBoxLayout;
    // The factors 2 and 1 share out the width left beside the toggle: of 300 pixels, about 200 go
    // to the list and 100 to the custom rate, as far as the minimum sizes allow.
    baudRow->addWidget(CmbBaudRate, 2);
    baudRow->addWidget(BtnIsCustom);
    baudRow->addWidget(TxbCustom, 1);
    form->addRow(uart("BaudRate"), baudRow);
    CmbDataBits = named<QComboBox>("CmbDataBits");
    form->addRow(uart("DataBits"), CmbDataBits);
    CmbParity = named<QComboBox>("CmbParity");
    form->addRow(uart("Parity"), CmbParity);
    CmbStopBits = named<QComboBox>("CmbStopBits");
    form->addRow(uart("StopBits"), CmbStopBits);
    ChkDTR = named<UartCheckBox>("ChkDTR", QStringLiteral("DTR"));
    ChkRTS = named<UartCheckBox>("ChkRTS", QStringLiteral("RTS"));
    auto *lines = new QHBoxLayout;
    lines->addWidget(ChkDTR);
    lines->addWidget(ChkRTS);
    lines->addStretch();
    // The empty label keeps both check boxes in line with the fields above.
    form->addRow(QString(), lines);
    grid->addLayout(form);

    BtnOpen = named<QPushButton>("BtnOpen");
    BtnOpen->setMinimumHeight(32);
    grid->addWidget(BtnOpen);
    return PortGrid;
}

// The box returned has no parent yet; it belongs to the page once buildPage adds it to the pane.
// The same holds for the other build methods that return an unnamed box.
QWidget *UartPage::buildDisplayArea()
{
    auto *box = new QWidget;
    auto *l = new QGridLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    ChkHexShow = named<UartCheckBox>("ChkHexShow", uart("HexShow"));
    ChkSuspendShow = named<UartCheckBox>("ChkSuspendShow", uart("SuspendShow"));
    ChkBrokenFrame = named<UartCheckBox>("ChkBrokenFrame", uart("BrokenFrame"));
    BtnBrokenHelp = named<QPushButton>("BtnBrokenHelp", QStringLiteral("?"));
    BtnBrokenHelp->setFixedWidth(28);
    TxtFrameTime = named<QLineEdit>("TxtFrameTime");
    TxtFrameTime->setMaximumWidth(70);
    LbtnClear = linkButton("LbtnClear");
    l->addWidget(ChkHexShow, 0, 0);
    l->addWidget(ChkSuspendShow, 0, 1);
    auto *frame = new QHBoxLayout;
    frame->addWidget(ChkBrokenFrame);
    frame->addWidget(TxtFrameTime);
    frame->addWidget(BtnBrokenHelp);
    frame->addStretch();
    // Spans both columns, so the width of the time field doesn't push the two check boxes above
    // apart.
    l->addLayout(frame, 1, 0, 1, 2);
    l->addWidget(LbtnClear, 2, 0);
    return box;
}

// A two-column grid: paired options share a row, while the timer, the file controls and the
// progress bar span both columns.
QWidget *UartPage::buildSendOptions()
{
    auto *box = new QWidget;
    auto *l = new QGridLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    ChkHexSend = named<UartCheckBox>("ChkHexSend", uart("HexSend"));
    ChkShowSend = named<UartCheckBox>("ChkShowSend", uart("ShowSend"));
    SendStringColor = named<ColorPickerPen>("SendStringColor");
    CmbLineBreak = named<QComboBox>("CmbLineBreak");
    ChkTimeSend = named<UartCheckBox>("ChkTimeSend", uart("TimeSend"));
    TxtTime = named<QLineEdit>("TxtTime");
    TxtTime->setMaximumWidth(70);
    ChkSendFile = named<UartCheckBox>("ChkSendFile", uart("SendFile"));
    BtnChangeFile = named<QPushButton>("BtnChangeFile");
    TxtSendFile = named<QPlainTextEdit>("TxtSendFile");
    // The user can select and copy the text but not edit it.
    TxtSendFile->setReadOnly(true);
    // The height is capped, so a long text scrolls inside the box instead of pushing the areas
    // below down.
    TxtSendFile->setMaximumHeight(64);
    PbFileState = named<QProgressBar>("PbFileState");
    // Progress is given in percent, 0 to 100. The text is switched off because a bar 6 pixels high
    // has no room for it.
    PbFileState->setRange(0, 100);
    PbFileState->setValue(0);
    PbFileState->setTextVisible(false);
    PbFileState->setMaximumHeight(6);

    l->addWidget(ChkHexSend, 0, 0);
    auto *echo = new QHBoxLayout;
    echo->addWidget(ChkShowSend);
    echo->addWidget(SendStringColor);
    l->addLayout(echo, 0, 1);
    l->addWidget(caption("LineBreak"), 1, 0);
    l->addWidget(CmbLineBreak, 1, 1);
    auto *timer = new QHBoxLayout;
    timer->addWidget(ChkTimeSend);
    timer->addWidget(TxtTime);
    timer->addWidget(new QLabel(QStringLiteral("s")));
    timer->addStretch();
    l->addLayout(timer, 2, 0, 1, 2);
    auto *file = new QHBoxLayout;
    file->addWidget(ChkSendFile);
    file->addWidget(BtnChangeFile);
    file->addStretch();
    l->addLayout(file, 3, 0, 1, 2);
    l->addWidget(TxtSendFile, 4, 0, 1, 2);
    l->addWidget(PbFileState, 5, 0, 1, 2);
    return box;
}

// Two rows with the same columns: marker, check box, script list, edit button. The markers keep
// their column when hidden, so the check boxes don't shift sideways when one appears.
QWidget *UartPage::buildScriptArea()
{
    auto *box = new QWidget;
    auto *l = new QGridLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    CheckTipMarker = marker("CheckTipMarker");
    ChkAddCheck = named<UartCheckBox>("ChkAddCheck", uart("AddCheck"));
    CmbJs = named<QComboBox>("CmbJs");
    BtnEditJs = named<QPushButton>("BtnEditJs");
    ReceiveJsTipMarker = marker("ReceiveJsTipMarker");
    ChkReceiveScript = named<UartCheckBox>("ChkReceiveScript", uart("ReceiveScript"));
    CmbReceiveJs = named<QComboBox>("CmbReceiveJs");
    BtnEditReceiveJs = named<QPushButton>("BtnEditReceiveJs");
    l->addWidget(CheckTipMarker, 0, 0);
    l->addWidget(ChkAddCheck, 0, 1);
    l->addWidget(CmbJs, 0, 2);
    l->addWidget(BtnEditJs, 0, 3);
    l->addWidget(ReceiveJsTipMarker, 1, 0);
    l->addWidget(ChkReceiveScript, 1, 1);
    l->addWidget(CmbReceiveJs, 1, 2);
    l->addWidget(BtnEditReceiveJs, 1, 3);
    // The script lists take all the spare width; the other columns stay at their natural size.
    l->setColumnStretch(2, 1);
    return box;
}

QWidget *UartPage::buildFileArea()
{
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    ChkReadToFile = named<UartCheckBox>("ChkReadToFile", uart("ReadToFile"));
    TxtSaveFilePath = named<QLabel>("TxtSaveFilePath");
    // A path wider than the pane wraps onto more lines instead of demanding more width, since the
    // pane is fixed in width and has no horizontal scroll bar.
    TxtSaveFilePath->setWordWrap(true);
    TxtSaveFilePath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LbtnSaveToFile = linkButton("LbtnSaveToFile");
    l->addWidget(ChkReadToFile);
    // The stream line comes, grows as it wraps and goes while streaming: last,
    // it grows into the free room and moves nothing the user clicks.
    l->addWidget(LbtnSaveToFile);
    l->addWidget(TxtSaveFilePath);
    return box;
}

// Both counters start at "0" and are later updated through SetCount by
// UartPageBindings::vmChanged.
QWidget *UartPage::buildCounterArea()
{
    auto *box = new QWidget;
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    ReadCounterTxt = named<CountLabel>("ReadCounterTxt", QStringLiteral("0"));
    SendCounterTxt = named<CountLabel>("SendCounterTxt", QStringLiteral("0"));
    // Counts change with the data: an opaque label repaints alone, where a
    // transparent one repaints every widget behind it up to the window.
    for (CountLabel *counter : {ReadCounterTxt, SendCounterTxt})
        counter->setAutoFillBackground(true);
    BtnResetCount = linkButton("BtnResetCount");
    l->addWidget(caption("ReadCounter"));
    l->addWidget(ReadCounterTxt);
    l->addSpacing(12);
    l->addWidget(caption("SendCounter"));
    l->addWidget(SendCounterTxt);
    // Takes the spare width, so the reset link stays at the right edge while the numbers grow.
    l->addStretch();
    l->addWidget(BtnResetCount);
    return box;
}

// Builds the button row that only the narrow arrangement shows. setPageSizeState,
// placeFloatingPane and applyIcons use these widgets, so it must run before them.
QWidget *UartPage::buildNarrowBar()
{
    SimpleBtnPanel = named<QWidget>("SimpleBtnPanel");
    auto *l = new QHBoxLayout(SimpleBtnPanel);
    l->setContentsMargins(0, 0, 0, 0);
    NarrowPanelBtn = named<QPushButton>("NarrowPanelBtn");
    NarrowOpenBtn = named<QPushButton>("NarrowOpenBtn");
    // The same arrangement as SerialPortBtn: a label inside the button shows the icon and lets
    // clicks through.
    auto *openRow = new QHBoxLayout(NarrowOpenBtn);
    openRow->setContentsMargins(6, 0, 6, 0);
    NarrowOpenBtnPath = named<QLabel>("NarrowOpenBtnPath");
    NarrowOpenBtnPath->setAttribute(Qt::WA_TransparentForMouseEvents);
    openRow->addWidget(NarrowOpenBtnPath, 0, Qt::AlignCenter);
    BtnHexShow = toggle("BtnHexShow");
    BtnRunPaused = toggle("BtnRunPaused");
    BtnRunPaused->setToolButtonStyle(Qt::ToolButtonIconOnly);
    BtnHexSend = toggle("BtnHexSend");
    NarrowClearBtn = named<QPushButton>("NarrowClearBtn");
    NarrowExCommandBtn = named<QPushButton>("NarrowExCommandBtn");
    // The element type is spelled out because push buttons and tool buttons are different pointer
    // types, from which a plain braced list could not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{NarrowPanelBtn, NarrowOpenBtn, BtnHexShow, BtnRunPaused,
                                                       BtnHexSend, NarrowClearBtn, NarrowExCommandBtn}) {
        // A bar button is never squeezed below its caption.
        w->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        l->addWidget(w);
    }
    l->addStretch();
    return SimpleBtnPanel;
}

// Builds the whole widget tree and must run once, before the bindings or any other method that
// uses the members. Captions that the builders don't set come from applyTexts, and icons from
// applyIcons.
void UartPage::buildPage()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The narrow arrangement must be reachable: the wide one's minimum is no limit.
    root->setSizeConstraint(QLayout::SetNoConstraint);

    SplitView = named<QWidget>("SplitView");
    auto *split = new QHBoxLayout(SplitView);
    split->setContentsMargins(4, 4, 4, 4);

    // The pane: port, line parameters and every option.
    auto *paneBody = new QWidget;
    auto *pane = new QVBoxLayout(paneBody);
    pane->setContentsMargins(4, 4, 4, 4);
    pane->addWidget(buildPortArea());
    pane->addWidget(buildDisplayArea());
    pane->addWidget(buildSendOptions());
    pane->addWidget(buildScriptArea());
    pane->addWidget(buildFileArea());
    // The room left over stays below everything: no area grows into it, so
    // none shrinks back (moving the areas below) when another needs a line more.
    pane->addStretch(1);
    SplitViewPane = named<QScrollArea>("SplitViewPane");
    // The scroll area takes ownership of the body and, being resizable, fits it to the width of
    // its viewport.
    SplitViewPane->setWidget(paneBody);
    SplitViewPane->setWidgetResizable(true);
    SplitViewPane->setFrameShape(QFrame::NoFrame);
    // Holds for the wide arrangement; placeFloatingPane may set a smaller width, which
    // setPageSizeState later puts back.
    SplitViewPane->setFixedWidth(PaneWidth);
    SplitViewPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The content: the view, the send box and the panel.
    auto *content = new QWidget;
    auto *main = new QVBoxLayout(content);
    main->setContentsMargins(0, 0, 0, 0);
    // The narrow bar heads the content, so the floating pane opens below it.
    main->addWidget(buildNarrowBar());
    ReadEditBox = new EditBox;
    ReadEditBox->setObjectName(QStringLiteral("ReadEditBox"));
    // The only stretch in this column, so the received text gets all the extra height.
    main->addWidget(ReadEditBox, 1);
    main->addWidget(buildCounterArea());
    TxtSend = named<UartSendBox>("TxtSend");
    TxtSend->setMaximumHeight(110);
    SendBtn = named<QPushButton>("SendBtn");
    SendBtn->setMinimumSize(72, 48);
    auto *send = new QHBoxLayout;
    send->addWidget(TxtSend, 1);
    send->addWidget(SendBtn);
    main->addLayout(send);
    LbtnExCommand = linkButton("LbtnExCommand");
    main->addWidget(LbtnExCommand);
    ExCommandGrid = named<QWidget>("ExCommandGrid");
    // The layout installs itself on ExCommandGrid and is owned by it, which is why the pointer
    // isn't kept. It stays empty until a panel is added.
    new QVBoxLayout(ExCommandGrid);
    ExCommandGrid->layout()->setContentsMargins(0, 0, 0, 0);
    ExCommandGrid->setVisible(false);
    main->addWidget(ExCommandGrid);
    // Nothing to show until the multi-command panel is installed.
    LbtnExCommand->setVisible(false);
    // Possible only after buildNarrowBar has run, because the button is created there.
    NarrowExCommandBtn->setVisible(false);

    split->addWidget(SplitViewPane);
    split->addWidget(content, 1);
    root->addWidget(SplitView);
    // Last, because it needs the bar, the pane and SplitView's layout. It also hides the narrow
    // bar, giving the page a definite starting state.
    setPageSizeState(false);
}

// Needs every widget to exist. The tooltips of CmbJs and CmbReceiveJs aren't set here, as they
// follow the model through UartPageBindings.
void UartPage::applyTexts()
{
    BtnIsCom->setText(uart("ComName"));
    BtnIsCustom->setText(uart("Custom"));
    BtnOpen->setText(uart("OpenPort"));
    NarrowOpenBtn->setToolTip(uart("OpenPort"));
    BtnRunPaused->setToolTip(uart("SuspendShow"));
    LbtnClear->setText(uart("ClearReceive"));
    NarrowClearBtn->setText(uart("Clear"));
    SendBtn->setText(uart("Send"));
    BtnChangeFile->setText(uart("ChangeFile"));
    LbtnSaveToFile->setText(uart("SaveToFile"));
    BtnResetCount->setText(uart("ResetCount"));
    LbtnExCommand->setText(uart("ExCommand"));
    NarrowExCommandBtn->setText(uart("ExCommand"));
    BtnHexShow->setText(uart("HexShowShort"));
    BtnHexSend->setText(uart("HexSendShort"));
    BtnEditJs->setText(EditString);
    BtnEditReceiveJs->setText(EditString);
    // Tooltips bound once.
    BtnIsCustom->setToolTip(CustomTip);
    TxtFrameTime->setToolTip(autoBrokenFrameTip);
    ChkAddCheck->setToolTip(TipSendDataJs);
    BtnEditJs->setToolTip(EditString);
    ChkReceiveScript->setToolTip(TipReceiveJs);
    BtnEditReceiveJs->setToolTip(EditString);
}

// Switches between the wide arrangement, with the pane as a column beside the content, and the
// narrow one, with the pane out of the layout and hidden until opened. Asking for the current
// state again is harmless to the layout, but in narrow it closes an open pane.
void UartPage::setPageSizeState(bool narrow)
{
    goToState("PageSizeStatesGroup", narrow ? QStringLiteral("NarrowState") : QStringLiteral("WideState"));
    SimpleBtnPanel->setVisible(narrow);
    // The cast relies on buildPage giving SplitView a QHBoxLayout, which is a QBoxLayout.
    auto *split = static_cast<QBoxLayout *>(SplitView->layout());
    if (narrow) {
        // Out of the row: the content keeps the whole width, the pane floats over it.
        closeFloatingPane();
        // Only the layout lets go of the pane: it remains a child of SplitView, so
        // placeFloatingPane can position it by hand in SplitView's coordinates.
        split->removeWidget(SplitViewPane);
        SplitViewPane->setFrameShape(QFrame::StyledPanel); // its edge over the view
        // Otherwise the content underneath could show through the floating pane.
        SplitViewPane->setAutoFillBackground(true);
    } else {
        qApp->removeEventFilter(this);
        SplitViewPane->setFrameShape(QFrame::NoFrame);
        // Undoes the narrower width that placeFloatingPane may have set.
        SplitViewPane->setFixedWidth(PaneWidth);
        // indexOf gives -1 when the pane is not in the row. The check prevents a second insertion
        // when the page is already wide, as in the call from buildPage.
        if (split->indexOf(SplitViewPane) < 0)
            split->insertWidget(0, SplitViewPane);
        // Needed on the way back from narrow, where closeFloatingPane had hidden it.
        SplitViewPane->show();
    }
    // Arranged at once, so the floating pane is placed against the new bar.
    split->activate();
}

// Always false in the wide state, even though the pane is on screen there. isHidden() reports only
// an explicit hide, so the answer doesn't depend on whether the page itself is visible.
bool UartPage::isPaneFloatingOpen() const
{
    return property("PageSizeStatesGroup").toString() == QLatin1String("NarrowState") && !SplitViewPane->isHidden();
}

// Uses the current sizes of the bar and SplitView, so it must be called again after either
// changes.
void UartPage::placeFloatingPane()
{
    // The bar's lower edge in SplitView's coordinates, plus a gap of 2 pixels.
    const int top = SimpleBtnPanel->mapTo(SplitView, QPoint(0, SimpleBtnPanel->height())).y() + 2;
    // Leaves 40 pixels of content free beside the pane, within 240 to 372: a SplitView 800 wide
    // gives 372, 400 gives 360, and 250 gives 240 rather than 210.
    const int w = qMin(PaneWidth, qMax(240, SplitView->width() - 40));
    // Set before the geometry, because the old fixed width would otherwise override the new one.
    // The height is held at 0 or more in case the bar reaches below SplitView.
    SplitViewPane->setFixedWidth(w);
    SplitViewPane->setGeometry(0, top, w, qMax(0, SplitView->height() - top));
}

// Also called while entering the narrow state, when no filter may be installed; removing an absent
// filter does nothing.
void UartPage::closeFloatingPane()
{
    qApp->removeEventFilter(this);
    SplitViewPane->hide();
}

// Draws the icons in the current text colour and font size. Finished icons don't follow later
// changes, so changeEvent calls this again when the palette or font changes.
void UartPage::applyIcons()
{
    // changeEvent can arrive before buildPage has run. BtnRunPaused is created after the other two
    // icon widgets, so once it exists they do too.
    if (!BtnRunPaused)
        return; // not built yet
    const QColor ink = palette().color(QPalette::ButtonText);
    // A font 16 pixels high gives icons of 20 by 20.
    const int side = fontMetrics().height() + 4;
    NarrowPanelBtn->setIcon(ThemedIcon(QStringLiteral(":/icons/menu.svg"), ink));
    NarrowPanelBtn->setIconSize(QSize(side, side));
    NarrowOpenBtnPath->setPixmap(ThemedIcon(QStringLiteral(":/icons/power.svg"), ink).pixmap(QSize(side, side)));
    // The icon shows what a click will do: play while paused, pause while running. It is picked
    // from the state at this moment, so a toggle needs another call to update it.
    const bool paused = BtnRunPaused->isChecked();
    BtnRunPaused->setIcon(ThemedIcon(paused ? QStringLiteral(":/icons/play.svg") : QStringLiteral(":/icons/pause.svg"), ink));
    BtnRunPaused->setIconSize(QSize(side, side));
}

void UartPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        applyIcons();
    // Placed into the main window: its title shows the link from the first frame.
    if (event->type() == QEvent::ParentChange)
        SetTitle();
}

// Stores the state as a dynamic property named after the group. isPaneFloatingOpen reads it back
// and compares the text, so the state names must match exactly.
void UartPage::goToState(const char *group, const QString &state)
{
    setProperty(group, state);
}
