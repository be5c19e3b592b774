#pragma once

#include <QComboBox>

// A drop-down list of its own type, so that a style sheet (selector
// "MyComBoBox") or a style can give it a look of its own without touching
// every other drop-down list.
class MyComBoBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};
