#pragma once

#include <QMainWindow>

// The application's one window. Like a desktop's own window management it
// opens at the size it had when the program last ended, and at three quarters
// of the screen the very first time.
class AppWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);

    // The size the window opens at: the stored one, or the default for the
    // screen; never larger than the screen's free area.
    static QSize LaunchSize(const QSize &stored, const QSize &available);

private:
    void SaveSize();
};
