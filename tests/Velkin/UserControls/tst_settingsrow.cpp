/*
 * Checks that the settings rows ConfigComboBox, ConfigTextBox and ConfigToggleSwitch stay in step
 * with the widget inside them: a value set on the row reaches the inner widget, and input given to
 * the inner widget comes back as the row's value with one signal. Input goes straight to
 * textBox(), comboBox() or toggleSwitch(), and a QSignalSpy counts what the row raises, so most
 * tests need no shown window. A second group runs the value converters over typed QVariants and
 * compares the type of the result as well as its value.
 */
#include "Velkin/UserControls/ConfigComboBox.h"
#include "Velkin/UserControls/ConfigTextBox.h"
#include "Velkin/UserControls/ConfigToggleSwitch.h"
#include "Velkin/UserControls/DialogTypes.h"
#include "Velkin/UserControls/MyComBoBox.h"
#include "Velkin/UserControls/ValueConverters.h"
#include "Velkin/foundation/AppException.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBrush>
#include <QStyledItemDelegate>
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

// Delivers a focus-out event straight to the widget, which therefore needs neither the focus nor
// an active window. sendEvent is synchronous, so the handlers have run when this returns.
void loseFocus(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Turns the name in a data row into a converter, as a table column can hold a string but not a
// reference to an interface. The converters are function statics, so the reference stays valid
// after the call. A name that matches no branch gives ToObjectConverter, so a misspelt one is not
// reported here.
const IValueConverter &converterNamed(const QString &name)
{
    static const BoolToVisibilityConverter boolToVisibility;
    static const IsCheckedToVisibilityConverter isChecked;
    static const IsOnToVisibilityConverter isOn;
    static const IsCheckedToVisibilityCollapsedConverter collapsed;
    static const BoolInverseConverter inverse;
    static const ToObjectConverter toObject;
    if (name == QLatin1String("BoolToVisibility"))
        return boolToVisibility;
    if (name == QLatin1String("IsCheckedToVisibility"))
        return isChecked;
    if (name == QLatin1String("IsOnToVisibility"))
        return isOn;
    if (name == QLatin1String("IsCheckedToVisibilityCollapsed"))
        return collapsed;
    if (name == QLatin1String("BoolInverse"))
        return inverse;
    return toObject;
}

// A delegate whose rows are tall, to see whose delegate the list draws with.
class TallRows : public QStyledItemDelegate
{
public:
    // Keeps the width of the base class and fixes the height at 57, a number the test can
    // recognise when it asks the list for its row height.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 57};
    }
};

} // namespace

class TestSettingsRow : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy stores signal arguments as QVariants, and SelectionChanged carries a QComboBox
    // pointer, so the type is registered before the first spy.
    void initTestCase() { qRegisterMetaType<QComboBox *>(); }

    void rowsStartEmptyWithTheirDefaults()
    {
        ConfigComboBox combo;
        ConfigTextBox text;
        ConfigToggleSwitch toggle;
        // The casts give the braced list one element type; with three different pointer types the
        // loop would not compile.
        for (QWidget *row : {static_cast<QWidget *>(&combo), static_cast<QWidget *>(&text),
                             static_cast<QWidget *>(&toggle)}) {
            // The label is looked up by its object name, so the rows have to keep the name Header.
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
        // A width that is not a number is dropped, and the last valid one, 200, stays.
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

        // With no step the typed text stays in the box alone: Text() still gives the old value and
        // no signal comes.
        QTest::newRow("typing only") << "abc" << "" << 0 << "";
        QTest::newRow("enter unchanged") << "" << "E" << 0 << "";
        QTest::newRow("change, enter") << "abc" << "E" << 1 << "abc";
        // Enter commits abc; the focus-out then finds the box equal to the committed text, so the
        // count stays at 1.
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
        // Plays the steps in order, so EF is a Return key followed by a focus-out. A letter other
        // than E counts as losing the focus.
        for (QChar step : steps) {
            if (step == QLatin1Char('E'))
                QTest::keyClick(row.textBox(), Qt::Key_Return);
            else
                loseFocus(row.textBox());
        }
        QCOMPARE(spy.count(), raised);
        QCOMPARE(row.Text(), text);
        // The signal carries the row that sent it. Where none was raised the spy is empty, and
        // first() must not be called on it.
        if (raised > 0)
            QCOMPARE(spy.first().first().value<ConfigTextBox *>(), &row);
    }

    // A key that a child does not accept travels on to the dialog, and QDialog answers Enter by
    // clicking its default button. The row has to consume the key, or committing a value would
    // press OK as well.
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
        // OK is not connected to accept(), so a click on it would not show here; the two spies
        // watch for different effects.
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::keyClicks(row->textBox(), QStringLiteral("9600"));
        // Key_Enter is the key on the number pad, while the table above sends Key_Return; the row
        // has to treat both as a commit.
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
        // The row holds this text already, so the call raises no second signal.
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
        // One signal for two calls: the second SetIsOn(true) changed nothing.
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
        // The second list holds the values in the order of the texts, so English stands for en-US.
        row.SetItemsSource({QStringLiteral("Default"), QStringLiteral("English")},
                           {QString(), QStringLiteral("en-US")});
        // A plain QComboBox selects its first item when an empty list is filled; the row has to
        // start with nothing selected.
        QCOMPARE(row.SelectedIndex(), -1);
        QSignalSpy spy(&row, &ConfigComboBox::SelectionChanged);
        row.SetSelectedIndex(1);
        QCOMPARE(spy.count(), 1);
        // The signal names the inner combo box, not the row, followed by the new index.
        QCOMPARE(spy.first().at(0).value<QComboBox *>(), row.comboBox());
        QCOMPARE(spy.first().at(1).toInt(), 1);
        QCOMPARE(row.SelectedItem(), QStringLiteral("English"));
        QCOMPARE(row.SelectedValue(), QVariant(QStringLiteral("en-US")));

        // Selects by value and not by shown text: the value given is the one stored for the first
        // entry, so index 0 follows.
        row.SetSelectedValue(QString());
        QCOMPARE(row.SelectedIndex(), 0);
        row.SetSelectedItem(QStringLiteral("English"));
        QCOMPARE(row.SelectedIndex(), 1);
        // With two items index 7 is out of range. It clears the selection to -1 and is not kept,
        // and the items stay as they were.
        row.SetSelectedIndex(7);
        QCOMPARE(row.SelectedIndex(), -1);
        QCOMPARE(row.SelectedValue(), QVariant());
        QCOMPARE(row.ItemsSource(), QStringList({QStringLiteral("Default"), QStringLiteral("English")}));
    }

    // Every converter over the inputs a binding can hand it: only a Boolean
    // true counts as true; no value, a number or a text count as false.
    void converters_data()
    {
        const QVariant visible = QVariant::fromValue(Visibility::Visible);
        const QVariant collapsed = QVariant::fromValue(Visibility::Collapsed);
        QTest::addColumn<QString>("converter");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("output");
        for (const char *name : {"BoolToVisibility", "IsCheckedToVisibility", "IsOnToVisibility"}) {
            const QString n = QString::fromLatin1(name);
            // Returns the new row so that its three columns can be streamed onto it. A row is
            // named after converter and case, as in "BoolToVisibility, true".
            const auto row = [&n](const char *what) -> QTestData & {
                return QTest::newRow(qPrintable(n + QLatin1String(what)));
            };
            row(", true") << n << QVariant(true) << visible;
            row(", false") << n << QVariant(false) << collapsed;
            row(", no value") << n << QVariant() << collapsed;
            // QVariant::toBool() gives true for the number 1 and for the text true, so a converter
            // that relied on it would fail here and in the next row.
            row(", the number 1") << n << QVariant(1) << collapsed;
            row(", the text true") << n << QVariant("true") << collapsed;
        }
        QTest::newRow("collapsed, true") << QString("IsCheckedToVisibilityCollapsed") << QVariant(true) << collapsed;
        QTest::newRow("collapsed, false") << QString("IsCheckedToVisibilityCollapsed") << QVariant(false) << visible;
        // No value counts as not checked, and this converter hides only on a checked input, so the
        // result is Visible.
        QTest::newRow("collapsed, no value") << QString("IsCheckedToVisibilityCollapsed") << QVariant() << visible;
        QTest::newRow("inverse, true") << QString("BoolInverse") << QVariant(true) << QVariant(false);
        QTest::newRow("inverse, false") << QString("BoolInverse") << QVariant(false) << QVariant(true);
        QTest::newRow("inverse, no value") << QString("BoolInverse") << QVariant() << QVariant(true);
        // The number 1 is not a Boolean and counts as false, which the inversion turns into true.
        QTest::newRow("inverse, the number 1") << QString("BoolInverse") << QVariant(1) << QVariant(true);
        QTest::newRow("object, a text") << QString("ToObject") << QVariant("x") << QVariant("x");
        QTest::newRow("object, no value") << QString("ToObject") << QVariant() << QVariant();
    }
    void converters()
    {
        QFETCH(QString, converter);
        QFETCH(QVariant, input);
        QFETCH(QVariant, output);
        const IValueConverter &c = converterNamed(converter);
        const QVariant got = c.Convert(input, QMetaType::fromType<QVariant>(), QVariant(), QStringLiteral("en-US"));
        // QVariant compares numbers of different types by value, so a result of the wrong type
        // could pass the next check; the types are therefore compared first.
        QCOMPARE(got.metaType(), output.metaType());
        QCOMPARE(got, output);
        // The converters in the table work one way only: going back throws, even for a value they
        // have just produced.
        QVERIFY_THROWS_EXCEPTION(AppException, c.ConvertBack(got));
    }

    void colourBecomesASolidBrush()
    {
        const ColorToSolidColorBrushConverter c;
        // The four components differ, alpha included, so one that is swapped or dropped shows in
        // the comparison.
        const QColor colour(0x12, 0x34, 0x56, 0x78);
        const QBrush brush = c.Convert(colour).value<QBrush>();
        QCOMPARE(brush.style(), Qt::SolidPattern);
        QCOMPARE(brush.color(), colour);
        // A colour written as text is not parsed, and a missing one is not replaced by a default:
        // both throw.
        QVERIFY_THROWS_EXCEPTION(AppException, c.Convert(QVariant("#FF000000")));
        QVERIFY_THROWS_EXCEPTION(AppException, c.Convert(QVariant()));
        QVERIFY_THROWS_EXCEPTION(AppException, c.ConvertBack(QVariant::fromValue(brush)));
    }

    // The rows' list is a type of its own: a style sheet can give it its own
    // look and leave other drop-down lists alone.
    void ownListTypeTakesItsOwnLook()
    {
        QWidget host;
        // A type selector goes by the class name in the meta-object, so the list's class must be
        // called just this; a plain QComboBox does not match.
        host.setStyleSheet(QStringLiteral("MyComBoBox { color: #123456; }"));
        auto *layout = new QVBoxLayout(&host);
        auto *row = new ConfigComboBox(&host);
        auto *plain = new QComboBox(&host);
        layout->addWidget(row);
        layout->addWidget(plain);
        host.show();
        QVERIFY(qobject_cast<MyComBoBox *>(row->comboBox()));
        // Style sheet colours enter the palette when a widget is polished, so this has to happen
        // before the palette is read.
        row->comboBox()->ensurePolished();
        plain->ensurePolished();
        QCOMPARE(row->comboBox()->palette().color(QPalette::Text), QColor(0x12, 0x34, 0x56));
        QVERIFY(plain->palette().color(QPalette::Text) != QColor(0x12, 0x34, 0x56));
    }

    // The row's item template is what its list draws the items with.
    void itemTemplateReachesTheList()
    {
        ConfigComboBox row;
        row.SetItemsSource({QStringLiteral("a"), QStringLiteral("b")});
        auto *tall = new TallRows;
        row.SetItemTemplate(tall);
        // The row becomes the parent of the delegate and deletes it with itself, so the test must
        // not delete it.
        QCOMPARE(tall->parent(), &row);
        QCOMPARE(row.comboBox()->itemDelegate(), tall);
        // Asking the view for a height shows that the list really lays out its rows with the
        // delegate and does not merely hold it.
        QCOMPARE(row.comboBox()->view()->sizeHintForRow(1), 57);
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
        // One signal for choosing c and one for falling back to -1 when d and e arrive. The
        // earlier replacement gave none, as the index was -1 before and after.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(1).toInt(), -1);
        QCOMPARE(row.SelectedIndex(), -1);
        QCOMPARE(row.SelectedValue(), QVariant());
    }
};

QTEST_MAIN(TestSettingsRow)
#include "tst_settingsrow.moc"
