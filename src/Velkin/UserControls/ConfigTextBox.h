#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// A settings row: a header text beside a text box. Typing alone changes
// nothing; the box's text becomes Text on Enter or when the box loses focus,
// and TextChanged is raised whenever Text takes a different value.
class ConfigTextBox : public QWidget
{
    Q_OBJECT
public:
    explicit ConfigTextBox(QWidget *parent = nullptr);

    QString Header() const { return m_header; }
    void SetHeader(const QString &header);

    static constexpr double DefaultBoxMinWidth = 110.0;
    double BoxMinWidth() const { return m_boxMinWidth; }
    void SetBoxMinWidth(double width);

    QString Text() const { return m_text; }
    // A new value is shown in the box and raises TextChanged; the same value
    // raises nothing.
    void SetText(const QString &text);

    void OnTextChanged();

    QLineEdit *textBox() const { return TextBox; }

signals:
    void TextChanged(ConfigTextBox *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *HeaderText = nullptr;
    QLineEdit *TextBox = nullptr;
    QString m_header;
    QString m_text{QLatin1String("")};
    double m_boxMinWidth = DefaultBoxMinWidth;
};
