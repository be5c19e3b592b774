/*
 * Builds the button and swatch shared by the colour pickers and recolours the swatch through its
 * palette. The owner must not have a layout yet, since one is installed on it here.
 */
#include "Velkin/UserControls/ColorSwatchButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

QPushButton *BuildColorSwatchButton(QWidget *owner, QFrame *&swatch)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QPushButton(owner);
    button->setObjectName(QStringLiteral("BtnSelectColor"));
    button->setMinimumSize(48, 30);
    auto *inner = new QHBoxLayout(button);
    inner->setContentsMargins(8, 6, 8, 6);
    swatch = new QFrame(button);
    swatch->setObjectName(QStringLiteral("border"));
    swatch->setFrameShape(QFrame::Box);
    swatch->setAutoFillBackground(true);
    // A child of a button would take the button's role and ignore the swatch colour.
    swatch->setBackgroundRole(QPalette::Window);
    // Clicks on the swatch must fall through to the button around it.
    swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
    swatch->setMinimumSize(28, 16);
    inner->addWidget(swatch);
    layout->addWidget(button);
    layout->addStretch(1);
    return button;
}

void PaintColorSwatch(QFrame *swatch, const QBrush &brush)
{
    // Changing a copy of the current palette replaces the Window brush alone, the role the swatch
    // uses as background.
    QPalette pal = swatch->palette();
    pal.setBrush(QPalette::Window, brush);
    swatch->setPalette(pal);
}
