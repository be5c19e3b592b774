/*
 * Checks where a popup goes relative to its anchor, first as plain rectangle arithmetic and then
 * with a real flyout. The table runs PopupPlacement::Place against an area of 800x560: below the
 * anchor is preferred, above comes next, and where neither has room the popup is shifted, and cut
 * if it is too tall, until it lies inside. The last test opens a ColorFlyout from a button at the
 * lower end of the screen and expects the same choice there.
 */
#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "Velkin/UserControls/ColorFlyout.h"
#include "Velkin/UserControls/PopupPlacement.h"

// addColumn and QFETCH need the enum to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(PopupPlacement::Align)

class TestPopupPlacement : public QObject
{
    Q_OBJECT

private slots:
    void place_data()
    {
        // An 800x600 screen whose bottom 40 px are a panel.
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("popup");
        QTest::addColumn<PopupPlacement::Align>("align");
        QTest::addColumn<QRect>("expected");
        const auto left = PopupPlacement::Align::Left;
        const auto right = PopupPlacement::Align::Right;
        QTest::newRow("room below") << QRect(100, 100, 80, 30) << QSize(320, 220) << left << QRect(100, 130, 320, 220);
        // 340 + 220 = 560 is just the height of the area, so touching its lower edge still counts
        // as fitting.
        QTest::newRow("fits exactly below") << QRect(100, 310, 80, 30) << QSize(320, 220) << left
                                            << QRect(100, 340, 320, 220);
        // Below would end at 567 + 220 = 787. Above, the popup ends where the anchor starts: 540 -
        // 220 = 320.
        QTest::newRow("no room below: above") << QRect(10, 540, 80, 27) << QSize(320, 220) << left
                                              << QRect(10, 320, 320, 220);
        // 700 + 320 passes 800, so x becomes 800 - 320 = 480.
        QTest::newRow("right edge pulled in") << QRect(700, 100, 80, 30) << QSize(320, 220) << left
                                              << QRect(480, 130, 320, 220);
        // The right edges meet: 700 + 80 - 240 = 540.
        QTest::newRow("right-aligned") << QRect(700, 100, 80, 30) << QSize(240, 40) << right
                                       << QRect(540, 130, 240, 40);
        // Aligning the right edges would give 0 + 30 - 240 = -210, which is raised to 0.
        QTest::newRow("right-aligned at the left edge") << QRect(0, 100, 30, 30) << QSize(240, 40) << right
                                                        << QRect(0, 130, 240, 40);
        // Below would end at 680 and above would start at -150, so y becomes 560 - 400 = 160 and
        // the popup covers its anchor.
        QTest::newRow("room on neither side") << QRect(0, 250, 80, 30) << QSize(320, 400) << left
                                              << QRect(0, 160, 320, 400);
        QTest::newRow("taller than the screen") << QRect(0, 250, 80, 30) << QSize(320, 900) << left
                                                << QRect(0, 0, 320, 560);
        // The anchor ends at -70, so directly below it is still outside the area and y is raised
        // to 0.
        QTest::newRow("anchor off the top") << QRect(50, -100, 80, 30) << QSize(100, 100) << left
                                            << QRect(50, 0, 100, 100);
    }
    void place()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, popup);
        QFETCH(PopupPlacement::Align, align);
        QFETCH(QRect, expected);
        const QRect available(0, 0, 800, 560);
        const QRect got = PopupPlacement::Place(popup, anchor, available, align);
        QCOMPARE(got, expected);
        // Holds for whatever the table says, so a wrong expected rectangle cannot let a popup
        // outside the area pass.
        QVERIFY(available.contains(got));
    }

    // A colour flyout opened from a button at the bottom of a full-screen
    // window opens above it, on the screen.
    void flyoutAtTheBottomOfTheScreenOpensAbove()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QRect avail = screen->availableGeometry();
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The stretch takes the spare height and pushes the button to the lower edge, which leaves
        // no room below it.
        layout->addStretch(1);
        auto *button = new QPushButton(QStringLiteral("colour"), &window);
        layout->addWidget(button);
        window.setGeometry(avail);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ColorFlyout flyout({Qt::red, Qt::green, Qt::blue, Qt::black, Qt::white, Qt::gray}, 3, &window);
        flyout.ShowBelow(button);
        QVERIFY(flyout.isVisible());
        const QRect got = flyout.geometry();
        QVERIFY2(avail.contains(got), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(got.x()).arg(got.y())
                                                     .arg(got.width()).arg(got.height())));
        // bottom() is y + height - 1, so a flyout that touches the button still passes the strict
        // comparison.
        QVERIFY(got.bottom() < button->mapToGlobal(QPoint(0, 0)).y());
    }
};

QTEST_MAIN(TestPopupPlacement)
#include "tst_popupplacement.moc"
