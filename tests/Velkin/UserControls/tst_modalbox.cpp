/*
 * Checks how modal boxes queue, close and answer their callers. ShowAsync opens a box at once if
 * its class has no box in the slot, and otherwise lets it wait; Dialog and PopupDialog each keep a
 * slot of their own, which IsShow reports. Closing the holder delivers its answer and frees the
 * slot, and the next waiting box opens through the event loop, which is why such checks retry.
 * Answers records the results in order of arrival. Every test gets a new window from init, and
 * cleanup verifies that both slots are free again, so a test has to close what it opened.
 */
#include "Velkin/UserControls/Dialog.h"
#include "Velkin/UserControls/PopupDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

// Answers of modal boxes, recorded in arrival order.
struct Answers
{
    QObject context; // callbacks end with the record
    std::vector<std::pair<QString, ContentDialogResult>> list;
    void show(ModalBox *box, const QString &who)
    {
        // The callback captures this, so the record must stay where it is while a box can still
        // answer. context ends the connection when the record is destroyed.
        box->ShowAsync(&context, [this, who](ContentDialogResult r) { list.emplace_back(who, r); });
    }
};

class TestModalBox : public QObject
{
    Q_OBJECT

private:
    // Parent of the boxes; destroying it takes along those a test left behind.
    std::unique_ptr<QWidget> m_window;

    // Clicks the real button, found by object name, so the box goes through the same path as for a
    // user.
    static void clickPrimary(ModalBox *box)
    {
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("BtnPrimary")),
                          Qt::LeftButton);
    }
    static void clickSecondary(ModalBox *box)
    {
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("BtnSecondary")),
                          Qt::LeftButton);
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The order matters: the window goes first with its child boxes, then the pending
        // deleteLater calls are carried out, and only then can the slots be judged. Without the
        // explicit sendPostedEvents, boxes waiting for deferred deletion could outlive the test.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Dialog::IsShow());
        QVERIFY(!PopupDialog::IsShow());
    }

    void secondDialogWaitsForFirst()
    {
        Answers answers;
        // Boxes delete themselves after closing, so the tests hold them by QPointer, which turns
        // null instead of dangling.
        QPointer<Dialog> first = new Dialog(QStringLiteral("one"), m_window.get());
        QPointer<Dialog> second = new Dialog(QStringLiteral("two"), m_window.get());
        answers.show(first, "first");
        answers.show(second, "second");
        QVERIFY(first->isVisible());
        QVERIFY(first->isModal());
        QCOMPARE(first->windowModality(), Qt::WindowModal);
        QVERIFY(Dialog::IsShow());

        // The other class has its own rule: a PopupDialog opens meanwhile.
        QPointer<PopupDialog> popup = new PopupDialog(QStringLiteral("p"), m_window.get());
        answers.show(popup, "popup");
        QVERIFY(popup->isVisible());

        // Runs the event loop for a while, so that a wrongly scheduled opening would have happened
        // before the check.
        QTest::qWait(50);
        QVERIFY(!second->isVisible());

        // The secondary button starts collapsed; giving it a text makes it visible.
        first->SetSecondaryButtonText(QStringLiteral("Yes"));
        clickSecondary(first);
        QVERIFY(!first->isVisible());
        QTRY_VERIFY(second && second->isVisible());
        clickPrimary(second);
        clickPrimary(popup);

        using R = ContentDialogResult;
        // Answers come in closing order, not opening order: popup was open before second but is
        // closed after it.
        const decltype(answers.list) expected{{"first", R::Secondary}, {"second", R::Primary},
                                              {"popup", R::Primary}};
        QTRY_COMPARE(answers.list, expected);
        // Each box serves one showing and goes away afterwards.
        QTRY_VERIFY(!first && !second && !popup);
    }

    // Every close that is not a button press answers None and lets the next box open.
    void otherClosesAnswerNone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("window close") << "close";
        QTest::newRow("Hide") << "hide";
        QTest::newRow("HideDialog") << "hidedialog";
        QTest::newRow("destroyed") << "delete";
        QTest::newRow("reject") << "reject";
    }
    void otherClosesAnswerNone()
    {
        QFETCH(QString, how);
        Answers answers;
        QPointer<Dialog> first = new Dialog(QStringLiteral("one"), m_window.get());
        QPointer<Dialog> next = new Dialog(QStringLiteral("two"), m_window.get());
        answers.show(first, "first");
        answers.show(next, "next");
        QVERIFY(first->isVisible());

        if (how == "esc")
            QTest::keyClick(first, Qt::Key_Escape);
        else if (how == "close")
            first->close();
        else if (how == "hide")
            first->Hide();
        else if (how == "hidedialog")
            first->HideDialog();
        else if (how == "delete")
            delete first;
        else
            first->reject();
        // The box can still be read here because it is deleted later, not inside Hide. Hide stores
        // None as the result, whereas HideDialog leaves the result unset although the caller is
        // still answered with None.
        if (how == "hide")
            QCOMPARE(first->Result(), std::optional(ContentDialogResult::None));
        if (how == "hidedialog")
            QCOMPARE(first->Result(), std::nullopt);

        QTRY_VERIFY(next && next->isVisible());
        // Exactly one answer by the time the next box is open: no way of closing may report twice.
        QCOMPARE(answers.list.size(), size_t(1));
        QCOMPARE(answers.list[0].first, QStringLiteral("first"));
        QCOMPARE(answers.list[0].second, ContentDialogResult::None);
        // Frees the slot for cleanup, and shows that the second box answers as well.
        next->Hide();
        QTRY_COMPARE(answers.list.size(), size_t(2));
    }

    void waitingBoxHiddenOrDestroyedLeavesQueue()
    {
        Answers answers;
        QPointer<PopupDialog> a = new PopupDialog(QStringLiteral("a"), m_window.get());
        QPointer<PopupDialog> b = new PopupDialog(QStringLiteral("b"), m_window.get());
        QPointer<PopupDialog> c = new PopupDialog(QStringLiteral("c"), m_window.get());
        QPointer<PopupDialog> d = new PopupDialog(QStringLiteral("d"), m_window.get());
        // Only a opens; b, c and d wait in this order. Each answer is recorded under the box's own
        // content text.
        for (auto *box : {a.data(), b.data(), c.data(), d.data()})
            answers.show(box, box->findChild<QLabel *>("contentText")->text());
        b->Hide();  // still waiting: answers None at once and never opens
        delete c;   // same when destroyed
        // Checked without running the event loop: a waiting box answers inside Hide or its
        // destructor.
        QCOMPARE(answers.list.size(), size_t(2));
        QVERIFY(a->isVisible());
        clickPrimary(a);
        // With b and c out of the queue, the slot passes from a straight to d.
        QTRY_VERIFY(d && d->isVisible());
        QVERIFY(!b || !b->isVisible());
        clickPrimary(d);
        using R = ContentDialogResult;
        const decltype(answers.list) expected{
            {"b", R::None}, {"c", R::None}, {"a", R::Primary}, {"d", R::Primary}};
        QTRY_COMPARE(answers.list, expected);
    }

    // Closing a box that does not hold the slot must not let another box in.
    void slotBelongsToItsHolder()
    {
        Answers answers;
        QPointer<Dialog> holder = new Dialog(QStringLiteral("h"), m_window.get());
        QPointer<Dialog> direct = new Dialog(QStringLiteral("direct"), m_window.get());
        QPointer<Dialog> waiting = new Dialog(QStringLiteral("w"), m_window.get());
        answers.show(holder, "holder");
        direct->Show(); // opens at once, outside the rule
        QVERIFY(direct->isVisible());
        answers.show(waiting, "waiting");
        // direct never took the slot, so its closing must not free it. Otherwise waiting would
        // open on top of holder.
        direct->Hide();
        QTest::qWait(30);
        QVERIFY(Dialog::IsShow());
        QVERIFY(holder->isVisible());
        QVERIFY(!waiting->isVisible());
        holder->Hide();
        QTRY_VERIFY(waiting && waiting->isVisible());
        waiting->Hide();
    }

    // A waiting box opened with Show leaves the queue but still answers its caller.
    void waitingBoxShownDirectly()
    {
        Answers answers;
        QPointer<Dialog> a = new Dialog(QStringLiteral("a"), m_window.get());
        QPointer<Dialog> b = new Dialog(QStringLiteral("b"), m_window.get());
        QPointer<Dialog> c = new Dialog(QStringLiteral("c"), m_window.get());
        answers.show(a, "a");
        answers.show(b, "b");
        // b leaves the queue without taking the slot, which a still holds.
        b->Show();
        QVERIFY(a->isVisible() && b->isVisible());
        a->Hide();
        answers.show(c, "c");
        // Hiding a leaves the slot free although b is still on screen, so c opens at once. Had b
        // stayed in the queue, it would have been next in line.
        QVERIFY(c->isVisible());
        clickPrimary(b);
        c->Hide();
        using R = ContentDialogResult;
        const decltype(answers.list) expected{{"a", R::None}, {"b", R::Primary}, {"c", R::None}};
        QTRY_COMPARE(answers.list, expected);
    }

    void buttonSignalsComeBeforeTheAnswer()
    {
        QStringList order;
        QPointer<PopupDialog> box = new PopupDialog(m_window.get());
        box->SetSecondaryButtonText(QStringLiteral("Mail"));
        connect(box, &ModalBox::SecondaryButtonClick, this, [&] {
            // The handler runs after the box is hidden and its slot released, so the expected
            // entry is "click". A failing QVERIFY in here leaves only the lambda, but the test
            // still counts as failed.
            order << (box->isVisible() ? "click while open" : "click");
            QVERIFY(!PopupDialog::IsShow());
        });
        // Not expected to run; a stray emission would show up as an extra entry in order.
        connect(box, &ModalBox::PrimaryButtonClick, this, [&] { order << "primary"; });
        box->ShowAsync(this, [&](ContentDialogResult r) {
            order << (r == ContentDialogResult::Secondary ? "answer" : "wrong answer");
        });
        clickSecondary(box);
        QCOMPARE(order, QStringList({"click", "answer"}));
        QCOMPARE(box->Result(), std::optional(ContentDialogResult::Secondary));
    }

    void callbackDroppedWithItsContext()
    {
        bool called = false;
        auto context = std::make_unique<QObject>();
        QPointer<Dialog> box = new Dialog(m_window.get());
        box->ShowAsync(context.get(), [&](ContentDialogResult) { called = true; });
        // The context dies while the box is open. Only the callback is lost: the box still closes
        // on the click and deletes itself.
        context.reset();
        clickPrimary(box);
        QTRY_VERIFY(!box);
        QVERIFY(!called);
    }

    void textIsPlainAndReplaced()
    {
        auto *box = new PopupDialog(QStringLiteral("<b>x</b>"), m_window.get());
        auto *content = box->findChild<QLabel *>(QStringLiteral("contentText"));
        auto *title = box->findChild<QLabel *>(QStringLiteral("titleText"));
        QCOMPARE(content->textFormat(), Qt::PlainText);
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(content->text(), QStringLiteral("<b>x</b>"));
        // Shown literally: the tags take room, unlike a rich-text rendering of "x".
        QLabel rich(QStringLiteral("<b>x</b>"));
        rich.setTextFormat(Qt::RichText);
        // The literal text has eight characters against a single x, so a factor of 3 leaves ample
        // room for differences between fonts.
        QVERIFY(content->sizeHint().width() > rich.sizeHint().width() * 3);

        box->SetTitle(QStringLiteral("<i>first</i>"));
        box->SetTitle(QStringLiteral("second"));
        box->SetContent(QStringLiteral("replaced"));
        QCOMPARE(title->text(), QStringLiteral("second"));
        QCOMPARE(content->text(), QStringLiteral("replaced"));
        // Still one title and one content label: setting a text again reuses the label instead of
        // adding another, so the pointers taken above stay valid.
        QCOMPARE(box->findChildren<QLabel *>().size(), 2);

        // A widget replaces the text and is replaced in turn.
        QPointer<QWidget> widget = new QPushButton(QStringLiteral("inside"));
        box->SetContent(widget.data());
        box->SetContent(static_cast<QWidget *>(nullptr)); // ignored
        // The box has taken the widget in, and the null call after it did not push it out.
        QCOMPARE(widget->window(), box);
        box->SetContent(QStringLiteral("text again"));
        QCOMPARE(content->text(), QStringLiteral("text again"));
        // The replaced widget is owned by the box and deleted through the event loop, so the check
        // has to retry.
        QTRY_VERIFY(!widget);
        // The box was never shown, so no closing will delete it.
        delete box;
    }

    void dialogDefaultsAndVisibility()
    {
        // On the stack this works because the box is never shown: a box that has been shown and
        // closed deletes itself. It is destroyed before its parent window, which then no longer
        // lists it as a child.
        Dialog box(m_window.get());
        QCOMPARE(box.TitleVisibility(), Visibility::Collapsed);
        QCOMPARE(box.SecondaryButtonVisibility(), Visibility::Collapsed);
        QCOMPARE(box.PrimaryButtonText(), QStringLiteral("Cancel"));
        QCOMPARE(box.Content(), QVariant());

        // Collapsed explicitly first, to show that a text set later makes the button visible
        // again.
        box.SetSecondaryButtonVisibility(Visibility::Collapsed);
        box.SetSecondaryButtonText(QStringLiteral("Review"));
        QCOMPARE(box.SecondaryButtonVisibility(), Visibility::Visible);
        box.SetTitle(QStringLiteral("Like it?"));
        QCOMPARE(box.TitleVisibility(), Visibility::Visible);
        QCOMPARE(box.Title(), QStringLiteral("Like it?"));
        box.SetContent(QStringLiteral("body"));
        QCOMPARE(box.Content().toString(), QStringLiteral("body"));
        auto *w = new QWidget;
        box.SetContent(w);
        QCOMPARE(box.Content().value<QWidget *>(), w);
        // Creating and filling a box does not take the slot; only showing it can.
        QVERIFY(!Dialog::IsShow());
    }
};

QTEST_MAIN(TestModalBox)
#include "tst_modalbox.moc"
