#include "PaintLog.h"
#include "PtyPair.h"
#include "TestEnv.h"

#include "App.h"
#include "AppFrame.h"
#include "AppWindow.h"
#include "MainPage.h"

#include "View/UartPage.h"
#include "UserControls/ExCommandListView.h"
#include "UserControls/ExCommandRow.h"
#include "UserControls/ExCommands.h"
#include "Velkin/UserControls/ToastPopup.h"
#include "Velkin/ports/BackgroundExtendedRunning.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"
#include "platform/SleepInhibitorBackend.h"

#include <QAbstractAnimation>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// The whole window, narrow and wide, as a user meets it after opening the port.
class TestNarrowWindow : public QObject
{
    Q_OBJECT

    // The system keeps nothing awake: opening shows the top notification.
    class RefusingInhibitor : public SleepInhibitorBackend
    {
    public:
        void Acquire(const QString &, std::function<void(int)> done) override { done(-1); }
        void Release(int) override {}
    };

private slots:
    void initTestCase() { BackgroundExtendedRunning::SetBackend(std::make_unique<RefusingInhibitor>()); }
    void cleanupTestCase()
    {
        App::serialPort.reset();
        App::encodeType.reset();
    }

    // The notification fades in with an opacity effect; painting it hands every
    // pending resize in the window out at once, the hidden row list's among them.
    // Every row that takes input must be drawn all the same.
    void panelRowsShownAfterOpeningAreDrawn_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("openButton");
        QTest::addColumn<QString>("panelButton");
        QTest::newRow("narrow") << QSize(700, 900) << "NarrowOpenBtn" << "NarrowExCommandBtn";
        QTest::newRow("wide") << QSize(1280, 800) << "BtnOpen" << "LbtnExCommand";
    }
    void panelRowsShownAfterOpeningAreDrawn()
    {
        QFETCH(QSize, size);
        QFETCH(QString, openButton);
        QFETCH(QString, panelButton);
        TestEnv env;
        PtyPair pty;
        QVERIFY(pty.linkInto(env.deviceFolder(), QStringLiteral("ttyUSB0")));
        AppWindow window;
        auto *page = new MainPage({}, &window);
        window.setCentralWidget(page);
        window.resize(930, 670);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(size);
        QWidget *uart = page->UartFrame->findChild<QWidget *>(QStringLiteral("UartPage"));
        QVERIFY(uart);
        auto *list = uart->findChild<ExCommandListView *>(QStringLiteral("listView"));
        QVERIFY(list);
        QTRY_COMPARE(list->Count(), 600);
        QTRY_COMPARE(uart->findChild<QWidget *>(QStringLiteral("SimpleBtnPanel"))->isVisible(), size.width() < UartPage::NarrowWidth);

        uart->findChild<QComboBox *>(QStringLiteral("CmbComName"))->setCurrentIndex(2);
        auto *open = uart->findChild<QPushButton *>(openButton);
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(App::serialPort->Linkstate());
        QPointer<ToastPopup> toast;
        QTRY_VERIFY((toast = window.findChild<ToastPopup *>()) && toast->isVisible());
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(toast->graphicsEffect());
        auto *fading = toast->findChild<QAbstractAnimation *>();
        QVERIFY(fade && fading);
        // Held half faded (however slow the machine) and painted so, while the
        // panel is still hidden.
        fading->pause();
        fade->setOpacity(0.5);
        PaintLog toastPaints(toast);
        toast->update();
        QTRY_VERIFY(toastPaints.count > 0);
        fading->resume();

        QTest::mouseClick(uart->findChild<QPushButton *>(panelButton), Qt::LeftButton);
        QTRY_VERIFY(list->isVisible());
        const int inSight = list->viewport()->height() / list->RowHeight();
        QVERIFY(inSight > 2);
        for (int i = 0; i < inSight; ++i) {
            ExCommandRow *row = list->RowWidget(i);
            QVERIFY2(row, qPrintable(QString::number(i)));
            // The row's box takes input where it stands...
            const QPoint centre = row->TextBoxCmd->mapTo(list->viewport(), row->TextBoxCmd->rect().center());
            QCOMPARE(list->viewport()->childAt(centre), row->TextBoxCmd);
            // ...and the window shows it as a fresh widget of that row draws it.
            ExCommandRow fresh(list->viewport());
            fresh.setGeometry(row->geometry());
            fresh.Bind(row->Row());
            QImage expected(fresh.size(), QImage::Format_RGB32);
            expected.fill(list->viewport()->palette().color(list->viewport()->backgroundRole()));
            fresh.render(&expected, QPoint(), QRegion(), QWidget::DrawChildren);
            QTRY_VERIFY2(onScreen(row) == expected, qPrintable(QStringLiteral("row %1 not drawn").arg(i + 1)));
        }
        App::serialPort->CloseDevice();
    }
};

QTEST_MAIN(TestNarrowWindow)
#include "tst_narrowwindow.moc"
