#pragma once

#include <QCheckBox>
#include <optional>

// A check box over a nullable bool: code may show the empty (partial) state,
// but user clicks only ever go between checked and unchecked.
class UartCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit UartCheckBox(const QString &text = QString(), QWidget *parent = nullptr)
        : QCheckBox(text, parent)
    {
    }

    std::optional<bool> IsChecked() const
    {
        switch (checkState()) {
        case Qt::Checked:
            return true;
        case Qt::Unchecked:
            return false;
        default:
            return std::nullopt;
        }
    }
    void SetIsChecked(std::optional<bool> value)
    {
        setCheckState(!value ? Qt::PartiallyChecked : (*value ? Qt::Checked : Qt::Unchecked));
    }
    // The state with the empty value counting as false.
    bool IsOn() const { return checkState() == Qt::Checked; }

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};
