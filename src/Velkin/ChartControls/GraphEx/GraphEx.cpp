/*
 * Joins the chart model, the settings panel, the plot and two scroll bars into one widget. Points
 * go into the model at once, but drawing is separate: a redraw computes the coordinates, fits the
 * scroll range, rebuilds the band of curves and asks the plot to paint. Scrolling takes a shorter
 * path that rebuilds the band only when the model asks for it. Panel signals arrive in the
 * ConfigView_ handlers, which change the model and then redraw. The constructor must connect those
 * signals before it loads the stored lines, since they are delivered through one of them.
 */
#include "Velkin/ChartControls/GraphEx/GraphEx.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "Velkin/ChartControls/ChartNumber.h"
#include "Velkin/UserControls/SteadyScrollBar.h"
#include "Velkin/UserControls/ThemedIcon.h"
#include "Velkin/ChartControls/GraphEx/GraphExConfigView.h"
#include "Velkin/ChartControls/GraphEx/GraphExPlot.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/foundation/AppException.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/foundation/UIElementToFile.h"

GraphEx::GraphEx(QWidget *parent) : QWidget(parent)
{
    m_vm = new GraphExVm(this);
    m_configView = new GraphExConfigView;
    m_plot = new GraphExPlot(*this);
    // The model has no font of its own, so it measures texts through the plot's. The font is
    // looked up at each call, so a later font change is followed.
    m_model.MeasureText = [this](const QString &s) { return QFontMetricsF(m_plot->font()).horizontalAdvance(s); };

    m_hScroll = new SteadyScrollBar(Qt::Horizontal);
    m_vScroll = new SteadyScrollBar(Qt::Vertical);
    m_hScroll->setObjectName(QStringLiteral("HScroll"));
    m_vScroll->setObjectName(QStringLiteral("VScroll"));
    // Disabled rather than hidden, so the grid column keeps its width. updateScrollBars enables it
    // once there is more than half a pixel to scroll.
    m_vScroll->setEnabled(false);
    m_lineNames = new QLabel;
    m_lineNames->setObjectName(QStringLiteral("LineName"));
    m_lineNames->setTextFormat(Qt::RichText);
    // Many lines must not widen the chart: the strip shows the names that fit.
    m_lineNames->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pauseBtn = new QToolButton;
    m_pauseBtn->setCheckable(true);
    m_pauseBtnAuto = new QPushButton;
    m_pauseBtnAuto->hide();
    m_clearBtn = new QPushButton;
    m_zoomBtn = new QPushButton;
    m_zoomBtn->hide();
    m_setBtn = new QToolButton;
    m_setBtn->setCheckable(true);
    m_setPanel = new QScrollArea;
    // The scroll area takes ownership of the panel here, so deleting m_setPanel also deletes
    // m_configView.
    m_setPanel->setWidget(m_configView);
    m_setPanel->setWidgetResizable(true);
    m_setPanel->setFixedWidth(m_configView->sizeHint().width() + 24);
    m_setPanel->hide();
    m_setPanel->setObjectName(QStringLiteral("SetPanel"));
    m_setBtn->setObjectName(QStringLiteral("SetBtn"));
    m_pauseBtn->setObjectName(QStringLiteral("PauseBtn"));
    m_pauseBtnAuto->setObjectName(QStringLiteral("PauseBtnAuto"));
    m_clearBtn->setObjectName(QStringLiteral("ClearBtn"));
    m_zoomBtn->setObjectName(QStringLiteral("ZoomBtn"));
    applyIcons();

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(m_lineNames, 1);
    for (QWidget *w : {static_cast<QWidget *>(m_pauseBtnAuto), static_cast<QWidget *>(m_pauseBtn),
                       static_cast<QWidget *>(m_clearBtn), static_cast<QWidget *>(m_zoomBtn),
                       static_cast<QWidget *>(m_setBtn)})
        bar->addWidget(w);
    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    grid->addWidget(m_plot, 0, 0);
    grid->addWidget(m_vScroll, 0, 1);
    grid->addWidget(m_hScroll, 1, 0);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addLayout(grid, 1);
    body->addWidget(m_setPanel);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addLayout(bar);
    root->addLayout(body, 1);

    connect(m_pauseBtn, &QToolButton::clicked, this, [this](bool checked) { PauseBtn_Click(checked); });
    connect(m_pauseBtnAuto, &QPushButton::clicked, this, &GraphEx::PauseBtnAuto_Click);
    connect(m_clearBtn, &QPushButton::clicked, this, &GraphEx::ClearBtn_Click);
    connect(m_zoomBtn, &QPushButton::clicked, this, &GraphEx::ZoomBtn_Click);
    // Follows toggled, not clicked, so that unchecking the button from code, as the screenshot
    // does, hides the panel too.
    connect(m_setBtn, &QToolButton::toggled, m_setPanel, &QWidget::setVisible);
    // The bar counts in steps of m_hScale pixels: at a scale of 5, value 200 means offset 1000.
    // The flag keeps changes made by updateScrollBars out; otherwise an offset of 10.4 would come
    // back from the bar as 10.
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_settingScroll)
            ScrollTo(v * m_hScale, m_model.VerticalOffset);
    });
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_settingScroll)
            ScrollTo(m_model.HorizontalOffset, v);
    });

    connect(m_configView, &GraphExConfigView::LineChanged, this, &GraphEx::ConfigView_LineChanged);
    connect(m_configView, &GraphExConfigView::LinesLoaded, this, &GraphEx::ConfigView_LinesLoaded);
    connect(m_configView, &GraphExConfigView::AxisChanged, this, &GraphEx::ConfigView_AxisChanged);
    connect(m_configView, &GraphExConfigView::ThemeChanged, this, &GraphEx::ConfigView_ThemeChanged);
    connect(m_configView, &GraphExConfigView::FunctionButton, this, &GraphEx::ConfigView_FunctionButton);
    // The panel announced its theme while it was being constructed, before anything was connected,
    // so the handler is run once by hand.
    ConfigView_ThemeChanged();
    // Comes last: the stored lines arrive through LinesLoaded, and its handler uses the model, the
    // name strip and the plot.
    m_configView->InitLinesAsync();
}

GraphEx::~GraphEx()
{
    // The children call back into the chart (focus loss, panel signals): take them
    // down while the chart is still whole.
    disconnect(m_configView, nullptr, this, nullptr);
    // m_plot holds a reference to the chart. Left to the QWidget destructor, it would outlive
    // m_model and the other members.
    delete m_plot;
    delete m_setPanel;
}

void GraphEx::applyIcons()
{
    // Drawn in the buttons' text colour, as the terminal page's bar, so that they
    // read in every theme.
    const QColor ink = m_pauseBtn->palette().color(QPalette::ButtonText);
    m_pauseBtn->setIcon(ThemedIcon(m_model.isPauseRefresh ? QStringLiteral(":/icons/play.svg")
                                                          : QStringLiteral(":/icons/pause.svg"),
                                   ink));
    m_pauseBtnAuto->setIcon(ThemedIcon(QStringLiteral(":/icons/play.svg"), ink));
    m_clearBtn->setIcon(ThemedIcon(QStringLiteral(":/icons/clear.svg"), ink));
    m_zoomBtn->setIcon(ThemedIcon(QStringLiteral(":/icons/zoom-reset.svg"), ink));
    m_setBtn->setIcon(ThemedIcon(QStringLiteral(":/icons/settings.svg"), ink));
}

void GraphEx::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The text colour is drawn into the icons, so a new palette or style needs new icons.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange)
        applyIcons();
}

NameString *GraphEx::NameStrings() const
{
    return m_configView->Strs();
}

void GraphEx::notify(const QString &text)
{
    NotificationDialog(this).Show(text);
}

// ---- data ----

void GraphEx::GraphAddPoint(const QString &lineName, double point)
{
    // The shown range before and after tells whether the point moved the axes. A point that leaves
    // it alone asks for no frame here; it appears with the caller's next redraw.
    const double top = m_model.axis.MaxYShow, bottom = m_model.axis.MinYShow;
    m_model.GraphAddPoint(lineName, point);
    if (top != m_model.axis.MaxYShow || bottom != m_model.axis.MinYShow) {
        // A batch may widen the range with every point: follow it once, in the
        // next frame (or the caller's redraw), not per point.
        m_coordsStale = true;
        // Running, the caller redraws after the batch; paused, nobody will: the
        // next frame fits the frozen curves to the new range.
        if (m_holdFrames)
            m_framePending = true;
        else
            m_plot->update();
    }
}

// Ending the hold paints once at most, and only if a point asked for it meanwhile: three points
// that each widen the range give one frame, points inside the range give none.
void GraphEx::HoldFrames(bool hold)
{
    m_holdFrames = hold;
    if (!hold && m_framePending) {
        m_framePending = false;
        m_plot->update();
    }
}

// Works out ranges that GraphAddPoint left stale, then rebuilds the band if it no longer fits the
// view. It does not invalidate the curves itself; the result tells the caller that the band is
// new.
bool GraphEx::PrepareFrame()
{
    if (m_coordsStale)
        CalculateCoordinates();
    if (!m_model.IsValid() || m_model.BandFitsView())
        return false;
    // The ranges or the plot changed since the band was built (a range that
    // points widened, labels that narrowed the plot, a pause): the curves are
    // fitted again as a redraw fits them, so that they are drawn where the axes
    // put their samples, also between the pieces of a long tick.
    fitBand(m_model.BandFollowedEnd());
    return true;
}

void GraphEx::GraphAddPoint(const QString &lineName, const QList<double> &list)
{
    for (double v : list)
        GraphAddPoint(lineName, v);
}

// Adds the line without redrawing. The deleting methods do redraw, because curves already on
// screen have to go.
void GraphEx::GraphAddLine(const QString &name, LineViewMode mode, LineStyle style, const QColor &color, float width)
{
    LineInfo l;
    l.Name = name;
    l.ViewMode = mode;
    l.Style = style;
    l.SetColor(color);
    l.Width = width;
    m_model.AddLine(l, true);
    refreshLineNames();
    emit LinesChanged();
}

void GraphEx::GraphDeleteLine(const QString &name)
{
    // LinesChanged is sent only when a line was really removed; an unknown name costs no more than
    // a redraw.
    if (m_model.DeleteLine(name)) {
        refreshLineNames();
        emit LinesChanged();
    }
    RedrawGraph();
}

void GraphEx::GraphDeleteAll()
{
    m_model.lines.clear();
    refreshLineNames();
    emit LinesChanged();
    RedrawGraph();
}

// Unlike GraphDeleteAll, this touches neither the name strip nor LinesChanged: the set of lines
// counts as unchanged.
void GraphEx::GraphClear()
{
    m_model.GraphClear();
    RedrawGraph();
}

// Redraws and scrolls to the newest data. During a pause it does nothing, so the view stays where
// the user left it.
void GraphEx::GraphRefresh()
{
    if (!m_model.isPauseRefresh)
        RedrawGraph(true);
}

void GraphEx::GraphSetAxisSize(double x, double yBottom, double yTop)
{
    // SetAxisTexts sends no AxisChanged, so the grid and the curves are refreshed here.
    m_configView->SetAxisTexts(QString::number(x), QString::number(yBottom), QString::number(yTop));
    m_plot->InvalidateGrid();
    RedrawGraph();
}

void GraphEx::GraphYAxisMode(bool iaAuto)
{
    // A real change comes back as AxisChanged, which redraws. The panel also stores the mode, so
    // it outlasts this session.
    m_configView->SetIsYAxisAuto(iaAuto);
}

void GraphEx::SetIsShowNewView(bool show)
{
    m_configView->SetIsShowNewView(show);
}

void GraphEx::refreshLineNames()
{
    // No screen shows more than a few thousand characters of names; laying out
    // the rest would cost seconds with thousands of lines.
    constexpr int MaxChars = 2000;
    QString html;
    int chars = 0;
    for (const LineInfo &l : m_model.lines) {
        // Tested before a name is added, so the name that crosses the limit is still shown whole.
        // With names of 98 characters, each counted as 100, the sum after 20 names is 2000 and not
        // yet over; the 21st is shown and the ellipsis follows.
        if (chars > MaxChars) {
            html += QStringLiteral("…");
            break;
        }
        chars += int(l.Name.size()) + 2;
        // The name keeps its line's colour (it is the legend) on a chip that it
        // stands out from, whatever the page's background.
        const QColor c = l.color().toRgb();
        // The name is escaped because the label shows rich text. The three texts go in with a
        // single arg call, so a name containing %1 is not taken for a placeholder.
        html += QStringLiteral("<span style=\"color:%1; background-color:%2\">&nbsp;%3&nbsp;</span>&nbsp;&nbsp;")
                    .arg(c.name(QColor::HexRgb), GraphExTheme::NameChip(c).name(QColor::HexRgb),
                         l.Name.toHtmlEscaped());
    }
    m_lineNames->setText(html);
}

// Turns the texts of a stored record into drawing values. Width "2.5" gives 2.5, while "0", "-3"
// and "150" give 1.
void GraphEx::applyWave(LineInfo &l, const WaveInfo &w) const
{
    l.ViewMode = LineViewMode::YT;
    const std::optional<double> width = ParseChartNumber(w.LineWidth);
    // A hand-edited width that is no sensible stroke falls back to 1.
    l.Width = width && *width > 0 && *width <= 100 ? float(*width) : 1.0f;
    l.Style = GetLineStyle(w.LineStyle);
    l.SetColor(m_configView->GetColor(w.LineColor));
}

void GraphEx::ConfigView_LineChanged(const LineChangeEventArgs &e)
{
    switch (e.Mode) {
    case LineMode::Add: {
        LineInfo l;
        l.Name = e.Line.Name;
        applyWave(l, e.Line);
        m_model.AddLine(l, e.IsAdd);
        break;
    }
    case LineMode::Delete:
        m_model.DeleteLine(e.Line.Name);
        break;
    case LineMode::Change:
        // A name the model does not know changes nothing in it; the refresh below still runs.
        if (LineInfo *l = m_model.FindLine(e.Line.Name))
            applyWave(*l, e.Line);
        break;
    }
    refreshLineNames();
    emit LinesChanged();
    RedrawGraph();
}

// The bulk form of LineMode::Add: the names, the signal and the redraw come once after the loop,
// so their cost does not grow with each line.
void GraphEx::ConfigView_LinesLoaded(const QList<WaveInfo> &lines)
{
    m_model.lines.reserve(m_model.lines.size() + size_t(lines.size()));
    for (const WaveInfo &w : lines) {
        LineInfo l;
        l.Name = w.Name;
        applyWave(l, w);
        m_model.AddLine(l, true);
    }
    refreshLineNames();
    emit LinesChanged();
    RedrawGraph();
}

// ---- coordinates and drawing ----

bool GraphEx::CalculateCoordinates()
{
    m_coordsStale = false;
    m_model.SetViewSize(m_plot->width(), m_plot->height() - GraphExPlot::XPanelHeight);
    return m_model.CalculateCoordinates(m_configView->Axis());
}

// Brings both bars in line with the model's offsets, with their valueChanged handlers held off by
// m_settingScroll.
void GraphEx::updateScrollBars()
{
    m_settingScroll = true;
    const double hmax = std::max(0.0, m_model.ZoomFactor * m_model.FatherBorderWidth - m_model.ShowWidth);
    // A scroll bar counts in int: very long content scrolls in steps of several pixels.
    m_hScale = std::max(1.0, hmax / 1e9);
    m_hScroll->SetState(int(std::ceil(hmax / m_hScale)), std::max(1, int(m_model.ShowWidth / m_hScale)),
                        std::max(1, int(20 / m_hScale)), int(std::lround(m_model.HorizontalOffset / m_hScale)));
    const double vmax = std::max(0.0, (m_model.ZoomFactor - 1) * m_model.ShowHeitht);
    m_vScroll->setEnabled(vmax > 0.5);
    m_vScroll->SetState(int(std::ceil(vmax)), std::max(1, int(m_model.ShowHeitht)), m_vScroll->singleStep(),
                        int(std::lround(m_model.VerticalOffset)));
    m_settingScroll = false;
}

// An error while building the geometry is shown to the user and does not leave the event handler
// or paint that led here.
void GraphEx::rebuildBand()
{
    try {
        m_model.UpdateBand();
    } catch (const std::exception &e) {
        notify(QStringLiteral("UpdateCmdList -> ") + QString::fromLocal8Bit(e.what()));
    }
}

void GraphEx::UpdateCmdList()
{
    rebuildBand();
    m_plot->InvalidateCurves();
}

// Without usable coordinates the offsets and the band are left alone and only a repaint is asked
// for.
void GraphEx::RedrawGraph(bool isToEnd)
{
    if (!CalculateCoordinates()) {
        m_plot->update();
        return;
    }
    fitBand(isToEnd);
    m_plot->InvalidateCurves();
}

void GraphEx::fitBand(bool isToEnd)
{
    // The order matters. The scroll width comes first because the end offset is read from the
    // model after it, the offsets are clamped next, and the coordinates, band position and scroll
    // bars are then worked out from the settled offsets.
    m_model.SetFatherBorderWidth();
    double h = isToEnd ? m_model.EndOffset() : m_model.HorizontalOffset;
    // With an end offset of 500, a request for 700 gives 500. When the content has shrunk to fit
    // the view and the end offset is 0, the offset returns to 0.
    m_model.HorizontalOffset = std::clamp(h, 0.0, m_model.EndOffset());
    m_model.VerticalOffset = std::clamp(m_model.VerticalOffset, 0.0, (m_model.ZoomFactor - 1) * m_model.ShowHeitht);
    CalculateCoordinates();
    m_model.SetTranslate();
    updateScrollBars();
    rebuildBand();
}

// Offsets outside the content are clamped, not refused. The bars are set before the view is
// updated, and their handlers are off meanwhile, so this does not call itself again.
void GraphEx::ScrollTo(double h, double v)
{
    m_model.SetFatherBorderWidth();
    m_model.HorizontalOffset = std::clamp(h, 0.0, m_model.EndOffset());
    m_model.VerticalOffset = std::clamp(v, 0.0, std::max(0.0, (m_model.ZoomFactor - 1) * m_model.ShowHeitht));
    updateScrollBars();
    ScrollViewer_ViewChanged();
}

void GraphEx::ScrollViewer_ViewChanged()
{
    if (!CalculateCoordinates()) {
        m_plot->update();
        return;
    }
    CheckIsShowZoomBtn();
    // The band is wider than the view: 1400 pixels for a plot of 1000. While SetTranslate returns
    // false the existing geometry is kept and the step costs just a repaint.
    if (m_model.SetTranslate())
        UpdateCmdList();
    SetRulerRange();
    m_plot->update();
}

void GraphEx::PlotResized()
{
    if (!CalculateCoordinates()) {
        m_plot->update();
        return;
    }
    // Force a fresh band for the new width.
    m_model.TranslateX = -1e9;
    RedrawGraph(false);
    // Rulers and tip are kept in plot pixels, so they are checked against the new size after the
    // redraw, before the ruler texts are renewed.
    CheckRulerRange();
    CheckLineInfoRange();
    SetRulerRange();
    m_plot->InvalidateGrid();
}

void GraphEx::ConfigView_AxisChanged()
{
    RedrawGraph(false);
    // The rulers stay at their pixels, but the values under them change with the ranges, so their
    // difference texts are renewed.
    SetRulerRange();
}

// Also runs when the grid density changes, as the panel reports that with the same signal; hence
// the new coordinates and grid.
void GraphEx::ConfigView_ThemeChanged()
{
    const GraphExTheme t = m_configView->Theme();
    m_vm->SetXRulerBrush(QBrush(t.XRuler));
    m_vm->SetYRulerBrush(QBrush(t.YRuler));
    // The scroll area around the panel shows its frame and scroll bars in the theme too.
    GraphExTheme::ApplyPalette(m_setPanel, m_configView->palette());
    CalculateCoordinates();
    m_plot->InvalidateGrid();
}

// The names are the exact texts that GraphExConfigView emits; a name unknown here is ignored.
void GraphEx::ConfigView_FunctionButton(const QString &name)
{
    if (name == QLatin1String("BtnPhoto")) {
        m_setBtn->setChecked(false);
        // Let the panel leave the picture first.
        QTimer::singleShot(100, this, [this] { SaveScreenshot(); });
    } else if (name == QLatin1String("BtnNewView")) {
        emit NewViewClick();
    } else if (name == QLatin1String("IsShowRuler")) {
        m_vm->SetIsShowRuler(m_configView->IsShowRuler());
        InitRulerRange();
        SetRulerRange();
        m_plot->update();
    } else if (name == QLatin1String("IsShowLineInfo")) {
        // A position at the origin counts as not placed yet. The tip then starts in the middle, at
        // (400, 200) for an area of 800 by 400, with # where the values go. A tip that was moved
        // before keeps its place and entries.
        if (m_configView->IsShowLineInfo() && std::fabs(m_tipPos.x()) < 0.01 && std::fabs(m_tipPos.y()) < 0.01) {
            m_tipPos = QPointF(m_model.ShowWidth / 2, m_model.ShowHeitht / 2);
            m_tip.clear();
            for (const LineInfo &l : m_model.lines)
                m_tip.push_back({l.Name + QStringLiteral("  x = #  y = #"), l.color()});
        }
        m_plot->update();
    }
}

bool GraphEx::SaveScreenshot()
{
    // A second request while a picture is being saved is turned away. False therefore also means
    // busy or failed, not just cancelled.
    if (m_isPhoto)
        return false;
    m_isPhoto = true;
    bool saved = false;
    try {
        saved = UIElementToFile::ToImageAsync(
            this, QStringLiteral("Morvane ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    } catch (const AppException &e) {
        notify(GetResString(e.Message()));
    }
    m_isPhoto = false;
    return saved;
}
