/*
 * Drives the check and receive script editor pages as shown widgets and compares what they
 * display, what lands on disk and what the scripts return. open() builds a page around a
 * FakeTerminal and shows it, which loads the file list and the terminal's chosen script; the tests
 * then click and type into the page's elements and read Out, the toasts, the dialogs and the
 * files. One ChakraHost, started in initTestCase(), serves the whole run, so engine state can pass
 * from one page or test to the next. The environment and the script files are new for each test.
 * The loaded language is global too, and tests that change it go back to en-US.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTest>

#include "SmallDisk.h"
#include "TestEnv.h"
#include "View/EditJsCheckFilePage.h"
#include "View/EditReceiveScriptPage.h"
#include "Velkin/UserControls/Dialog.h"
#include "Velkin/UserControls/ToastPopup.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"
#include "script-host/ChakraHost.h"
#include "script-host/ScriptTerminal.h"
#include "script-host/jaCheckScriptStringTemplate.h"
#include "script-host/jsCheckScriptString.h"

#include <memory>

namespace {

// Stands in for the terminal page: its choices, line ending and encoding, and
// the one script host.
class FakeTerminal : public ScriptEditorTerminal
{
public:
    // Borrowed, not owned: open() points it at the test class's host. A test sets it to null to
    // play a terminal without a script engine.
    ChakraHost *host = nullptr;
    QString sendSelection, receiveSelection;
    // Which bytes a line break in the sample input becomes: 0 gives CR LF, 1 gives CR and 2 gives
    // LF, as the rows of sampleInputModeRoundTrip show.
    int lineBreak = 0;
    Encoding encoding = Encoding::UTF8();
    // Counts the calls of InitCheckScriptAsync(), by which a page being left asks the terminal to
    // read its script lists again.
    int reReads = 0;

    ChakraHost *ScriptHost() override { return host; }
    QString SendJsSelection() const override { return sendSelection; }
    QString ReceiveJsSelection() const override { return receiveSelection; }
    int LineBreakIndex() const override { return lineBreak; }
    Encoding CurrentEncoding() const override { return encoding; }
    void InitCheckScriptAsync() override { ++reReads; }
};

// Opened without text mode, so CR LF and LF reach the disk exactly as given; the line ending tests
// depend on that.
void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

QString readFile(const QString &path)
{
    // Read without text mode as well, so a comparison sees the file's real line endings.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// Searches from the window down, wherever in it a toast was attached, and returns the texts of
// those that still exist. Tests compare the whole list, which also catches a toast too many.
QStringList toasts(QWidget *page)
{
    QStringList texts;
    for (const ToastPopup *toast : page->window()->findChildren<ToastPopup *>())
        texts.append(toast->Text());
    return texts;
}

// Looks the text up in the language loaded at the moment of the call, so expected texts must be
// fetched after a language change, not before.
QString uartText(const char *key)
{
    return GetResString(QStringLiteral("UartRes"), QString::fromLatin1(key));
}

} // namespace

// Both editor pages, driven through their named elements, running scripts in
// the real script host.
class TestScriptEditorPages : public QObject
{
    Q_OBJECT

    ChakraHost host;
    // host is declared above and page below: members are destroyed in reverse order, so a page
    // left over goes while the host its terminal points to still exists.
    std::unique_ptr<TestEnv> env;
    // A borrowed view of the fake that the page took over. It is valid as long as that page lives,
    // which is why cleanup() clears it.
    FakeTerminal *terminal = nullptr;
    std::unique_ptr<ScriptEditorPage> page;

    // The folder is asked for at each call, so after AppConfig::SetFolder() the same helper points
    // into the new place.
    QString checkFile(const QString &name) const
    {
        return QDir(AppConfig::LocalFolder()).filePath("JsCheckScript/" + name + ".js");
    }
    QString receiveFile(const QString &name) const
    {
        return QDir(AppConfig::LocalFolder()).filePath("JsReceiveScript/" + name + ".js");
    }

    // Makes and shows a page whose terminal has the given script chosen for both sending and
    // receiving. It may be called twice in one test: the new page is built first, then the
    // assignment destroys the earlier one.
    void open(bool receive, const QString &selection = QString(), int lineBreak = 0)
    {
        auto fake = std::make_unique<FakeTerminal>();
        fake->host = &host;
        fake->sendSelection = fake->receiveSelection = selection;
        fake->lineBreak = lineBreak;
        // Taken before the std::move below, which leaves fake empty.
        terminal = fake.get();
        if (receive)
            page = std::make_unique<EditReceiveScriptPage>(std::move(fake));
        else
            page = std::make_unique<EditJsCheckFilePage>(std::move(fake));
        page->resize(1000, 600);
        page->show(); // Loaded
    }

    QStringList listed() const { return page->Model()->Names(); }

    // Clicks Run and gives what Out shows once the run is over: a check run
    // ends off the GUI thread, so this waits for Out to be written.
    QString runShown()
    {
        // Emptied first, so that any text found later belongs to this run and not to an earlier
        // one.
        page->Out->clear();
        QTest::mouseClick(page->BtnRun, Qt::LeftButton);
        // The wait lets events run, which the result needs to reach Out. If nothing comes within
        // 20 seconds an empty string is returned, and the caller's comparison fails on it. A run
        // that is meant to print nothing would therefore take the full time.
        QTest::qWaitFor([this] { return !page->Out->toPlainText().isEmpty(); }, 20000);
        return page->Out->toPlainText();
    }

    // The open question about the editor's typed text, null when none is open.
    Dialog *unsavedQuestion() const
    {
        // An answered one is still there until its deferred deletion.
        for (Dialog *question : page->findChildren<Dialog *>("UnsavedScriptDialog")) {
            if (question->isVisible())
                return question;
        }
        return nullptr;
    }

    // Answers a question by a mouse click on the button of that name, or by Esc.
    static void answer(Dialog *question, const QString &how)
    {
        if (how == QLatin1String("Esc")) {
            QTest::keyClick(question, Qt::Key_Escape);
            return;
        }
        auto *button = question->findChild<QPushButton *>(how);
        // findChild() gives null for an unknown name, and the click below must not get that. As in
        // any helper, the failure ends this function and not the calling test.
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Goes through real mouse and key events, as a user's typing does, where setPlainText() would
    // replace the whole document. The click gives the box the focus, and Ctrl+End moves behind the
    // last character of the text.
    void typeAtTheEnd(const QString &text)
    {
        QTest::mouseClick(page->jsShow->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(page->jsShow, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(page->jsShow, text);
    }

    void clickRow(const QString &name)
    {
        // Goes from name to row to the rectangle on the screen. visualRect() is in viewport
        // coordinates, so the click has to go to the viewport and not to the list itself. The row
        // must also be scrolled into view for the click to hit it.
        const QModelIndex index = page->Model()->jsFileName()->index(page->Model()->IndexOf(name));
        QVERIFY(index.isValid());
        QTest::mouseClick(page->listView->viewport(), Qt::LeftButton, {}, page->listView->visualRect(index).center());
    }

    // Answers the open delete question with Delete.
    void confirmDelete()
    {
        auto *question = page->findChild<Dialog *>("DeleteScriptDialog");
        QVERIFY(question && question->isVisible());
        // In this dialog the secondary button deletes and the primary one cancels. In the question
        // about typed text, by contrast, the primary button saves.
        QTest::mouseClick(question->findChild<QPushButton *>("BtnSecondary"), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        LoadResLanguage(QStringLiteral("en-US"));
        // init() reports by text, and "NoError" is success. Without a started host the run tests
        // have nothing to run on, so this is checked before the first of them.
        QCOMPARE(host.init(), QString("NoError"));
        host.InitNativeApi();
    }
    void init()
    {
        env = std::make_unique<TestEnv>();
        // The two check scripts are listed in name order, ADD8 in row 0 and Sum in row 1, and some
        // tests use those row numbers. Sum holds plain words and no working script, so tests that
        // select it and run something put a script into the editor first.
        writeFile(checkFile("ADD8"), jsCheckScriptString().ADD8);
        writeFile(checkFile("Sum"), "sum script");
        writeFile(receiveFile("Echo"), "receive.get()");
    }
    void cleanup()
    {
        page.reset(); // its toasts and dialogs with it
        // The fake went with the page that owned it, so the pointer must not outlive this line.
        terminal = nullptr;
        env.reset();
    }

    void loadingListsAndSelectsTheTerminalsScript_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("shown");
        QTest::newRow("check") << false << "Sum" << "sum script";
        QTest::newRow("receive") << true << "Echo" << "receive.get()";
        QTest::newRow("terminal chose none") << false << "" << "";
        // The terminal matches names ignoring case; the editor's list does not.
        QTest::newRow("other letter case") << false << "sum" << "";
    }
    void loadingListsAndSelectsTheTerminalsScript()
    {
        QFETCH(bool, receive);
        QFETCH(QString, selection);
        QFETCH(QString, shown);
        open(receive, selection);
        QCOMPARE(listed(), receive ? QStringList({"Echo"}) : QStringList({"ADD8", "Sum"}));
        QCOMPARE(page->jsShow->toPlainText(), shown);
        // When nothing matches, no entry may be selected either; an empty editor with a selected
        // name would let a save empty that file.
        QCOMPARE(page->SelectedName(), shown.isEmpty() ? QString() : selection);
        QVERIFY(!page->BtnSave->isVisibleTo(page.get())); // loading is no edit
        // The check page has no help button and leaves the pointer null, so code that handles both
        // pages must test it before use.
        QCOMPARE(page->BtnHelp != nullptr, receive);
    }

    void editingShowsSaveAndSavingWritesTheFile()
    {
        open(false, "Sum");
        // Setting the text from code counts as an edit, just as typing does, so the Save button
        // must appear.
        page->jsShow->setPlainText("changed");
        QVERIFY(page->BtnSave->isVisibleTo(page.get()));
        page->BtnSave->click();
        QVERIFY(!page->BtnSave->isVisibleTo(page.get()));
        QCOMPARE(readFile(checkFile("Sum")), QString("changed"));

        // Choosing another file, with the typed text discarded, shows it and
        // hides Save again.
        page->jsShow->setPlainText("unsaved");
        // Changing the current entry from code raises the same question as a click on the list, so
        // the check does not hang on mouse handling.
        page->listView->setCurrentIndex(page->Model()->jsFileName()->index(0));
        Dialog *question = unsavedQuestion();
        QVERIFY(question);
        answer(question, "BtnSecondary");
        // The text box reports line breaks as a single LF while the built-in script has CR LF, so
        // the expected text is converted before the comparison.
        QCOMPARE(page->jsShow->toPlainText(), jsCheckScriptString().ADD8.replace("\r\n", "\n"));
        QVERIFY(!page->BtnSave->isVisibleTo(page.get()));
        // The file keeps the last saved text: "unsaved" was discarded and must not have been
        // written on the way out.
        QCOMPARE(readFile(checkFile("Sum")), QString("changed"));
    }

    // Choosing another file while the editor holds typed text asks first, by
    // mouse, by keys and by a new file: Save writes to the file being left and
    // then shows the other, Discard shows the other, Cancel and Esc stay on the
    // file left with its typed text and its entry selected.
    void switchingFilesAsksAboutTypedText_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("language");
        const QStringList languages = {"en-US", "zh-Hans", "Zh-Hant", "ja"};
        const QStringList answers = {"BtnPrimary", "BtnSecondary", "BtnClose", "Esc"};
        const QStringList hows = {"click", "key", "new"};
        // Three ways times four answers make twelve rows. The language turns with (a + h) % 4, so
        // each way meets the four languages once: a new file answered by Esc has h = 2 and a = 3,
        // which gives 1, zh-Hans. Rows that use the keyboard run on the receive page.
        for (int h = 0; h < hows.size(); ++h) {
            for (int a = 0; a < answers.size(); ++a) {
                const bool receive = hows.at(h) == QLatin1String("key");
                QTest::addRow("%s %s, %s, %s", receive ? "receive" : "check", qPrintable(hows.at(h)),
                              qPrintable(answers.at(a)), qPrintable(languages.at((a + h) % 4)))
                    << receive << hows.at(h) << answers.at(a) << languages.at((a + h) % 4);
            }
        }
    }
    void switchingFilesAsksAboutTypedText()
    {
        QFETCH(bool, receive);
        QFETCH(QString, how);
        QFETCH(QString, answer);
        QFETCH(QString, language);
        QCOMPARE(LoadResLanguage(language), language);
        // A failed comparison returns from the middle of the test, so the language is put back by
        // a guard and not by a last line; later tests would otherwise start in the wrong one.
        const auto english = qScopeGuard([] { LoadResLanguage(QStringLiteral("en-US")); });
        // "Other" sorts behind "Echo", so one press of the Down key from the selected Echo reaches
        // it.
        writeFile(receiveFile("Other"), "other script");
        const QString from = receive ? "Echo" : "Sum";
        const QString to = how == QLatin1String("new") ? "New" : receive ? "Other" : "ADD8";
        const auto path = [&](const QString &name) { return receive ? receiveFile(name) : checkFile(name); };
        open(receive, from);
        const QString before = readFile(path(from));
        typeAtTheEnd("//typed");
        const QString typed = page->jsShow->toPlainText();
        // Both files that are left hold a single line without a break, so the box's text can be
        // compared with the file's without converting line endings.
        QCOMPARE(typed, before + "//typed");

        if (how == QLatin1String("click")) {
            clickRow(to);
        } else if (how == QLatin1String("key")) {
            page->listView->setFocus();
            QTest::keyClick(page->listView, Qt::Key_Down);
        } else {
            QTest::mouseClick(page->InputName, Qt::LeftButton);
            QTest::keyClicks(page->InputName, to);
            QTest::keyClick(page->InputName, Qt::Key_Return);
        }
        // The question is open although the click or key call has already returned: it must not
        // block in an event loop of its own, or the test would hang before this line.
        Dialog *question = unsavedQuestion();
        QVERIFY(question);
        // While asked, the file being left is the selected one and keeps its text.
        QCOMPARE(page->SelectedName(), from);
        QCOMPARE(page->jsShow->toPlainText(), typed);
        const QString asked = uartText("ScriptEditorUnsaved");
        // The text needs its %1 for the file name. One that still begins with "ScriptEditor" would
        // be the bare resource key and not a translation.
        QVERIFY(asked.contains("%1") && !asked.startsWith("ScriptEditor"));
        QCOMPARE(question->Content().toString(), QString(asked).arg(from));
        const QStringList buttons = {question->PrimaryButtonText(), question->SecondaryButtonText(),
                                     question->CloseButtonText()};
        // The order matters, as the answers are given by button name: primary saves, secondary
        // discards and close cancels.
        QCOMPARE(buttons, QStringList({uartText("ScriptEditorSave"), uartText("ScriptEditorDiscard"),
                                       uartText("ScriptEditorCancel")}));
        for (const QString &text : buttons)
            QVERIFY2(!text.startsWith("ScriptEditor"), qPrintable(text));

        // The this-> is needed because QFETCH declared a local QString named answer, which hides
        // the method.
        this->answer(question, answer);
        QVERIFY(!unsavedQuestion());
        const bool switched = answer == QLatin1String("BtnPrimary") || answer == QLatin1String("BtnSecondary");
        // Save is the one answer that writes. Discard, Cancel and Esc must leave the file being
        // left exactly as it was before the typing.
        QCOMPARE(readFile(path(from)), answer == QLatin1String("BtnPrimary") ? typed : before);
        // This holds after a cancel too: a new file is created and listed before the question is
        // settled, and cancelling merely keeps it from being selected.
        QVERIFY(page->Model()->IndexOf(to) >= 0);
        const QString stays = switched ? to : from;
        QCOMPARE(page->SelectedName(), stays);
        // The model's selected name and the row highlighted in the list are separate things, and a
        // refused switch has to bring both back to the old file.
        QCOMPARE(page->listView->currentIndex().row(), page->Model()->IndexOf(stays));
        QVERIFY(toasts(page.get()).isEmpty());
        if (switched) {
            QCOMPARE(page->jsShow->toPlainText(), readFile(path(to)).replace("\r\n", "\n"));
            QVERIFY(!page->BtnSave->isVisible());
            QVERIFY(!page->HasUnsavedText());
            return;
        }
        QCOMPARE(page->jsShow->toPlainText(), typed);
        QVERIFY(page->BtnSave->isVisible());
        // A later choice asks again, and can then let the text go.
        if (how == QLatin1String("key"))
            QTest::keyClick(page->listView, Qt::Key_Down);
        else
            clickRow(to);
        // After a cancelled new file the second attempt was a click on its row: the file exists by
        // now, and entering its name again would be refused as a duplicate.
        question = unsavedQuestion();
        QVERIFY(question);
        this->answer(question, "BtnSecondary");
        QCOMPARE(page->SelectedName(), to);
        QCOMPARE(page->jsShow->toPlainText(), readFile(path(to)).replace("\r\n", "\n"));
        QCOMPARE(readFile(path(from)), before);
    }

    // A save that fails on a full disk shows why and stays on the file with
    // the typed text; once there is room, Save writes it and switches.
    void switchingWithAFailedSaveStays()
    {
        SmallDisk disk;
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.error()));
        // Locals are destroyed in reverse order, so this guard, declared after disk, runs before
        // the disk's own destructor, also when a check fails halfway.
        const auto closePage = qScopeGuard([this] { page.reset(); }); // before the disk goes
        AppConfig::SetFolder(disk.path());
        // init() wrote its scripts into the environment's folder. The data folder now lies on the
        // small disk, so the scripts have to be written there again before the page loads.
        writeFile(checkFile("ADD8"), jsCheckScriptString().ADD8);
        writeFile(checkFile("Sum"), "sum script");
        open(false, "Sum");
        typeAtTheEnd("//typed");
        // Filled after the page has loaded and the text is typed, so that the save is the step
        // that fails.
        QVERIFY(disk.Fill());
        clickRow("ADD8");
        Dialog *question = unsavedQuestion();
        QVERIFY(question);
        answer(question, "BtnPrimary");
        QVERIFY(toasts(page.get()).contains(uartText("ScriptFileWriteError")));
        QVERIFY(!unsavedQuestion());
        QCOMPARE(page->SelectedName(), QString("Sum"));
        // Row 1 is Sum; the click had aimed at ADD8 in row 0.
        QCOMPARE(page->listView->currentIndex().row(), 1);
        QCOMPARE(page->jsShow->toPlainText(), QString("sum script//typed"));
        QVERIFY(page->BtnSave->isVisible());
        // The old text must still be whole: a save that emptied the file before it ran out of room
        // would show here.
        QCOMPARE(readFile(checkFile("Sum")), QString("sum script"));

        // With room again the same click and the same answer must succeed, which shows that the
        // failed save left the page able to ask and save once more.
        QVERIFY(disk.Free());
        clickRow("ADD8");
        question = unsavedQuestion();
        QVERIFY(question);
        answer(question, "BtnPrimary");
        QCOMPARE(readFile(checkFile("Sum")), QString("sum script//typed"));
        QCOMPARE(page->SelectedName(), QString("ADD8"));
        QCOMPARE(page->jsShow->toPlainText(), jsCheckScriptString().ADD8.replace("\r\n", "\n"));
    }

    // Save takes room kept for it: the editor and the controls beside it stay
    // where they are when it comes and goes, on both pages, narrow and wide, in
    // every language.
    void saveAppearingMovesNothing_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char *l : {"en-US", "zh-Hans", "Zh-Hant", "ja"}) {
            QTest::addRow("check %s wide", l) << false << QString::fromLatin1(l) << QSize(1000, 600);
            QTest::addRow("receive %s narrow", l) << true << QString::fromLatin1(l) << QSize(700, 900);
        }
    }
    void saveAppearingMovesNothing()
    {
        QFETCH(bool, receive);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QCOMPARE(LoadResLanguage(language), language);
        const auto english = qScopeGuard([] { LoadResLanguage(QStringLiteral("en-US")); });
        open(receive, receive ? "Echo" : "Sum");
        page->resize(size);
        // The editor, the list and the controls next to them: if Save took its room from the
        // layout on appearing, at least one of these would move or change size.
        const QList<QWidget *> watched{page->jsShow, page->listView, page->TxtIn, page->BtnRun, page->Out};
        // Positions are mapped to the page, since a position within the parent would hide a move
        // of the parent itself. Layout requests are posted events, and handling one can post
        // another for the widget above, so four rounds are sent before measuring.
        const auto places = [&] {
            for (int i = 0; i < 4; ++i)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QList<QRect> at;
            for (QWidget *w : watched)
                at.append(QRect(w->mapTo(page.get(), QPoint(0, 0)), w->size()));
            return at;
        };
        const QList<QRect> before = places();
        page->jsShow->setPlainText("changed");
        QVERIFY(page->BtnSave->isVisible());
        QCOMPARE(places(), before);
        QTest::mouseClick(page->BtnSave, Qt::LeftButton);
        QVERIFY(!page->BtnSave->isVisible());
        QCOMPARE(places(), before);
    }

    void savingKeepsTheFilesLineEndings_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("saved");
        // The box holds "a\nb\n" for either file, so the page has to remember which ending the
        // file had: for the first row, typing c and saving must turn it back into "a\r\nb\r\nc".
        QTest::newRow("CR LF") << "a\r\nb\r\n" << "a\r\nb\r\nc";
        QTest::newRow("LF") << "a\nb\n" << "a\nb\nc";
    }
    void savingKeepsTheFilesLineEndings()
    {
        QFETCH(QString, original);
        QFETCH(QString, saved);
        writeFile(checkFile("Lines"), original);
        open(false, "Lines");
        page->jsShow->moveCursor(QTextCursor::End);
        QTest::keyClicks(page->jsShow, "c");
        page->BtnSave->click();
        QCOMPARE(readFile(checkFile("Lines")), saved);
    }

    void editingWithoutSelectionShowsNoSave()
    {
        open(false);
        page->jsShow->setPlainText("typed");
        QVERIFY(!page->BtnSave->isVisibleTo(page.get()));
        // click() works on a hidden button as long as it is enabled, so this reaches the save code
        // itself: with no file selected it must write nothing.
        page->BtnSave->click();
        QCOMPARE(readFile(checkFile("Sum")), QString("sum script"));
    }

    void tabInsertsFourSpacesAndKeepsTheScrollPosition()
    {
        open(false, "Sum");
        QString longText;
        for (int i = 0; i < 200; ++i)
            longText += QStringLiteral("line %1\n").arg(i);
        page->jsShow->setPlainText(longText);
        page->jsShow->setFocus();
        QTextCursor cursor = page->jsShow->textCursor();
        cursor.setPosition(longText.indexOf("line 100"));
        page->jsShow->setTextCursor(cursor);
        QScrollBar *scroll = page->jsShow->verticalScrollBar();
        // Scrolled after the cursor is placed, because setTextCursor() brings the cursor into view
        // by itself. The view is thus where the user left it, apart from the cursor.
        scroll->setValue(scroll->maximum() / 3);
        const int top = scroll->value();

        QTest::keyClick(page->jsShow, Qt::Key_Tab);
        QVERIFY(page->jsShow->toPlainText().contains("\n    line 100\n"));
        QCOMPARE(page->jsShow->textCursor().position(), longText.indexOf("line 100") + 4);
        QCOMPARE(scroll->value(), top);
        QCOMPARE(page->jsShow->toPlainText().count('\t'), 0);
        QVERIFY(page->BtnSave->isVisibleTo(page.get()));
    }

    void addCreatesTheStartingTextWithTheName_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("check, button") << false << false;
        QTest::newRow("receive, Enter") << true << true;
    }
    void addCreatesTheStartingTextWithTheName()
    {
        QFETCH(bool, receive);
        QFETCH(bool, byEnter);
        open(receive);
        // The trailing space belongs to the name, so the file is "Mine .js"; trimming it anywhere
        // would make the list, the path and the selection disagree.
        QTest::keyClicks(page->InputName, "Mine ");
        if (byEnter)
            QTest::keyClick(page->InputName, Qt::Key_Return);
        else
            page->BtnAdd->click();
        const QString path = receive ? receiveFile("Mine ") : checkFile("Mine ");
        const QString expected = ScriptEditorModel::NewFileContent(
            receive ? EditReceiveScriptPage::PageKind().startText : EditJsCheckFilePage::PageKind().startText, "Mine ");
        QCOMPARE(readFile(path), expected);
        // Makes sure the comparison of the file above really covered CR LF, and that the
        // conversion for the text box below has something to convert.
        QVERIFY(expected.contains("\r\n"));
        QCOMPARE(listed().last(), QString("Mine "));
        QCOMPARE(page->SelectedName(), QString("Mine "));
        QCOMPARE(page->jsShow->toPlainText(), QString(expected).replace("\r\n", "\n"));
        QCOMPARE(page->InputName->text(), QString());
        QVERIFY(toasts(page.get()).isEmpty());
    }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("selected");
        // The messages are looked up while the rows are built, so the language must already be
        // loaded then; initTestCase() has done that.
        QTest::newRow("empty") << "" << uartText("FileIsNotEmpty") << "";
        QTest::newRow("dot dot") << ".." << uartText("IllegalCharacters") << "";
        // The listed entry is selected only when spelled exactly like the name.
        QTest::newRow("duplicate in other case") << "sum" << uartText("DuplicateName") << "";
        QTest::newRow("duplicate") << "Sum" << uartText("DuplicateName") << "Sum";
    }
    void addRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, selected);
        open(false);
        page->InputName->setText(name);
        page->BtnAdd->click();
        // Exactly one toast: filling in the name from code must not bring a message of its own on
        // top of the one from the Add button.
        QCOMPARE(toasts(page.get()), QStringList({message}));
        QCOMPARE(listed(), QStringList({"ADD8", "Sum"}));
        QCOMPARE(readFile(checkFile("Sum")), QString("sum script"));
        // Hidden files are included because a refused name could leave one: an empty name would
        // give ".js" and two dots would give "...js". The name x serves just to get at the folder.
        QCOMPARE(QDir(QFileInfo(checkFile("x")).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"ADD8.js", "Sum.js"}));
        QCOMPARE(page->SelectedName(), selected);
    }

    void typingAnIllegalCharacterTellsAtOnce()
    {
        open(false);
        QTest::keyClicks(page->InputName, "ab");
        QVERIFY(toasts(page.get()).isEmpty());
        QTest::keyClicks(page->InputName, "*");
        QCOMPARE(toasts(page.get()), QStringList({uartText("IllegalCharacters")}));
        // The illegal character is taken out again, while the part typed before it stays.
        QCOMPARE(page->InputName->text(), QString("ab"));
    }

    void templateMakesAFileNamedAfterIt()
    {
        open(false);
        const jaCheckScriptStringTemplate templates;
        QCOMPARE(page->LvwTemplate->count(), templates.jsList.size());
        // The template list is closed and has no current row yet, so the click must not fall back
        // to some first template.
        page->BtnTemplateList->click(); // none selected: nothing
        QCOMPARE(listed(), QStringList({"ADD8", "Sum"}));

        page->BtnTemplate->click();
        page->LvwTemplate->setCurrentRow(1);
        page->BtnTemplateList->click();
        QCOMPARE(listed().last(), templates.jsList.at(1).Name);
        // A template is written as it stands, without the name being put in behind "Notes:" as a
        // new file's starting text gets it.
        QCOMPARE(readFile(checkFile(templates.jsList.at(1).Name)), templates.jsList.at(1).Content);

        page->BtnTemplateList->click(); // a second time: already there
        // One toast in total, so the first use of the template gave none and the repeat gave one,
        // without a second entry in the list.
        QCOMPARE(toasts(page.get()), QStringList({uartText("DuplicateName")}));
        QCOMPARE(listed().count(templates.jsList.at(1).Name), 1);
    }

    // An 800x600 window down to the screen's bottom edge, as when it fills an
    // 800x600 screen: the button sits near that edge, so the list must open
    // above it, whole, on the screen.
    void templateListStaysOnTheScreen()
    {
        open(false);
        QScreen *screen = page->screen();
        QVERIFY(screen);
        const QRect avail = screen->availableGeometry();
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. On a screen with
        // rows 0 to 1079 the window starts at 1079 + 1 - 600 = 480 and covers rows 480 to 1079.
        page->setGeometry(QRect(avail.left(), avail.bottom() + 1 - 600, 800, 600));
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        const QPoint buttonTop = page->BtnTemplate->mapToGlobal(QPoint(0, 0));
        // A precondition of the test: below the button the list would run past the screen's edge.
        // Without this the checks that follow could pass on a list that simply opens downwards.
        QVERIFY(buttonTop.y() + page->BtnTemplate->height() + page->TemplateFlyout->height() > avail.bottom());

        page->BtnTemplate->click();
        QVERIFY(page->TemplateFlyout->isVisible());
        const QRect flyout = page->TemplateFlyout->geometry();
        QVERIFY2(avail.contains(flyout), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                        .arg(flyout.x()).arg(flyout.y()).arg(flyout.width())
                                                        .arg(flyout.height()).arg(avail.width()).arg(avail.height())));
        // Being on the screen is not enough; the list must also end above the button and not cover
        // it.
        QVERIFY(flyout.bottom() < buttonTop.y());
        // Still usable where it opened.
        page->LvwTemplate->setCurrentRow(0);
        page->BtnTemplateList->click();
        QVERIFY(listed().contains(jaCheckScriptStringTemplate().jsList.at(0).Name));
    }

    // Delete asks first; only its Delete button removes the file. Cancel is
    // the default button, so Enter keeps the file too.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        // The primary button is Cancel here and the secondary one deletes, so the default answer
        // is the one that loses nothing.
        QTest::newRow("Delete") << "BtnSecondary" << true;
        QTest::newRow("Cancel") << "BtnPrimary" << false;
        QTest::newRow("Enter") << "Enter" << false;
        QTest::newRow("Esc") << "Esc" << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        open(false, "Sum");
        QTest::mouseClick(page->BtnDelete, Qt::LeftButton);
        auto *question = page->findChild<Dialog *>("DeleteScriptDialog");
        QVERIFY(question);
        QVERIFY(question->isVisible());
        // While the question is open the file must still be there; deleting first and asking
        // afterwards would pass the later checks.
        QVERIFY(QFileInfo::exists(checkFile("Sum")));
        QCOMPARE(question->Content().toString(), uartText("ScriptEditorDeleteAsk").arg("Sum"));
        QCOMPARE(question->SecondaryButtonText(), uartText("ScriptEditorDelete"));
        QCOMPARE(question->PrimaryButtonText(), uartText("ScriptEditorCancel"));
        // The Return key is sent to the dialog and not to a button, so what answers is the
        // dialog's own default.
        if (answer == QLatin1String("Enter"))
            QTest::keyClick(question, Qt::Key_Return);
        else if (answer == QLatin1String("Esc"))
            QTest::keyClick(question, Qt::Key_Escape);
        else
            QTest::mouseClick(question->findChild<QPushButton *>(answer), Qt::LeftButton);
        QCOMPARE(!QFileInfo::exists(checkFile("Sum")), deleted);
        QCOMPARE(listed(), deleted ? QStringList({"ADD8"}) : QStringList({"ADD8", "Sum"}));
        QCOMPARE(page->SelectedName(), deleted ? QString() : QString("Sum"));
        // Holds for the deleted file too: its text stays in the editor, so the words are not lost
        // together with the file.
        QCOMPARE(page->jsShow->toPlainText(), QString("sum script"));
    }

    void deleteLeavesNoSelectionAndKeepsTheText()
    {
        open(false, "Sum");
        page->BtnDelete->click();
        confirmDelete();
        QVERIFY(!QFileInfo::exists(checkFile("Sum")));
        QCOMPARE(listed(), QStringList({"ADD8"}));
        QCOMPARE(page->SelectedName(), QString());
        QCOMPARE(page->jsShow->toPlainText(), QString("sum script"));

        // Nothing selected: save and delete do nothing.
        page->jsShow->setPlainText("edited");
        // The editor has text but no file of its own any more. Saving must not bring Sum.js back
        // or write into the entry that is left.
        page->BtnSave->click();
        page->BtnDelete->click();
        QVERIFY(!QFileInfo::exists(checkFile("Sum")));
        QCOMPARE(readFile(checkFile("ADD8")), jsCheckScriptString().ADD8);
        QCOMPARE(listed(), QStringList({"ADD8"}));
    }

    void sampleInputModeRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lineBreak");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("back");
        // Hexadecimal output is two capital digits and a space per byte, the last one included.
        // The line break index decides the bytes of a break: 0D 0A, 0D or 0A.
        QTest::newRow("ascii") << "AB" << 0 << "41 42 " << "AB";
        QTest::newRow("utf-8") << QString::fromUtf8("中a") << 0 << "E4 B8 AD 61 " << QString::fromUtf8("中a");
        QTest::newRow("line break as CR LF") << "a\nb" << 0 << "61 0D 0A 62 " << "a\r\nb";
        QTest::newRow("line break as CR") << "a\nb" << 1 << "61 0D 62 " << "a\rb";
        QTest::newRow("line break as LF") << "a\nb" << 2 << "61 0A 62 " << "a\nb";
    }
    void sampleInputModeRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, lineBreak);
        QFETCH(QString, hex);
        QFETCH(QString, back);
        open(false, "ADD8", lineBreak);
        page->TxtIn->setPlainText(text);
        page->RbHex->click();
        QCOMPARE(page->TxtIn->toPlainText(), hex);
        QCOMPARE(AppConfig::ReadBool("JsTxtIsHex"), std::optional<bool>(true));
        QCOMPARE(AppConfig::ReadString("JsTxtIn"), std::optional<QString>(hex));
        // A second conversion would encode the digits themselves, turning 41 into 34 31, so
        // choosing the active mode again has to do nothing.
        page->RbHex->click(); // already hexadecimal: nothing
        QCOMPARE(page->TxtIn->toPlainText(), hex);

        page->RbAscii->click();
        // The box shows any line break as one.
        QCOMPARE(page->TxtIn->toPlainText(), QString(back).replace("\r\n", "\n").replace('\r', '\n'));
        QCOMPARE(AppConfig::ReadBool("JsTxtIsHex"), std::optional<bool>(false));
    }

    void hexInputIsFilteredAndSpaced()
    {
        open(false);
        page->RbHex->click();
        page->TxtIn->setFocus();
        // The g is dropped and a space is set after the first pair of digits, so the five keys
        // leave "12 34".
        QTest::keyClicks(page->TxtIn, "12g34");
        QCOMPARE(page->TxtIn->toPlainText(), QString("12 34"));
    }

    void sampleInputIsStoredAndRestored()
    {
        {
            open(true);
            page->activateWindow();
            // A widget gets and loses the focus within an active window; without this wait the
            // change of focus below might not be delivered, and nothing would be stored.
            QVERIFY(QTest::qWaitForWindowActive(page.get()));
            page->TxtIn->setFocus();
            QTest::keyClicks(page->TxtIn, "hello");
            page->InputName->setFocus(); // lost focus stores
            QCOMPARE(AppConfig::ReadString("JsReceiveTxtIn"), std::optional<QString>("hello"));
            // The pages keep their sample input under separate keys, so typing on the receive page
            // must leave the check page's setting unset.
            QCOMPARE(AppConfig::ReadString("JsTxtIn"), std::nullopt);
        }
        AppConfig::Save("JsReceiveTxtIsHex", true);
        AppConfig::Save("JsReceiveTxtIn", "AA BB ");
        open(true);
        QCOMPARE(page->TxtIn->toPlainText(), QString("AA BB "));
        QVERIFY(page->RbHex->isChecked());
        // The mode last converted from must follow the stored one, or the next switch to text
        // would take "AA BB " for plain text.
        QVERIFY(page->Model()->isHexOld());
    }

    void checkRuns_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("out");
        // ADD8 returns the input with the low byte of its sum added: 12 + 34 = 46 in hexadecimal,
        // and for the text "1" with a CR LF break 31 + 0D + 0A = 48.
        const QString add8 = jsCheckScriptString().ADD8;
        QTest::newRow("ADD8 on hex 12 34") << add8 << "12 34" << true << "In  -> 12 34 \nOut -> 12 34 46 ";
        QTest::newRow("hex is trimmed") << add8 << "  12 34 \n" << true << "In  -> 12 34 \nOut -> 12 34 46 ";
        QTest::newRow("ADD8 on text with line break")
            << add8 << "1\n" << false << "In  -> 31 0D 0A \nOut -> 31 0D 0A 48 ";
        QTest::newRow("not a typed array") << "[1, 2]" << "1" << false << "error -> return type is not TypedArray";
        QTest::newRow("script error") << "throw new Error('bad')" << "1" << false << "error -> bad";
    }
    void checkRuns()
    {
        QFETCH(QString, script);
        QFETCH(QString, input);
        QFETCH(bool, hex);
        QFETCH(QString, out);
        // A file has to be selected, because Run refuses without one, even though the editor's
        // text is what gets executed.
        open(false, "Sum");
        if (hex)
            page->RbHex->click();
        page->TxtIn->setPlainText(input);
        page->jsShow->setPlainText(script); // unsaved text is what runs
        QCOMPARE(runShown(), out);
        // Running must not save: the script just executed was in the editor alone.
        QCOMPARE(readFile(checkFile("Sum")), QString("sum script"));
    }

    // A check run in the check editor, then a receive run in the receive
    // editor: the receive run gets its own box's input and nothing of the
    // check run's bytes.
    void receiveRunGetsOnlyItsOwnInput_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("out");
        // typeof answers "undefined" for a name that does not exist, where reading the name
        // directly would throw and hide the result.
        QTest::newRow("the check bytes are gone") << "typeof SourceDataBuffer + ' ' + receive.get()"
                                                  << "return -> undefined hello";
        // A check template run as a receive script has no bytes to sum.
        QTest::newRow("check template") << jaCheckScriptStringTemplate().jsList.at(1).Content << "";
    }
    void receiveRunGetsOnlyItsOwnInput()
    {
        QFETCH(QString, script);
        QFETCH(QString, out);
        open(false, "ADD8");
        page->TxtIn->setFocus();
        QTest::keyClicks(page->TxtIn, "AB");
        // 41 + 42 = 83 shows that the check run really had these bytes, so there is something that
        // could leak into the next run.
        QCOMPARE(runShown(), QString("In  -> 41 42 \nOut -> 41 42 83 "));

        open(true, "Echo");
        page->TxtIn->setFocus();
        QTest::keyClicks(page->TxtIn, "hello");
        page->jsShow->setPlainText(script);
        QTest::mouseClick(page->BtnRun, Qt::LeftButton);
        // Read without waiting: unlike a check run, a receive run has finished when the click
        // returns.
        const QString shown = page->Out->toPlainText();
        // 65,66 is how the bytes 41 42 look when a typed array is turned into a string.
        QVERIFY2(!shown.contains("65,66"), qPrintable(shown));
        // An empty expected text stands for a result that isn't fixed word for word; then the
        // prefix and an "undefined" in it are what is asked for.
        if (!out.isEmpty())
            QCOMPARE(shown, out);
        else
            QVERIFY2(shown.startsWith("return -> ") && shown.contains("undefined"), qPrintable(shown));
    }

    // A check test run goes where the terminal's checks go: it holds not the
    // page, and what it leaves in its engine the terminal's next check run
    // finds, while a receive run never does.
    void checkRunGoesOnWhileThePageDoes()
    {
        // Three seconds instead of ten, as the endless loop below is ended by this limit and the
        // test waits for it. The setting is static and shared by later tests, so the guard puts it
        // back.
        ChakraHost::SetRunTimeLimitMs(3000);
        const auto restore = qScopeGuard([] { ChakraHost::SetRunTimeLimitMs(10000); });
        open(false, "Sum");
        page->TxtIn->setPlainText("1");
        page->jsShow->setPlainText("for (;;) {}");
        QTest::mouseClick(page->BtnRun, Qt::LeftButton);
        // Back from the click while the script still runs.
        QCOMPARE(page->Out->toPlainText(), QString());
        // Clicking and typing while the loop runs shows that the GUI thread still handles events.
        QTest::mouseClick(page->InputName, Qt::LeftButton);
        QTest::keyClicks(page->InputName, "typed");
        QCOMPARE(page->InputName->text(), QString("typed"));
        QTest::qWaitFor([this] { return !page->Out->toPlainText().isEmpty(); }, 20000);
        QCOMPARE(page->Out->toPlainText(),
                 "error -> " + GetResString("UartRes", "ScriptStoppedTime").arg(3));

        // Assigned without var, left becomes a global of the engine and outlives its run. Out
        // shows byte 01 as the sign that this run got through after the stopped one.
        page->jsShow->setPlainText("left = 7; new Uint8Array([1])");
        QCOMPARE(runShown(), QString("In  -> 31 \nOut -> 01 "));
        QFuture<ChakraHost::CheckRun> terminalRun = host.runCheckScriptAsync("new Uint8Array([left])", "x");
        QTest::qWaitFor([&] { return terminalRun.isFinished(); }, 20000);
        QCOMPARE(terminalRun.result().message, QString("no error"));
        QCOMPARE(terminalRun.result().bytes, std::optional<QByteArray>(QByteArray("\x07")));
        // runScript() goes by the way of the receive scripts, and there the global from the check
        // runs must not exist.
        QCOMPARE(host.runScript("typeof left", QStringLiteral("x")), QString("undefined"));
    }

    void checkRunUsesTheTerminalsEncoding()
    {
        open(false, "Sum");
        // Set after the page was opened, so the page has to ask the terminal for its encoding when
        // it runs and not once at loading. In GB2312 the character is D6 D0; UTF-8 would give E4
        // B8 AD.
        terminal->encoding = Encoding::GB2312();
        page->TxtIn->setPlainText(QString::fromUtf8("中"));
        page->jsShow->setPlainText("SourceDataBuffer");
        QCOMPARE(runShown(), QString("In  -> D6 D0 \nOut -> D6 D0 "));
    }

    void receiveRuns_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("out");
        QTest::newRow("no value") << "var x = receive.get();" << "abc" << false << "return -> undefined";
        QTest::newRow("received text") << "receive.get() + '!'" << "abc" << false << "return -> abc!";
        // In hexadecimal mode a receive script gets the digits as text, trimmed at both ends but
        // with letter case and inner space kept; they are not turned into bytes.
        QTest::newRow("hex text, trimmed") << "'[' + receive.get() + ']'" << " 0a 0B \n" << true
                                           << "return -> [0a 0B]";
        QTest::newRow("error") << "throw new Error('oops')" << "x" << false << "return -> oops";
        // The writes are joined on one line behind the return value, in the order they were made.
        // The color given as second argument does not show in Out.
        QTest::newRow("writes") << "receive.write('[' + receive.get() + ']'); receive.write('!', 'red'); 7" << "abc"
                                << false << "return -> 7\nreceive.write -> [abc]!";
        // What was written before the exception must still be shown, so a script's author can see
        // how far it got.
        QTest::newRow("writes, then fails") << "receive.write('part'); throw new Error('late')" << "x" << false
                                            << "return -> late\nreceive.write -> part";
    }
    void receiveRuns()
    {
        QFETCH(QString, script);
        QFETCH(QString, input);
        QFETCH(bool, hex);
        QFETCH(QString, out);
        open(true, "Echo");
        if (hex)
            page->RbHex->click();
        page->TxtIn->setPlainText(input);
        page->jsShow->setPlainText(script);
        page->BtnRun->click();
        QCOMPARE(page->Out->toPlainText(), out);
    }

    // A test run's writes reach the terminal's view too, and the terminal is
    // the scripts' terminal again afterwards.
    void receiveRunWritesStillReachTheTerminal()
    {
        struct Terminal : ScriptTerminal
        {
            QStringList writes;
            // Keeps the text and ignores the second argument, since the test is about which writes
            // arrive and in what order.
            void WriteToReciveBox(const QString &text, const QString &) override { writes.append(text); }
            void JsSendString(const QString &, bool) override {}
            bool IsHexDisplay() const override { return false; }
        } terminalView;
        ChakraHost::SetUartPage(&terminalView);
        open(true, "Echo");
        page->TxtIn->setPlainText("abc");
        page->jsShow->setPlainText("receive.write(receive.get())");
        page->BtnRun->click();
        QCOMPARE(page->Out->toPlainText(), QString("return -> undefined\nreceive.write -> abc"));
        QCOMPARE(terminalView.writes, QStringList{"abc"});
        // The page may put itself in the terminal's place during a run to catch the writes, but
        // must then put back the very object that was registered.
        QCOMPARE(ChakraHost::uartPage(), static_cast<ScriptTerminal *>(&terminalView));
        QCOMPARE(host.runScript("receive.write('later')", QStringLiteral("x")), QString("undefined"));
        // The later write comes through once, which shows that nothing from the editor's run is
        // still standing in between.
        QCOMPARE(terminalView.writes, QStringList({"abc", "later"}));
    }

    void runRefusals_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("message");
        // The refusals have an order: empty input is reported before a missing script. For illegal
        // hexadecimal text Out keeps "before", and the message comes as a toast.
        QTest::newRow("no input") << "" << "" << false << "No input." << "";
        QTest::newRow("no input before no script") << "Sum" << "" << false << "No input." << "";
        QTest::newRow("no script") << "" << "12" << false << "No script selected." << "";
        QTest::newRow("illegal hex") << "Sum" << "12 zz" << true << "before" << uartText("HEXLegalChar");
    }
    void runRefusals()
    {
        QFETCH(QString, selection);
        QFETCH(QString, input);
        QFETCH(bool, hex);
        QFETCH(QString, out);
        QFETCH(QString, message);
        open(false, selection);
        page->Out->setPlainText("before");
        if (hex) {
            page->RbHex->click();
            // The filters keep typed input clean; a stored or pasted text may not be.
            const QSignalBlocker block(page->TxtIn);
            page->TxtIn->setPlainText(input);
        } else {
            page->TxtIn->setPlainText(input);
        }
        page->BtnRun->click();
        QCOMPARE(page->Out->toPlainText(), out);
        QCOMPARE(toasts(page.get()), message.isEmpty() ? QStringList() : QStringList({message}));
    }

    void runWithoutTheTerminalsHostTellsSo()
    {
        open(false, "ADD8");
        // Taken away after loading, so the page has to look for the host at each run; a pointer
        // kept from the start would still work here and miss the case.
        terminal->host = nullptr;
        page->TxtIn->setPlainText("1");
        page->BtnRun->click();
        QCOMPARE(page->Out->toPlainText(), uartText("ScriptEngineMissing"));
    }

    void leavingAsksTheTerminalToReReadItsLists()
    {
        open(false);
        // Opening the page must not ask the terminal for anything, so the single request counted
        // below comes from hiding it.
        QCOMPARE(terminal->reReads, 0);
        page->hide();
        QCOMPARE(terminal->reReads, 1);
        page->show();
        QCOMPARE(listed(), QStringList({"ADD8", "Sum"})); // loading again adds no copies
    }

    void helpShowsTheTextInADialog_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("heading");
        const QString english = "Receive scripts\n";
        // Simplified Chinese has a help text of its own among these languages; Japanese and
        // traditional Chinese get the English file.
        QTest::newRow("en-US") << "en-US" << "JsHelp-en.txt" << english;
        QTest::newRow("zh-Hans") << "zh-Hans" << "JsHelp-zh-hans.txt" << QString::fromUtf8("接收脚本\n");
        QTest::newRow("ja") << "ja" << "JsHelp-en.txt" << english;
        QTest::newRow("Zh-Hant") << "Zh-Hant" << "JsHelp-en.txt" << english;
    }
    void helpShowsTheTextInADialog()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        QFETCH(QString, heading);
        LoadResLanguage(language);
        open(true);
        // The file is chosen by the language code that the loaded resources report under
        // WinOSLanguage, and not by the name passed to LoadResLanguage().
        QCOMPARE(EditReceiveScriptPage::HelpFileName(GetResString("WinOSLanguage")), file);
        page->BtnHelp->click();
        auto *dialog = page->findChild<Dialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->Title(), GetResString("ItemHelp"));
        // The dialog carries its content as a QVariant holding a QWidget pointer, so it takes two
        // casts to reach the label; both give null on a mismatch, which the next line catches.
        auto *label = qobject_cast<QLabel *>(qvariant_cast<QWidget *>(dialog->Content()));
        QVERIFY(label);
        QVERIFY(label->text().startsWith(heading));
        QVERIFY(!label->text().contains('\r'));
        QVERIFY(label->text().contains("receive.get()"));
        QVERIFY(label->text().contains("send.write"));
        QVERIFY(label->wordWrap());
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        dialog->Hide();
        LoadResLanguage(QStringLiteral("en-US"));
    }

    void helpFileMissing()
    {
        open(true);
        // The cast is valid because open(true) makes an EditReceiveScriptPage; the help functions
        // are not on the common base type of page.
        auto *receive = static_cast<EditReceiveScriptPage *>(page.get());
        // The environment's data folder has no help files, so reading fails and the fixed error
        // text takes the place of the help.
        receive->SetHelpFolder(env->dataFolder());
        QCOMPARE(receive->HelpText(), QString("help file read err"));
    }

    void everyTextExistsInAllLanguages()
    {
        const QStringList uartKeys = {"ScriptEditorCheckTitle", "ScriptEditorReceiveTitle", "ScriptEditorFiles",
                                      "ScriptEditorScript", "ScriptEditorSave", "ScriptEditorRun", "ScriptEditorAdd",
                                      "ScriptEditorDelete", "ScriptEditorTemplate", "ScriptEditorCreate",
                                      "ScriptEditorText", "ScriptEditorHex", "ScriptEditorNewName",
                                      "ScriptEditorInput", "ScriptEditorOutput", "ScriptEditorHelp",
                                      "FileIsNotEmpty", "IllegalCharacters", "DuplicateName", "HEXLegalChar",
                                      "ScriptFileReadError", "ScriptFileWriteError", "ScriptFileDeleteError",
                                      "ScriptFolderError", "ScriptEngineMissing", "ScriptEditorUnsaved",
                                      "ScriptEditorDiscard", "ScriptEditorCancel", "ScriptEditorDeleteAsk"};
        for (const char *language : {"en-US", "zh-Hans", "Zh-Hant", "ja"}) {
            LoadResLanguage(QString::fromLatin1(language));
            for (const QString &key : uartKeys) {
                const QString text = GetResString("UartRes", key);
                // A lookup that finds nothing may give the key back, so a text equal to its key
                // counts as missing just like an empty one. The message names key and language,
                // because one test covers many pairs.
                QVERIFY2(!text.isEmpty() && text != key, qPrintable(key + " in " + language));
            }
            QVERIFY(GetResString("ItemHelp") != QLatin1String("ItemHelp"));
        }
        LoadResLanguage(QStringLiteral("en-US"));
    }
};

// Widgets need a full QApplication, which this main function creates.
QTEST_MAIN(TestScriptEditorPages)
#include "tst_scripteditor_pages.moc"
