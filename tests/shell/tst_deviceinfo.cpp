/*
 * Checks the device, version, theme, screen saver and feedback mail helpers, mostly by passing
 * fixed values to static functions and comparing the results. The screen saver tests install a
 * fake backend in DeviceInfo and follow its counters through open and close calls. Mails are
 * checked twice: first as links taken apart again by QUrlQuery, then by sending them through
 * QDesktopServices to a handler that records them. DeviceInfo keeps its backend and flag in static
 * state, so a screen saver test begins by installing a backend of its own.
 */
#include "TestEnv.h"

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/DeviceInfo.h"
#include "Velkin/foundation/Feedback.h"
#include "Velkin/foundation/PackageInfo.h"
#include "platform/ScreenSaverBackend.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTest>
#include <QUrlQuery>

namespace {

// Counts what DeviceInfo asks for. The counters belong to the test, which can therefore read them
// after DeviceInfo has taken over the object; they are valid only while that test runs. requests
// grows with every attempt, held only with granted ones.
struct FakeScreenSaver : ScreenSaverBackend
{
    int *held;
    bool refuse;
    int *requests;
    FakeScreenSaver(int *h, int *r, bool no) : held(h), refuse(no), requests(r) {}
    bool Inhibit() override
    {
        ++*requests;
        if (refuse)
            return false;
        ++*held;
        return true;
    }
    // A refused release leaves held untouched, as if the desktop still kept the screen on.
    bool UnInhibit() override
    {
        if (refuseRelease)
            return false;
        --*held;
        return true;
    }
    // Not a constructor argument, because a test switches it while the request is being held.
    bool refuseRelease = false;
};

} // namespace

// Catches the links the mails hand to the desktop.
class MailCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by its name through the meta-object, so the string given to setUrlHandler has to
    // match it.
    void open(const QUrl &url) { urls.append(url); }
};

class TestDeviceInfo : public QObject
{
    Q_OBJECT
private slots:
    void familyFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("family");
        // The enum travels as int, which needs no metatype declaration for the data table. Case
        // does not matter in the name, and an unknown or empty one counts as a desktop.
        QTest::newRow("desktop") << "Windows.Desktop" << int(DeviceFamily::Desktop);
        QTest::newRow("mobile, any case") << "windows.MOBILE" << int(DeviceFamily::Mobile);
        QTest::newRow("team") << "Windows.Team" << int(DeviceFamily::Team);
        QTest::newRow("iot") << "Windows.IoT" << int(DeviceFamily::IoT);
        QTest::newRow("xbox") << "Windows.Xbox" << int(DeviceFamily::Xbox);
        QTest::newRow("unknown name") << "Windows.Holographic" << int(DeviceFamily::Desktop);
        QTest::newRow("no name") << "" << int(DeviceFamily::Desktop);
    }
    void familyFromName()
    {
        QFETCH(QString, name);
        QFETCH(int, family);
        QCOMPARE(int(DeviceInfo::FamilyFromName(name)), family);
    }

    void thisMachineIsADesktop()
    {
        QCOMPARE(DeviceInfo::DeviceFamily(), DeviceFamily::Desktop);
        // No status bar on a desktop: nothing happens, nothing fails.
        DeviceInfo::StatusBarHide(true);
        DeviceInfo::SetStatusBarColor(QBrush(Qt::black));
        // The version text of this machine must always make a device line.
        QVERIFY(DeviceInfo::DeviceLine(DeviceInfo::DeviceFamilyName(), DeviceInfo::DeviceFamilyVersion()));
    }

    void deviceLine_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("line");
        // The version is one 64-bit number with four 16-bit parts, highest first: 10 sits at bit
        // 48, 0 at bit 32, 17134 at bit 16 and 165 at the bottom, which gives 10.0.17134.165. The
        // casts are needed because an int cannot be shifted that far.
        QTest::newRow("four parts") << QString::number((quint64(10) << 48) | (quint64(0) << 32)
                                                       | (quint64(17134) << 16) | 165)
                                    << "Windows.Desktop   10.0.17134.165";
        // The number is 2^64 - 1, so all four parts are 65535. A signed 64-bit parse would reject
        // it.
        QTest::newRow("all parts at their top") << "18446744073709551615"
                                                << "Windows.Desktop   65535.65535.65535.65535";
        QTest::newRow("zero") << "0" << "Windows.Desktop   0.0.0.0";
        // Dotted text is not the single number expected here, so there is no line at all.
        QTest::newRow("not a number") << "10.0.1" << "";
        QTest::newRow("empty") << "" << "";
    }
    void deviceLine()
    {
        QFETCH(QString, version);
        QFETCH(QString, line);
        const auto result = DeviceInfo::DeviceLine(QStringLiteral("Windows.Desktop"), version);
        // A missing result is turned into an empty string, so the rows that expect empty text
        // stand for versions without a device line.
        QCOMPARE(result.value_or(QString()), line);
    }

    void keepScreenOnRequestsAreNotStacked()
    {
        int held = 0, requests = 0;
        DeviceInfo::SetScreenSaverBackend(std::make_unique<FakeScreenSaver>(&held, &requests, false));
        DeviceInfo::OpenScreenSteady();
        DeviceInfo::OpenScreenSteady();
        // The second open finds the request already held and must not reach the backend. A stacked
        // request would need two closes, and the single close below would leave the screen on.
        QCOMPARE(requests, 1);
        QVERIFY(DeviceInfo::IsDisplay());
        DeviceInfo::CloseScreenSteady();
        QCOMPARE(held, 0);
        QVERIFY(!DeviceInfo::IsDisplay());
        // A release without a request only clears the flag.
        DeviceInfo::CloseScreenSteady();
        // A second call to the backend would have taken the count to -1.
        QCOMPARE(held, 0);
        // The switch form must behave like the open and close calls: true takes held to 1, false
        // brings it back to 0.
        DeviceInfo::SetDisplayRequest(true);
        QCOMPARE(held, 1);
        DeviceInfo::SetDisplayRequest(false);
        QCOMPARE(held, 0);
    }

    // A refused release leaves the request held and the flag set; the next
    // close releases it.
    void refusedReleaseKeepsTheFlag()
    {
        int held = 0, requests = 0;
        auto backend = std::make_unique<FakeScreenSaver>(&held, &requests, false);
        // The plain pointer is taken before the move, because DeviceInfo owns the backend
        // afterwards and the test still has to change refuseRelease.
        FakeScreenSaver *fake = backend.get();
        DeviceInfo::SetScreenSaverBackend(std::move(backend));
        DeviceInfo::OpenScreenSteady();
        fake->refuseRelease = true;
        DeviceInfo::CloseScreenSteady();
        // The flag follows what the backend granted, not what was asked for. If it were cleared
        // here, the request would stay held with nothing left to release it.
        QVERIFY(DeviceInfo::IsDisplay());
        QCOMPARE(held, 1);
        // Still held: opening again asks for nothing more.
        DeviceInfo::OpenScreenSteady();
        QCOMPARE(requests, 1);
        fake->refuseRelease = false;
        // The flag is still set, so this call reaches the backend again, and held drops from 1 to
        // 0.
        DeviceInfo::SetDisplayRequest(false);
        QVERIFY(!DeviceInfo::IsDisplay());
        QCOMPARE(held, 0);
    }

    void refusedKeepScreenOnLeavesTheFlag()
    {
        int held = 0, requests = 0;
        DeviceInfo::SetScreenSaverBackend(std::make_unique<FakeScreenSaver>(&held, &requests, true));
        DeviceInfo::OpenScreenSteady();
        QVERIFY(!DeviceInfo::IsDisplay());
        // Not held, so the next open asks again.
        DeviceInfo::OpenScreenSteady();
        // Refused attempts count as requests too, so two opens give 2 while held stays 0.
        QCOMPARE(requests, 2);
        QCOMPARE(held, 0);
    }

    void themeMapping_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("hasStored");
        QTest::addColumn<int>("result");
        const int light = int(AppConfig::Theme::Light), dark = int(AppConfig::Theme::Dark);
        // Only 1 and 2 choose a theme; other numbers, or no stored value, return the theme that
        // was passed in. In these two rows the given theme is the opposite one, so keeping it by
        // mistake would show.
        QTest::newRow("1 is light") << dark << 1 << true << light;
        QTest::newRow("2 is dark") << light << 2 << true << dark;
        QTest::newRow("0 keeps") << dark << 0 << true << dark;
        QTest::newRow("3 keeps") << light << 3 << true << light;
        // The 0 is only a filler here: hasStored is false, so the function gets an empty optional.
        QTest::newRow("nothing keeps") << dark << 0 << false << dark;
    }
    void themeMapping()
    {
        QFETCH(int, given);
        QFETCH(int, stored);
        QFETCH(bool, hasStored);
        QFETCH(int, result);
        const std::optional<int> i = hasStored ? std::optional<int>(stored) : std::nullopt;
        QCOMPARE(int(DeviceInfo::SetAppTheme(AppConfig::Theme(given), i)), result);
    }

    void appVersion_data()
    {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("shown");
        // The shown version has exactly three parts: a fourth is cut off, and a missing third is
        // filled with 0, so 2.5 becomes 2.5.0.
        QTest::newRow("revision dropped") << "1.0.12.3" << "1.0.12";
        QTest::newRow("three parts") << "2.4.1" << "2.4.1";
        QTest::newRow("two parts") << "2.5" << "2.5.0";
    }
    void appVersion()
    {
        QFETCH(QString, full);
        QFETCH(QString, shown);
        QCOMPARE(PackageInfo::AppVersion(full), shown);
    }

    void feedbackMailLayout()
    {
        // The address goes into the path of the link, subject and body into its query. The plain
        // body is the device line followed by three CR LF pairs, which leaves room to write.
        const QUrl url = Feedback::ComposeMail(QStringLiteral("team@example.org"), QStringLiteral("Morvane"),
                                               Feedback::MailBody(QStringLiteral("Debian   0.0.6.1")));
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("team@example.org"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Morvane"));
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 QStringLiteral("Debian   0.0.6.1\r\n\r\n\r\n"));
    }

    // An error text is untrusted: "&", "#" and "%xx" in it must stay text of
    // the body and never end it, add a field or cut the link.
    void errorMailCannotBeCutOrExtended()
    {
        // The text holds what could break a link: "&cc=x" would add a field, "#" would start a
        // fragment, "%41" would decode to "A" and "+" could turn into a space. The two stack
        // frames stand on one line, separated only by " at ".
        const QString error = QStringLiteral("\r\nMessage:\r\nbad value &cc=x #frag 100%41 a+b\r\n\r\n"
                                             "StackTrace:\r\nat Foo::run() (./morvane+0x10) at Bar::go() (./morvane+0x20)");
        const QString body = Feedback::MailErrorBody(QStringLiteral("Morvane"), QStringLiteral("1.0.0"),
                                                     QStringLiteral("Debian   0.0.6.1"), error);
        const QUrl url = Feedback::ComposeMail(QStringLiteral("team@example.org"), QStringLiteral("Morvane"), body);
        QVERIFY(url.isValid());
        QVERIFY(!url.hasFragment());
        const QUrlQuery query(url);
        QStringList fields;
        for (const auto &item : query.queryItems())
            fields.append(item.first);
        // Exactly two fields in this order; a third would mean that the "&" in the error text had
        // split the body.
        QCOMPARE(fields, (QStringList{QStringLiteral("subject"), QStringLiteral("body")}));
        // The program name is followed directly by "V : ", and four spaces separate version and
        // device line. The second stack frame has moved to a line of its own, and an empty Note
        // section closes the body.
        const QString expected =
            QStringLiteral("MorvaneV : 1.0.0    Debian   0.0.6.1\r\n"
                           "\r\nMessage:\r\nbad value &cc=x #frag 100%41 a+b\r\n\r\n"
                           "StackTrace:\r\nat Foo::run() (./morvane+0x10)\r\nat Bar::go() (./morvane+0x20)"
                           "\r\n\r\nNote:\r\n\r\n\r\n\r\n\r\n\r\n");
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), expected);
        // What the mail program receives is the same link, encoded once.
        QCOMPARE(QUrl::fromEncoded(url.toEncoded()).toEncoded(), url.toEncoded());
    }

    void mailsGoToTheConfiguredRecipient()
    {
        TestEnv env;
        // The error mail takes its subject and first line from these application-wide values, so
        // they are set before anything is sent.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Morvane"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3.4"));
        AppConfig::Save(QStringLiteral("FeedbackMailAddress"), QStringLiteral("bugs@example.org"));
        MailCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        // The text given to MailAsync becomes the subject, with its "&" intact. The error mail
        // puts its text into the body and uses the display name as subject.
        QVERIFY(Feedback::MailAsync(QStringLiteral("Hello & bye")));
        QVERIFY(Feedback::MailErrorAsync(QStringLiteral("boom")));
        // Removed before catcher goes out of scope, since the handler refers to it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(catcher.urls.size(), 2);
        QCOMPARE(catcher.urls[0].path(), QStringLiteral("bugs@example.org"));
        QCOMPARE(QUrlQuery(catcher.urls[0]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Hello & bye"));
        const QUrlQuery error(catcher.urls[1]);
        QCOMPARE(error.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Morvane"));
        QVERIFY(error.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)
                    .startsWith(QStringLiteral("MorvaneV : 1.2.3    ")));
    }
};

// Creates an application object with GUI support, unlike the guiless variant, because
// QDesktopServices and the display name belong to Qt GUI.
QTEST_MAIN(TestDeviceInfo)
#include "tst_deviceinfo.moc"
