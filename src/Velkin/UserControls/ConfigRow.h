#pragma once

class QLabel;
class QWidget;

// The settings rows' shape: a wrapping header on the left taking the spare width, the
// row's own box on the right.
QLabel *BuildConfigRowHeader(QWidget *row);
// Puts `box` to the right of the header and makes the header its label.
void AddConfigRowBox(QLabel *header, QWidget *box);
