#pragma once

class QScrollArea;
class QWidget;

// A page whose content scrolls up and down only: a frameless scroll area filling `page`.
QScrollArea *BuildPageScroll(QWidget *page);
