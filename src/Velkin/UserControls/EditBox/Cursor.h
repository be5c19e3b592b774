#pragma once

#include <QPointF>
#include <QVariant>
#include <QWidget>

class QFrame;
class QLabel;

// A draggable grip with a caption, for use as a caret or selection handle. It
// tells whether it is held and where on the grip the press started; the owner
// ends the press with ToNormal when its drag ends.
class Cursor : public QWidget
{
    Q_OBJECT
public:
    explicit Cursor(QWidget *parent = nullptr);

    QVariant Text() const { return m_text; }
    // A value that is not a string shows as empty text.
    void SetText(const QVariant &v);
    bool IsPressed() const { return m_isPressed; }
    void SetIsPressed(bool v) { m_isPressed = v; }
    QPointF PressenPoint() const { return m_pressenPoint; }
    void SetPressenPoint(QPointF p) { m_pressenPoint = p; }
    // "Normal" or "PointerOver".
    QString VisualState() const { return m_state; }

    void ToNormal();

    QFrame *Boarder3() const { return m_boarder3; }
    QString Caption() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void goToState(const QString &state);

    QFrame *m_boarder1 = nullptr;
    QFrame *m_boarder2 = nullptr;
    QFrame *m_boarder3 = nullptr;
    QLabel *m_txt = nullptr;
    QVariant m_text = QString();
    bool m_isPressed = false;
    QPointF m_pressenPoint;
    QString m_state = QStringLiteral("Normal");
};
