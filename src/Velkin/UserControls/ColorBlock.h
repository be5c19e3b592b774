#pragma once

#include <QColor>
#include <QWidget>

// One colour tile: its background is the colour the owner gives it as foreground, with
// a check mark and a black border when checked and a highlight while the pointer is
// over it. Tapped is raised on a click (or Space/Enter when it has focus).
class ColorBlock : public QWidget
{
    Q_OBJECT
public:
    enum class CommonStates { Normal, PointerOver };

    explicit ColorBlock(QWidget *parent = nullptr);
    explicit ColorBlock(const QColor &foreground, QWidget *parent = nullptr);

    void SetForeground(const QColor &color);
    QColor Foreground() const { return m_foreground; }

    bool IsChecked() const { return m_acceptShown; }
    void SetIsChecked(bool checked);

    CommonStates VisualState() const { return m_state; }

    QSize sizeHint() const override;

signals:
    void Tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void goToState(CommonStates state);

    QColor m_foreground;
    bool m_acceptShown = false;
    bool m_pressed = false;
    CommonStates m_state = CommonStates::Normal;
};
