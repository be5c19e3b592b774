/*
 * Builds the chart's settings panel, restores its values from AppConfig and reports changes to the
 * chart by signals. Each setter brings its control in line, returns early if the value is already
 * in force, and otherwise stores or announces it, so a control and a caller can both use it. Axis
 * texts are checked as a set, and the chart is given the last accepted ranges, not what is being
 * typed. The list of lines is held in m_waveList, shown in the list widget and saved through
 * LineConfig. The owner must connect its slots before it calls InitLinesAsync, which delivers the
 * stored lines in one signal.
 */
#include "Velkin/ChartControls/GraphEx/GraphExConfigView.h"

#include "Velkin/ChartControls/GraphEx/SelectedWaves.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "Velkin/ChartControls/ChartNumber.h"
#include "Velkin/UserControls/ColorsControl.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/PickerFolder.h"
#include "Velkin/foundation/SafeFileWriter.h"
#include "Velkin/foundation/ResourceText.h"

namespace {

// The names under which the settings are stored. With a changed name the saved value is no longer
// found and the default applies.
const QString KeyRightX = QStringLiteral("GraphExConfigRightX");
const QString KeyBottomY = QStringLiteral("GraphExConfigBottomY");
const QString KeyTopY = QStringLiteral("GraphExConfigTopY");
const QString KeyLessGrid = QStringLiteral("GraphExConfigIsLessGrid");
const QString KeyLightTheme = QStringLiteral("GraphExConfigIsLightTheme");
const QString KeyYAxisAuto = QStringLiteral("GraphExConfigIsYAxisAuto");
const QString KeyPause = QStringLiteral("GraphExConfigPauseBtn");
const QString KeyLineWidth = QStringLiteral("GraphExConfigLineWidth");
const QString KeyLineType = QStringLiteral("GraphExConfigLineType");
const QString KeyLineColor = QStringLiteral("GraphExConfigLineColor");

// Gives #AARRGGBB with two digits for each part, alpha first: opaque red becomes #FFFF0000. The
// zero padding keeps the length fixed, so a part of 5 is written 05.
QString colorText(const QColor &c)
{
    return QStringLiteral("#%1%2%3%4")
        .arg(c.alpha(), 2, 16, QLatin1Char('0'))
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A stored index into a list of count items; 0 when missing or out of range.
int storedIndex(const QString &key, int count)
{
    const int i = AppConfig::ReadInt(key).value_or(0);
    // For a list of 5 items, 4 is kept, while 5 and -1 give 0.
    return i >= 0 && i < count ? i : 0;
}

} // namespace

// m_strs must exist before build, which reads the captions from it, and build before Init, which
// fills the controls.
GraphExConfigView::GraphExConfigView(QWidget *parent) : QWidget(parent), m_strs(new NameString(this))
{
    build();
    Init();
    // Set before InitLinesAsync reads the stored lines, so that a damage report from that reading
    // reaches the user.
    LineConfig.SetDamagedHandler([this](const QString &message) { notify(message); });
    // A change in the texts renews the captions in place; the controls and their values stay.
    connect(m_strs, &NameString::PropertyChanged, this, [this] { refreshCaptions(); });
}

GraphExConfigView::~GraphExConfigView() = default;

void GraphExConfigView::build()
{
    // Each caption label is remembered in the order of its row. refreshCaptions pairs labels and
    // texts by that position, so a row added or moved here needs the same change in its list.
    auto label = [this] {
        auto *l = new QLabel;
        m_labels << l;
        return l;
    };
    LvwLines = new QListWidget;
    LvwLines->setMinimumHeight(90);
    BtnEdit = new QToolButton;
    BtnEdit->setCheckable(true);
    BtnEdit->setText(QStringLiteral("☰"));
    BtnLineDelete = new QPushButton(QStringLiteral("✕"));
    CmbLineName = new QLineEdit;
    CmbLineWidth = new QComboBox;
    CmbLineType = new QComboBox;
    ColorsControlView = new ColorsControl;
    BtnLineAdd = new QPushButton;
    RightX = new QLineEdit;
    BottomY = new QLineEdit;
    TopY = new QLineEdit;
    YAxisAutoBtn = new QCheckBox;
    GridBtn = new QCheckBox;
    ThemeBtn = new QCheckBox;
    PauseBtn = new QCheckBox;
    LineInfo = new QToolButton;
    LineInfo->setCheckable(true);
    LineInfo->setText(QStringLiteral("y = ?"));
    BtnRuler = new QToolButton;
    BtnRuler->setCheckable(true);
    BtnNewView = new QPushButton;
    BtnPhoto = new QPushButton;
    Help = new QPushButton(QStringLiteral("?"));
    const std::pair<QWidget *, const char *> names[] = {
        {LvwLines, "LvwLines"},       {BtnEdit, "BtnEdit"},         {BtnLineDelete, "BtnLineDelete"},
        {CmbLineName, "CmbLineName"}, {CmbLineWidth, "CmbLineWidth"}, {CmbLineType, "CmbLineType"},
        {ColorsControlView, "ColorsControl"}, {BtnLineAdd, "BtnLineAdd"}, {RightX, "RightX"},
        {BottomY, "BottomY"},         {TopY, "TopY"},               {YAxisAutoBtn, "YAxisAutoBtn"},
        {GridBtn, "GridBtn"},         {ThemeBtn, "ThemeBtn"},       {PauseBtn, "PauseBtn"},
        {LineInfo, "LineInfo"},       {BtnRuler, "BtnRuler"},       {BtnNewView, "BtnNewView"},
        {BtnPhoto, "BtnPhoto"},       {Help, "Help"}};
    for (const auto &[w, name] : names)
        w->setObjectName(QLatin1String(name));

    auto *form = new QFormLayout;
    auto *listBar = new QHBoxLayout;
    listBar->addStretch(1);
    listBar->addWidget(BtnEdit);
    listBar->addWidget(BtnLineDelete);
    form->addRow(LvwLines);
    form->addRow(listBar);
    form->addRow(label(), CmbLineName);
    form->addRow(label(), CmbLineWidth);
    form->addRow(label(), CmbLineType);
    form->addRow(label(), ColorsControlView);
    form->addRow(BtnLineAdd);
    form->addRow(label(), RightX);
    form->addRow(label(), YAxisAutoBtn);
    form->addRow(label(), BottomY);
    form->addRow(label(), TopY);
    form->addRow(label(), GridBtn);
    form->addRow(label(), ThemeBtn);
    form->addRow(label(), PauseBtn);
    auto *tools = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(LineInfo), static_cast<QWidget *>(BtnRuler),
                       static_cast<QWidget *>(BtnPhoto), static_cast<QWidget *>(BtnNewView),
                       static_cast<QWidget *>(Help)})
        tools->addWidget(w);
    form->addRow(tools);
    // The widgets were created without a parent; setting the layout makes them children of the
    // panel, which then deletes them.
    setLayout(form);

    // While the edit button is down, several lines can be marked and deleted together.
    connect(BtnEdit, &QToolButton::toggled, this, [this](bool on) {
        LvwLines->setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    });
    connect(BtnLineDelete, &QPushButton::clicked, this, &GraphExConfigView::DeleteSelectedLines);
    connect(BtnLineAdd, &QPushButton::clicked, this, [this] { AddOneLineAsync(); });
    // Enter in the name box also picks a random colour for the next line, so that names typed in a
    // row tend to differ. The add button keeps the colour. bounded excludes its limit, so the
    // index stays below MaxColorIndex.
    connect(CmbLineName, &QLineEdit::returnPressed, this, [this] {
        if (AddOneLineAsync())
            ColorsControlView->SetColorIndex(int(QRandomGenerator::global()->bounded(ColorsControlView->MaxColorIndex())));
    });
    for (QLineEdit *box : {RightX, BottomY, TopY})
        connect(box, &QLineEdit::returnPressed, this, &GraphExConfigView::AxisTextChanged);
    // Leaving these two boxes accepts the axis texts, as Enter does. BottomY is not watched: going
    // from -1000..1000 to 2000..3000, a bottom of 2000 would be refused against the old top, but
    // it is read together with the new top when TopY is left.
    RightX->installEventFilter(this);
    TopY->installEventFilter(this);
    connect(YAxisAutoBtn, &QCheckBox::toggled, this, &GraphExConfigView::SetIsYAxisAuto);
    connect(GridBtn, &QCheckBox::toggled, this, &GraphExConfigView::SetIsLessGrid);
    connect(ThemeBtn, &QCheckBox::toggled, this, &GraphExConfigView::SetIsLightTheme);
    connect(PauseBtn, &QCheckBox::toggled, this, &GraphExConfigView::SetIsAutoPause);
    connect(BtnRuler, &QToolButton::toggled, this, &GraphExConfigView::SetIsCheckedRuler);
    connect(LineInfo, &QToolButton::clicked, this, [this](bool on) { SetIsShowLineInfo(on); });
    connect(BtnNewView, &QPushButton::clicked, this, [this] { emit FunctionButton(QStringLiteral("BtnNewView")); });
    connect(BtnPhoto, &QPushButton::clicked, this, [this] { emit FunctionButton(QStringLiteral("BtnPhoto")); });
    connect(Help, &QPushButton::clicked, this, &GraphExConfigView::Help_Click);
    refreshCaptions();
}

void GraphExConfigView::refreshCaptions()
{
    const NameString &s = *m_strs;
    // The order is that of the label() calls in build: four rows for a new line, four for the
    // axes, then grid, theme and pause.
    const QStringList texts{s.LineName(), s.LineWidth(), s.LineType(), s.LineColor(), s.XAxisRange(),
                            s.YAxisRange(), s.Bottom(),    s.Top(),      s.BackgroundGrid(), s.GridBackground(),
                            s.AutoPause()};
    for (int i = 0; i < m_labels.size() && i < texts.size(); ++i)
        m_labels[i]->setText(texts[i]);
    CmbLineName->setPlaceholderText(s.AddLineName());
    BtnLineAdd->setText(s.Add());
    YAxisAutoBtn->setText(s.Auto());
    GridBtn->setText(s.Less());
    ThemeBtn->setText(s.Light());
    BtnRuler->setText(s.Ruler());
    BtnNewView->setText(s.NewView());
    BtnPhoto->setText(s.Screenshot());
}

// Restores the stored settings. The handlers that save the colour, width and type are connected
// after those values are set, so restoring them writes nothing back.
void GraphExConfigView::Init()
{
    RightX->setText(AppConfig::ReadString(KeyRightX).value_or(QStringLiteral("800")));
    BottomY->setText(AppConfig::ReadString(KeyBottomY).value_or(QStringLiteral("-1000")));
    TopY->setText(AppConfig::ReadString(KeyTopY).value_or(QStringLiteral("1000")));
    // Hand-edited stored texts that are no ranges leave the defaults in use.
    if (const auto in = parseAxisTexts())
        m_axis = *in;
    SetIsLessGrid(AppConfig::ReadBool(KeyLessGrid).value_or(true));
    SetIsLightTheme(AppConfig::ReadBool(KeyLightTheme).value_or(false));
    SetIsYAxisAuto(AppConfig::ReadBool(KeyYAxisAuto).value_or(true));
    SetIsAutoPause(AppConfig::ReadBool(KeyPause).value_or(false));

    CmbLineWidth->addItems(ListLineWidth);
    CmbLineType->addItems(LeiXing);
    // The items must be in the box first, as the stored index is checked against their count.
    CmbLineWidth->setCurrentIndex(storedIndex(KeyLineWidth, CmbLineWidth->count()));
    CmbLineType->setCurrentIndex(storedIndex(KeyLineType, CmbLineType->count()));
    applyLineColor();

    connect(ColorsControlView, &ColorsControl::ColorChanged, this,
            [this] {
                // A colour picked to suit the theme must not be stored, or it would count as the
                // user's choice and stop following the theme.
                if (!m_settingDefaultColor)
                    AppConfig::Save(KeyLineColor, ColorsControlView->ColorIndex());
            });
    connect(CmbLineWidth, &QComboBox::currentIndexChanged, this, [](int i) { AppConfig::Save(KeyLineWidth, i); });
    connect(CmbLineType, &QComboBox::currentIndexChanged, this, [](int i) { AppConfig::Save(KeyLineType, i); });
    setAutoFillBackground(true);
    // Needed although SetIsLightTheme applies a palette too: that setter returns early when the
    // stored theme equals the initial one.
    GraphExTheme::ApplyPalette(this, GraphExTheme::PanelPalette(m_isLightTheme));
    emit ThemeChanged();
}

// From code, setChecked fires toggled and runs this method again inside itself. The inner run does
// the work, and the outer one then finds the value in force and returns, so AxisChanged is sent
// once.
void GraphExConfigView::SetIsYAxisAuto(bool v)
{
    YAxisAutoBtn->setChecked(v);
    // Set before the early return, so that the boxes are right at start even if the stored mode
    // equals the initial one. In auto mode the limits cannot be typed.
    TopY->setEnabled(!v);
    BottomY->setEnabled(!v);
    if (m_isYAxisAuto == v)
        return;
    m_isYAxisAuto = v;
    emit AxisChanged();
    AppConfig::Save(KeyYAxisAuto, v);
}

void GraphExConfigView::SetIsLessGrid(bool v)
{
    GridBtn->setChecked(v);
    if (m_isLessGrid == v)
        return;
    m_isLessGrid = v;
    // Compared with what a start would read: restoring the setting writes nothing, and a missing
    // entry that already means true stays missing.
    if (AppConfig::ReadBool(KeyLessGrid).value_or(true) != v)
        AppConfig::Save(KeyLessGrid, v);
    // Grid density has no signal of its own; the chart's theme handler draws the grid anew.
    emit ThemeChanged();
}

// Emits no signal: the chart is not told, and the value is simply kept and stored.
void GraphExConfigView::SetIsAutoPause(bool v)
{
    PauseBtn->setChecked(v);
    m_isAutoPause = v;
    if (AppConfig::ReadBool(KeyPause).value_or(false) != v)
        AppConfig::Save(KeyPause, v);
}

// Moves the button and the rulers together. SetIsShowRuler alone changes the rulers and leaves the
// button as it is.
void GraphExConfigView::SetIsCheckedRuler(bool v)
{
    BtnRuler->setChecked(v);
    m_isCheckedRuler = v;
    SetIsShowRuler(v);
}

void GraphExConfigView::SetIsShowRuler(bool v)
{
    if (m_isShowRuler == v)
        return;
    m_isShowRuler = v;
    // The signal carries just the name. The chart reads the new state back from the panel, so the
    // member is set before.
    emit FunctionButton(QStringLiteral("IsShowRuler"));
}

void GraphExConfigView::SetIsShowLineInfo(bool v)
{
    // Only clicked is connected for this button, so checking it here does not call the setter
    // again.
    LineInfo->setChecked(v);
    if (m_isShowLineInfo == v)
        return;
    m_isShowLineInfo = v;
    emit FunctionButton(QStringLiteral("IsShowLineInfo"));
}

void GraphExConfigView::SetIsLightTheme(bool v)
{
    ThemeBtn->setChecked(v);
    if (m_isLightTheme == v)
        return;
    m_isLightTheme = v;
    m_backgroundTheme = v ? ElementTheme::Light : ElementTheme::Dark;
    // Palette and line colour come before the signal, because the chart's handler copies this
    // panel's palette to the scroll area around it.
    GraphExTheme::ApplyPalette(this, GraphExTheme::PanelPalette(v));
    applyLineColor();
    emit ThemeChanged();
    if (AppConfig::ReadBool(KeyLightTheme).value_or(false) != v)
        AppConfig::Save(KeyLightTheme, v);
}

// Looks the colour up by value, so the palette may be reordered. The comparison ignores alpha, and
// a palette without the wanted colour gives the first entry.
int GraphExConfigView::DefaultLineColorIndex(bool light) const
{
    // Blue reads well on white, yellow on black.
    const QRgb want = light ? qRgb(0, 0, 255) : qRgb(255, 255, 0);
    for (int i = 0; i < m_palette.ColorsList.size(); ++i)
        if (m_palette.ColorsList[i].color.rgb() == want)
            return i;
    return 0;
}

// A stored choice within the palette wins in both themes; a missing or out-of-range one falls back
// to the theme's default.
void GraphExConfigView::applyLineColor()
{
    const std::optional<int> stored = AppConfig::ReadInt(KeyLineColor);
    if (stored && *stored >= 0 && *stored < ColorsControlView->MaxColorIndex()) {
        ColorsControlView->SetColorIndex(*stored);
        return;
    }
    // Not the user's choice: follows the theme and is not stored.
    m_settingDefaultColor = true;
    ColorsControlView->SetColorIndex(DefaultLineColorIndex(m_isLightTheme));
    m_settingDefaultColor = false;
}

void GraphExConfigView::SetIsShowNewView(bool show)
{
    BtnNewView->setVisible(show);
}

QString GraphExConfigView::RightXText() const { return RightX->text(); }
QString GraphExConfigView::BottomYText() const { return BottomY->text(); }
QString GraphExConfigView::TopYText() const { return TopY->text(); }

// For ranges set by the program: they are neither stored nor announced, so the caller redraws.
// Texts that form no valid range stay visible in the boxes, but the ranges in force are kept.
void GraphExConfigView::SetAxisTexts(const QString &x, const QString &bottom, const QString &top)
{
    RightX->setText(x);
    BottomY->setText(bottom);
    TopY->setText(top);
    if (const auto in = parseAxisTexts())
        m_axis = *in;
}

GraphExModel::AxisInput GraphExConfigView::Axis() const
{
    // Starts from the accepted ranges, so half-typed text never reaches the chart. The auto mode
    // is added here because parseAxisTexts does not fill it in.
    GraphExModel::AxisInput in = m_axis;
    in.IsYAxisAuto = m_isYAxisAuto;
    return in;
}

// Accepts the three texts together or not at all. "800", "-1000" and "1000" pass; an X range of 0,
// or a bottom and top that are both 5, is refused.
std::optional<GraphExModel::AxisInput> GraphExConfigView::parseAxisTexts() const
{
    GraphExModel::AxisInput in;
    in.RightX = ParseChartNumber(RightX->text());
    in.BottomY = ParseChartNumber(BottomY->text());
    in.TopY = ParseChartNumber(TopY->text());
    // Written as negated comparisons so that a NaN, for which each comparison is false, is refused
    // as well.
    if (!in.RightX || !(*in.RightX > 0 && *in.RightX <= GraphExModel::MaxXRange) || !in.BottomY || !in.TopY
        || !(*in.TopY > *in.BottomY))
        return std::nullopt;
    return in;
}

// Runs on Enter and when a watched box is left, even if nothing was edited; AxisChanged is then
// sent with the same ranges. Texts are stored only after they pass the check.
void GraphExConfigView::AxisTextChanged()
{
    if (const auto in = parseAxisTexts()) {
        m_axis = *in;
        AppConfig::Save(KeyRightX, RightX->text());
        AppConfig::Save(KeyBottomY, BottomY->text());
        AppConfig::Save(KeyTopY, TopY->text());
        emit AxisChanged();
        return;
    }
    // Refused: the boxes show the stored texts again and the chart keeps its ranges.
    RightX->setText(AppConfig::ReadString(KeyRightX).value_or(QStringLiteral("1000")));
    BottomY->setText(AppConfig::ReadString(KeyBottomY).value_or(QStringLiteral("-1000")));
    TopY->setText(AppConfig::ReadString(KeyTopY).value_or(QStringLiteral("1000")));
}

// Only looks on: the event goes further, so the box still handles its own loss of focus.
bool GraphExConfigView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == RightX || watched == TopY))
        AxisTextChanged();
    return QWidget::eventFilter(watched, event);
}

void GraphExConfigView::notify(const QString &text)
{
    NotificationDialog(this).Show(text);
}

// Loads the stored lines, skipping unnamed ones and repeated names. From A, B, A and an unnamed
// line, A and B are loaded and each of the two notices is shown once.
void GraphExConfigView::InitLinesAsync()
{
    LineConfig.Init();
    // One pass and one announcement: the chart rebuilds once, whatever the count.
    QList<WaveInfo> loaded;
    QSet<QString> names;
    // Lines already in the panel count as taken too. The set keeps the check quick for thousands
    // of names, where a search of the list for each line would grow with the square of the count.
    for (const WaveInfo &w : std::as_const(m_waveList))
        names.insert(w.Name);
    bool empty = false, duplicate = false;
    for (const WaveInfo &w : LineConfig.Get()) {
        if (w.Name.isEmpty()) {
            empty = true;
            continue;
        }
        if (names.contains(w.Name)) {
            duplicate = true;
            continue;
        }
        names.insert(w.Name);
        loaded.append(w);
    }
    // Once each, not once per refused line: a broken file may hold thousands.
    if (empty)
        notify(m_strs->AddLineName());
    if (duplicate)
        notify(m_strs->WaveformNameDuplication());
    m_waveList.append(loaded);
    emit LinesLoaded(loaded);
    refreshList();
    if (LvwLines->count() > 0)
        LvwLines->setCurrentRow(0);
}

// Adds the line described by the boxes. The name is trimmed before it is compared, so spaces
// around it make no new line, while a difference in case does. Refusal leaves the boxes as they
// are and returns false.
bool GraphExConfigView::AddOneLineAsync()
{
    const QString name = CmbLineName->text().trimmed();
    if (name.isEmpty()) {
        notify(m_strs->AddLineName());
        return false;
    }
    for (const WaveInfo &x : m_waveList) {
        if (x.Name == name) {
            notify(m_strs->WaveformNameDuplication());
            return false;
        }
    }
    // Width and style are kept as the texts of their boxes, and the chart turns them into values.
    // The last field is the view mode.
    const WaveInfo w{name, CmbLineWidth->currentText(), CmbLineType->currentText(),
                     colorText(ColorsControlView->CurrentColor()), QStringLiteral("YT")};
    m_waveList.prepend(w);
    CmbLineName->clear();
    emit LineChanged(LineChangeEventArgs(w, LineMode::Add, false));
    refreshList();
    // Saving comes after the line is in use. A failed save is reported, but the line stays for
    // this session and the result is still true.
    if (!LineConfig.SaveAdded(w))
        notify(LineConfig.SaveFailedMessage());
    return true;
}

// The chart hears of each deleted line separately, but the storage is written once with all the
// names. With nothing selected it is not written at all.
void GraphExConfigView::DeleteSelectedLines()
{
    QStringList names;
    for (const WaveInfo &w : TakeSelectedWaves(LvwLines, m_waveList)) {
        names << w.Name;
        emit LineChanged(LineChangeEventArgs(w, LineMode::Delete));
    }
    // Leaves the multiple selection mode through the toggled handler, so the next click selects a
    // single line again.
    BtnEdit->setChecked(false);
    refreshList();
    if (!names.isEmpty() && !LineConfig.SaveDeleted(names))
        notify(LineConfig.SaveFailedMessage());
}

// Builds the list anew with one row for each entry of m_waveList, in the same order. The selection
// is lost with the old rows.
void GraphExConfigView::refreshList()
{
    LvwLines->clear();
    // Lines share a few looks: one sample bar per look, not per line.
    QHash<QString, QIcon> bars;
    for (const WaveInfo &w : std::as_const(m_waveList)) {
        // Colour and width alone decide how the bar looks, so they form the key; the line style
        // appears just in the row's text.
        const QString look = w.LineColor + QLatin1Char(' ') + w.LineWidth;
        auto it = bars.find(look);
        if (it == bars.end()) {
            const double width = ParseChartNumber(w.LineWidth).value_or(1.0);
            QPixmap bar(24, 14);
            bar.fill(Qt::transparent);
            {
                // The inner block ends the painter before the pixmap is copied into an icon; a
                // pixmap should not be copied while it is being painted on.
                QPainter p(&bar);
                // Keeps the bar visible and inside the 14-pixel picture: 0.5 is drawn 1 pixel
                // high, 20 is drawn 12 high. A height of 4 starts at (14 - 4) / 2 = 5, which
                // centres it.
                const double h = std::clamp(width, 1.0, 12.0);
                p.fillRect(QRectF(0, (14 - h) / 2, 24, h), GetColor(w.LineColor));
            }
            it = bars.insert(look, QIcon(bar));
        }
        LvwLines->addItem(new QListWidgetItem(*it, w.Name + QStringLiteral("   ") + w.LineWidth
                                                       + QStringLiteral("   ") + w.LineStyle));
    }
}

void GraphExConfigView::Help_Click()
{
    const QString lang = CurrentResLanguage().toLower();
    // Matches language tags that name a Han script, such as zh-Hans-CN or zh-Hant; others get the
    // English text. The name serves as both the suggested file name and the resource name, so it
    // must equal that of the embedded PDF.
    const QString name = lang.contains(QLatin1String("zh-han")) ? QStringLiteral("串口波形使用说明")
                                                                : QStringLiteral("Serial Waveform Usage Instructions");
    QString path;
    // A picker that has been set replaces the file dialog. From either one, an empty path means
    // cancelled and ends without a message.
    if (m_helpPicker) {
        path = m_helpPicker(this, name);
    } else {
        const QString docs = PickerFolder::Start(QStandardPaths::DocumentsLocation);
        path = QFileDialog::getSaveFileName(this, QString(), QDir(docs).filePath(name + QStringLiteral(".pdf")),
                                            QStringLiteral("PDF (*.pdf)"));
    }
    if (path.isEmpty())
        return;
    QFile source(QStringLiteral(":/docs/") + name + QStringLiteral(".pdf"));
    // Nothing is written unless the embedded document opens, and a failure of either step gives
    // the same message.
    const bool ok = source.open(QIODevice::ReadOnly) && SafeFileWriter::Write(path, source.readAll());
    if (!ok)
        notify(GetResString(QStringLiteral("GraphRes"), QStringLiteral("HelpSaveFailed")));
}
