/*
 * Drives notifications over a live window and checks the ToastPopup they leave inside it. QTest
 * runs init before every test function and data row, so each starts with a fresh window: a line
 * edit that holds the focus, above a button that fills the rest. The tests find a popup by
 * searching the window's children and not through the object that showed it, so they can look at
 * it after that object is gone. cleanup destroys the window together with whatever is still
 * parented to it.
 */
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/UserControls/NotificationTop.h"
#include "Velkin/UserControls/ToastPopup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

class TestNotification : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_window;
    QPushButton *m_button = nullptr;
    QLineEdit *m_edit = nullptr;

    // Searches all descendants and gives null when there is no toast; with several up it gives
    // just one of them.
    ToastPopup *toast() const { return m_window->findChild<ToastPopup *>(); }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_edit = new QLineEdit(m_window.get());
        m_button = new QPushButton(QStringLiteral("under"), m_window.get());
        m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_button->setFocusPolicy(Qt::NoFocus); // so a click cannot move the focus itself
        layout->addWidget(m_edit);
        layout->addWidget(m_button, 1);
        m_window->resize(640, 480);
        m_window->show();
        m_window->activateWindow();
        // QApplication::focusWidget() reports a widget only while its window is active, so the
        // focus checks depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_edit->setFocus();
    }
    void cleanup() { m_window.reset(); }

    // A toast over the window keeps the focus where it was, lets clicks reach the
    // widget under it, and goes away by itself.
    void toastIsAnOverlay_data()
    {
        QTest::addColumn<bool>("top");
        QTest::newRow("NotificationDialog") << false;
        QTest::newRow("NotificationTop") << true;
    }
    void toastIsAnOverlay()
    {
        QFETCH(bool, top);
        const QString text = QStringLiteral("<b>port closed</b>");
        if (top) {
            NotificationTop strip(text, m_edit);
            strip.SetMyMargin(QMargins(0, 48, 0, 0));
            strip.Show();
        } else {
            NotificationDialog(m_edit).Show(text); // the handle may die at once
        }
        // The QPointer turns null when the popup is deleted, which is what the wait at the end
        // looks for.
        QPointer<ToastPopup> shown = toast();
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->findChild<QLabel *>()->textFormat(), Qt::PlainText);
        QCOMPARE(shown->Text(), text);
        if (top)
            QCOMPARE(shown->y(), 48);
        // mapTo gives the popup's corner relative to the window; adding the window's own top left
        // makes it comparable with geometry(), which counts from the screen.
        QVERIFY(m_window->geometry().contains(shown->mapTo(m_window.get(), QPoint())
                                              + m_window->geometry().topLeft()));
        QCOMPARE(QApplication::focusWidget(), m_edit);

        QSignalSpy clicked(m_button, &QPushButton::clicked);
        const QPoint centre = shown->geometry().center();
        QVERIFY(m_button->geometry().contains(centre));
        // The click goes to the native window, so Qt itself picks the receiver. Sent to the button
        // directly, it would arrive even under a toast that swallows clicks.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, centre);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(QApplication::focusWidget(), m_edit);

        QTRY_VERIFY_WITH_TIMEOUT(!shown, 5000);
    }

    void marginMovesAShownStrip()
    {
        NotificationTop strip(m_window.get());
        strip.Show(QStringLiteral("opened"));
        ToastPopup *shown = toast();
        QCOMPARE(shown->y(), 0);
        strip.SetMyMargin(QMargins(10, 48, 10, 0));
        QCOMPARE(shown->y(), 48);
        QCOMPARE(shown->x(), 10);
        // The margins of 10 on the left and on the right take 20 from the width.
        QCOMPARE(shown->width(), m_window->width() - 20);
    }

    void shownFromAPoolThread()
    {
        QWidget *host = m_window.get();
        std::unique_ptr<QThread> worker(QThread::create([host] {
            NotificationDialog(QStringLiteral("from a pool thread"), host).Show();
        }));
        worker->start();
        // wait blocks this thread without running its event loop, so the popup may come up only
        // later; QTRY_VERIFY keeps the loop running until it does.
        QVERIFY(worker->wait(5000));
        QTRY_VERIFY(toast());
        QCOMPARE(toast()->thread(), qApp->thread());
        QCOMPARE(toast()->Text(), QStringLiteral("from a pool thread"));
    }

    void severalToastsAtOnceAndReuse()
    {
        NotificationDialog kept(m_window.get());
        kept.Show(QStringLiteral("one"));
        kept.Show(QStringLiteral("two")); // still up: the same toast shows the new text
        // No widget is given here, yet the toast is expected in this window: with the one reused
        // by kept that makes two.
        NotificationDialog().Show(QStringLiteral("three"));
        const auto toasts = m_window->findChildren<ToastPopup *>();
        QCOMPARE(toasts.size(), 2);
        QCOMPARE(kept.Text(), QStringLiteral("two"));
    }
};

QTEST_MAIN(TestNotification)
#include "tst_notification.moc"
