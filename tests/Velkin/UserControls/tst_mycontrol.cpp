/*
 * Puts a MyControl below a line edit in a real window, moves the keyboard focus onto it and away
 * again, and reads the texts this raised through ToastTexts. The window has to be exposed and
 * activated first, because a widget gets the focus only in an active window.
 */
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "Velkin/UserControls/MyControl.h"
#include "ToastTexts.h"

class TestMyControl : public QObject
{
    Q_OBJECT

private slots:
    // Tab reaches the control; getting and losing the focus each show their text.
    void reportsFocus()
    {
        QWidget window;
        auto *box = new QLineEdit(&window);
        auto *control = new MyControl(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(control);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(control->hasFocus());
        // Takes the focus away again, so both texts have been raised by the time they are
        // gathered.
        box->setFocus();
        const QStringList texts = ToastTexts(&window);
        QVERIFY(texts.contains(QStringLiteral("获得焦点ColorBlock_GotFocus")));
        QVERIFY(texts.contains(QStringLiteral("失去ColorBlock_GotFocus")));
        control->SetContent(42);
        QCOMPARE(control->property("Content").toInt(), 42);
    }
};

QTEST_MAIN(TestMyControl)
#include "tst_mycontrol.moc"
