/*
 * Keeps a set of chart lines in step in three places: m_waveList, the attached chart and the line
 * file. SetGraph fills the first two from the file; adding and deleting change them first and then
 * write just that change, so a failed write is reported while the change stays on screen. The list
 * widget is rebuilt from m_waveList after each change. The chosen width, type and colour are
 * separate: the constructor reads them from the application settings and SaveConfig writes them.
 */
#include "UserControls/LineInfo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Velkin/ChartControls/ChartEnums.h"
#include "Velkin/ChartControls/ChartNumber.h"
#include "Velkin/ChartControls/Graph.h"
#include "Velkin/ChartControls/GraphEx/SelectedWaves.h"
#include "Velkin/UserControls/ColorBlock.h"
#include "Velkin/UserControls/ColorFlyout.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/foundation/StandardColors.h"

namespace UserControls {

namespace {

// These settings hold indexes, not texts, so reordering ListLineWidth, LeiXing or the palette
// changes what a stored choice means.
const QString KeyLineWidth = QStringLiteral("ConfigLineWidth");
const QString KeyLineType = QStringLiteral("ConfigLineType");
const QString KeyLineColor = QStringLiteral("ConfigLineColor");
// Used when no valid colour index is stored. storedIndex returns a fallback unchecked, and
// SetSelectedColorIndex ignores one outside the palette, which would leave index 0 selected.
constexpr int yellowIndex = 133;

// A stored index, or the fallback when it is missing or outside the choices.
int storedIndex(const QString &key, int count, int fallback)
{
    const int i = AppConfig::ReadInt(key).value_or(fallback);
    return i >= 0 && i < count ? i : fallback;
}

// Widths come from a file that may be edited by hand: a width that is not a
// number, or not above 0, draws 1 wide; very wide strokes are capped.
float lineWidth(const QString &text)
{
    const double w = ParseChartNumber(text).value_or(1.0);
    return w > 0 ? float(std::min(w, 100.0)) : 1.0f;
}

} // namespace

LineInfo::LineInfo(QWidget *parent) : QWidget(parent)
{
    LvwLines = new QListWidget(this);
    LvwLines->setSelectionMode(QAbstractItemView::SingleSelection);
    BtnEdit = new QToolButton(this);
    BtnEdit->setCheckable(true);
    BtnEdit->setText(QStringLiteral("☰"));
    BtnLineDelete = new QPushButton(QStringLiteral("🗑"), this);
    BtnLineAdd = new QPushButton(GetResString("GraphRes", "Add"), this);
    CmbLineName = new QLineEdit(this);
    CmbLineWidth = new QComboBox(this);
    CmbLineWidth->addItems(ListLineWidth);
    CmbLineType = new QComboBox(this);
    CmbLineType->addItems(LeiXing);
    BtnSelectColor = new QPushButton(this);
    SecectColor = new ColorBlock(BtnSelectColor);
    // The swatch covers the button's face; without this a click on the colour would not reach
    // BtnSelectColor.
    SecectColor->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *swatch = new QHBoxLayout(BtnSelectColor);
    swatch->setContentsMargins(4, 4, 4, 4);
    swatch->addWidget(SecectColor);
    BtnSelectColor->setMinimumSize(48, 28);

    // Built in the order of ColorsList, so that an index from the flyout can be used directly as
    // an index into ColorsList.
    QList<QColor> palette;
    for (const MyColor &c : colorsEx.ColorsList)
        palette << c.color;
    gridView = new ColorFlyout(palette, 12, this);
    gridView->SetDefaultVisible(false);

    LineNameTxt = new QLabel(GetResString("GraphRes", "LineName"), this);
    LineWidthTxt = new QLabel(GetResString("GraphRes", "LineWidth"), this);
    LineTypeTxt = new QLabel(GetResString("GraphRes", "LineType"), this);
    LineColorTxt = new QLabel(GetResString("GraphRes", "LineColor"), this);

    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(BtnEdit);
    bar->addWidget(BtnLineDelete);
    auto *form = new QFormLayout;
    form->addRow(LineNameTxt, CmbLineName);
    form->addRow(LineWidthTxt, CmbLineWidth);
    form->addRow(LineTypeTxt, CmbLineType);
    form->addRow(LineColorTxt, BtnSelectColor);
    auto *column = new QVBoxLayout(this);
    column->addWidget(LvwLines, 1);
    column->addLayout(bar);
    column->addLayout(form);
    column->addWidget(BtnLineAdd);

    // Restored only now because the combo boxes need their items first and SetSelectedColorIndex
    // uses gridView and SecectColor.
    CmbLineWidth->setCurrentIndex(storedIndex(KeyLineWidth, int(ListLineWidth.size()), 0));
    CmbLineType->setCurrentIndex(storedIndex(KeyLineType, int(LeiXing.size()), 0));
    SetSelectedColorIndex(storedIndex(KeyLineColor, int(colorsEx.ColorsList.size()), yellowIndex));

    LineConfig.SetDamagedHandler([this](const QString &message) { notify(message); });
    connect(BtnLineAdd, &QPushButton::clicked, this, [this] { AddOneLineAsync(); });
    // Only Enter moves on to a new colour, and only after a successful add; the add button keeps
    // the current one. The limit of bounded is exclusive: with 10 colours, bounded(9) draws 0 to
    // 8.
    connect(CmbLineName, &QLineEdit::returnPressed, this, [this] {
        // The next line gets another colour; the last entry is never drawn.
        if (AddOneLineAsync())
            SetSelectedColorIndex(int(QRandomGenerator::global()->bounded(int(colorsEx.ColorsList.size()) - 1)));
    });
    connect(BtnLineDelete, &QPushButton::clicked, this, &LineInfo::BtnLineDelete_Click);
    connect(BtnEdit, &QToolButton::toggled, this, &LineInfo::BtnEdit_Click);
    connect(BtnSelectColor, &QPushButton::clicked, this, [this] { gridView->ShowBelow(BtnSelectColor); });
    connect(gridView, &ColorFlyout::BlockTapped, this, &LineInfo::gridView_SelectionChanged);
}

LineInfo::~LineInfo() = default;

void LineInfo::SetGraph(::Graph *graph)
{
    _graph = graph;
    InitAsync();
}

void LineInfo::InitAsync()
{
    // Cleared first, or a second SetGraph would find each name already taken and give the new
    // chart no lines.
    m_waveList.clear();
    LineConfig.Init();
    // The first entry with a name wins and later ones are left out, as are entries without a name.
    // This filters the list and the chart only; nothing is written back here.
    for (const WaveInfo &w : LineConfig.Get()) {
        // A hand-edited file may repeat a name; the chart finds lines by name.
        const bool taken = w.Name.isEmpty() || std::any_of(m_waveList.cbegin(), m_waveList.cend(),
                                                           [&](const WaveInfo &x) { return x.Name == w.Name; });
        if (taken)
            continue;
        m_waveList.append(w);
        addToGraph(w);
    }
    refreshList();
}

// Turns the stored texts into the chart's types, such as "dot" into LineStyle::Dot and "3" into
// 3.0. Without a chart it does nothing, so the list can be edited with none attached.
void LineInfo::addToGraph(const WaveInfo &w)
{
    if (_graph)
        _graph->GraphAddLine(w.Name, LineViewMode::YT, GetLineStyle(w.LineStyle), colorsEx.GetColor(w.LineColor),
                             lineWidth(w.LineWidth));
}

void LineInfo::SetSelectedColorIndex(int index)
{
    // A bad index keeps the previous choice. AddOneLineAsync indexes ColorsList with m_colorIndex
    // unchecked and relies on this.
    if (index < 0 || index >= colorsEx.ColorsList.size())
        return;
    m_colorIndex = index;
    gridView->SetSelectedIndex(index);
    SecectColor->SetForeground(colorsEx.ColorsList[index].color);
}

void LineInfo::gridView_SelectionChanged(int index)
{
    gridView->hide();
    SetSelectedColorIndex(index);
}

// Nothing in this class calls it, so the owner decides when the choices are stored.
void LineInfo::SaveConfig()
{
    AppConfig::Save(KeyLineWidth, CmbLineWidth->currentIndex());
    AppConfig::Save(KeyLineType, CmbLineType->currentIndex());
    AppConfig::Save(KeyLineColor, m_colorIndex);
}

void LineInfo::notify(const QString &text)
{
    NotificationDialog(this).Show(text);
}

bool LineInfo::AddOneLineAsync()
{
    // Trimmed before both checks, so " A " counts as a duplicate of "A". The comparison is
    // case-sensitive: "a" would be a new line.
    const QString name = CmbLineName->text().trimmed();
    if (name.isEmpty()) {
        notify(GetResString("GraphRes", "EnterName"));
        return false;
    }
    if (std::any_of(m_waveList.cbegin(), m_waveList.cend(), [&](const WaveInfo &x) { return x.Name == name; })) {
        notify(GetResString("GraphRes", "DuplicateName"));
        return false;
    }
    // Width, type and colour are kept as text, the form the line file uses; addToGraph and
    // refreshList convert them on each use.
    const WaveInfo w{name, CmbLineWidth->currentText(), CmbLineType->currentText(),
                     ColorText(colorsEx.ColorsList[m_colorIndex].color), QStringLiteral("YT")};
    m_waveList.append(w);
    CmbLineName->clear();
    addToGraph(w);
    refreshList();
    // Only this change goes into the file, so the chart panel's own edits stay; the
    // file keeps the order of this list.
    if (!LineConfig.SaveAdded(w, false))
        notify(LineConfig.SaveFailedMessage());
    // Also true after a failed save, because the line is already in the list and the chart.
    return true;
}

void LineInfo::BtnLineDelete_Click()
{
    QStringList names;
    // The selection has to be read before refreshList, which clears the widget and the selection
    // with it.
    for (const WaveInfo &w : TakeSelectedWaves(LvwLines, m_waveList)) {
        names << w.Name;
        if (_graph)
            _graph->GraphDeleteLine(w.Name);
    }
    // Deleting ends the edit mode. When the button was checked, this also runs
    // BtnEdit_Click(false) through its toggled signal.
    BtnEdit->setChecked(false);
    LvwLines->setSelectionMode(QAbstractItemView::SingleSelection);
    refreshList();
    // With nothing selected the file is left untouched; otherwise all the names go into one save.
    if (!names.isEmpty() && !LineConfig.SaveDeleted(names))
        notify(LineConfig.SaveFailedMessage());
}

void LineInfo::BtnEdit_Click(bool on)
{
    // In MultiSelection each click toggles one row and leaves the others selected, so several
    // lines can be deleted at once.
    LvwLines->setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
}

void LineInfo::refreshList()
{
    LvwLines->clear();
    // One item per wave in list order, so a row number in LvwLines is also the index in
    // m_waveList.
    for (const WaveInfo &w : m_waveList) {
        QPixmap swatch(24, 14);
        swatch.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is copied into an icon.
            QPainter p(&swatch);
            // The sample bar is centred in the 14 px height: width 3 fills 5.5 to 8.5. The cap of
            // 12 leaves 1 px free above and below.
            const double h = std::clamp(double(lineWidth(w.LineWidth)), 1.0, 12.0);
            p.fillRect(QRectF(0, (14 - h) / 2, 24, h), colorsEx.GetColor(w.LineColor));
        }
        LvwLines->addItem(new QListWidgetItem(QIcon(swatch), w.Name + QStringLiteral("   ") + w.LineStyle
                                                                 + QStringLiteral("   ") + w.LineWidth));
    }
}

} // namespace UserControls
