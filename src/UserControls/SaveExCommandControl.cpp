/*
 * Lays out two buttons side by side and turns a click on either into the one signal Click, whose
 * string tells the receiver which was pressed.
 */
#include "UserControls/SaveExCommandControl.h"

#include "Velkin/foundation/ResourceText.h"

#include <QHBoxLayout>
#include <QPushButton>

SaveExCommandControl::SaveExCommandControl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SaveExCommandControl"));
    auto *layout = new QHBoxLayout(this);
    BtnSave = new QPushButton(GetResString("UartRes", "ExCmdSave"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnRestore = new QPushButton(GetResString("UartRes", "ExCmdRestore"), this);
    BtnRestore->setObjectName(QStringLiteral("BtnRestore"));
    layout->addWidget(BtnSave);
    layout->addWidget(BtnRestore);
    // The handlers send fixed strings, not the captions, so translated button texts do not affect
    // the receiver.
    connect(BtnSave, &QPushButton::clicked, this, &SaveExCommandControl::BtnSave_Click);
    connect(BtnRestore, &QPushButton::clicked, this, &SaveExCommandControl::BtnRestore_Click);
}
