#include "Velkin/UserControls/ModalBox.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Tells finish which button signal to emit; NoButton stands for a close that came from neither
// button.
enum ButtonSignal { NoButton, PrimaryButton, SecondaryButton };

// Without an explicit parent, an open modal dialog comes before the active window, so a box raised
// from a dialog belongs to that dialog. The result may be null, and the sizing code then falls
// back to the screen.
QWidget *resolveParent(QWidget *parent)
{
    if (parent)
        return parent;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}
} // namespace

ModalBox::ModalBox(ModalBoxSlot &slot, QWidget *parent)
    : QDialog(resolveParent(parent)), m_slot(slot)
{
    setObjectName(QStringLiteral("OutBorder"));
    setWindowTitle(QCoreApplication::applicationName());
    setSizeGripEnabled(false);

    RootGrid = new QVBoxLayout(this);
    RootGrid->setObjectName(QStringLiteral("RootGrid"));
    RootGrid->setContentsMargins(24, 18, 24, 18);
    RootGrid->setSpacing(12);

    titleGrid = new QWidget(this);
    titleGrid->setObjectName(QStringLiteral("titleGrid"));
    auto *titleLayout = new QVBoxLayout(titleGrid);
    titleLayout->setContentsMargins(0, 0, 0, 2);
    m_titleLabel = new QLabel(titleGrid);
    m_titleLabel->setObjectName(QStringLiteral("titleText"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setWordWrap(true);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(20);
    m_titleLabel->setFont(titleFont);
    titleLayout->addWidget(m_titleLabel);
    titleGrid->setVisible(false);
    RootGrid->addWidget(titleGrid);

    contentGrid = new QScrollArea(this);
    contentGrid->setObjectName(QStringLiteral("contentGrid"));
    contentGrid->setFrameShape(QFrame::NoFrame);
    contentGrid->setWidgetResizable(true);
    contentGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentGrid->setBackgroundRole(QPalette::Window);
    m_contentLabel = new QLabel;
    m_contentLabel->setObjectName(QStringLiteral("contentText"));
    // Exception and script messages are untrusted: show them exactly as text.
    m_contentLabel->setTextFormat(Qt::PlainText);
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_contentLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_contentLabel->setMinimumWidth(320);
    contentGrid->setWidget(m_contentLabel);
    RootGrid->addWidget(contentGrid, 1);

    BtnGrid = new QHBoxLayout;
    BtnGrid->setObjectName(QStringLiteral("BtnGrid"));
    BtnGrid->addStretch(1);
    BtnSecondary = new QPushButton(this);
    BtnSecondary->setObjectName(QStringLiteral("BtnSecondary"));
    BtnSecondary->setAutoDefault(false);
    BtnSecondary->setMinimumWidth(96);
    BtnSecondary->setVisible(false);
    BtnClose = new QPushButton(this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);
    BtnClose->setMinimumWidth(96);
    BtnClose->setVisible(false);
    BtnPrimary = new QPushButton(QStringLiteral("Cancel"), this);
    BtnPrimary->setObjectName(QStringLiteral("BtnPrimary"));
    BtnPrimary->setDefault(true);
    BtnPrimary->setMinimumWidth(96);
    BtnGrid->addWidget(BtnSecondary);
    BtnGrid->addWidget(BtnClose);
    BtnGrid->addWidget(BtnPrimary);
    RootGrid->addLayout(BtnGrid);

    connect(BtnPrimary, &QPushButton::clicked, this, &ModalBox::BtnPrimary_Click);
    connect(BtnSecondary, &QPushButton::clicked, this, &ModalBox::BtnSecondary_Click);
    connect(BtnClose, &QPushButton::clicked, this, &ModalBox::BtnClose_Click);
}

ModalBox::~ModalBox()
{
    // Destroyed while open or waiting: answer None and free the slot for the next box.
    if (!m_finished && m_started) {
        m_finished = true;
        // The QPointers still compare equal to this here, because they are cleared only later, in
        // the base class destructors.
        if (m_slot.holder.data() == this)
            m_slot.holder = nullptr;
        std::erase_if(m_slot.waiting, [this](const QPointer<ModalBox> &p) {
            return p.isNull() || p.data() == this;
        });
        emit Answered(ContentDialogResult::None);
    }
    scheduleNext(m_slot);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

// A callback is tied to context, or to the box if context is null, and is dropped when that object
// is destroyed. Calling again on a box that is open or waiting only adds another callback.
void ModalBox::ShowAsync(QObject *context, std::function<void(ContentDialogResult)> callback)
{
    // Single shot, because Answered can be emitted again for callers that come after the answer.
    if (callback)
        connect(this, &ModalBox::Answered, context ? context : this, std::move(callback),
                Qt::SingleShotConnection);
    if (m_finished) {
        // Already answered: hand the same answer again, without showing the box.
        const ContentDialogResult r = _result.value_or(ContentDialogResult::None);
        // Queued, so the callback does not run before ShowAsync has returned.
        QMetaObject::invokeMethod(
            this, [this, r] { emit Answered(r); }, Qt::QueuedConnection);
        return;
    }
    if (m_started)
        return;
    m_started = true;
    // The queue is checked as well as the holder: between one box closing and the next opening the
    // slot has no holder, and a new box must not overtake those waiting.
    if (m_slot.holder.isNull() && m_slot.waiting.empty()) {
        m_slot.holder = this;
        openNow();
    } else {
        m_slot.waiting.push_back(this);
        scheduleNext(m_slot);
    }
}

// Opens the box without making it the slot's holder, so it can be visible beside the box that
// holds the slot.
void ModalBox::Show()
{
    if (m_finished || isVisible())
        return;
    // Makes finish emit Answered and delete the box, as it does for boxes shown by ShowAsync.
    m_started = true;
    // Opened directly: it no longer waits for a turn (its answer still goes to ShowAsync).
    std::erase_if(m_slot.waiting,
                  [this](const QPointer<ModalBox> &p) { return p.isNull() || p.data() == this; });
    openNow();
}

void ModalBox::Hide()
{
    _result = ContentDialogResult::None;
    finish(_result, NoButton);
}

// Leaves _result unset, unlike Hide; listeners receive None in both cases.
void ModalBox::HideDialog()
{
    finish(std::nullopt, NoButton);
}

void ModalBox::done(int r)
{
    // Esc, the window's close button and reject()/accept() all end here.
    if (!m_finished) {
        // finish calls QDialog::done by its qualified name, so this override is not entered a
        // second time.
        finish(std::nullopt, NoButton);
        return;
    }
    QDialog::done(r);
}

void ModalBox::BtnPrimary_Click()
{
    if (m_finished)
        return;
    _result = ContentDialogResult::Primary;
    finish(_result, PrimaryButton);
}

void ModalBox::BtnSecondary_Click()
{
    if (m_finished)
        return;
    _result = ContentDialogResult::Secondary;
    finish(_result, SecondaryButton);
}

void ModalBox::BtnClose_Click()
{
    if (!m_finished)
        Hide();
}

void ModalBox::openNow()
{
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    // The filter lets the box follow its window; it moves over only when the window has changed
    // since the last opening.
    if (window != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window;
        if (window)
            window->installEventFilter(this);
    }
    MeasurePopupSize();
    // open() shows the box window-modal and returns at once; the answer arrives through the
    // signals.
    open();
}

// The order matters: the box is marked finished and gives up the slot before any handler runs, so
// handlers can show other boxes or call Hide here without a second answer.
void ModalBox::finish(std::optional<ContentDialogResult> result, int buttonSignal)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_slot.holder.data() == this)
        m_slot.holder = nullptr;
    std::erase_if(m_slot.waiting,
                  [this](const QPointer<ModalBox> &p) { return p.isNull() || p.data() == this; });
    scheduleNext(m_slot);

    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = nullptr;
    }
    const bool wasStarted = m_started;
    // The box closes before the button signal and Answered go out, so their handlers run with it
    // already hidden.
    QDialog::done(result == ContentDialogResult::Primary ? QDialog::Accepted : QDialog::Rejected);

    // A handler may delete the box, so self is checked before members are used again.
    QPointer<ModalBox> self(this);
    if (buttonSignal == PrimaryButton)
        emit PrimaryButtonClick();
    else if (buttonSignal == SecondaryButton)
        emit SecondaryButtonClick();
    if (!self)
        return;
    // A box that was never shown or queued emits no Answered and is not deleted here.
    if (wasStarted) {
        emit Answered(result.value_or(ContentDialogResult::None));
        // Deferred, because this may be running inside the click signal of one of the box's own
        // buttons.
        if (self)
            deleteLater();
    }
}

// Does nothing while a box holds the slot, no box waits, or a timer is already pending, so it can
// be called after any change. The timer keeps a reference to the slot, which must still exist when
// it fires.
void ModalBox::scheduleNext(ModalBoxSlot &slot)
{
    if (!slot.holder.isNull() || slot.waiting.empty() || slot.openPending || !qApp
        || QCoreApplication::closingDown())
        return;
    slot.openPending = true;
    // Opened from the event loop, after the previous box's answer has been handled.
    QTimer::singleShot(0, qApp, [&slot] { openNext(slot); });
}

void ModalBox::openNext(ModalBoxSlot &slot)
{
    // Cleared first, so that later calls of scheduleNext can start a new timer.
    slot.openPending = false;
    // The slot may have been taken since the timer started: if the queue emptied meanwhile,
    // ShowAsync opens a new box directly.
    if (!slot.holder.isNull())
        return;
    while (!slot.waiting.empty()) {
        QPointer<ModalBox> next = slot.waiting.front();
        slot.waiting.pop_front();
        // Boxes that were destroyed or answered while waiting are skipped.
        if (next && !next->m_finished) {
            slot.holder = next;
            next->openNow();
            return;
        }
    }
}

void ModalBox::MeasurePopupSize()
{
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen *screen = window ? window->screen() : QApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setMaximumSize(avail.size());
    // At least 560 wide, otherwise three fifths of the window, and no wider than the screen: a
    // window of 1200 gives 720, one of 800 gives 560. The label gets 48 less for the left and
    // right margins of 24.
    const int maxWidth = qMin(avail.width(), qMax(560, window ? window->width() * 3 / 5 : 560));
    m_contentLabel->setMaximumWidth(maxWidth - 48);
    adjustSize();
    QSize size = sizeHint().boundedTo(avail.size());
    size.setWidth(qMin(size.width(), maxWidth));
    resize(size);
    const QRect around = window ? window->frameGeometry() : avail;
    QPoint topLeft = around.center() - QPoint(size.width() / 2, size.height() / 2);
    // The inner qMax keeps the upper bound from falling below the lower one. On a screen from 0 to
    // 1919 a box 1920 wide would give -1, so 0 is used.
    topLeft.setX(qBound(avail.left(), topLeft.x(), qMax(avail.left(), avail.right() - size.width())));
    topLeft.setY(qBound(avail.top(), topLeft.y(), qMax(avail.top(), avail.bottom() - size.height())));
    move(topLeft);
}

bool ModalBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && isVisible()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        MeasurePopupSize();
    // The event is passed on, so the window still handles its own move or resize.
    return QDialog::eventFilter(watched, event);
}

void ModalBox::SetPrimaryButtonText(const QString &text)
{
    BtnPrimary->setText(text);
}

QString ModalBox::PrimaryButtonText() const
{
    return BtnPrimary->text();
}

// Also shows the button, even for an empty text; to hide it, call setSecondaryVisible(false)
// afterwards.
void ModalBox::SetSecondaryButtonText(const QString &text)
{
    BtnSecondary->setText(text);
    setSecondaryVisible(true);
}

QString ModalBox::SecondaryButtonText() const
{
    return BtnSecondary->text();
}

void ModalBox::SetCloseButtonText(const QString &text)
{
    BtnClose->setText(text);
    BtnClose->setVisible(!text.isEmpty());
}

QString ModalBox::CloseButtonText() const
{
    return BtnClose->text();
}

void ModalBox::setSecondaryVisible(bool visible)
{
    BtnSecondary->setVisible(visible);
}

bool ModalBox::secondaryVisible() const
{
    // isVisible() of a child reads false while the box itself is hidden.
    return !BtnSecondary->isHidden();
}

void ModalBox::setTitleText(const QString &text)
{
    m_titleLabel->setText(text);
    // An empty title leaves the window title as it was.
    if (!text.isEmpty())
        setWindowTitle(text);
}

QString ModalBox::titleText() const
{
    return m_titleLabel->text();
}

void ModalBox::setTitleVisible(bool visible)
{
    titleGrid->setVisible(visible);
}

bool ModalBox::titleVisible() const
{
    return !titleGrid->isHidden();
}

void ModalBox::clearContent()
{
    QWidget *current = contentGrid->widget();
    if (current != m_contentLabel) {
        if (current) {
            // Taken out first because setWidget would delete the old widget at once; deleteLater
            // lets a signal handler of that widget finish.
            contentGrid->takeWidget();
            current->deleteLater();
        }
        m_contentWidget = nullptr;
        contentGrid->setWidget(m_contentLabel);
        m_contentLabel->show();
    }
    m_contentLabel->clear();
}

void ModalBox::setContentText(const QString &text)
{
    clearContent();
    m_contentLabel->setText(text);
}

void ModalBox::setContentWidget(QWidget *widget)
{
    // Passing the current widget again must stop here, as clearContent would schedule it for
    // deletion.
    if (!widget || widget == m_contentWidget)
        return;
    clearContent();
    // The label stays ours while a widget takes its place.
    QWidget *label = contentGrid->takeWidget();
    // takeWidget gives up ownership, so the label is parented to the box to be deleted with it. It
    // must be out of the scroll area before setWidget, which deletes the widget it replaces.
    label->setParent(this);
    label->hide();
    m_contentWidget = widget;
    contentGrid->setWidget(widget);
    widget->show();
}

QString ModalBox::contentText() const
{
    // Empty while a widget is shown, since the label is then not on display.
    return m_contentWidget ? QString() : m_contentLabel->text();
}

QWidget *ModalBox::contentWidget() const
{
    return m_contentWidget;
}
