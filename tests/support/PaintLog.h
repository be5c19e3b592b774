#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWidget>

// Counts a widget's paint events and the area they covered.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *w) { w->installEventFilter(this); }
    int count = 0;
    QRegion painted;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++count;
            painted += static_cast<QPaintEvent *>(e)->region();
        }
        return false;
    }
};

// The pixels the window holds for a widget (what is on screen, moved pixels
// included), against which a fresh rendering of the widget is compared.
inline QImage onScreen(QWidget *w)
{
    QWidget *top = w->window();
    const QPixmap shot = top->screen()->grabWindow(top->winId());
    return shot.copy(QRect(w->mapTo(top, QPoint(0, 0)), w->size())).toImage().convertToFormat(QImage::Format_RGB32);
}

inline QImage rendered(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Runs the event loop without sleeping until pred holds (false after timeoutMs),
// so that work arriving in quick succession is not spread out by the test.
template<typename Pred>
bool spinUntil(Pred pred, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents();
    return pred();
}
