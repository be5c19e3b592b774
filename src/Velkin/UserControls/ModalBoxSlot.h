#pragma once

#include <QPointer>
#include <deque>

class ModalBox;

// The one-at-a-time rule of one dialog class: the box that has the screen and the
// boxes waiting for it, first come first served.
struct ModalBoxSlot
{
    QPointer<ModalBox> holder;
    std::deque<QPointer<ModalBox>> waiting;
    bool openPending = false;
};
