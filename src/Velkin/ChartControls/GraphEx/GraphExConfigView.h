#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "Velkin/ChartControls/GraphExModel.h"
#include "Velkin/ChartControls/LineChangeEventArgs.h"
#include "Velkin/ChartControls/LineInfoToJson.h"
#include "Velkin/ChartControls/NameString.h"
#include "Velkin/ChartControls/GraphEx/GraphExTheme.h"
#include "Velkin/foundation/ColorsExLine.h"

class ColorsControl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The chart's settings: X range, Y range fixed or automatic, grid density, theme,
// automatic pause, rulers and value tip, the editor of the lines with their file,
// and the screenshot, new-window and help buttons. Every setting is stored on
// change; the chart hears of changes only through the four signals.
class GraphExConfigView : public QWidget
{
    Q_OBJECT
public:
    enum class ElementTheme { Default = 0, Light = 1, Dark = 2 };

    explicit GraphExConfigView(QWidget *parent = nullptr);
    ~GraphExConfigView() override;

    const QStringList LeiXing{"Line", "dot", "bar"};
    const QStringList ListLineWidth{"1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0", "5.5"};
    const QStringList WaveLeiXing{"YT", "XY"};

    NameString *Strs() const { return m_strs; }
    const QList<WaveInfo> &waveList() const { return m_waveList; }
    bool IsShowGrid() const { return true; }
    ElementTheme BackgroundTheme() const { return m_backgroundTheme; }
    GraphExTheme Theme() const { return GraphExTheme::For(m_backgroundTheme == ElementTheme::Light); }

    // Reads the line file and announces its lines at once (LinesLoaded); empty and
    // repeated names are refused.
    void InitLinesAsync();

    bool IsYAxisAuto() const { return m_isYAxisAuto; }
    void SetIsYAxisAuto(bool v);
    bool IsLessGrid() const { return m_isLessGrid; }
    void SetIsLessGrid(bool v);
    bool IsAutoPause() const { return m_isAutoPause; }
    void SetIsAutoPause(bool v);
    bool IsCheckedRuler() const { return m_isCheckedRuler; }
    void SetIsCheckedRuler(bool v);
    bool IsShowRuler() const { return m_isShowRuler; }
    void SetIsShowRuler(bool v);
    bool IsShowLineInfo() const { return m_isShowLineInfo; }
    void SetIsShowLineInfo(bool v);
    bool IsLightTheme() const { return m_isLightTheme; }
    void SetIsLightTheme(bool v);
    void SetIsShowNewView(bool show);

    // The ranges the chart draws with: the last valid texts of the range boxes
    // (committed, or written by SetAxisTexts), never a text still being typed or
    // refused, so the chart keeps drawing while a box holds one.
    GraphExModel::AxisInput Axis() const;
    QString RightXText() const;
    QString BottomYText() const;
    QString TopYText() const;
    // Writes the three boxes (not stored).
    void SetAxisTexts(const QString &x, const QString &bottom, const QString &top);

    // The palette index a new line gets until the user picks a colour: one that
    // stands out on the theme's background.
    int DefaultLineColorIndex(bool light) const;

    // The colour of a colour text in the line palette (yellow when not in it).
    QColor GetColor(const QString &text) const { return m_palette.GetColor(text); }

    // Line editor operations (also behind the buttons and keys).
    bool AddOneLineAsync();
    void DeleteSelectedLines();
    void Help_Click();

    // Where the help copy goes; replaced in tests. Empty = cancelled.
    using SavePicker = std::function<QString(QWidget *, const QString &suggested)>;
    void SetHelpSavePicker(SavePicker p) { m_helpPicker = std::move(p); }

    // Named parts, for the chart and for tests.
    QLineEdit *CmbLineName = nullptr;
    QComboBox *CmbLineWidth = nullptr;
    QComboBox *CmbLineType = nullptr;
    ColorsControl *ColorsControlView = nullptr;
    QListWidget *LvwLines = nullptr;
    QToolButton *BtnEdit = nullptr;
    QPushButton *BtnLineAdd = nullptr;
    QPushButton *BtnLineDelete = nullptr;
    QLineEdit *RightX = nullptr;
    QLineEdit *BottomY = nullptr;
    QLineEdit *TopY = nullptr;
    QCheckBox *YAxisAutoBtn = nullptr;
    QCheckBox *GridBtn = nullptr;
    QCheckBox *ThemeBtn = nullptr;
    QCheckBox *PauseBtn = nullptr;
    QToolButton *LineInfo = nullptr;
    QToolButton *BtnRuler = nullptr;
    QPushButton *BtnNewView = nullptr;
    QPushButton *BtnPhoto = nullptr;
    QPushButton *Help = nullptr;

signals:
    void LineChanged(const LineChangeEventArgs &e);
    // The lines read from the file, in file order, to be appended.
    void LinesLoaded(const QList<WaveInfo> &lines);
    void AxisChanged();
    void ThemeChanged();
    void FunctionButton(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void Init();
    void AxisTextChanged();
    // The three box texts as ranges: an X range within (0, 1,000,000] and a top
    // above the bottom; nothing otherwise.
    std::optional<GraphExModel::AxisInput> parseAxisTexts() const;
    void refreshCaptions();
    // The stored line colour, or the theme's default when none is stored.
    void applyLineColor();
    void refreshList();
    void notify(const QString &text);

    NameString *m_strs;
    QList<WaveInfo> m_waveList;
    LineInfoToJson LineConfig{QStringLiteral("GraphLineConfig.json")};
    ColorsExLine m_palette;
    ElementTheme m_backgroundTheme = ElementTheme::Dark;
    GraphExModel::AxisInput m_axis{800.0, -1000.0, 1000.0, true};
    bool m_isYAxisAuto = false;
    bool m_isLessGrid = false;
    bool m_isAutoPause = false;
    bool m_isCheckedRuler = false;
    bool m_isShowRuler = false;
    bool m_isShowLineInfo = false;
    bool m_isLightTheme = false;
    bool m_settingDefaultColor = false;
    SavePicker m_helpPicker;
    QList<QLabel *> m_labels;
};
