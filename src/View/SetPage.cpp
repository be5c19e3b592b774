/*
 * Builds the settings rows once, in the constructor, and refills them from the stored values each
 * time the program shows the page. A change by the user runs from the row's signal to a handler or
 * setter, which passes the value on to the store or the encoding selector and, for the screen and
 * status bar, tells the device. Refilling would raise the same signals, so drop-downs are
 * disconnected and switches blocked meanwhile. BuildView has to run before Init or a switch
 * setter, since these use the widgets without checking them.
 */
#include "View/SetPage.h"

#include "View/PageScroll.h"

#include "Velkin/UserControls/ConfigComboBox.h"
#include "Velkin/UserControls/ConfigToggleSwitch.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/DeviceInfo.h"
#include "Velkin/ports/EncodeType.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString SteadyKey = QStringLiteral("AppIsSteadyDisplay");
const QString StatusBarKey = QStringLiteral("AppStatusBarState");
const QString EscSendKey = QStringLiteral("IsEscSend");

// A stored index the list does not have shows the entry that actually applies.
int indexIn(int stored, qsizetype count, int fallback)
{
    // With a count of 5, a stored 4 is kept, while 5 or -1 gives the fallback. The fallback itself
    // is not checked.
    return stored >= 0 && stored < count ? stored : fallback;
}

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The text is shown literally, so a character such as < in a translation is not taken for
    // markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    label->setContentsMargins(0, 12, 0, 2);
    return label;
}

// A row with a short explanation under it.
QWidget *withNote(QWidget *row, const QString &note, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(0);
    // BuildView creates the rows without a parent; from here on the box owns them and deletes them
    // with itself.
    row->setParent(box);
    layout->addWidget(row);
    auto *label = new QLabel(note, box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    layout->addWidget(label);
    return box;
}

} // namespace

SetPage::SetPage(EncodeType *encodeType, QWidget *parent)
    : QWidget(parent),
      ThemeList{QStringLiteral("Default"), QStringLiteral("Light"), QStringLiteral("Dark")},
      LanguageList{{QStringLiteral("Default"), QString()},
                   {QStringLiteral("English"), QStringLiteral("en-US")},
                   {QStringLiteral("简体中文"), QStringLiteral("zh-Hans")},
                   {QStringLiteral("繁体中文"), QStringLiteral("Zh-Hant")},
                   {QStringLiteral("日本語"), QStringLiteral("ja")}},
      encodeType(encodeType)
{
    // Here the name means the constructor's parameter, which hides the member holding the same
    // pointer. With null, EncodesList stays empty.
    if (encodeType)
        EncodesList = encodeType->EncodesList;
    BuildView();
}

void SetPage::BuildView()
{
    auto *scroll = BuildPageScroll(this);

    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 8, 24, 24);
    column->setSpacing(2);
    content->setMaximumWidth(640);

    cmbThem = new ConfigComboBox;
    cmbThem->setObjectName(QStringLiteral("cmbThem"));
    cmbThem->SetHeader(GetResString(QStringLiteral("SetRes"), QStringLiteral("Theme")));
    cmbLanguage = new ConfigComboBox;
    cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
    cmbLanguage->SetHeader(
        GetResString(QStringLiteral("SetRes"), QStringLiteral("Language")));
    cmbEncode = new ConfigComboBox;
    cmbEncode->setObjectName(QStringLiteral("cmbEncode"));
    cmbEncode->SetHeader(GetResString(QStringLiteral("SetRes"), QStringLiteral("Encoding")));
    cmbEncode->setEnabled(encodeType != nullptr);
    IsSteady = new ConfigToggleSwitch;
    IsSteady->setObjectName(QStringLiteral("IsSteady"));
    IsSteady->SetHeader(
        GetResString(QStringLiteral("SetRes"), QStringLiteral("KeepScreenOn")));
    IsEscSendSw = new ConfigToggleSwitch;
    IsEscSendSw->setObjectName(QStringLiteral("IsEscSendSw"));
    IsEscSendSw->SetHeader(GetResString(QStringLiteral("SetRes"), QStringLiteral("EscSend")));
    TswStatusBar = new ConfigToggleSwitch;
    TswStatusBar->setObjectName(QStringLiteral("TswStatusBar"));
    TswStatusBar->SetHeader(
        GetResString(QStringLiteral("SetRes"), QStringLiteral("HideStatusBar")));

    column->addWidget(sectionTitle(
        GetResString(QStringLiteral("SetRes"), QStringLiteral("Appearance")), content));
    column->addWidget(withNote(cmbThem,
        GetResString(QStringLiteral("SetRes"), QStringLiteral("ThemeNote")), content));
    column->addWidget(withNote(cmbLanguage,
        GetResString(QStringLiteral("SetRes"), QStringLiteral("LanguageNote")), content));
    column->addWidget(sectionTitle(
        GetResString(QStringLiteral("SetRes"), QStringLiteral("Terminal")), content));
    column->addWidget(withNote(cmbEncode,
        GetResString(QStringLiteral("SetRes"), QStringLiteral("EncodingNote")), content));
    column->addWidget(withNote(IsEscSendSw,
        GetResString(QStringLiteral("SetRes"), QStringLiteral("EscSendNote")), content));
    column->addWidget(sectionTitle(
        GetResString(QStringLiteral("SetRes"), QStringLiteral("Screen")), content));
    column->addWidget(withNote(IsSteady,
        GetResString(QStringLiteral("SetRes"), QStringLiteral("KeepScreenOnNote")), content));
    m_statusBarPanel = new QWidget(content);
    auto *statusLayout = new QVBoxLayout(m_statusBarPanel);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    TswStatusBar->setParent(m_statusBarPanel);
    statusLayout->addWidget(TswStatusBar);
    // Starts hidden; Init shows it when StatusBarGrid is Visible. The switch inside exists either
    // way, so the setter and Init can use it on every device.
    m_statusBarPanel->setVisible(false);
    column->addWidget(m_statusBarPanel);
    column->addStretch(1);

    // A readable column, centred on wide windows.
    auto *centre = new QWidget(scroll);
    auto *centreLayout = new QHBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->addStretch(1);
    // A stretch of 100 against 1 on each side gives the content nearly all the width until its
    // maximum of 640 is reached; what is left over then goes to both sides equally.
    centreLayout->addWidget(content, 100);
    centreLayout->addStretch(1);
    scroll->setWidget(centre);

    // Each flip of a switch goes straight to its setting.
    connect(IsSteady, &ConfigToggleSwitch::IsOnChanged, this, &SetPage::SetIsSteadyDisplay);
    connect(IsEscSendSw, &ConfigToggleSwitch::IsOnChanged, this, &SetPage::SetIsEscSend);
    connect(TswStatusBar, &ConfigToggleSwitch::IsOnChanged, this, &SetPage::SetStatusBarIsOn);
}

void SetPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They leave the rows alone; only a show made by the program reads the store again.
    if (!event->spontaneous())
        Init();
}

void SetPage::Init()
{
    if (DeviceInfo::DeviceFamily() == DeviceFamily::Mobile)
        StatusBarGrid = ::Visibility::Visible;
    m_statusBarPanel->setVisible(StatusBarGrid == ::Visibility::Visible);

    // Restoring raises no handler: each is (re)attached only after its row shows
    // the stored value, and never twice however often the page is shown.
    disconnect(m_encodeConnection);
    // On the first run these are still empty connections, and disconnecting one of those does
    // nothing but return false.
    disconnect(m_languageConnection);
    disconnect(m_themConnection);

    if (encodeType) {
        cmbEncode->SetItemsSource(EncodesList);
        // Without a stored choice index 3 is tried. In a list of three entries 3 < 3 fails, so the
        // row shows the index the selector reports as current.
        cmbEncode->SetSelectedIndex(indexIn(encodeType->Encodes().value_or(3), EncodesList.size(),
                                            encodeType->EncodingIndex()));
        m_encodeConnection = connect(cmbEncode, &ConfigComboBox::SelectionChanged, this,
                                     &SetPage::CmbEncode_SelectionChanged);
    }

    // Names and IDs are gathered in one loop so that a position means the same language in both.
    // The stored index and the lookup in CmbLanguage_SelectionChanged count in that order too.
    QStringList names;
    QVariantList ids;
    for (const LanguageEx &language : LanguageList) {
        names.append(language.Name);
        ids.append(language.ID);
    }
    cmbLanguage->SetItemsSource(names, ids);
    // An index outside the list shows entry 0, Default. Init does not write this correction back;
    // the store changes when the user picks a language.
    cmbLanguage->SetSelectedIndex(indexIn(AppConfig::AppLanguage(), LanguageList.size(), 0));
    m_languageConnection = connect(cmbLanguage, &ConfigComboBox::SelectionChanged, this,
                                   &SetPage::CmbLanguage_SelectionChanged);

    cmbThem->SetItemsSource(ThemeList);
    cmbThem->SetSelectedIndex(indexIn(AppConfig::AppTheme(), ThemeList.size(), 0));
    m_themConnection = connect(cmbThem, &ConfigComboBox::SelectionChanged, this,
                               &SetPage::CmbThem_SelectionChanged);

    // The switches show the stored state; that is no change to store.
    const QSignalBlocker steady(IsSteady);
    const QSignalBlocker esc(IsEscSendSw);
    const QSignalBlocker statusBar(TswStatusBar);
    // The blockers last until Init returns. Without them a SetIsOn that flips a switch would reach
    // its setter, which saves the value and, for the screen and status bar, also calls the device.
    IsSteady->SetIsOn(IsSteadyDisplay());
    IsEscSendSw->SetIsOn(IsEscSend());
    TswStatusBar->SetIsOn(StatusBarIsOn());
}

void SetPage::CmbThem_SelectionChanged()
{
    const int index = cmbThem->SelectedIndex();
    if (index < 0)
        return;
    // Only the position is stored, so the order of ThemeList gives it its meaning: reordering the
    // list would change what existing users have chosen.
    AppConfig::SetAppTheme(index);
    NotificationDialog(this).Show(
        GetResString(QStringLiteral("SetRes"), QStringLiteral("ChangedTheme")));
}

void SetPage::CmbLanguage_SelectionChanged()
{
    const int index = cmbLanguage->SelectedIndex();
    if (index < 0)
        return;
    // The index is also good for the at() below: negative values have returned, and the row was
    // filled from this same list.
    AppConfig::SetAppLanguage(index);
    // Texts looked up from now on come in the new language; the note is one.
    LoadResLanguage(LanguageList.at(index).ID);
    NotificationDialog(this).Show(
        GetResString(QStringLiteral("SetRes"), QStringLiteral("ChangedLanguage")));
}

void SetPage::CmbEncode_SelectionChanged()
{
    const int index = cmbEncode->SelectedIndex();
    if (index < 0 || !encodeType)
        return;
    // The choice is handed to the shared selector and not saved here; Init reads it back through
    // Encodes().
    encodeType->SetEncodes(index);
}

bool SetPage::IsSteadyDisplay() const
{
    return AppConfig::ReadBool(SteadyKey).value_or(false);
}

void SetPage::SetIsSteadyDisplay(bool value)
{
    // A call from code must move the switch as well, but silently: IsOnChanged would enter this
    // setter a second time. If the switch already shows the value, nothing needs moving.
    if (IsSteady->IsOn() != value) {
        const QSignalBlocker blocker(IsSteady);
        IsSteady->SetIsOn(value);
    }
    AppConfig::Save(SteadyKey, value);
    // The device follows what the store gives back, not the argument. If nothing was stored before
    // and the save did not take, true reads back as false and the screen is not kept on.
    if (IsSteadyDisplay())
        DeviceInfo::OpenScreenSteady();
    else
        DeviceInfo::CloseScreenSteady();
}

bool SetPage::StatusBarIsOn() const
{
    return AppConfig::ReadBool(StatusBarKey).value_or(false);
}

void SetPage::SetStatusBarIsOn(bool value)
{
    if (TswStatusBar->IsOn() != value) {
        const QSignalBlocker blocker(TswStatusBar);
        TswStatusBar->SetIsOn(value);
    }
    AppConfig::Save(StatusBarKey, value);
    // On means hidden here: true hides the bar, in line with the switch's HideStatusBar header.
    DeviceInfo::StatusBarHide(value);
}

bool SetPage::IsEscSend() const
{
    // With nothing stored, Esc sends. UartPage::keyPressEvent reads the same key with the same
    // default, so the two must be changed together.
    return AppConfig::ReadBool(EscSendKey).value_or(true);
}

void SetPage::SetIsEscSend(bool value)
{
    if (IsEscSendSw->IsOn() != value) {
        const QSignalBlocker blocker(IsEscSendSw);
        IsEscSendSw->SetIsOn(value);
    }
    // No one has to be told: the terminal page reads this key at the Esc press itself, so the new
    // value counts from the next press.
    AppConfig::Save(EscSendKey, value);
}
