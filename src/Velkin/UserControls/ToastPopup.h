#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QSequentialAnimationGroup;

// The overlay behind NotificationDialog and NotificationTop: a child of the target
// window that ignores the mouse and never takes focus, fades in, stays a moment,
// fades out and deletes itself. Without any window it becomes a small frameless
// top-level that does not accept input.
class ToastPopup : public QWidget
{
    Q_OBJECT
public:
    enum class Placement { Bottom, TopStrip };

    ToastPopup(QWidget *host, Placement placement);

    void Show(const QString &text);
    void SetMargin(const QMargins &margin);
    QString Text() const;

    // The window a toast goes over when the caller names none.
    static QWidget *DefaultHost();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Tb_Notify_in_Completed();
    void MeasurePopupSize();
    void applyTextColour();

    Placement m_placement;
    QMargins m_margin;
    QPointer<QWidget> m_window;
    QLabel *textBlock = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QSequentialAnimationGroup *tb_Notify_in = nullptr;
};
