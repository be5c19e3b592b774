/*
 * Pairs a header with a check box and mirrors the box's state in m_isOn. User clicks and callers
 * both arrive at SetIsOn.
 */
#include "Velkin/UserControls/ConfigToggleSwitch.h"

#include "Velkin/UserControls/ConfigRow.h"

#include <QCheckBox>
#include <QLabel>

ConfigToggleSwitch::ConfigToggleSwitch(QWidget *parent) : QWidget(parent)
{
    HeaderText = BuildConfigRowHeader(this);
    ToggleSwitch = new QCheckBox(this);
    ToggleSwitch->setObjectName(QStringLiteral("ToggleSwitch"));
    AddConfigRowBox(HeaderText, ToggleSwitch);

    connect(ToggleSwitch, &QCheckBox::toggled, this, &ConfigToggleSwitch::SetIsOn);
}

void ConfigToggleSwitch::SetHeader(const QString &header)
{
    m_header = header;
    HeaderText->setText(header);
    ToggleSwitch->setAccessibleName(header);
}

void ConfigToggleSwitch::SetIsOn(bool on)
{
    if (on == m_isOn)
        return;
    // Stored before setChecked, whose toggled signal calls back into SetIsOn; that inner call
    // finds equal values and returns, so IsOnChanged is raised once.
    m_isOn = on;
    if (ToggleSwitch->isChecked() != on)
        ToggleSwitch->setChecked(on);
    emit IsOnChanged(on);
}
