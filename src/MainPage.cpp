/*
 * Builds the window's content as two stacked layers, a tab widget with five page frames and an
 * overlay for a script editor, and switches between them. The constructor lays out empty frames;
 * the first show event leads through OnLoaded to Init, which applies the theme, creates the shared
 * serial port and encoding objects in App and only then builds the pages that take them. An editor
 * enters the overlay through the ShowEditor callback and leaves through App_BackRequested, which
 * the button, the shortcut and the mouse filter share. Settings notices arrive as queued calls,
 * and the review prompt comes from a timer.
 */
#include "MainPage.h"

#include "App.h"
#include "AppFrame.h"
#include "AppPalette.h"
#include "AppStyle.h"

#include "View/AboutPage.h"
#include "View/ChartPage.h"
#include "View/HelpPage.h"
#include "View/ScriptEditorPage.h"
#include "View/SetPage.h"
#include "View/UartPage.h"
#include "View/UartScripts.h"
#include "Velkin/UserControls/Dialog.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/AppLifecycle.h"
#include "Velkin/foundation/DeviceInfo.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/BackgroundExtendedRunning.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int launchWidth = 930;
constexpr int launchHeight = 670;

} // namespace

// The constructor may already draw from this through TipEvaluationApp, so a replacement has to be
// in place before a MainPage is created.
std::function<quint32()> MainPage::RandomSource = [] { return QRandomGenerator::global()->generate(); };

MainPage::MainPage(const QStringList &arguments, QWidget *parent)
    : QWidget(parent), m_arguments(arguments)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_layers = new QStackedWidget(this);
    root->addWidget(m_layers);

    pivot = new QTabWidget(m_layers);
    pivot->setDocumentMode(true);
    pivot->setObjectName(QStringLiteral("pivot"));
    pivot->tabBar()->setExpanding(false);
    pivot->tabBar()->setDrawBase(false);
    ApplyPivotStyle();
    UartFrame = new AppFrame(pivot);
    ChartFrame = new AppFrame(pivot);
    SetFrame = new AppFrame(pivot);
    HelpFrame = new AppFrame(pivot);
    AboutFrame = new AppFrame(pivot);
    pivot->addTab(UartFrame, GetResString("PivotTerminal"));
    pivot->addTab(ChartFrame, GetResString("PivotChart"));
    pivot->addTab(SetFrame, GetResString("PivotSettings"));
    pivot->addTab(HelpFrame, GetResString("PivotHelp"));
    pivot->addTab(AboutFrame, GetResString("PivotAbout"));
    m_layers->addWidget(pivot);

    // The overlay: a bar with the Back action over the editor's frame.
    m_overlay = new QWidget(m_layers);
    auto *overlayLayout = new QVBoxLayout(m_overlay);
    overlayLayout->setContentsMargins(0, 0, 0, 0);
    overlayLayout->setSpacing(0);
    auto *bar = new QWidget(m_overlay);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 4, 6, 4);
    m_backButton = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), GetResString("Back"), bar);
    m_backButton->setObjectName(QStringLiteral("BackButton"));
    m_backButton->setFlat(true);
    m_backButton->setToolTip(QKeySequence(QKeySequence::Back).toString(QKeySequence::NativeText));
    m_backButton->setVisible(false);
    connect(m_backButton, &QPushButton::clicked, this, [this] { App_BackRequested(); });
    barLayout->addWidget(m_backButton);
    barLayout->addStretch(1);
    secondaryFrame = new AppFrame(m_overlay);
    overlayLayout->addWidget(bar);
    overlayLayout->addWidget(secondaryFrame, 1);
    m_layers->addWidget(m_overlay);
    m_layers->setCurrentWidget(pivot);

    // Back: Alt+Left and the mouse's back button; Esc stays free for sending.
    auto *backShortcut = new QShortcut(QKeySequence::Back, this);
    backShortcut->setContext(Qt::WindowShortcut);
    connect(backShortcut, &QShortcut::activated, this, [this] { App_BackRequested(); });
    // The filter sits on the application because a mouse press goes first to the child under the
    // pointer, which may consume it before this page sees it.
    qApp->installEventFilter(this);

    connect(AppLifecycle::Instance(), &AppLifecycle::Suspending, this, &MainPage::OnSuspending);
    // The store may meet a problem on any thread, and before this page shows.
    AppConfig::SetNoticeHandler([page = QPointer<MainPage>(this)](const AppConfig::Notice &notice) {
        // Queued on qApp rather than on the page, so the pointer is tested on the GUI thread,
        // where the page is also destroyed; a notice that arrives after the page has gone does
        // nothing.
        QMetaObject::invokeMethod(
            qApp, [page, notice] { if (page) page->ShowSettingsNotice(notice); }, Qt::QueuedConnection);
    });

    m_tipTimer.setSingleShot(true);
    connect(&m_tipTimer, &QTimer::timeout, this, &MainPage::TipTimer_Tick);
    TipEvaluationApp();
}

MainPage::~MainPage()
{
    // Unlike the signal connections, this handler does not end with the page by itself.
    AppConfig::SetNoticeHandler({});
    qApp->removeEventFilter(this);
}

bool MainPage::IsSecondaryFrameVisible() const
{
    return m_layers->currentWidget() == m_overlay;
}

void MainPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, so the flag keeps the start-up work
    // to the first one.
    if (!m_loaded) {
        m_loaded = true;
        OnLoaded();
    }
}

bool MainPage::eventFilter(QObject *watched, QEvent *event)
{
    // An application filter sees the events of all the program's windows, so presses in a dialog
    // with its own window are let through by the window() test. The press is swallowed only when
    // App_BackRequested acted on it; with the overlay closed it goes on to the widget.
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == window() && App_BackRequested())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainPage::OnLoaded()
{
    // ReadBool gives an optional, and an empty one differs from true, so a missing entry counts as
    // the first start.
    if (AppConfig::ReadBool(QStringLiteral("FirstStartSetSize")) != true) {
        AppConfig::Save(QStringLiteral("FirstStartSetSize"), true);
        QWidget *w = window();
        // Both sides must exceed the limits: a 1200 x 800 window shrinks to 930 x 670, while 1200
        // x 600 stays as it is.
        if (w->width() > launchWidth && w->height() > launchHeight)
            w->resize(launchWidth, launchHeight);
    }
    Init();
}

void MainPage::Init()
{
    if (isInit)
        return;
    // This colour stands when no theme is chosen; otherwise SetAppTheme below replaces it with
    // black or white.
    DeviceInfo::SetStatusBarColor(palette().windowText());
    DeviceInfo::StatusBarHide(AppConfig::StatusBarHide());
    DeviceInfo::SetDisplayRequest(AppConfig::IsSteadyDisplay());
    SetAppTheme();

    // App holds this object and the encoding selector, and the pages get bare pointers to them, so
    // both must exist before NavigateFrames runs and must stay alive while the pages use them.
    App::serialPort = SerialPort::Create();
    connect(App::serialPort.get(), &SerialPort::ComRefresh, this, &MainPage::SerialPort_ComRefresh,
            Qt::QueuedConnection);

    App::encodeType = std::make_unique<EncodeType>();
    connect(App::encodeType.get(), &EncodeType::EncodeError, this,
            [this] { NotificationDialog(this).Show(GetResString("EncodeError")); });

    NavigateFrames();
    isInit = true;
}

// Each frame takes its page here, in this order, with the shell and the shared
// link objects handed to the page's constructor. A frame given no page shows
// that the page is not available.
void MainPage::NavigateFrames()
{
    auto *uart = new UartPage(App::serialPort.get(), App::encodeType.get());
    // findChild searches the page's whole object tree and gives null when it holds no UartScripts;
    // the callback is then not set.
    if (auto *scripts = uart->findChild<UartScripts *>())
        scripts->ShowEditor = [this](QWidget *editor) { SetSecondaryFrame(editor); };
    UartFrame->Navigate(uart);
    ChartFrame->Navigate(new ChartPage(App::serialPort.get(), App::encodeType.get()));
    SetFrame->Navigate(new SetPage(App::encodeType.get()));
    HelpFrame->Navigate(new HelpPage);
    AboutFrame->Navigate(new AboutPage);
}

// Pivot headers: plain words, the others dimmed, the current one underlined in
// the accent colour. The colours are taken from the palette in force, so this
// runs again after a theme change (style sheets do not follow palette changes).
void MainPage::ApplyPivotStyle()
{
    const QPalette p = QApplication::palette();
    const QColor text = p.color(QPalette::WindowText);
    const QColor back = p.color(QPalette::Window);
    // Mixes 55 % text colour with 45 % background, so the result suits light and dark palettes
    // alike: black on white gives a grey of about 115 per channel. The line below uses 15 % and 85
    // %, which gives about 217.
    const QColor dim = QColor::fromRgbF(text.redF() * 0.55 + back.redF() * 0.45,
                                        text.greenF() * 0.55 + back.greenF() * 0.45,
                                        text.blueF() * 0.55 + back.blueF() * 0.45);
    const QColor line = QColor::fromRgbF(text.redF() * 0.15 + back.redF() * 0.85,
                                         text.greenF() * 0.15 + back.greenF() * 0.85,
                                         text.blueF() * 0.15 + back.blueF() * 0.85);
    // The transparent 3px border on unselected tabs reserves the room of the accent underline, so
    // a header does not shift when it is selected.
    pivot->setStyleSheet(
        QStringLiteral("QTabWidget#pivot::tab-bar { left: 10px; }"
                       "QTabWidget#pivot::pane { border: none; border-top: 1px solid %1; }"
                       "QTabWidget#pivot > QTabBar::tab { background: transparent; border: none;"
                       " border-bottom: 3px solid transparent; padding: 7px 12px 5px 12px;"
                       " margin-right: 4px; font-size: 11pt; color: %2; }"
                       "QTabWidget#pivot > QTabBar::tab:hover { color: %3; }"
                       "QTabWidget#pivot > QTabBar::tab:selected { color: %3; border-bottom-color: %4; }")
            .arg(line.name(), dim.name(), text.name(), p.color(QPalette::Highlight).name()));
}

void MainPage::SetAppTheme()
{
    const auto theme = AppConfig::GetAppTheme(AppConfig::AppTheme());
    AppStyle::Install(theme.has_value());
    // Without a chosen theme the palette in force stays, and so does the pivot's present style
    // sheet.
    if (!theme)
        return;
    const bool light = *theme == AppConfig::Theme::Light;
    const QPalette palette = light ? AppPalette::Light() : AppPalette::Dark();
    QApplication::setPalette(palette);
    // Must follow the general palette, because setting a palette without a class name overrides
    // those set for single classes.
    QApplication::setPalette(AppPalette::CheckBox(palette), "QCheckBox");
    // Reads the application palette, so it has to come after the calls that set it.
    ApplyPivotStyle();
    DeviceInfo::SetStatusBarColor(QBrush(light ? Qt::black : Qt::white));
}

void MainPage::SerialPort_ComRefresh()
{
    // Queued to the GUI thread by the connection; the walk itself runs on the pool.
    if (App::serialPort)
        App::serialPort->RefreshCOMState();
}

bool MainPage::App_BackRequested()
{
    if (!m_backVisible)
        return false;
    // An editor with typed text asks first; it may keep the page.
    if (auto *editor = qobject_cast<ScriptEditorPage *>(secondaryFrame->Content())) {
        // The answer may come after the overlay has moved on, so the callback closes it only if
        // this same editor is still alive and still shown.
        editor->RequestLeave([this, editor = QPointer<ScriptEditorPage>(editor)] {
            if (editor && secondaryFrame->Content() == editor)
                closeOverlay();
        });
        // True even if the editor stays: the request was taken, so the mouse press that caused it
        // goes no further.
        return true;
    }
    closeOverlay();
    return true;
}

// Reverses SetSecondaryFrame. The flag, the button and the current layer have to change together,
// since App_BackRequested goes by the flag alone.
void MainPage::closeOverlay()
{
    m_backVisible = false;
    m_backButton->setVisible(false);
    secondaryFrame->Clear();
    m_layers->setCurrentWidget(pivot);
}

void MainPage::SetSecondaryFrame(QWidget *page)
{
    m_backVisible = true;
    m_backButton->setVisible(true);
    m_layers->setCurrentWidget(m_overlay);
    secondaryFrame->Navigate(page);
}

void MainPage::OnSuspending()
{
    BackgroundExtendedRunning::Closed();
    // The port is created in Init, so there is nothing to save if the program ends before the page
    // was first shown.
    if (App::serialPort)
        App::serialPort->SaveConfig();
}

QString MainPage::SettingsNoticeText(const AppConfig::Notice &notice)
{
    if (notice.problem == AppConfig::Problem::DamagedFileKept)
        return GetResString("SettingsDamagedKept").arg(QDir::toNativeSeparators(notice.file));
    QString reason;
    switch (notice.problem) {
    case AppConfig::Problem::FileNotRead:
        reason = GetResString("SettingsReasonNotRead");
        break;
    case AppConfig::Problem::FolderNotCreated:
        reason = GetResString("SettingsReasonFolder");
        break;
    // Any problem not named above is reported as a failed write.
    default:
        reason = GetResString("SettingsReasonWrite");
        break;
    }
    if (!notice.detail.isEmpty())
        reason += QStringLiteral(" (") + notice.detail + QLatin1Char(')');
    // The two-argument arg() fills both places in one pass, so a "%1" inside the file name is not
    // taken for a placeholder.
    return GetResString("SettingsNotSaved").arg(QDir::toNativeSeparators(notice.file), reason);
}

void MainPage::ShowSettingsNotice(const AppConfig::Notice &notice)
{
    NotificationDialog(this).Show(SettingsNoticeText(notice));
}

QString MainPage::ReviewUrl()
{
    // A missing entry and one of blanks alone both come out empty, which turns the prompt off.
    return AppConfig::ReadString(QStringLiteral("StoreReviewUrl")).value_or(QString()).trimmed();
}

void MainPage::TipEvaluationApp()
{
    if (AppConfig::ReadBool(QStringLiteral("IsShowTipEvaluationApp")) == true)
        return;
    const int counter = AppConfig::ReadInt(QStringLiteral("OpenCounter")).value_or(0);
    AppConfig::Save(QStringLiteral("OpenCounter"), counter + 1);
    auto tipNumber = AppConfig::ReadInt(QStringLiteral("Tipnumber"));
    // The start at which to ask is drawn once, from 1 to 50, and stored, so later starts count
    // towards the same number.
    if (!tipNumber) {
        tipNumber = int(RandomSource() % 50 + 1);
        AppConfig::Save(QStringLiteral("Tipnumber"), *tipNumber);
    }
    // counter holds the earlier starts. With a Tipnumber of 3, the starts that read 0 and 1 return
    // here and the one that reads 2 goes on, as does each later start until the prompt has been
    // answered.
    if (counter + 1 < *tipNumber)
        return;
    // Gives 10 to 309 seconds, so the question does not appear right at the start.
    const int seconds = int(RandomSource() % 300 + 10);
    m_tipTimer.start(seconds * 1000);
}

void MainPage::TipTimer_Tick()
{
    m_tipTimer.stop();
    const QString url = ReviewUrl();
    // Without a review page there is nothing to ask for; ask again once one is set.
    if (url.isEmpty())
        return;
    auto *box = new Dialog(this);
    box->SetTitle(GetResString("LikeThisApp"));
    box->SetContent(GetResString("RateNote"));
    box->SetSecondaryButtonText(GetResString("Review"));
    box->SetPrimaryButtonText(GetResString("NoThanks"));
    connect(box, &Dialog::SecondaryButtonClick, this, [url] {
        const QUrl link(url, QUrl::StrictMode);
        // An address stored without a scheme parses as relative and is not opened.
        if (link.isValid() && !link.isRelative())
            QDesktopServices::openUrl(link);
    });
    // The result is ignored: whichever button ends the dialog, the stored flag makes
    // TipEvaluationApp return at once on later starts.
    box->ShowAsync(this, [](ContentDialogResult) {
        AppConfig::Save(QStringLiteral("IsShowTipEvaluationApp"), true);
    });
}
