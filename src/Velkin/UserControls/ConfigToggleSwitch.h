#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// A settings row: a header text beside an on/off switch. IsOn and the switch
// stay equal both ways: setting IsOn moves the switch, a flip by the user sets
// IsOn and raises IsOnChanged at once.
class ConfigToggleSwitch : public QWidget
{
    Q_OBJECT
public:
    explicit ConfigToggleSwitch(QWidget *parent = nullptr);

    QString Header() const { return m_header; }
    void SetHeader(const QString &header);

    // Kept for the row's shape; the switch has its own size.
    static constexpr double DefaultBoxMinWidth = 110.0;
    double BoxMinWidth() const { return m_boxMinWidth; }
    void SetBoxMinWidth(double width) { m_boxMinWidth = width; }

    bool IsOn() const { return m_isOn; }
    // Raises IsOnChanged only on a real change.
    void SetIsOn(bool on);

    QCheckBox *toggleSwitch() const { return ToggleSwitch; }

signals:
    void IsOnChanged(bool isOn);

private:
    QLabel *HeaderText = nullptr;
    QCheckBox *ToggleSwitch = nullptr;
    QString m_header;
    double m_boxMinWidth = DefaultBoxMinWidth;
    bool m_isOn = false;
};
