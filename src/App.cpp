#include "App.h"

#include "AppWindow.h"
#include "MainPage.h"

#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/UserControls/PopupDialog.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/AppLifecycle.h"
#include "Velkin/foundation/ExceptionGuard.h"
#include "Velkin/foundation/Feedback.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"

#include <QIcon>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QtDebug>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<SerialPort> App::serialPort;
std::unique_ptr<EncodeType> App::encodeType;
ResourceMap App::res;

namespace {

// Self-pipe: the signal handler only writes the signal number; the event loop
// reads it and ends the program in order.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int signo)
{
    const unsigned char byte = static_cast<unsigned char>(signo);
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

App::App(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Morvane"));
    setApplicationDisplayName(QStringLiteral("Morvane"));
    setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    setDesktopFileName(QStringLiteral("morvane"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/morvane.png")));

    // The language is chosen before the first text is looked up.
    LoadResLanguage(ResLanguageCode(AppConfig::AppLanguage()));

    ExceptionGuard::SetHandler([this](const QString &message, const QString &stackTrace) {
        App_UnhandledException(message, stackTrace);
    });

    connect(this, &QCoreApplication::aboutToQuit, this,
            [] { AppLifecycle::Instance()->RaiseSuspending(); });
    // A session may be saved and then go on (the logout can be cancelled), so
    // each request saves, and the final quit saves again.
    connect(this, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &) { raiseSessionSuspending(); }, Qt::DirectConnection);
    connect(this, &QGuiApplication::saveStateRequest, this,
            [this](QSessionManager &) { raiseSessionSuspending(); }, Qt::DirectConnection);
    installSignalHandlers();
}

App::~App()
{
    ExceptionGuard::SetHandler({});
    // The link's read thread calls into the pages: it ends (and waiting writes
    // give up) before they go. Pages hold the link objects: the window goes next.
    if (serialPort)
        serialPort->CloseDevice();
    m_window.reset();
    serialPort.reset();
    encodeType.reset();
    if (m_signalNotifier) {
        for (int signo : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signo, SIG_DFL);
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}

int App::Run()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    OnLaunched(arguments);
    return exec();
}

void App::OnLaunched(const QStringList &arguments)
{
    if (!m_window)
        m_window = std::make_unique<AppWindow>();
    if (!qobject_cast<MainPage *>(m_window->centralWidget()))
        m_window->setCentralWidget(new MainPage(arguments, m_window.get()));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

MainPage *App::Page() const
{
    return m_window ? qobject_cast<MainPage *>(m_window->centralWidget()) : nullptr;
}

bool App::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ExceptionGuard::Report(std::current_exception());
        // Handled: the program keeps running.
        return true;
    }
}

void App::App_UnhandledException(const QString &message, const QString &stackTrace)
{
    // One error dialog at a time: a fault that repeats (in a paint handler, on a
    // timer) would otherwise stack dialogs without end.
    if (m_errorDialog) {
        qWarning().noquote() << "Unhandled exception while the error dialog is open:" << message;
        return;
    }
    auto *box = new PopupDialog(message, m_window.get());
    box->SetTitle(QStringLiteral("💥 Error"));
    box->SetSecondaryButtonText(QStringLiteral("✉ Feedback"));
    box->SetPrimaryButtonText(QStringLiteral("Close"));
    connect(box, &PopupDialog::SecondaryButtonClick, this, [this, message, stackTrace] {
        const QString crlf = QStringLiteral("\r\n");
        const bool opened = Feedback::MailErrorAsync(crlf + QStringLiteral("Message:") + crlf + message + crlf + crlf
                                                     + QStringLiteral("StackTrace:") + crlf + stackTrace);
        // Without a mail program the click would do nothing visible.
        const QString recipient = Feedback::Recipient();
        if (!opened && !recipient.isEmpty() && m_window)
            NotificationDialog(m_window.get())
                .Show(GetResString(QStringLiteral("AboutRes"), QStringLiteral("MailOpenFailed")).arg(recipient));
    });
    m_errorDialog = box;
    box->Show();
}

void App::raiseSessionSuspending()
{
    AppLifecycle *lifecycle = AppLifecycle::Instance();
    lifecycle->Reset();
    lifecycle->RaiseSuspending();
    lifecycle->Reset();
}

void App::installSignalHandlers()
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("No signal pipe: SIGTERM will end the program without saving");
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    m_signalNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, &App::onSignal);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signo : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signo, &action, nullptr);
}

void App::onSignal()
{
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1) {
    }
    // Save while every window still exists, then end the event loop.
    AppLifecycle::Instance()->RaiseSuspending();
    quit();
}
