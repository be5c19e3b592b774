#pragma once

#include "Velkin/UserControls/DialogTypes.h"
#include "Velkin/foundation/ResourceText.h"

#include <QList>
#include <QMetaObject>
#include <QStringList>
#include <QWidget>

class ConfigComboBox;
class ConfigToggleSwitch;
class EncodeType;

// The settings page: theme, interface language and text encoding in drop-down
// rows; keep the screen on, Esc sends and hide the status bar in switch rows.
// Every change is stored at once; theme and the texts of pages already shown
// change at the next start.
//
// Elements carry their names as objectName: cmbThem, cmbLanguage, cmbEncode,
// IsSteady, IsEscSendSw, TswStatusBar.
class SetPage : public QWidget
{
    Q_OBJECT
public:
    struct LanguageEx
    {
        QString Name;
        // The language tag given to the texts; empty follows the system.
        QString ID;
    };

    // encodeType is the application's shared selector, not owned; it must
    // outlive the page. Null leaves the encoding row empty and disabled.
    explicit SetPage(EncodeType *encodeType, QWidget *parent = nullptr);

    // Restores every row from the store without acting on it; runs each time
    // the page is shown.
    void Init();

    bool IsSteadyDisplay() const;
    void SetIsSteadyDisplay(bool value);
    bool StatusBarIsOn() const;
    void SetStatusBarIsOn(bool value);
    bool IsEscSend() const;
    void SetIsEscSend(bool value);

    const QStringList ThemeList;
    const QList<LanguageEx> LanguageList;
    QStringList EncodesList;
    ::Visibility StatusBarGrid = ::Visibility::Collapsed;

    ConfigComboBox *cmbThem = nullptr;
    ConfigComboBox *cmbLanguage = nullptr;
    ConfigComboBox *cmbEncode = nullptr;
    ConfigToggleSwitch *IsSteady = nullptr;
    ConfigToggleSwitch *IsEscSendSw = nullptr;
    ConfigToggleSwitch *TswStatusBar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildView();
    void CmbThem_SelectionChanged();
    void CmbLanguage_SelectionChanged();
    void CmbEncode_SelectionChanged();

    EncodeType *encodeType = nullptr;
    QWidget *m_statusBarPanel = nullptr;
    QMetaObject::Connection m_themConnection;
    QMetaObject::Connection m_languageConnection;
    QMetaObject::Connection m_encodeConnection;
};
