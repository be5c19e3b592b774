/*
 * Drives the main page with Qt Test, mostly in a shown window with simulated mouse and key events,
 * and checks both what the widgets show and what reaches the settings and script files. Tests that
 * build a main page create a TestEnv first, so it is destroyed after the page and window declared
 * below it. Rows come from the _data slots, which Qt Test calls before the test of the same name.
 * Some state is shared by the whole process and outlives a single test: the App link objects, the
 * loaded language, the application's style and palette, MainPage::RandomSource and the URL
 * handlers. Helpers that open windows or editors return null instead of asserting, and their
 * callers check the result.
 */
#include "PtyPair.h"
#include "TestEnv.h"
#include "ToastTexts.h"

#include "App.h"
#include "AppFrame.h"
#include "AppPalette.h"
#include "MainPage.h"

#include "View/EditJsCheckFilePage.h"
#include "View/EditReceiveScriptPage.h"
#include "View/SetPage.h"
#include "View/UartPage.h"
#include "Velkin/UserControls/ConfigToggleSwitch.h"

#include "Velkin/UserControls/Dialog.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/COMPortInfo.h"
#include "Velkin/ports/SerialPort.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/UserControls/ToastPopup.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QDir>
#include <QScopeGuard>
#include <QScreen>
#include <QDesktopServices>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

// Receives the links that would otherwise open in a browser. QDesktopServices::setUrlHandler calls
// its target by slot name, so open must stay a slot taking one QUrl, and renaming it means
// changing the string given at registration.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// The application style's name; the themes' style is a proxy over Fusion.
static QString appStyleName()
{
    const QStyle *style = QApplication::style();
    // Just one proxy layer is unwrapped; a style that is no proxy reports its own name.
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style->name();
}

class TestMainPage : public QObject
{
    Q_OBJECT

    // Opens a script editor as a user does: a mouse click on the terminal's
    // edit button, reached through the narrow bar's pane button in the narrow
    // arrangement. Null when the button cannot be reached.
    // The real main page in window, shown and active; null when the window
    // could not be shown or activated.
    static MainPage *showActive(QMainWindow &window, QSize size = QSize())
    {
        // The window owns the page from here on, so a page from this helper lives as long as the
        // caller's QMainWindow, which must outlast each use of the returned pointer.
        auto *page = new MainPage({}, &window);
        window.setCentralWidget(page);
        // The default QSize() is invalid (-1 by -1), which leaves the window at its own size.
        if (size.isValid())
            window.resize(size);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return nullptr;
        // Exposure alone is not enough: shortcuts such as Alt+Left and typed keys depend on the
        // window being the active one.
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window) ? page : nullptr;
    }

    // Relies on the window being shown already, because that is when the UartPage is in its frame
    // and visibility means something. QTest clicks are delivered before mouseClick returns, so the
    // new content can be read straight after the click.
    static ScriptEditorPage *openEditor(MainPage *page, bool receive)
    {
        auto *uart = qobject_cast<UartPage *>(page->UartFrame->Content());
        if (!uart)
            return nullptr;
        QPushButton *edit = receive ? uart->BtnEditReceiveJs : uart->BtnEditJs;
        // The pane is opened just when the edit button is hidden and the narrow bar is there. The
        // visibility test after it then covers both arrangements, including a pane that did not
        // open.
        if (!edit->isVisible() && uart->NarrowPanelBtn->isVisible())
            QTest::mouseClick(uart->NarrowPanelBtn, Qt::LeftButton);
        if (!edit->isVisible())
            return nullptr;
        QTest::mouseClick(edit, Qt::LeftButton);
        return qobject_cast<ScriptEditorPage *>(page->secondaryFrame->Content());
    }

    // Every answer of the open question whole, inside it and on the screen.
    static void verifyWholeOnTheScreen(Dialog *question)
    {
        // frameGeometry includes the title bar and borders, so a dialog whose contents fit but
        // whose frame sticks out fails too. A failing QVERIFY returns from this helper alone,
        // which is why callers look at QTest::currentTestFailed() afterwards.
        QVERIFY(question->screen()->availableGeometry().contains(question->frameGeometry()));
        for (const char *name : {"BtnPrimary", "BtnSecondary", "BtnClose"}) {
            auto *button = question->findChild<QPushButton *>(name);
            QVERIFY(button && button->isVisible());
            // A button narrower than its size hint would cut off its text, which is likely to
            // differ in length between languages.
            QVERIFY2(button->width() >= button->sizeHint().width(), name);
            // The button's corner is mapped to dialog coordinates first, since its own position is
            // relative to its direct parent, which need not be the dialog.
            QVERIFY(question->rect().contains(QRect(button->mapTo(question, QPoint(0, 0)), button->size())));
        }
    }

private slots:
    // Qt Test calls this once, after the last test function, whether or not the tests passed.
    void cleanupTestCase()
    {
        // The link objects made by the pages' start must go while Qt still runs.
        App::serialPort.reset();
        App::encodeType.reset();
    }

    void pivotHoldsFiveEmptyFrames()
    {
        TestEnv env;
        // The page is built but never shown, and in that state its frames hold nothing. Tests that
        // need a UartPage show the window first.
        MainPage page;
        QCOMPARE(page.pivot->count(), 5);
        const QList<AppFrame *> frames = {page.UartFrame, page.ChartFrame, page.SetFrame, page.HelpFrame,
                                          page.AboutFrame};
        for (int i = 0; i < frames.size(); ++i) {
            // Fixes the order of the tabs as well as their number; backWithoutOverlayDoesNothing
            // counts on it when it selects index 2, the SetFrame tab.
            QCOMPARE(page.pivot->widget(i), frames[i]);
            QVERIFY(!frames[i]->Content());
        }
        QVERIFY(!page.IsSecondaryFrameVisible());
    }

    void framesReplaceTheirPage()
    {
        AppFrame frame;
        // A QPointer turns null when its object is destroyed, which is how the test sees that the
        // frame disposed of the replaced page.
        QPointer<QLabel> first = new QLabel(QStringLiteral("one"));
        frame.Navigate(first);
        QCOMPARE(frame.Content(), first.data());
        auto *second = new QLabel(QStringLiteral("two"));
        frame.Navigate(second);
        QCOMPARE(frame.Content(), second);
        // A deleteLater is carried out by the event loop, and none runs inside a test body, so the
        // deferred deletions are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        frame.Clear();
        QVERIFY(!frame.Content());
    }

    void backClosesTheOverlay_data()
    {
        // The value picks the branch in the test; "mouse" is the one that falls through to the
        // final else.
        QTest::addColumn<QString>("how");
        QTest::newRow("back action") << "call";
        QTest::newRow("Back button") << "button";
        QTest::newRow("Alt+Left") << "keys";
        QTest::newRow("mouse back button") << "mouse";
    }
    void backClosesTheOverlay()
    {
        QFETCH(QString, how);
        TestEnv env;
        QMainWindow window;
        MainPage *page = showActive(window);
        QVERIFY(page);

        QPointer<QLabel> editor = new QLabel(QStringLiteral("editor"));
        // The page takes over the label here: closing the overlay has to delete it, as the last
        // check of the test shows.
        page->SetSecondaryFrame(editor);
        QVERIFY(page->IsSecondaryFrameVisible());
        QVERIFY(page->IsBackButtonVisible());
        QCOMPARE(page->secondaryFrame->Content(), editor.data());

        if (how == QLatin1String("call")) {
            // The result tells whether the request was handled: true with an overlay open, false
            // without one, as in backWithoutOverlayDoesNothing.
            QVERIFY(page->App_BackRequested());
        } else if (how == QLatin1String("button")) {
            auto *back = page->findChild<QPushButton *>(QStringLiteral("BackButton"));
            QVERIFY(back && back->isVisible());
            QTest::mouseClick(back, Qt::LeftButton);
        } else if (how == QLatin1String("keys")) {
            QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
        } else {
            // Just a press is sent, to the label inside the overlay and not to the page. Back
            // therefore has to act on the press, even when a child widget receives it.
            QTest::mousePress(editor, Qt::BackButton);
        }
        QVERIFY(!page->IsSecondaryFrameVisible());
        QVERIFY(!page->IsBackButtonVisible());
        QVERIFY(!page->secondaryFrame->Content());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editor);
    }

    // Back from a script editor whose text was typed into: the question with
    // its three answers, on the real window, by mouse and keys.
    void backFromAnEditedScriptAsks_data()
    {
        // The answer column holds the object name of the button to press, or "Esc" for the key.
        // left says whether the overlay is gone afterwards, saved whether the script file's bytes
        // changed. Save and Discard both leave, but only Save writes; Cancel and Esc do neither.
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        const QSize wide(1280, 800);
        const QSize narrow(700, 900);
        // Six rows for each kind of editor, twelve in all, named for example "receive, narrow,
        // Save".
        for (const bool receive : {false, true}) {
            const char *kind = receive ? "receive" : "check";
            QTest::addRow("%s, Save", kind) << receive << "BtnPrimary" << true << true << "en-US" << wide;
            QTest::addRow("%s, Discard", kind) << receive << "BtnSecondary" << true << false << "zh-Hans" << wide;
            QTest::addRow("%s, Cancel", kind) << receive << "BtnClose" << false << false << "Zh-Hant" << wide;
            QTest::addRow("%s, Esc", kind) << receive << "Esc" << false << false << "ja" << wide;
            QTest::addRow("%s, narrow, Save", kind) << receive << "BtnPrimary" << true << true << "ja" << narrow;
            QTest::addRow("%s, narrow, Cancel", kind) << receive << "BtnClose" << false << false << "en-US" << narrow;
        }
    }
    void backFromAnEditedScriptAsks()
    {
        QFETCH(bool, receive);
        QFETCH(QString, answer);
        QFETCH(bool, left);
        QFETCH(bool, saved);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // The language is loaded before the page is built, so that its texts are made in it.
        LoadResLanguage(language);
        // A failing QVERIFY returns from the middle of the function; the guard puts English back
        // on that path too, so later tests do not inherit the row's language.
        const auto english = qScopeGuard([] { LoadResLanguage(QStringLiteral("en-US")); });
        TestEnv env;
        QMainWindow window;
        MainPage *page = showActive(window, size);
        QVERIFY(page);
        auto *editor = openEditor(page, receive);
        QVERIFY(editor);
        // openEditor returns the common base type, so the concrete class shows whether the right
        // edit button was wired to the right editor.
        QCOMPARE(qobject_cast<EditReceiveScriptPage *>(editor) != nullptr, receive);
        const QString name = editor->SelectedName();
        QVERIFY(!name.isEmpty());
        // The two kinds of script lie in separate folders below the local folder, and the selected
        // name is the file name without ".js".
        const QString path = QDir(AppConfig::LocalFolder())
                                 .filePath((receive ? "JsReceiveScript/" : "JsCheckScript/") + name + ".js");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // Closed here because the same QFile is opened again after the answer, and open() fails on
        // a file that is already open.
        file.close();

        // Typed and taken back: the text is the file's again, nothing to ask.
        QTest::mouseClick(editor->jsShow->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        // The click put the cursor near the top left of the text. Ctrl+End moves it to the end,
        // which the later endsWith("//typed") checks depend on.
        QTest::keyClick(editor->jsShow, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor->jsShow, "x");
        QTest::keyClick(editor->jsShow, Qt::Key_Backspace);
        QVERIFY(!editor->HasUnsavedText());
        QTest::keyClicks(editor->jsShow, "//typed");
        // The pair of checks shows that unsaved means different from the stored text, not merely
        // touched: "x" and Backspace leave nothing to ask about, "//typed" does.
        QVERIFY(editor->HasUnsavedText());

        auto *back = page->findChild<QPushButton *>(QStringLiteral("BackButton"));
        // The click returns while the question is still open, so the page must show the dialog
        // without blocking; a nested exec() would hold the test here.
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(page->IsSecondaryFrameVisible());
        auto *question = editor->findChild<Dialog *>(QStringLiteral("UnsavedScriptDialog"));
        QVERIFY(question);
        QVERIFY(question->isVisible());
        const QString asked = GetResString("UartRes", "ScriptEditorUnsaved");
        // A missing text would show up as its own key, which starts with "ScriptEditor"; the
        // comparison below could not notice that, as both sides would hold the same key. The %1 is
        // where the script's name goes.
        QVERIFY(asked.contains("%1") && !asked.startsWith("ScriptEditor"));
        QCOMPARE(question->Content().toString(), QString(asked).arg(name));
        const QStringList buttons = {question->PrimaryButtonText(), question->SecondaryButtonText(),
                                     question->CloseButtonText()};
        QCOMPARE(buttons, QStringList({GetResString("UartRes", "ScriptEditorSave"),
                                       GetResString("UartRes", "ScriptEditorDiscard"),
                                       GetResString("UartRes", "ScriptEditorCancel")}));
        for (const QString &text : buttons)
            QVERIFY2(!text.startsWith("ScriptEditor"), qPrintable(text));
        // Every answer whole and on the screen, whatever the window's size.
        verifyWholeOnTheScreen(question);
        // The helper's failure ended just the helper; without this return the test would go on
        // clicking a dialog already found wrong.
        if (QTest::currentTestFailed())
            return;
        // Asking again while the question is open opens no second one.
        QVERIFY(page->App_BackRequested());
        QCOMPARE(editor->findChildren<Dialog *>().size(), 1);

        // Save and Discard close the overlay and may take the editor with it. The guard tells
        // whether it still exists, and the plain pointer is used after the answer just in the rows
        // that stay.
        QPointer<ScriptEditorPage> guard(editor);
        if (answer == QLatin1String("Esc")) {
            // Esc goes to the dialog itself and must act like Cancel: the overlay stays and the
            // file is untouched.
            QTest::keyClick(question, Qt::Key_Escape);
        } else {
            auto *button = question->findChild<QPushButton *>(answer);
            QVERIFY(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(!page->IsSecondaryFrameVisible(), left);
        // Read from the disk again, so the check concerns what was stored and not what the editor
        // believes. Where nothing is saved, the bytes must be identical.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        QCOMPARE(after != before, saved);
        if (saved)
            QVERIFY(after.endsWith("//typed"));
        if (!left) {
            // Still there with the typed text; a later Back asks again.
            QVERIFY(guard);
            QVERIFY(editor->jsShow->toPlainText().endsWith("//typed"));
            QVERIFY(page->App_BackRequested());
            QVERIFY(editor->findChild<Dialog *>(QStringLiteral("UnsavedScriptDialog")));
        }
    }

    // In the real window, wide and narrow: another file chosen by a mouse
    // click in the list while the editor holds typed text asks first, with
    // every answer on the screen; Discard shows the other file, and Back then
    // leaves without a question.
    void switchingFilesInTheWindowAsks_data()
    {
        // The two rows pair an editor kind with a window shape, so both edit buttons and both
        // arrangements are covered without running each combination.
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("check, wide") << false << "zh-Hans" << QSize(1280, 800);
        QTest::newRow("receive, narrow") << true << "ja" << QSize(700, 900);
    }
    void switchingFilesInTheWindowAsks()
    {
        QFETCH(bool, receive);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        LoadResLanguage(language);
        const auto english = qScopeGuard([] { LoadResLanguage(QStringLiteral("en-US")); });
        TestEnv env;
        QMainWindow window;
        MainPage *page = showActive(window, size);
        QVERIFY(page);
        auto *editor = openEditor(page, receive);
        QVERIFY(editor);
        // A second file, made and chosen before anything is typed: no question.
        QTest::mouseClick(editor->InputName, Qt::LeftButton);
        QTest::keyClicks(editor->InputName, "Other");
        QTest::keyClick(editor->InputName, Qt::Key_Return);
        // Return in the name box both creates the file and selects it, so the editor now shows
        // "Other".
        QCOMPARE(editor->SelectedName(), QString("Other"));
        QVERIFY(!editor->findChild<Dialog *>());

        QTest::mouseClick(editor->jsShow->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClicks(editor->jsShow, "//typed");
        // The first name belongs to row 0 of the list model, the row clicked below. It must differ
        // from "Other", or the click would choose the file already open and nothing would be
        // asked.
        const QString first = editor->Model()->Names().first();
        QVERIFY(first != QLatin1String("Other"));
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the list view. The next check makes sure the row is not scrolled out of reach.
        const QRect row = editor->listView->visualRect(editor->Model()->jsFileName()->index(0));
        QVERIFY(editor->listView->viewport()->rect().contains(row.center()));
        QTest::mouseClick(editor->listView->viewport(), Qt::LeftButton, {}, row.center());
        auto *question = editor->findChild<Dialog *>(QStringLiteral("UnsavedScriptDialog"));
        QVERIFY(question && question->isVisible());
        QCOMPARE(question->Content().toString(), GetResString("UartRes", "ScriptEditorUnsaved").arg("Other"));
        QCOMPARE(question->SecondaryButtonText(), GetResString("UartRes", "ScriptEditorDiscard"));
        // The choice is held back while the question is open: "Other" stays selected until an
        // answer is given.
        QCOMPARE(editor->SelectedName(), QString("Other"));
        verifyWholeOnTheScreen(question);
        if (QTest::currentTestFailed())
            return;

        // BtnSecondary is the Discard answer, as its text was checked above. It must drop the
        // typed text and then carry out the switch that was waiting.
        QTest::mouseClick(question->findChild<QPushButton *>("BtnSecondary"), Qt::LeftButton);
        QCOMPARE(editor->SelectedName(), first);
        QVERIFY(!editor->jsShow->toPlainText().contains("//typed"));
        // The newly shown file starts with no unsaved text; otherwise the Back below would open a
        // question and the overlay would stay.
        QVERIFY(!editor->HasUnsavedText());
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("BackButton")), Qt::LeftButton);
        QVERIFY(!page->IsSecondaryFrameVisible());
    }

    // Saved text leaves at once.
    void backFromASavedScriptLeaves()
    {
        TestEnv env;
        QMainWindow window;
        auto *page = new MainPage({}, &window);
        window.setCentralWidget(page);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *uart = qobject_cast<UartPage *>(page->UartFrame->Content());
        QVERIFY(uart);
        uart->BtnEditJs->click();
        auto *editor = qobject_cast<ScriptEditorPage *>(page->secondaryFrame->Content());
        QVERIFY(editor);
        editor->jsShow->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->jsShow, "//typed");
        // Saving makes the typed text the stored one, so Alt+Left has nothing to ask and closes
        // the overlay in one step.
        QTest::mouseClick(editor->BtnSave, Qt::LeftButton);
        QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
        QVERIFY(!page->IsSecondaryFrameVisible());
        QVERIFY(!editor->findChild<Dialog *>());
    }

    void backWithoutOverlayDoesNothing()
    {
        TestEnv env;
        QMainWindow window;
        auto *page = new MainPage({}, &window);
        window.setCentralWidget(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A tab other than the first is chosen, so that a Back which wrongly moved between tabs
        // would show in the last check.
        page->pivot->setCurrentIndex(2);
        QVERIFY(!page->App_BackRequested());
        QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
        QTest::mousePress(page->pivot, Qt::BackButton);
        QVERIFY(!page->IsSecondaryFrameVisible());
        QCOMPARE(page->pivot->currentIndex(), 2);
    }

    void firstStartWindowSize_data()
    {
        // The window shrinks to 930 x 670 only on a first start and only when it is larger in both
        // directions. 900 x 700 is taller but not wider, and 1200 x 600 wider but not taller, so
        // both keep their size.
        QTest::addColumn<QSize>("start");
        QTest::addColumn<bool>("handledBefore");
        QTest::addColumn<QSize>("after");
        QTest::newRow("first start, large") << QSize(1200, 800) << false << QSize(930, 670);
        QTest::newRow("first start, 900 x 700") << QSize(900, 700) << false << QSize(900, 700);
        QTest::newRow("first start, wide but low") << QSize(1200, 600) << false << QSize(1200, 600);
        QTest::newRow("later start, large") << QSize(1200, 800) << true << QSize(1200, 800);
    }
    void firstStartWindowSize()
    {
        QFETCH(QSize, start);
        QFETCH(bool, handledBefore);
        QFETCH(QSize, after);
        TestEnv env;
        // The stored flag is what marks a later start; without it, the page treats the run as the
        // first.
        if (handledBefore)
            AppConfig::Save(QStringLiteral("FirstStartSetSize"), true);
        QMainWindow window;
        auto *page = new MainPage({}, &window);
        window.setCentralWidget(page);
        window.resize(start);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), after);
        // The flag is set after a start of either kind, also when the window was small enough to
        // be left alone.
        QCOMPARE(AppConfig::ReadBool(QStringLiteral("FirstStartSetSize")), std::optional<bool>(true));
        QVERIFY(page->isInit);
    }

    // The started page makes the link object and keeps the COM presence list
    // current as devices come and go, through the watcher's thread.
    void comPresenceFollowsDevices()
    {
        TestEnv env;
        // A pseudo-terminal stands behind the port, so the test needs no hardware; linking it into
        // the environment's device folder makes it appear as ttyS4.
        PtyPair pty;
        QVERIFY(pty.isValid());
        QMainWindow window;
        auto *page = new MainPage({}, &window);
        window.setCentralWidget(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(App::serialPort && App::encodeType);
        const auto &com = App::serialPort->ListCOM();
        QCOMPARE(com.size(), 99);
        // Let the start-up report and its walk settle first.
        QTest::qWait(300);
        // Waiting for this walk gives a settled starting point; a result arriving late could
        // otherwise be taken for the effect of the link made below.
        App::serialPort->RefreshCOMState().waitForFinished();
        QVERIFY(!com[4]->ShowExist());

        QVERIFY(pty.linkInto(env.deviceFolder(), QStringLiteral("ttyS4")));
        // The list index is the port number, so ttyS4 is entry 4. The change comes by way of
        // another thread, hence polling with a limit of ten seconds instead of one immediate
        // check.
        QTRY_VERIFY_WITH_TIMEOUT(com[4]->ShowExist(), 10000);
        QVERIFY(QFile::remove(env.deviceFolder() + QStringLiteral("/ttyS4")));
        QTRY_VERIFY_WITH_TIMEOUT(!com[4]->ShowExist(), 10000);
    }

    void encodingFailureIsShown()
    {
        TestEnv env;
        QMainWindow window;
        auto *page = new MainPage({}, &window);
        window.setCentralWidget(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The handler is called directly, in place of provoking a failed conversion.
        App::encodeType->OnEncodeError();
        QStringList shown;
        for (auto *toast : window.findChildren<ToastPopup *>())
            shown.append(toast->Text());
        // All toasts in the window were collected, so a second one fails the comparison as surely
        // as a missing one.
        QCOMPARE(shown, QStringList{GetResString("EncodeError")});
    }

    // A settings file that does not parse is kept under another name and the
    // user is told once, in the program's texts, where it went; a later failure
    // to save is told once too, naming the file and the reason, and the value
    // chosen stays for the run.
    void settingsFileProblemsAreToldOnce()
    {
        LoadResLanguage(QStringLiteral("en-US"));
        TestEnv env;
        const QString file = env.dataFolder() + QStringLiteral("/settings.json");
        {
            // The inner block closes the file, which writes out its buffer before the settings are
            // loaded from it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The comma before the last brace makes this invalid JSON; the entry itself is well
            // formed.
            f.write("{\"AppTheme\":{\"t\":\"i\",\"v\":2},}");
        }
        AppConfig::SetFolder(env.dataFolder()); // the program starts on that file
        QMainWindow window;
        auto *page = new MainPage({}, &window);
        window.setCentralWidget(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The end of the kept file's name varies, so it is found by pattern, and exactly one copy
        // must exist.
        const QStringList kept = QDir(env.dataFolder()).entryList({QStringLiteral("settings.json.damaged-*")});
        QCOMPARE(kept.size(), 1);
        const QString keptPath = QDir::toNativeSeparators(env.dataFolder() + QLatin1Char('/') + kept[0]);
        // A function and not a stored list, because QTRY_COMPARE has to read the toasts afresh on
        // each attempt.
        const auto shown = [&window] { return ToastTexts(&window); };
        QTRY_COMPARE(shown(), QStringList{GetResString("SettingsDamagedKept").arg(keptPath)});
        QVERIFY(GetResString("SettingsDamagedKept") != QStringLiteral("SettingsDamagedKept"));

        // The file turns into a folder while the program runs.
        QVERIFY(QFile::remove(file) || !QFile::exists(file));
        // With a folder in the place of settings.json, the file can no longer be written, so the
        // next save fails.
        QVERIFY(QDir().mkpath(file));
        auto *settings = page->SetFrame->findChild<SetPage *>();
        QVERIFY(settings);
        auto *esc = settings->findChild<ConfigToggleSwitch *>(QStringLiteral("IsEscSendSw"));
        QVERIFY(esc);
        // Several changes make several saves fail, which is what puts "once" to the test. Starting
        // from on, the switch goes off, on, off; starting from off, it goes on, off and stays. It
        // ends off either way.
        esc->SetIsOn(!esc->IsOn());
        esc->SetIsOn(!esc->IsOn());
        esc->SetIsOn(false);
        // Two texts in all: the earlier one about the damaged file and one for the failed saves.
        QTRY_COMPARE(shown().size(), 2);
        const QString failure = shown().at(1);
        QVERIFY2(failure.contains(QDir::toNativeSeparators(file)), qPrintable(failure));
        QVERIFY2(failure.contains(GetResString("SettingsReasonWrite")), qPrintable(failure));
        // Leaves time for a surplus toast to arrive, since the count of two was accepted the
        // moment it was reached.
        QTest::qWait(50);
        QCOMPARE(shown().size(), 2);
        QCOMPARE(AppConfig::ReadBool(QStringLiteral("IsEscSend")), std::optional<bool>(false));
    }

    void reviewPromptIsDue_data()
    {
        // The counter is raised before it is compared with the tip number: stored 48 becomes 49
        // and is not yet due at 50, 49 becomes 50 and is. At 81 the prompt remains due, as it was
        // never shown. Once it has been shown, the counter stays as it was, here 3.
        QTest::addColumn<int>("openCounter");   // -1: missing
        QTest::addColumn<int>("tipNumber");     // -1: missing
        QTest::addColumn<bool>("shownBefore");
        QTest::addColumn<quint32>("random");
        QTest::addColumn<bool>("due");
        QTest::addColumn<int>("storedCounter");
        QTest::addColumn<int>("storedTipNumber");
        QTest::newRow("fresh, drawn 1") << -1 << -1 << false << quint32(0) << true << 1 << 1;
        QTest::newRow("fresh, drawn 50") << -1 << -1 << false << quint32(149) << false << 1 << 50;
        QTest::newRow("49th start of 50") << 48 << 50 << false << quint32(7) << false << 49 << 50;
        QTest::newRow("50th start of 50") << 49 << 50 << false << quint32(7) << true << 50 << 50;
        QTest::newRow("past due") << 80 << 50 << false << quint32(7) << true << 81 << 50;
        QTest::newRow("already shown") << 3 << 1 << true << quint32(7) << false << 3 << 1;
    }
    void reviewPromptIsDue()
    {
        QFETCH(int, openCounter);
        QFETCH(int, tipNumber);
        QFETCH(bool, shownBefore);
        QFETCH(quint32, random);
        QFETCH(bool, due);
        QFETCH(int, storedCounter);
        QFETCH(int, storedTipNumber);
        TestEnv env;
        // Negative values are not saved, so the page finds the key missing, as on a fresh
        // installation.
        if (openCounter >= 0)
            AppConfig::Save(QStringLiteral("OpenCounter"), openCounter);
        if (tipNumber >= 0)
            AppConfig::Save(QStringLiteral("Tipnumber"), tipNumber);
        if (shownBefore)
            AppConfig::Save(QStringLiteral("IsShowTipEvaluationApp"), true);
        // RandomSource is static and keeps this function after the test ends, so the number is
        // captured by value; a reference would dangle.
        MainPage::RandomSource = [random] { return random; };
        MainPage page;
        QCOMPARE(page.TipTimer().isActive(), due);
        // One random number serves both the draw and the delay. In the first row 0 draws tip
        // number 1 and gives 10 seconds; 7 gives 17 seconds, or 17000 ms.
        if (due)
            QCOMPARE(page.TipTimer().interval(), int((random % 300 + 10) * 1000));
        QCOMPARE(AppConfig::ReadInt(QStringLiteral("OpenCounter")).value_or(-1), storedCounter);
        QCOMPARE(AppConfig::ReadInt(QStringLiteral("Tipnumber")).value_or(-1), storedTipNumber);
    }

    void reviewPromptDelayRange_data()
    {
        QTest::addColumn<quint32>("random");
        QTest::addColumn<int>("seconds");
        // The remainder by 300 plus 10 gives 10 to 309 seconds: 300 leaves 0 and 299 leaves 299.
        // 0xFFFFFFFF leaves 195, so 205 seconds; this needs unsigned arithmetic, since the same
        // bits read as a signed int would be -1.
        QTest::newRow("shortest") << quint32(300) << 10;
        QTest::newRow("longest") << quint32(299) << 309;
        QTest::newRow("top of the range") << quint32(0xFFFFFFFF) << int(0xFFFFFFFFu % 300 + 10);
    }
    void reviewPromptDelayRange()
    {
        QFETCH(quint32, random);
        QFETCH(int, seconds);
        TestEnv env;
        // With tip number 1 the very first start is due, so the timer runs and its interval can be
        // read.
        AppConfig::Save(QStringLiteral("Tipnumber"), 1);
        MainPage::RandomSource = [random] { return random; };
        MainPage page;
        QVERIFY(page.TipTimer().isActive());
        QCOMPARE(page.TipTimer().interval(), seconds * 1000);
    }

    void reviewPromptAsksOnce_data()
    {
        QTest::addColumn<bool>("review");
        QTest::newRow("no thanks") << false;
        QTest::newRow("review") << true;
    }
    void reviewPromptAsksOnce()
    {
        QFETCH(bool, review);
        TestEnv env;
        // A review address has to be configured, or the tick shows no dialog, as
        // noReviewPageNoPrompt checks.
        AppConfig::Save(QStringLiteral("StoreReviewUrl"), QStringLiteral("https://example.org/review/morvane"));
        LinkCatcher catcher;
        // Takes over https links for the whole process, so that pressing the review button fills
        // the catcher and opens no browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QMainWindow window;
        auto *page = new MainPage({}, &window);
        window.setCentralWidget(page);
        window.show();
        // The tick is called directly, because the timer itself would take at least ten seconds.
        page->TipTimer_Tick();
        auto *box = page->findChild<Dialog *>();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->Title(), GetResString("LikeThisApp"));
        QPushButton *pressed = nullptr;
        // The button is found by its text in the loaded language, so the test does not depend on
        // which dialog button carries which answer.
        for (auto *b : box->findChildren<QPushButton *>())
            if (b->text() == GetResString(review ? "Review" : "NoThanks"))
                pressed = b;
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);
        // Either answer must store the flag; declining also counts as having been asked.
        QTRY_COMPARE(AppConfig::ReadBool(QStringLiteral("IsShowTipEvaluationApp")), std::optional<bool>(true));
        // The catcher is a local object, so the handler is removed before it goes out of scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.urls.size(), review ? 1 : 0);
        if (review)
            QCOMPARE(catcher.urls[0], QUrl(QStringLiteral("https://example.org/review/morvane")));
        // Shown once: the next start counts nothing and starts no timer.
        MainPage next;
        QVERIFY(!next.TipTimer().isActive());
    }

    void noReviewPageNoPrompt()
    {
        TestEnv env;
        MainPage page;
        page.TipTimer_Tick();
        QVERIFY(!page.findChild<Dialog *>());
        // Still due: it is asked once a review page is configured.
        QVERIFY(!AppConfig::ReadBool(QStringLiteral("IsShowTipEvaluationApp")));
    }

    void theme_data()
    {
        // Qt Test fills the table before it runs the first row, so the expected style and window
        // colour of the default row are taken before this test applies a theme.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QColor>("window");
        // Default first: it must leave the desktop's style and palette as they are.
        QTest::newRow("default") << 0 << appStyleName()
                                 << QApplication::palette().color(QPalette::Window);
        QTest::newRow("light") << 1 << "fusion" << AppPalette::Light().color(QPalette::Window);
        QTest::newRow("dark") << 2 << "fusion" << AppPalette::Dark().color(QPalette::Window);
    }
    void theme()
    {
        QFETCH(int, stored);
        QFETCH(QString, style);
        QFETCH(QColor, window);
        TestEnv env;
        AppConfig::Save(QStringLiteral("AppTheme"), stored);
        MainPage page;
        // The theme is set on the application and not on the page, so it remains after the page is
        // gone and carries over into the next row.
        page.SetAppTheme();
        QCOMPARE(appStyleName(), style);
        QCOMPARE(QApplication::palette().color(QPalette::Window), window);
    }

    // An unchecked check box is seen in each theme: its box stands out from
    // the window around it, as painted.
    void uncheckedBoxStandsOutInEachTheme_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("light") << 1;
        QTest::newRow("dark") << 2;
    }
    void uncheckedBoxStandsOutInEachTheme()
    {
        QFETCH(int, stored);
        TestEnv env;
        AppConfig::Save(QStringLiteral("AppTheme"), stored);
        MainPage page;
        page.SetAppTheme();
        QWidget host;
        QCheckBox box(QStringLiteral("DTR"), &host);
        host.resize(120, 40);
        host.show();
        const QImage shot = host.grab().toImage();
        QStyleOptionButton option;
        // The option takes over the box's rectangle and state, from which the style works out
        // where the indicator lies. That result is relative to the box and is moved to the host's
        // coordinates to match the picture.
        option.initFrom(&box);
        const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box)
                                    .translated(box.pos());
        const int window = qGray(host.palette().color(QPalette::Window).rgb());
        // The largest grey difference of any one pixel counts, on a scale of 0 to 255. An outline
        // or a fill is therefore enough, whichever the style paints.
        int contrast = 0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y)
            for (int x = indicator.left(); x <= indicator.right(); ++x)
                contrast = qMax(contrast, qAbs(qGray(shot.pixel(x, y)) - window));
        QVERIFY2(contrast >= 40, qPrintable(QString::number(contrast)));
    }

    // A toast over the page in each theme: its strip stands out from the
    // page and its text from the strip, as painted.
    void toastStandsOutInEachTheme_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("light") << 1;
        QTest::newRow("dark") << 2;
    }
    void toastStandsOutInEachTheme()
    {
        QFETCH(int, stored);
        TestEnv env;
        AppConfig::Save(QStringLiteral("AppTheme"), stored);
        MainPage page;
        page.SetAppTheme();
        page.resize(800, 600);
        page.show();
        // The NotificationDialog is a temporary that is gone after this statement; the toast
        // outlives it and is looked up under the page's window.
        NotificationDialog(&page).Show(QStringLiteral("Port closed"));
        auto *toast = page.window()->findChild<ToastPopup *>();
        QVERIFY(toast);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(toast->graphicsEffect());
        QVERIFY(effect);
        // The toast fades in, so the picture must wait for full opacity; before that, the strip's
        // colour is mixed with the page behind it.
        QTRY_COMPARE(effect->opacity(), 1.0);

        const QImage shot = page.window()->grab().toImage();
        const QRect strip(toast->mapTo(page.window(), QPoint(0, 0)), toast->size());
        // Inside the rounded strip, left of the text, and the page just above it.
        const QColor inside = shot.pixelColor(strip.left() + strip.height() / 2 + 2, strip.center().y());
        const QColor around = shot.pixelColor(strip.center().x(), strip.top() - 4);
        // Lightness runs from 0 to 255. Taking the absolute difference lets the same limit serve a
        // dark strip on a light page and the reverse.
        QVERIFY2(qAbs(inside.lightness() - around.lightness()) >= 96,
                 qPrintable(QStringLiteral("strip %1, page %2").arg(inside.name(), around.name())));
        auto *text = toast->findChild<QLabel *>(QStringLiteral("textBlock"));
        QVERIFY(text);
        // The text colour comes from the palette, since the edges of painted letters are blended
        // with the strip and single pixels would mislead.
        QVERIFY(qAbs(text->palette().color(QPalette::WindowText).lightness() - inside.lightness()) >= 128);
        delete toast;
    }
};

// Supplies main() with a QApplication and runs the private slots in the order they are declared.
// The include after it is needed because the Q_OBJECT classes are defined in a .cpp file, so their
// generated code has to be compiled in here.
QTEST_MAIN(TestMainPage)
#include "tst_mainpage.moc"
