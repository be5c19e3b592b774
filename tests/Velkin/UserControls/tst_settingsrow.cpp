#include "Velkin/UserControls/ConfigComboBox.h"
#include "Velkin/UserControls/ConfigTextBox.h"
#include "Velkin/UserControls/ConfigToggleSwitch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

void loseFocus(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

class TestSettingsRow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<QComboBox *>(); }

    void rowsStartEmptyWithTheirDefaults()
    {
        ConfigComboBox combo;
        ConfigTextBox text;
        ConfigToggleSwitch toggle;
        for (QWidget *row : {static_cast<QWidget *>(&combo), static_cast<QWidget *>(&text),
                             static_cast<QWidget *>(&toggle)}) {
            auto *header = row->findChild<QLabel *>(QStringLiteral("Header"));
            QVERIFY(header);
            QCOMPARE(header->text(), QString());
        }
        QVERIFY(combo.Header().isNull());
        QCOMPARE(combo.BoxMinWidth(), 110.0);
        QCOMPARE(combo.comboBox()->minimumWidth(), 110);
        QCOMPARE(text.textBox()->minimumWidth(), 110);
        QCOMPARE(text.Text(), QString(""));
        QVERIFY(!toggle.IsOn());
        QVERIFY(!toggle.toggleSwitch()->isChecked());
    }

    void headerAndWidthFollowChanges()
    {
        ConfigComboBox combo;
        combo.SetHeader(QStringLiteral("Theme"));
        combo.SetBoxMinWidth(200);
        combo.SetHeader(QStringLiteral("Colours"));
        QCOMPARE(combo.findChild<QLabel *>(QStringLiteral("Header"))->text(), QStringLiteral("Colours"));
        QCOMPARE(combo.comboBox()->minimumWidth(), 200);
        combo.SetBoxMinWidth(qQNaN());
        QCOMPARE(combo.BoxMinWidth(), 200.0);
    }

    // Enter and focus-out commit; typing alone does not; the same text twice
    // raises nothing.
    void textCommitsOnEnterAndFocusOut_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("steps"); // E = Enter, F = focus out
        QTest::addColumn<int>("raised");
        QTest::addColumn<QString>("text");

        QTest::newRow("typing only") << "abc" << "" << 0 << "";
        QTest::newRow("enter unchanged") << "" << "E" << 0 << "";
        QTest::newRow("change, enter") << "abc" << "E" << 1 << "abc";
        QTest::newRow("change, enter, leave") << "abc" << "EF" << 1 << "abc";
        QTest::newRow("change, leave") << "abc" << "F" << 1 << "abc";
        QTest::newRow("change, enter twice") << "abc" << "EE" << 1 << "abc";
        QTest::newRow("leave unchanged") << "" << "F" << 0 << "";
    }
    void textCommitsOnEnterAndFocusOut()
    {
        QFETCH(QString, typed);
        QFETCH(QString, steps);
        QFETCH(int, raised);
        QFETCH(QString, text);

        ConfigTextBox row;
        QSignalSpy spy(&row, &ConfigTextBox::TextChanged);
        QTest::keyClicks(row.textBox(), typed);
        for (QChar step : steps) {
            if (step == QLatin1Char('E'))
                QTest::keyClick(row.textBox(), Qt::Key_Return);
            else
                loseFocus(row.textBox());
        }
        QCOMPARE(spy.count(), raised);
        QCOMPARE(row.Text(), text);
        if (raised > 0)
            QCOMPARE(spy.first().first().value<ConfigTextBox *>(), &row);
    }

    void enterIsHandledByTheRow()
    {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *row = new ConfigTextBox(&dialog);
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        layout->addWidget(row);
        layout->addWidget(ok);
        QSignalSpy clicked(ok, &QPushButton::clicked);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::keyClicks(row->textBox(), QStringLiteral("9600"));
        QTest::keyClick(row->textBox(), Qt::Key_Enter);
        QCOMPARE(row->Text(), QStringLiteral("9600"));
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(accepted.count(), 0);
    }

    void textSetByCodeShowsAndSignalsOnce()
    {
        ConfigTextBox row;
        QSignalSpy spy(&row, &ConfigTextBox::TextChanged);
        row.SetText(QStringLiteral("20"));
        row.SetText(QStringLiteral("20"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(row.textBox()->text(), QStringLiteral("20"));
        // The box now holds the committed text: leaving it raises nothing.
        loseFocus(row.textBox());
        QCOMPARE(spy.count(), 1);
    }

    void toggleFollowsBothWays()
    {
        ConfigToggleSwitch row;
        QSignalSpy spy(&row, &ConfigToggleSwitch::IsOnChanged);
        row.SetIsOn(true);
        QVERIFY(row.toggleSwitch()->isChecked());
        row.SetIsOn(true);
        QCOMPARE(spy.count(), 1);

        // A click by the user is seen at once, not on some later commit.
        row.toggleSwitch()->click();
        QVERIFY(!row.IsOn());
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().first().toBool(), false);
    }

    void comboForwardsTheListsSelection()
    {
        ConfigComboBox row;
        row.SetItemsSource({QStringLiteral("Default"), QStringLiteral("English")},
                           {QString(), QStringLiteral("en-US")});
        QCOMPARE(row.SelectedIndex(), -1);
        QSignalSpy spy(&row, &ConfigComboBox::SelectionChanged);
        row.SetSelectedIndex(1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).value<QComboBox *>(), row.comboBox());
        QCOMPARE(spy.first().at(1).toInt(), 1);
        QCOMPARE(row.SelectedItem(), QStringLiteral("English"));
        QCOMPARE(row.SelectedValue(), QVariant(QStringLiteral("en-US")));

        row.SetSelectedValue(QString());
        QCOMPARE(row.SelectedIndex(), 0);
        row.SetSelectedItem(QStringLiteral("English"));
        QCOMPARE(row.SelectedIndex(), 1);
        row.SetSelectedIndex(7);
        QCOMPARE(row.SelectedIndex(), -1);
        QCOMPARE(row.SelectedValue(), QVariant());
        QCOMPARE(row.ItemsSource(), QStringList({QStringLiteral("Default"), QStringLiteral("English")}));
    }

    void newItemsClearTheSelection()
    {
        ConfigComboBox row;
        row.SetItemsSource({QStringLiteral("a"), QStringLiteral("b")});
        QSignalSpy spy(&row, &ConfigComboBox::SelectionChanged);
        row.SetItemsSource({QStringLiteral("c")});
        QCOMPARE(spy.count(), 0); // nothing was selected
        row.SetSelectedIndex(0);
        row.SetItemsSource({QStringLiteral("d"), QStringLiteral("e")});
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(1).toInt(), -1);
        QCOMPARE(row.SelectedIndex(), -1);
        QCOMPARE(row.SelectedValue(), QVariant());
    }
};

QTEST_MAIN(TestSettingsRow)
#include "tst_settingsrow.moc"
