#pragma once

#include "View/ChartPageAided.h"
#include "Velkin/UserControls/PopupDialog.h"
#include "Velkin/foundation/ResourceText.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <memory>

class AppWindow;
class EncodeType;
class MainPage;
class QSocketNotifier;
class SerialPort;

// The application object: the shared link object and encoding selector, the
// last-resort error dialog, and the one "suspending" step when the program
// ends (quit, logout, SIGTERM, SIGINT, SIGHUP), raised while the window still
// exists so every owner saves its settings.
class App : public QApplication
{
    Q_OBJECT
public:
    App(int &argc, char **argv);
    ~App() override;

    // Launches and runs the event loop; the process's exit code.
    int Run();
    // Shows the window with the main page, made with arguments when the window
    // has no page yet.
    void OnLaunched(const QStringList &arguments);

    // An exception that escaped an event handler ends here: it is reported in
    // the error dialog and the program goes on.
    bool notify(QObject *receiver, QEvent *event) override;
    // Shows the error dialog; while one is open, further errors go to the log.
    void App_UnhandledException(const QString &message, const QString &stackTrace);

    AppWindow *Window() const { return m_window.get(); }
    MainPage *Page() const;
    PopupDialog *ErrorDialog() const { return m_errorDialog; }

    // Made by MainPage::Init, live until the application object ends.
    static std::unique_ptr<SerialPort> serialPort;
    static std::unique_ptr<EncodeType> encodeType;
    // Texts of the default resource map.
    static ResourceMap res;
    // True while a second chart window is open (the chart page's own flag).
    static inline std::atomic<bool> &isOpenAidedChart = ChartPageAided::isOpenAidedChart;

private:
    void installSignalHandlers();
    void onSignal();
    void raiseSessionSuspending();

    std::unique_ptr<AppWindow> m_window;
    QPointer<PopupDialog> m_errorDialog;
    QSocketNotifier *m_signalNotifier = nullptr;
};
