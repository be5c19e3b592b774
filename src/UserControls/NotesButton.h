#pragma once

#include <QString>
#include <QWidget>

// The note button at the end of a panel row. Its glyph shows while the row's
// text box has the focus (then it also moves 20 px to the left) or while the
// pointer is over it.
class NotesButton : public QWidget
{
    Q_OBJECT
public:
    explicit NotesButton(QWidget *parent = nullptr);

    // The row number of its row ("0" until bound).
    QString Id() const { return m_id; }
    void SetId(const QString &id) { m_id = id; }

    bool IsFocusShow() const { return m_isFocusShow; }
    void SetIsFocusShow(bool value);

    // The glyph's opacity (0 or 1) and the horizontal offset (0 or -20).
    double GlyphOpacity() const { return m_opacity; }
    int TranslateX() const { return m_translateX; }

    QSize sizeHint() const override;

signals:
    void Tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Grid_PointerEntered();
    void Grid_PointerExited();
    void setOpacity(double value);

    QString m_id = QStringLiteral("0");
    bool m_isFocusShow = false;
    bool m_pressed = false;
    double m_opacity = 0;
    int m_translateX = 0;
};
