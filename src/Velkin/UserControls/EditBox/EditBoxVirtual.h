#pragma once

#include "Velkin/UserControls/EditBox/EditBox.h"

#include <QImage>
#include <QReadWriteLock>
#include <QTimer>
#include <chrono>
#include <memory>

class QLabel;

// The text view drawn through a recorded band: the lines of a band two view
// heights tall are drawn once into an image, and every repaint (a scroll inside
// the band, an uncovered window, the caret's blink) copies that image into the
// damaged rectangles only. The band is drawn again when the text changes or the
// view leaves it. Everything else is EditBox's. (A QPicture of the band replayed
// its glyph runs as outlines: 190 ms per frame for a full view.)
class EditBoxVirtual : public EditBox
{
    Q_OBJECT
public:
    explicit EditBoxVirtual(QWidget *parent = nullptr);
    explicit EditBoxVirtual(std::shared_ptr<const GlyphMeasurer> measurer, QWidget *parent = nullptr);
    ~EditBoxVirtual() override;

    // The debug line (frame rate, recording time, band); the status-bar switch of
    // EditBox is the same switch here.
    bool IsShowDebugInfo() const { return m_isShowDebugInfo; }
    void SetIsShowDebugInfo(bool v);
    void SetIsShowStausBar(bool v) { SetIsShowDebugInfo(v); }
    QString DebugInfoText() const;

    double UiSizeHeight() const { return Text.TextUISize.height(); }
    bool IsGetFocus() const { return hasFocus(); }
    // Goes to the state when the view has no focus.
    void SetVisualStateManager(bool, const QString &state);
    static bool IsDoubleEqual(double a, double b, double eps) { return std::abs(a - b) < eps; }

    // Records the band again and repaints (coalesced to the next frame).
    void DrawTextUI() override;
    // Records the band now.
    void UpdataCmdList();
    void ShowDebugInfo();

    // Document y where the band starts, and the band's height in view heights.
    double UICanvasOffsetY() const { return m_canvasOffsetY; }
    double UICanvasScal() const { return m_canvasScal; }
    // The recorded surface's height: the band, or the whole text when shorter.
    double CanvasHeight() const;
    bool IsVirtualControInit() const { return m_isVirtualControInit; }
    bool HasDrawCmdList() const { return m_drawCmdList != nullptr; }
    // Recordings and replays since construction.
    int RecordCount() const { return m_recordCount; }
    int ReplayCount() const { return m_replayCount; }
    // Nothing records on its own any more: the redraw after the surface came is
    // done, no recording waits for a paint and the worker is idle.
    bool IsFrameSettled() const { return !RwDrawTime.isActive() && !m_recordPending && IsIdle(); }

protected:
    // The band is recorded again rather than moved.
    void repaintChanged() override { DrawTextUI(); }
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // What a recording depends on besides the text itself (which always
    // records through DrawTextUI): a change of any of these records again.
    struct Look
    {
        int textLength = -1, lines = -1, caret = -1, selStart = -1, selEnd = -1, imeChars = -1;
        bool isSelect = false, focus = false, readOnly = false, caretInReadOnly = false, ime = false;
        double lineHeight = 0, charSpacing = 0, width = 0, height = 0, dpr = 1;
        QRgb text = 0, highlight = 0;
        bool operator==(const Look &) const = default;
    };
    Look currentLook() const;
    void initVirtual();
    void UICanvas_CreateResources();
    void UICanvas_RegionsInvalidated(QPainter &p, const QRegion &region);
    // Moves the band when the view at offset c leaves it; true when it moved.
    bool ScrollViewer_ViewChanging(double c);
    void ScrollViewer_ViewChanged();
    void RwDrawTime_Tick();
    void DebugTime_Tick();
    void record();
    void UpdataCursor(double x, double docY);
    void UpdataIemCursor(double imex, double imey);
    void placeCaretInDocument(double x, double docY, bool shown, const QColor &color);
    void followScroll();
    void showFault(bool &shown, const QString &prefix, const QString &message);

    double m_canvasOffsetY = 0;
    double m_canvasScal = 2.0;
    std::unique_ptr<QImage> m_drawCmdList;
    QReadWriteLock _readerWriterLockSlim;
    QTimer RwDrawTime;
    QTimer DebugTime;
    bool m_isVirtualControInit = false;
    bool m_recordPending = false;
    bool m_isShowDebugInfo = false;
    bool m_faultShown = false;
    bool m_recordFaultShown = false;
    Look m_recordedLook;
    std::unique_ptr<GlyphRunPainter> m_bandPainter;
    QLabel *TxtDebug = nullptr;
    int fps = 0;
    int Fps = 0;
    int ccc = 0;
    std::chrono::nanoseconds timm{0};
    int m_recordCount = 0;
    int m_replayCount = 0;
};
