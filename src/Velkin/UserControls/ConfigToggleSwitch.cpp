#include "Velkin/UserControls/ConfigToggleSwitch.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

ConfigToggleSwitch::ConfigToggleSwitch(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    HeaderText = new QLabel(this);
    HeaderText->setObjectName(QStringLiteral("Header"));
    HeaderText->setTextFormat(Qt::PlainText);
    HeaderText->setWordWrap(true);
    ToggleSwitch = new QCheckBox(this);
    ToggleSwitch->setObjectName(QStringLiteral("ToggleSwitch"));
    HeaderText->setBuddy(ToggleSwitch);
    layout->addWidget(HeaderText, 1);
    layout->addWidget(ToggleSwitch);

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
    m_isOn = on;
    if (ToggleSwitch->isChecked() != on)
        ToggleSwitch->setChecked(on);
    emit IsOnChanged(on);
}
