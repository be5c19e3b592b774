/*
 * Shows a SetPage over a fresh settings store and compares three sides: what the controls show,
 * what AppConfig holds, and what reaches the screen saver backend and the encoding selector.
 * init() builds the environment and the selector, but the page is made inside the test, so that
 * values can be stored before the page reads them. The page restores from the store on show(). The
 * signal spy and the toast list prove that this restoring is not taken for a change made by the
 * user.
 */
#include "View/SetPage.h"

#include "TestEnv.h"
#include "ToastTexts.h"
#include "Velkin/UserControls/ConfigComboBox.h"
#include "Velkin/UserControls/ConfigToggleSwitch.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/DeviceInfo.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/EncodeType.h"
#include "platform/ScreenSaverBackend.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// DeviceInfo takes the backend over by unique_ptr, so the counts live in the test object and are
// reached through pointers. Both calls report success.
struct FakeScreenSaver : ScreenSaverBackend
{
    int *inhibits;
    int *releases;
    FakeScreenSaver(int *i, int *r) : inhibits(i), releases(r) {}
    bool Inhibit() override { ++*inhibits; return true; }
    bool UnInhibit() override { ++*releases; return true; }
};

// The keys under which the page's six settings are stored.
// firstStartShowsDefaultsAndStoresNothing() walks them to prove that showing defaults writes none
// of them.
const QStringList pageKeys = {QStringLiteral("AppTheme"), QStringLiteral("AppLanguage"),
                              QStringLiteral("VelkinDeviceEncodes"), QStringLiteral("AppIsSteadyDisplay"),
                              QStringLiteral("IsEscSend"), QStringLiteral("AppStatusBarState")};

} // namespace

class TestSetPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LoadResLanguage(QStringLiteral("en-US")); }

    void init()
    {
        // The environment comes before the selector and the page, which work with the settings;
        // cleanup() takes them down in the reverse order.
        m_env = std::make_unique<TestEnv>();
        m_inhibits = m_releases = 0;
        DeviceInfo::SetScreenSaverBackend(std::make_unique<FakeScreenSaver>(&m_inhibits, &m_releases));
        m_encode = std::make_unique<EncodeType>();
    }

    void cleanup()
    {
        m_encode.reset();
        m_env.reset();
        // The text language is shared by the whole process, and languageSwitchesTheTextsAtOnce()
        // changes it. Putting it back here also covers a test that stopped at a failed check.
        LoadResLanguage(QStringLiteral("en-US"));
    }

    void firstStartShowsDefaultsAndStoresNothing()
    {
        SetPage page(m_encode.get());
        // Connected before show(), because restoring runs there; a signal caused by restoring the
        // encoding would be counted.
        QSignalSpy encodeChanged(m_encode.get(), &EncodeType::EncodeChanged);
        page.show();

        QCOMPARE(page.cmbThem->SelectedItem(), QStringLiteral("Default"));
        QCOMPARE(page.cmbLanguage->SelectedItem(), QStringLiteral("Default"));
        QCOMPARE(page.cmbEncode->SelectedItem(), QStringLiteral("UTF-8"));
        QCOMPARE(page.cmbThem->ItemsSource(), QStringList({"Default", "Light", "Dark"}));
        QCOMPARE(page.cmbLanguage->ItemsSource(),
                 QStringList({"Default", "English", "简体中文", "繁体中文", "日本語"}));
        QCOMPARE(page.cmbEncode->ItemsSource(), m_encode->EncodesList);
        QVERIFY(!page.IsSteady->IsOn());
        QVERIFY(page.IsEscSendSw->IsOn());
        QVERIFY(!page.TswStatusBar->IsOn());
        // A desktop has no status bar to hide.
        QVERIFY(!page.TswStatusBar->isVisibleTo(&page));
        QCOMPARE(page.StatusBarGrid, Visibility::Collapsed);

        QCOMPARE(ToastTexts(&page), QStringList());
        QCOMPARE(encodeChanged.count(), 0);
        // A stored default could no longer be told from a choice by the user. The key is the
        // failure message, so a failing run names the setting that was written.
        for (const QString &key : pageKeys)
            QVERIFY2(!AppConfig::Read(key), qPrintable(key));
        // Neither counter can go below zero, so a sum of 0 means that neither call was made.
        QCOMPARE(m_inhibits + m_releases, 0);
    }

    // Stored values come back; a value the list does not have shows the entry
    // that actually applies.
    void restoresStoredValues_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("encodes");
        QTest::addColumn<int>("themeRow");
        QTest::addColumn<int>("languageRow");
        QTest::addColumn<int>("encodeRow");

        // Three stored values, then the three rows expected to be selected for them.
        QTest::newRow("in range") << 2 << 4 << 1 << 2 << 4 << 1;
        QTest::newRow("first entries") << 0 << 0 << 0 << 0 << 0 << 0;
        // The theme list has rows 0 to 2 and the language list rows 0 to 4, so 9 and -1 fit
        // neither. All three boxes fall back to row 0.
        QTest::newRow("out of range") << 9 << -1 << 42 << 0 << 0 << 0;
    }
    void restoresStoredValues()
    {
        QFETCH(int, theme);
        QFETCH(int, language);
        QFETCH(int, encodes);
        AppConfig::Save(QStringLiteral("AppTheme"), theme);
        AppConfig::Save(QStringLiteral("AppLanguage"), language);
        AppConfig::Save(QStringLiteral("VelkinDeviceEncodes"), encodes);
        // The three switches are stored as the opposite of their first-start states (off, on,
        // off), so a page that ignored the store would fail below.
        AppConfig::Save(QStringLiteral("AppIsSteadyDisplay"), true);
        AppConfig::Save(QStringLiteral("IsEscSend"), false);
        AppConfig::Save(QStringLiteral("AppStatusBarState"), true);
        // m_encode was made in init(), before these values were stored, so this test needs a
        // selector that is built after them.
        EncodeType encode;

        SetPage page(&encode);
        QSignalSpy encodeChanged(&encode, &EncodeType::EncodeChanged);
        page.show();

        QTEST(page.cmbThem->SelectedIndex(), "themeRow");
        QTEST(page.cmbLanguage->SelectedIndex(), "languageRow");
        QTEST(page.cmbEncode->SelectedIndex(), "encodeRow");
        QVERIFY(page.IsSteady->IsOn());
        QVERIFY(!page.IsEscSendSw->IsOn());
        QVERIFY(page.TswStatusBar->IsOn());
        QCOMPARE(ToastTexts(&page), QStringList());
        QCOMPARE(encodeChanged.count(), 0);
        // The fallback is for display alone: in the last row the store still holds 9 and -1
        // although the boxes show row 0.
        QCOMPARE(AppConfig::ReadInt(QStringLiteral("AppTheme")), theme);
        QCOMPARE(AppConfig::ReadInt(QStringLiteral("AppLanguage")), language);
        // The steady display switch came back on, yet restoring it asked the backend for nothing.
        QCOMPARE(m_inhibits + m_releases, 0);
    }

    void themeIsStoredWithANote()
    {
        SetPage page(m_encode.get());
        page.show();
        page.cmbThem->SetSelectedIndex(2);
        QCOMPARE(AppConfig::ReadInt(QStringLiteral("AppTheme")), 2);
        QCOMPARE(ToastTexts(&page), QStringList({GetResString("SetRes", "ChangedTheme")}));
    }

    void languageSwitchesTheTextsAtOnce()
    {
        SetPage page(m_encode.get());
        page.show();
        // Read before the switch, because GetResString answers in the language that is current at
        // the time of the call.
        const QString englishNote = GetResString("SetRes", "ChangedLanguage");

        page.cmbLanguage->SetSelectedIndex(4);
        QCOMPARE(AppConfig::ReadInt(QStringLiteral("AppLanguage")), 4);
        QCOMPARE(CurrentResLanguage(), QStringLiteral("ja"));
        const QString japaneseNote = GetResString("SetRes", "ChangedLanguage");
        QVERIFY(japaneseNote != englishNote);
        // One note, already in Japanese: the new language has to be loaded before the text of the
        // note is fetched.
        QCOMPARE(ToastTexts(&page), QStringList({japaneseNote}));

        page.cmbLanguage->SetSelectedIndex(3);
        QCOMPARE(CurrentResLanguage(), QStringLiteral("Zh-Hant"));

        // Default: stored as 0, the texts follow the system language again.
        page.cmbLanguage->SetSelectedIndex(0);
        QCOMPARE(AppConfig::ReadInt(QStringLiteral("AppLanguage")), 0);
        // An empty name makes LoadResLanguage pick the system language and return it. If that
        // equals what was current before the call, the page had already gone back to it.
        const QString system = CurrentResLanguage();
        QCOMPARE(LoadResLanguage(QString()), system);
    }

    void encodingSwitchesTheSharedSelector()
    {
        SetPage page(m_encode.get());
        page.show();
        QSignalSpy encodeChanged(m_encode.get(), &EncodeType::EncodeChanged);
        page.cmbEncode->SetSelectedIndex(1);
        QCOMPARE(encodeChanged.count(), 1);
        QCOMPARE(m_encode->encoding(), QStringLiteral("GB2312"));
        QCOMPARE(AppConfig::ReadInt(QStringLiteral("VelkinDeviceEncodes")), 1);
        QCOMPARE(ToastTexts(&page), QStringList());
    }

    void switchesStoreAndApply()
    {
        SetPage page(m_encode.get());
        page.show();

        // A click on the inner button takes the user's path through the handlers, unlike SetIsOn()
        // further down.
        page.IsSteady->toggleSwitch()->click();
        QCOMPARE(AppConfig::ReadBool(QStringLiteral("AppIsSteadyDisplay")), true);
        QVERIFY(DeviceInfo::IsDisplay());
        QCOMPARE(m_inhibits, 1);
        page.IsSteady->toggleSwitch()->click();
        QCOMPARE(AppConfig::ReadBool(QStringLiteral("AppIsSteadyDisplay")), false);
        QVERIFY(!DeviceInfo::IsDisplay());
        QCOMPARE(m_releases, 1);

        page.IsEscSendSw->toggleSwitch()->click();
        QCOMPARE(AppConfig::ReadBool(QStringLiteral("IsEscSend")), false);
        QVERIFY(!page.IsEscSend());

        page.TswStatusBar->SetIsOn(true);
        QCOMPARE(AppConfig::ReadBool(QStringLiteral("AppStatusBarState")), true);
        QVERIFY(page.StatusBarIsOn());

        // Set through the page, the switch follows and the request is made once.
        page.SetIsSteadyDisplay(true);
        QVERIFY(page.IsSteady->IsOn());
        // One request came from the first click and one from this call. A switch that reported its
        // new state back to the page as a further change would make it 3.
        QCOMPARE(m_inhibits, 2);
        QCOMPARE(ToastTexts(&page), QStringList());
    }

    // The page is shown again and again in the pivot: every showing restores,
    // and a change still acts exactly once.
    void showingAgainRestoresWithoutDoubleHandlers()
    {
        SetPage page(m_encode.get());
        QSignalSpy encodeChanged(m_encode.get(), &EncodeType::EncodeChanged);
        page.show();
        page.hide();
        // Changed behind the page's back while it is hidden, so the next show() has to read the
        // store again to end up on row 1.
        AppConfig::Save(QStringLiteral("AppTheme"), 1);
        page.show();
        page.hide();
        page.show();
        QCOMPARE(page.cmbThem->SelectedIndex(), 1);
        QCOMPARE(ToastTexts(&page), QStringList());
        QCOMPARE(encodeChanged.count(), 0);

        page.cmbThem->SetSelectedIndex(2);
        page.cmbEncode->SetSelectedIndex(5);
        // The page has been shown three times. Handlers connected on each showing would give three
        // notes and three signals here instead of one.
        QCOMPARE(ToastTexts(&page).size(), 1);
        QCOMPARE(encodeChanged.count(), 1);
    }

    void withoutSelectorTheEncodingRowIsOff()
    {
        // A null selector is allowed: the encoding box is then empty and disabled, while the other
        // settings work as usual.
        SetPage page(nullptr);
        page.show();
        QVERIFY(!page.cmbEncode->isEnabled());
        QCOMPARE(page.cmbEncode->ItemsSource(), QStringList());
        QCOMPARE(page.cmbThem->SelectedIndex(), 0);
    }

private:
    // Declared before m_encode, so that the selector is destroyed first even without cleanup().
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<EncodeType> m_encode;
    int m_inhibits = 0;
    int m_releases = 0;
};

QTEST_MAIN(TestSetPage)
#include "tst_setpage.moc"
