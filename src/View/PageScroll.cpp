/*
 * Gives the page a margin-free layout holding one scroll area, returned still empty so the caller
 * can set its content.
 */
#include "View/PageScroll.h"

#include <QScrollArea>
#include <QVBoxLayout>

QScrollArea *BuildPageScroll(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    return scroll;
}
