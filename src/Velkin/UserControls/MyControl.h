#pragma once

#include <QVariant>
#include <QWidget>

// A focusable control that reports getting and losing the focus with a short
// notification; for checking focus order by hand.
class MyControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QVariant Content READ Content WRITE SetContent)
public:
    explicit MyControl(QWidget *parent = nullptr);

    QVariant Content() const { return m_content; }
    void SetContent(const QVariant &content) { m_content = content; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QVariant m_content;
};
