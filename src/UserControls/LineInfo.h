#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "Velkin/ChartControls/Graph.h"
#include "Velkin/ChartControls/WaveInfo.h"
#include "Velkin/foundation/ColorsEx.h"
#include "UserControls/LineJsonConfig.h"

class ColorBlock;
class ColorFlyout;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The chart's own line class is ::LineInfo; this control lives in its own namespace.
namespace UserControls {

// Edits the lines of an older chart: lists them, adds one from a typed name, width,
// style and colour, deletes the selected ones, and keeps them in the chart line
// file shared with the chart's settings panel.
class LineInfo : public QWidget
{
    Q_OBJECT
public:
    explicit LineInfo(QWidget *parent = nullptr);
    ~LineInfo() override;

    const QStringList LeiXing{"Line", "dot", "bar"};
    const QStringList ListLineWidth{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    const QStringList WaveLeiXing{"YT", "XY"};

    // Assigning the chart loads the file and gives the chart its lines.
    ::Graph *GetGraph() const { return _graph; }
    void SetGraph(::Graph *graph);

    const QList<WaveInfo> &waveList() const { return m_waveList; }
    const ColorsEx &colors() const { return colorsEx; }
    int SelectedColorIndex() const { return m_colorIndex; }
    void SetSelectedColorIndex(int index);
    // Stores the selected width, style and colour indexes.
    void SaveConfig();

    // Adds the typed line; false when the name is empty or taken.
    bool AddOneLineAsync();

    QListWidget *LvwLines = nullptr;
    QToolButton *BtnEdit = nullptr;
    QPushButton *BtnLineAdd = nullptr;
    QPushButton *BtnLineDelete = nullptr;
    QPushButton *BtnSelectColor = nullptr;
    ColorBlock *SecectColor = nullptr;
    ColorFlyout *gridView = nullptr;
    QComboBox *CmbLineType = nullptr;
    QComboBox *CmbLineWidth = nullptr;
    QLineEdit *CmbLineName = nullptr;

private:
    void InitAsync();
    void addToGraph(const WaveInfo &w);
    void BtnLineDelete_Click();
    void BtnEdit_Click(bool on);
    void gridView_SelectionChanged(int index);
    void refreshList();
    void notify(const QString &text);

    ColorsEx colorsEx;
    LineJsonConfig LineConfig{QStringLiteral("GraphLineConfig.json")};
    QList<WaveInfo> m_waveList;
    QPointer<::Graph> _graph;
    int m_colorIndex = 0;
    QLabel *LineNameTxt = nullptr;
    QLabel *LineWidthTxt = nullptr;
    QLabel *LineTypeTxt = nullptr;
    QLabel *LineColorTxt = nullptr;
};

} // namespace UserControls
