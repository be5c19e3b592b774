/*
 * Shows a caption above two checkable buttons and keeps their checked state in step with one
 * stored mode. Clicks and outside callers both go through SetYAxisType, which stores the mode and
 * updates the buttons through SetAxisType. The click handlers emit SelectionChanged only
 * afterwards, so listeners already read the new mode.
 */
#include "Velkin/UserControls/YAxisState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Velkin/foundation/ResourceText.h"

YAxisState::YAxisState(QWidget *parent) : QWidget(parent)
{
    m_headerLabel = new QLabel(this);
    m_btn0 = new QPushButton(GetResString("GraphRes", "YAxisMiddle"), this);
    m_btn1 = new QPushButton(GetResString("GraphRes", "YAxisBottom"), this);
    for (QPushButton *b : {m_btn0, m_btn1})
        b->setCheckable(true);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(m_btn0);
    buttons->addWidget(m_btn1);
    buttons->addStretch();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_headerLabel);
    column->addLayout(buttons);

    connect(m_btn0, &QPushButton::clicked, this, &YAxisState::Btn0_Click);
    connect(m_btn1, &QPushButton::clicked, this, &YAxisState::Btn1_Click);
    // The mode starts at 0, so this checks the first button.
    SetAxisType();
}

void YAxisState::SetYAxisType(int mode)
{
    m_yAxisType = mode;
    SetAxisType();
}

void YAxisState::SetHeader(const QString &header)
{
    m_header = header;
    m_headerLabel->setText(header);
}

void YAxisState::SetAxisType()
{
    // A mode of 5 is still stored and returned by YAxisType, while the buttons keep showing the
    // earlier choice.
    if (m_yAxisType != 0 && m_yAxisType != 1)
        return;
    m_btn0->setChecked(m_yAxisType == 0);
    m_btn1->setChecked(m_yAxisType == 1);
}

// A click on the checked button unchecks it; setting the mode again re-checks it.
void YAxisState::Btn0_Click()
{
    SetYAxisType(0);
    emit SelectionChanged(this);
}

void YAxisState::Btn1_Click()
{
    SetYAxisType(1);
    emit SelectionChanged(this);
}
