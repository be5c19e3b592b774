#pragma once

#include "Velkin/foundation/AppConfig.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class AppFrame;
class QPushButton;
class QStackedWidget;
class QTabWidget;

// The shell: a pivot of five page frames (terminal, chart, settings, help,
// about) and an overlay frame over the pivot for the script editors, with back
// navigation out of it. It creates the link object and the encoding selector,
// keeps the COM presence list current, applies the theme and the screen
// settings, saves the link settings when the program ends, and once asks the
// user for a review.
class MainPage : public QWidget
{
    Q_OBJECT
public:
    explicit MainPage(const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~MainPage() override;

    // Shows the overlay with page (taken over) and the Back action.
    void SetSecondaryFrame(QWidget *page);
    // Runs once: screen settings, theme, link object, encoding selector, pages.
    void Init();
    void SetAppTheme();
    // Leaves the overlay when it is shown; returns whether it was. A script
    // editor holding typed text asks first and may stay.
    bool App_BackRequested();
    void TipEvaluationApp();
    // The review prompt's timer fired: ask once.
    void TipTimer_Tick();
    void SerialPort_ComRefresh();
    // Tells the user what went wrong with the settings file.
    void ShowSettingsNotice(const AppConfig::Notice &notice);
    static QString SettingsNoticeText(const AppConfig::Notice &notice);

    bool IsBackButtonVisible() const { return m_backVisible; }
    bool IsSecondaryFrameVisible() const;
    QStringList Arguments() const { return m_arguments; }
    const QTimer &TipTimer() const { return m_tipTimer; }

    // The random numbers of the review prompt; tests replace it.
    static std::function<quint32()> RandomSource;
    // The store's review page; the prompt is not shown while it is empty.
    static QString ReviewUrl();

    QTabWidget *pivot = nullptr;
    AppFrame *UartFrame = nullptr;
    AppFrame *ChartFrame = nullptr;
    AppFrame *SetFrame = nullptr;
    AppFrame *HelpFrame = nullptr;
    AppFrame *AboutFrame = nullptr;
    AppFrame *secondaryFrame = nullptr;
    bool isInit = false;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeOverlay();
    void OnLoaded();
    void OnSuspending();
    void NavigateFrames();
    void ApplyPivotStyle();

    QStringList m_arguments;
    QStackedWidget *m_layers = nullptr;
    QWidget *m_overlay = nullptr;
    QPushButton *m_backButton = nullptr;
    bool m_backVisible = false;
    bool m_loaded = false;
    QTimer m_tipTimer;
};
