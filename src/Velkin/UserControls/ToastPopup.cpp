/*
 * Shows a message that fades in, holds, fades out and then deletes itself, as a child of the
 * host's window or, without a host, as a free-standing tooltip window. Show sets the text,
 * measures and restarts a single animation group, whose end hides the toast and schedules its
 * deletion. MeasurePopupSize also runs again when the margin or the window's size changes under a
 * visible toast.
 */
#include "Velkin/UserControls/ToastPopup.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSequentialAnimationGroup>

namespace {
// One full run lasts 150 + 2200 + 400 = 2750 ms, counted afresh from each Show.
constexpr int kFadeInMs = 150;
constexpr int kHoldMs = 2200;
constexpr int kFadeOutMs = 400;
constexpr int kEdge = 48;

struct ToastColours
{
    QColor background, text;
};

// A dark strip vanishes on a dark page: the strip takes the page's opposite lightness.
ToastColours coloursFor(const QPalette &palette)
{
    if (palette.color(QPalette::Window).lightness() < 128)
        return {QColor(0xF0, 0xF0, 0xF0, 235), QColor(0x1B, 0x1B, 0x1B)};
    return {QColor(32, 32, 32, 225), Qt::white};
}

bool isToastOrPopup(const QWidget *w)
{
    // Qt::Popup and Qt::ToolTip both contain the Qt::Window bit, so a plain non-zero test would
    // match ordinary windows too; the whole mask has to be compared.
    return qobject_cast<const ToastPopup *>(w) || (w->windowFlags() & Qt::Popup) == Qt::Popup
        || (w->windowFlags() & Qt::ToolTip) == Qt::ToolTip;
}
} // namespace

QWidget *ToastPopup::DefaultHost()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    const auto tops = QApplication::topLevelWidgets();
    // Popups and toasts are skipped because a child toast would disappear along with them.
    for (QWidget *w : tops) {
        if (w->isVisible() && !isToastOrPopup(w))
            return w;
    }
    return nullptr;
}

ToastPopup::ToastPopup(QWidget *host, Placement placement)
    : QWidget(host ? host->window() : nullptr), m_placement(placement)
{
    m_window = host ? host->window() : nullptr;
    setObjectName(QStringLiteral("mainGrid"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A top-level toast must ask the window system itself for click-through, no focus and
    // see-through corners.
    if (!m_window) {
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                       | Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_TranslucentBackground);
    }

    textBlock = new QLabel(this);
    textBlock->setObjectName(QStringLiteral("textBlock"));
    // Messages may carry exception or script text: never interpret it as markup.
    textBlock->setTextFormat(Qt::PlainText);
    textBlock->setWordWrap(true);
    textBlock->setAlignment(Qt::AlignCenter);
    textBlock->setFocusPolicy(Qt::NoFocus);
    textBlock->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyTextColour();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 10, 18, 10);
    layout->addWidget(textBlock);

    // Window opacity works on top-level windows only; an effect also fades a child widget.
    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(0.0);
    setGraphicsEffect(m_opacity);

    tb_Notify_in = new QSequentialAnimationGroup(this);
    auto *fadeIn = new QPropertyAnimation(m_opacity, "opacity", tb_Notify_in);
    fadeIn->setDuration(kFadeInMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    auto *fadeOut = new QPropertyAnimation(m_opacity, "opacity", tb_Notify_in);
    fadeOut->setDuration(kFadeOutMs);
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(0.0);
    tb_Notify_in->addAnimation(fadeIn);
    tb_Notify_in->addPause(kHoldMs);
    tb_Notify_in->addAnimation(fadeOut);
    connect(tb_Notify_in, &QAbstractAnimation::finished, this, &ToastPopup::Tb_Notify_in_Completed);

    if (m_window)
        m_window->installEventFilter(this);
    hide();
}

QString ToastPopup::Text() const
{
    return textBlock->text();
}

void ToastPopup::Show(const QString &text)
{
    textBlock->setText(text);
    MeasurePopupSize();
    // start() does nothing on a running group, so it is stopped first. Stopping early does not
    // emit finished, so a repeated Show replays the fade instead of deleting the toast.
    tb_Notify_in->stop();
    tb_Notify_in->start();
    show();
    raise();
}

void ToastPopup::SetMargin(const QMargins &margin)
{
    m_margin = margin;
    if (isVisible())
        MeasurePopupSize();
}

void ToastPopup::Tb_Notify_in_Completed()
{
    hide();
    // Deletion is deferred because the signal comes from the animation group, a child that a
    // direct delete would destroy while it is still emitting.
    deleteLater();
}

void ToastPopup::MeasurePopupSize()
{
    QRect area;
    if (m_window)
        area = m_window->rect();
    else if (QScreen *screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        area = QRect(0, 0, 800, 600);
    area = area.marginsRemoved(m_margin);

    // An area 1000 wide gives 968 here and a textMax of min(968, 560) - 36 = 524; the 36 is the
    // layout's left and right margins of 18.
    const int maxWidth = qMax(120, area.width() - 2 * 16);
    QSize size;
    if (m_placement == Placement::TopStrip) {
        const int w = qMax(120, area.width());
        textBlock->setMaximumWidth(w - 36);
        // heightForWidth is -1 when the layout has no width-dependent height; the size hint then
        // stands in.
        size = QSize(w, layout()->heightForWidth(w) > 0 ? layout()->heightForWidth(w)
                                                        : sizeHint().height());
        setGeometry(QRect(area.topLeft(), size));
    } else {
        // A wrapping label guesses a narrow width: keep short messages on one line.
        const int textMax = qMin(maxWidth, 560) - 36;
        const int oneLine = textBlock->fontMetrics().horizontalAdvance(textBlock->text()) + 2;
        // A 200 px message gets a minimum of 202 and stays on one line; a 900 px one is held to
        // 524 and wraps.
        textBlock->setMinimumWidth(qMin(oneLine, textMax));
        textBlock->setMaximumWidth(textMax);
        size = sizeHint().boundedTo(QSize(maxWidth, area.height()));
        const int x = area.left() + (area.width() - size.width()) / 2;
        const int y = area.bottom() - kEdge - size.height();
        // A toast too tall for the space above the bottom gap starts at the area's top edge rather
        // than above it.
        setGeometry(QRect(QPoint(x, qMax(area.top(), y)), size));
    }
}

// Changes the label's palette, not the toast's own, so the PaletteChange handler calling this does
// not trigger itself.
void ToastPopup::applyTextColour()
{
    QPalette pal = textBlock->palette();
    pal.setColor(QPalette::WindowText, coloursFor(palette()).text);
    textBlock->setPalette(pal);
}

void ToastPopup::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTextColour();
}

bool ToastPopup::eventFilter(QObject *watched, QEvent *event)
{
    // No layout of the window manages the toast, so it is placed again by hand; the event still
    // goes on to the window.
    if (watched == m_window && event->type() == QEvent::Resize && isVisible())
        MeasurePopupSize();
    return QWidget::eventFilter(watched, event);
}

void ToastPopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Half the height gives round ends up to the cap: 30 high uses 15, 60 high uses 18.
    const qreal radius = m_placement == Placement::TopStrip ? 4.0 : height() / 2.0;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), qMin(radius, 18.0),
                        qMin(radius, 18.0));
    p.fillPath(path, coloursFor(palette()).background);
}
