/*
 * Creates the page's widgets: a title above a splitter with the file, editor and run columns, and
 * a separate popup for the templates. The constructor calls buildPage once, and the builders fill
 * the public element pointers that wireEvents connects afterwards. No signals are connected here,
 * so starting states set while building trigger no handlers. Widgets get a parent that owns them,
 * so nothing here needs deleting by hand.
 */
#include "View/ScriptEditorPage.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Passes the arguments after the name on to the widget's constructor: named<QPushButton>("BtnAdd",
// text, column) becomes new QPushButton(text, column). The parent therefore goes last for these
// widgets, or before the window flags for the popup.
template<typename T, typename... Args>
T *named(const char *name, Args &&...args)
{
    T *widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel *header(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

void ScriptEditorPage::buildPage(const QString &titleKey, bool withHelp)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 12);
    auto *title = header(res.GetString(titleKey), this);
    QFont font = title->font();
    // Scales the header's own font, so the title follows the system's size: 10 points become 13.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title->setFont(font);
    outer->addWidget(title);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    // Keeps a column from being dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildFileColumn());
    splitter->addWidget(buildEditorColumn());
    splitter->addWidget(buildRunColumn(withHelp));
    // The indexes follow the order of the addWidget calls above. The file column keeps its width
    // when the window grows, and the extra goes mainly to the editor.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 1);
    // Starting widths that add up to 1040; at another total width the splitter uses them as
    // proportions.
    splitter->setSizes({220, 520, 300});
    outer->addWidget(splitter, 1);

    buildTemplateFlyout();
}

QWidget *ScriptEditorPage::buildFileColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->addWidget(header(res.GetString(QStringLiteral("ScriptEditorFiles")), column));

    listView = named<QListView>("listView", column);
    // The view shows the model's list directly, so a row number here is also the index that
    // SelectedName and deleteSelected hand to m_model.
    listView->setModel(m_model.jsFileName());
    // selectedIndex takes the first selected row and relies on there being no more than one.
    listView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stops a double click or key press from renaming an entry in place, which would bypass the
    // name check in BtnAdd_Click.
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView->setUniformItemSizes(true);
    layout->addWidget(listView, 1);

    auto *addRow = new QHBoxLayout;
    InputName = named<QLineEdit>("InputName", column);
    InputName->setPlaceholderText(res.GetString(QStringLiteral("ScriptEditorNewName")));
    BtnAdd = named<QPushButton>("BtnAdd", res.GetString(QStringLiteral("ScriptEditorAdd")), column);
    addRow->addWidget(InputName, 1);
    addRow->addWidget(BtnAdd);
    layout->addLayout(addRow);

    auto *fileRow = new QHBoxLayout;
    BtnDelete = named<QPushButton>("BtnDelete", res.GetString(QStringLiteral("ScriptEditorDelete")), column);
    BtnTemplate = named<QPushButton>("BtnTemplate", res.GetString(QStringLiteral("ScriptEditorTemplate")), column);
    fileRow->addWidget(BtnDelete);
    fileRow->addWidget(BtnTemplate);
    layout->addLayout(fileRow);
    return column;
}

QWidget *ScriptEditorPage::buildEditorColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(6, 0, 6, 0);
    auto *bar = new QHBoxLayout;
    bar->addWidget(header(res.GetString(QStringLiteral("ScriptEditorScript")), column), 1);
    BtnSave = named<QPushButton>("BtnSave", res.GetString(QStringLiteral("ScriptEditorSave")), column);
    // Its room is kept while hidden: the editor must not move down when it appears.
    QSizePolicy saveRoom = BtnSave->sizePolicy();
    saveRoom.setRetainSizeWhenHidden(true);
    BtnSave->setSizePolicy(saveRoom);
    // wireEvents reacts to changes of IsShowSave, not to its starting value, so the button has to
    // be hidden here.
    BtnSave->setVisible(false);
    bar->addWidget(BtnSave);
    layout->addLayout(bar);

    jsShow = named<QPlainTextEdit>("jsShow", column);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    jsShow->setFont(mono);
    jsShow->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Makes a tab character as wide as the four spaces that jsShow_KeyDown inserts, so that both
    // kinds of indent line up. The width is measured in the same font the editor uses.
    jsShow->setTabStopDistance(QFontMetricsF(mono).horizontalAdvance(QLatin1Char(' ')) * 4);
    layout->addWidget(jsShow, 1);
    return column;
}

QWidget *ScriptEditorPage::buildRunColumn(bool withHelp)
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(6, 0, 0, 0);
    layout->addWidget(header(res.GetString(QStringLiteral("ScriptEditorInput")), column));

    TxtIn = named<QPlainTextEdit>("TxtIn", column);
    TxtIn->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab moves on to the next control here, unlike in the script editor, where it indents.
    TxtIn->setTabChangesFocus(true);
    layout->addWidget(TxtIn, 1);

    auto *modeRow = new QHBoxLayout;
    // Radio buttons with the same parent exclude each other, so both must stay children of this
    // column.
    RbAscii = named<QRadioButton>("RbAscii", res.GetString(QStringLiteral("ScriptEditorText")), column);
    RbHex = named<QRadioButton>("RbHex", res.GetString(QStringLiteral("ScriptEditorHex")), column);
    RbAscii->setChecked(true);
    modeRow->addWidget(RbAscii);
    modeRow->addWidget(RbHex);
    modeRow->addStretch(1);
    // Without help BtnHelp stays null, which wireEvents tests before connecting it.
    if (withHelp) {
        BtnHelp = named<QPushButton>("BtnHelp", res.GetString(QStringLiteral("ScriptEditorHelp")), column);
        modeRow->addWidget(BtnHelp);
    }
    BtnRun = named<QPushButton>("BtnRun", res.GetString(QStringLiteral("ScriptEditorRun")), column);
    modeRow->addWidget(BtnRun);
    layout->addLayout(modeRow);

    layout->addWidget(header(res.GetString(QStringLiteral("ScriptEditorOutput")), column));
    Out = named<QPlainTextEdit>("Out", column);
    Out->setReadOnly(true);
    Out->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(Out, 1);
    return column;
}

void ScriptEditorPage::buildTemplateFlyout()
{
    // The popup flag makes this a window of its own that closes on a click outside it. The page
    // still owns it, but it is in none of the page's layouts, hence the explicit size below.
    TemplateFlyout = named<QFrame>("TemplateFlyout", this, Qt::Popup);
    TemplateFlyout->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(TemplateFlyout);
    LvwTemplate = named<QListWidget>("LvwTemplate", TemplateFlyout);
    LvwTemplate->setSelectionMode(QAbstractItemView::SingleSelection);
    // An entry shows the name with the note on a second line, so its text is not the script's
    // name; BtnTemplateList_Click looks the template up by row. Sorting or filtering this list
    // would break that match.
    for (const JsTemplateType &item : jsTemplate.jsList)
        LvwTemplate->addItem(item.Name + QLatin1Char('\n') + item.Note);
    layout->addWidget(LvwTemplate, 1);
    BtnTemplateList = named<QPushButton>("BtnTemplateList", res.GetString(QStringLiteral("ScriptEditorCreate")),
                                         TemplateFlyout);
    layout->addWidget(BtnTemplateList);
    TemplateFlyout->resize(320, 220);
}
