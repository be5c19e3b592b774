/*
 * Shows AboutPage on screen and checks its texts, which links appear and which URLs they open.
 * Settings pass through AppConfig and are picked up when the page is shown, so a test saves them
 * before show() or hides and shows the page again. URLs the page hands to the desktop end up in
 * one UrlCatcher that serves the whole run, while the failed-mail test replaces the page's OpenUrl
 * function to decide for itself whether a mail opens.
 */
#include "View/AboutPage.h"

#include "TestEnv.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

// Stands in for the desktop's browser and mail program.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices finds this slot by its name as a string, so it must stay a slot taking one
    // QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

class TestAboutPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Loaded before a page is built, because the tests compare labels with the texts
        // GetResString gives for this language.
        LoadResLanguage(QStringLiteral("en-US"));
        QApplication::setApplicationDisplayName(QStringLiteral("Morvane"));
        // Four parts on purpose: the page is expected to show 2.5.17, so the last part must be
        // dropped.
        QApplication::setApplicationVersion(QStringLiteral("2.5.17.3"));
        // With a handler registered, opening a URL of that scheme calls the catcher and starts no
        // program on the machine running the tests.
        for (const char *scheme : {"https", "http", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_catcher, "open");
    }

    void cleanupTestCase()
    {
        // The handlers are global to the process and point at m_catcher, so they are taken out
        // while it still exists.
        for (const char *scheme : {"https", "http", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    void init()
    {
        // Settings saved by one test must not reach the next. The catcher lives as long as the
        // test object, so its list has to be emptied by hand.
        m_env = std::make_unique<TestEnv>();
        m_catcher.urls.clear();
    }

    void cleanup() { m_env.reset(); }

    void showsNameAndVersion()
    {
        AboutPage page;
        page.show();
        QCOMPARE(page.TxtVersion->text(), QStringLiteral("Morvane"));
        QCOMPARE(page.TxtVer->text(), QStringLiteral("V : 2.5.17"));
        QCOMPARE(page.bugLink->text(), GetResString("AboutRes", "bugLink"));
        QCOMPARE(page.Praise->text(), GetResString("AboutRes", "Praise"));
    }

    // A mail to nobody is no feedback: the link shows only with a recipient.
    void feedbackLinkFollowsTheRecipientSetting()
    {
        AboutPage page;
        page.show();
        // A child widget counts as visible only when its parents are shown too, so this check
        // means something only after page.show().
        QVERIFY(!page.bugLink->isVisible());
        // Called directly because a hidden button cannot be clicked: the handler itself must also
        // refuse to open a mail without a recipient.
        page.bugLink_Tapped();
        QCOMPARE(m_catcher.urls, QList<QUrl>());

        // Calling show() on a visible page does nothing, so it is hidden first to make the next
        // show() read the setting.
        page.hide();
        AppConfig::Save(QStringLiteral("FeedbackMailAddress"), QStringLiteral("bugs@example.org"));
        page.show();
        QVERIFY(page.bugLink->isVisible());
    }

    // No mail program took the mail: the page says so and gives the address,
    // in every language; a later mail that opens takes the note away.
    void failedMailShowsTheAddress_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"en-US", "zh-Hans", "zh-Hant", "ja"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void failedMailShowsTheAddress()
    {
        QFETCH(QString, language);
        LoadResLanguage(language);
        // A failed check returns from the function at once; the guard still puts English back for
        // the tests that follow.
        const auto back = qScopeGuard([] { LoadResLanguage(QStringLiteral("en-US")); });
        AppConfig::Save(QStringLiteral("FeedbackMailAddress"), QStringLiteral("bugs@example.org"));
        AboutPage page;
        page.resize(480, 400);
        page.show();
        // The lambda holds this by reference, so setting it to true further down makes the next
        // click succeed with the same function in place.
        bool opens = false;
        QList<QUrl> asked;
        page.OpenUrl = [&](const QUrl &url) {
            asked.append(url);
            return opens;
        };
        QVERIFY(!page.TxtMailFailed->isVisible());
        page.bugLink->click();
        QCOMPARE(asked.size(), 1);
        // The path of a mailto URL is the bare recipient; the subject sits in the query.
        QCOMPARE(asked.first().path(), QStringLiteral("bugs@example.org"));
        QVERIFY(page.TxtMailFailed->isVisible());
        QVERIFY(page.TxtMailFailed->text().contains(QStringLiteral("bugs@example.org")));
        QVERIFY(page.TxtMailFailed->text() != GetResString("AboutRes", "bugLink"));
        QVERIFY(page.TxtMailFailed->textInteractionFlags() & Qt::TextSelectableByMouse);
        // On the page, not clipped away.
        QVERIFY(page.rect().contains(page.TxtMailFailed->geometry()));

        opens = true;
        page.bugLink->click();
        QVERIFY(!page.TxtMailFailed->isVisible());
    }

    void reviewLinkFollowsTheSetting()
    {
        AboutPage page;
        page.show();
        QVERIFY(!page.Praise->isVisible());

        // The setting is read again whenever the page is shown.
        page.hide();
        // The spaces around the address are deliberate: the URL caught below must come out without
        // them.
        AppConfig::Save(QStringLiteral("StoreReviewUrl"), QStringLiteral(" https://example.org/review/morvane "));
        page.show();
        QVERIFY(page.Praise->isVisible());
        page.Praise->click();
        QCOMPARE(m_catcher.urls, QList<QUrl>({QUrl(QStringLiteral("https://example.org/review/morvane"))}));
    }

    void reviewLinkThatIsNoUrlOpensNothing()
    {
        AppConfig::Save(QStringLiteral("StoreReviewUrl"), QStringLiteral("not a link"));
        AboutPage page;
        page.show();
        // The handler is called directly, so the result does not depend on whether the link is
        // visible for such a setting.
        page.Praise_Tapped();
        QCOMPARE(m_catcher.urls, QList<QUrl>());
    }

    void feedbackStartsAMailNamedAfterTheProgram()
    {
        AppConfig::Save(QStringLiteral("FeedbackMailAddress"), QStringLiteral("bugs@example.org"));
        AboutPage page;
        page.show();
        page.bugLink->click();
        QCOMPARE(m_catcher.urls.size(), 1);
        const QUrl url = m_catcher.urls.first();
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(), QStringLiteral("bugs@example.org"));
        // Compared in decoded form, so the way the page escapes the subject does not matter. The
        // expected text is the display name set in initTestCase.
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Morvane"));
    }

private:
    std::unique_ptr<TestEnv> m_env;
    UrlCatcher m_catcher;
};

QTEST_MAIN(TestAboutPage)
#include "tst_aboutpage.moc"
