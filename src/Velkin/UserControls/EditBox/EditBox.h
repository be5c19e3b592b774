#pragma once

#include "Velkin/UserControls/EditBox/CursorInfo.h"
#include "Velkin/UserControls/EditBox/IMEInfo.h"
#include "Velkin/UserControls/EditBox/RightItemName.h"
#include "Velkin/UserControls/EditBox/RevocationType.h"
#include "Velkin/UserControls/EditBox/TextServices.h"
#include "Velkin/UserControls/EditBox/TxtCmd.h"
#include "Velkin/foundation/FrameClock.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QElapsedTimer>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>
#include <QVariantAnimation>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTouchEvent;
class SelectHandle;
class GlyphRunPainter;

// The terminal's self-drawn text view. Text goes in through the append
// operations (any thread) and a command queue; one worker loop on the GUI thread
// applies queued work to the model, with heavy conversion and layout on the
// thread pool, and the view paints only the visible lines.
//
//   box->AppendAsync(text, true);                 // received data, scroll to the end
//   box->AppendAsync(echo, true, QColor(sendColor));
//   box->GetTextAsync().then(this, [](QString all) { ... });
class EditBox : public QAbstractScrollArea
{
    Q_OBJECT
    friend class EditBoxVirtual; // draws through a recorded band, places the caret itself
public:
    explicit EditBox(QWidget *parent = nullptr);
    // A view over a given measurer (tests use a fixed-advance one).
    explicit EditBox(std::shared_ptr<const GlyphMeasurer> measurer, QWidget *parent = nullptr);
    ~EditBox() override;

    // --- appending and reading; any thread (producers must stop before the view is
    // destroyed) ---
    // The returned future is ready once the text is queued (not yet drawn).
    QFuture<void> AppendAsync(const QString &str);
    QFuture<void> AppendAsync(const QString &str, std::optional<QColor> color);
    QFuture<void> AppendAsync(const QString &str, bool isToScroolEnd);
    QFuture<void> AppendAsync(const QString &str, bool isToScroolEnd, std::optional<QColor> color);
    // A bare Qt::GlobalColor would silently pick the bool overload: pass QColor(c).
    QFuture<void> AppendAsync(const QString &, Qt::GlobalColor) = delete;
    QFuture<void> AppendAsync(const QString &, bool, Qt::GlobalColor) = delete;
    // Texts queued before the clear are dropped; texts appended after it show.
    QFuture<void> ClearAsync();
    // The whole text with LineBreakChars line breaks, from a consistent snapshot.
    QFuture<QString> GetTextAsync();
    std::optional<int> GetLastChar() const;
    bool LastCharIsEnter() const;

    // --- font and spacing ---
    void SetFont(const QString &name, double size);
    QFuture<void> SetFontAsync(const QString &name, double size);
    void SetLineSpacing(int value);
    void SetCharSpacing(int value);

    // Forgets the edit history.
    QFuture<void> InitEditActionAsync();

    // --- properties ---
    int TextLength() const { return Text.TextLength(); }
    bool IsSelect() const { return Text.IsSelect; }
    bool IsTextSelectionEnabled() const { return m_isTextSelectionEnabled; }
    void SetIsTextSelectionEnabled(bool v) { m_isTextSelectionEnabled = v; }
    bool IsReadOnly() const { return _isReadOnle; }
    void SetIsReadOnly(bool v);
    bool IsShowCursorInReadOnly() const { return m_isShowCursorInReadOnly; }
    void SetIsShowCursorInReadOnly(bool v);
    bool IsShowStausBar() const { return m_isShowStausBar; }
    void SetIsShowStausBar(bool v);
    bool IsShowStausIndex() const { return m_isShowStausIndex; }
    void SetIsShowStausIndex(bool v);
    QString LineBreakChars() const { return Text.CopyLineBreakChars; }
    void SetLineBreakChars(const QString &v) { Text.CopyLineBreakChars = v; }
    QString TabToString() const { return m_tabToString; }
    void SetTabToString(const QString &v) { m_tabToString = v; }
    // Line limit applied after each batch of appended texts; 0 = no limit. It also
    // bounds the characters kept, to KeptCharsPerLine per line on average:
    // characters that take no room (NUL, zero-width joiners) fill 4096 to a
    // display line, so the line limit alone would keep hundreds of millions.
    static constexpr qint64 KeptCharsPerLine = 256;
    int MaxLines() const { return m_maxLines.load(); }
    void SetMaxLines(int v)
    {
        m_maxLines.store(std::max(0, v));
        cmd.SetKeptTail(KeptText());
    }
    // What the view keeps of appended text (any thread).
    KeptTail KeptText() const
    {
        const int max = MaxLines();
        return max > 0 ? KeptTail(max, max * KeptCharsPerLine) : KeptTail();
    }
    int MaxRevocationLength() const { return m_maxRevocationLength; }
    void SetMaxRevocationLength(int v) { m_maxRevocationLength = std::max(0, v); }
    bool IsCanRevocation() const { return RevocationIndex != 0; }
    bool IsCanRecovery() const { return RevocationIndex != int(RevocationList.size()); }
    // While paused, appended texts wait in the queue; commands still run.
    bool IsPauseAddText() const { return cmd.IsPauseAddText(); }
    void SetIsPauseAddText(bool v) { cmd.SetIsPauseAddText(v); }

    // --- visible lines (see the drawing code) ---
    int ShowFristLine() const;
    int ShowLastLine() const;
    int FindBegin() const;
    int FindEnd() const;
    double VerticalOffset() const;

    // --- operations of the worker loop and the input code (GUI thread) ---
    int InsertTextAsync(const TxtStringType &data);
    void RemoveRangAsync(TextRange range);
    void BarToEnd();
    void UpDataPointerGridHeight();
    void HideSelectCursor();
    virtual void DrawTextUI();
    void SelectAll();
    void SetSelectedIndexText();
    void UpdataStausBar();
    void UpdataIndexInfo();
    QString StausBarText() const;
    QString StausIndexText() const;
    bool IsStausIndexShown() const;

    // --- edit history (worker loop) ---
    void CheckRevocationInsertIndex();
    // data.range: the replaced range, clamped to the text as it was before the insertion.
    void RevocationInsertAsync(const TxtStringType &data, const QString &removed, int count);
    void RevocationDeleteAsync(const TxtStringType &data);
    void RevocationOnceAsync();
    void RecoveryOnceAsync();

    // --- input (GUI thread) ---
    // Run by the worker loop for a queued key.
    void KeyHandling(const KeyType &key);
    // "SelectAll", "Copy", "Shear", "Delete", "Paste", "Revocation", "Recovery" and
    // the menu item names; a read-only view only copies and selects.
    void EditAction(const QString &name);
    void CopyToClipboardAsync();
    void ClipboardToTextAsync();
    // Opens the context menu at a point of the view.
    void ShowRightItem(QPoint point);
    void ShowSelectCursor();
    void SetSelectCursorXY();
    void NotifyCoreTextSelectionChanged();
    // A point of the viewport in text coordinates.
    QPointF GetPoint(QPointF viewportPoint) const;
    // The character index under a point in text coordinates (-1: none).
    int IndexAt(QPointF textPoint, bool clampTop) const;
    RightItemName &RightItem() { return _rightItem; }
    QMenu *FlyoutCopy() const { return m_flyoutCopy; }
    QWidget *SelectCursor1() const;
    QWidget *SelectCursor2() const;
    // The rectangle of a handle's grip in viewport coordinates.
    QRectF SelectCursorGrid(int index) const;
    QWidget *CaretWidget() const { return m_caret; }
    // "Normal", "PointerOver" or "Focused".
    QString VisualState() const { return m_visualState; }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // --- find, bookmarks, page flipping ---
    QFuture<bool> FindOrReplaceAsync(bool isFind, bool isReplaceAll, bool isFindDown, const QString &source,
                                     const QString &dis);
    QFuture<std::pair<int, QString>> GetBookmarkAsync();
    QFuture<bool> BookmarkJumpAsync(int index, const QString &text);
    void FlipPage(FilpType type);

    // The next batch of appended text shows at once, not at the view's own next
    // frame: its caller paced it already (a page's receive step in a stream).
    // Two clocks of one interval in a row would show it up to an interval late,
    // and wake the thread once for each.
    void ShowNextBatchAtOnce() { m_nextBatchAtOnce = true; }
    // True when nothing is queued or in flight (the view shows everything it got).
    bool IsIdle() const;
    // Frames shown for appended text so far: however many texts arrive, at most
    // one per display frame (fewer while data keeps streaming).
    quint64 DataFrames() const { return m_viewFrame.Steps(); }
    // Wall time of the last frame.
    std::chrono::nanoseconds UseTime() const { return usetime; }
    // Glyphs drawn so far: copied from tiles, and drawn by QPainter.
    std::pair<qint64, qint64> DrawnGlyphs() const;
    // Off: every glyph through QPainter (the reference rendering of the tests).
    void SetGlyphTiles(bool on);

    // The model, the caret values and the queue of this view.
    TextServices Text;
    CursorInfo cursorInfo;
    TxtCmd cmd;

    int RevocationIndex = 0;
    std::vector<RevocationType> RevocationList;
    bool isTextChanged = false;

    IMEInfo Ime;
    bool isMouseSelectingText = false;
    bool isTouchSelectingText = false;
    bool isTouchSelectCursorShow = false;
    QPointF TouchSelectRingPoint;
    bool IsShowArea = false;

signals:
    // A frame of appended text was laid out and its repaint requested: what
    // changes with the text (its counters) changes in the same window update.
    void FrameStepped();

protected:
    // After a frame's appended text: moves what is still shown and repaints only
    // the changed and uncovered lines.
    virtual void repaintChanged();
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void init();
    // Worker loop.
    void Cmd_ReceivedCmd();
    void schedule();
    void pump();
    void pumpSome();
    bool processCmd(CmdType &c);
    bool processBatch(std::vector<TxtStringType> texts);
    void finishBatch(int added, bool toBottom);
    void startJob(std::function<void()> work, std::function<void()> commit, qint64 progressTotal,
                  std::shared_ptr<std::atomic<qint64>> progress);
    void jobFinished();
    void relayoutKeepingTop(std::shared_ptr<UnicodeSize> sizes, std::function<void()> after);
    void keepTopInView(qint64 top);
    void scrollToLine(int line);
    void scrollToOffset(double offset);
    void onTextTrimmed(int chars, int lines);
    // Size changes.
    void updateTextArea();
    void SizeChangedDelayTIme_Tick();
    void SizeChangedDelayTClearIndexTIme_Tick();
    void layoutOverlays();
    // The frame after appended text: scroll range, scroll to the end, repaint.
    void viewFrameStep();
    // The rows of the viewport the text is drawn in.
    QRect textBand() const;
    // Drawing; only lines that meet the rows from top to bottom (viewport y).
    void drawFrame(QPainter &p, int top, int bottom);
    // One line of text at y, over its share of the selection.
    void drawLineWithSelection(QPainter &p, const LineType &l, double y, double width, const QColor &highlight,
                               const QColor &foreground);
    void showDrawFault(const QString &message);
    void restartCaretBlink();
    // (x, y) is where the caret sits in the caller's coordinates; (dx, dy) maps them onto the view.
    void placeCaret(double x, double y, bool shown, const QColor &color, double dx = 0, double dy = 0);
    void drawComposition(QPainter &p, std::optional<QPointF> caret, const QColor &foreground);
    // Input.
    void initInput();
    void processFindOrReplace(Cmd::FindOrReplace &c);
    void processGetBookmark(Cmd::GetBookmark &c);
    void processBookmarkJump(Cmd::BookmarkJump &c);
    void processFlipPage(FilpType type);
    std::pair<int, int> clampEditRange(TextRange &range);
    bool processInsertImeText(const Cmd::InsertImeText &c);
    void removeSelectionForIme();
    QString rawText(TextRange range) const;
    TextRange clampRange(TextRange r) const;
    void MousePressed(QPointF viewportPoint, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, bool isMouse,
                      bool onHandle, int handleIndex);
    void MouseMoved(QPointF viewportPoint, bool leftDown, bool isMouse);
    void EditBox_Tapped(bool isMouse);
    bool touchEvent(QTouchEvent *event);
    void RightItem_Click(const QString &name);
    void updateMenuItems();
    void extendSelection(int old, int c, bool backwards);
    void moveCaretHorizontal(int delta, bool shift);
    void moveCaretVertical(bool up, bool shift);
    int verticalTarget(bool up) const;
    int columnRule(int caret, int line) const;
    void afterNavigation(bool backwards);
    void pageMove(bool up);
    void goToState(const QString &state);

    std::unique_ptr<GlyphRunPainter> m_painter;
    RightItemName _rightItem;
    QMenu *m_flyoutCopy = nullptr;
    QAction *ShearItme = nullptr;
    QAction *CopyItme = nullptr;
    QAction *PasteItem = nullptr;
    QAction *DeleteItme = nullptr;
    QAction *SelectAllItem = nullptr;
    SelectHandle *m_selectCursor1 = nullptr;
    SelectHandle *m_selectCursor2 = nullptr;
    int m_handleIndex = 0;
    QString m_visualState = QStringLiteral("Normal");
    // Touch gesture tracking.
    QTimer m_holdTimer;
    QPointF m_touchStart;
    QPointF m_touchLast;
    QElapsedTimer m_touchTime;
    QElapsedTimer m_lastTapTime;
    QPointF m_lastTapPoint;
    bool m_touchMoved = false;
    bool m_touchHeld = false;
    bool m_touchOnHandle2 = false;
    // The caret: a child of the viewport, so blinking and gliding repaint only
    // the few pixels under it.
    QWidget *m_caret = nullptr;
    QVariantAnimation m_caretSlide;
    bool m_caretShown = false;
    // Where the input method's candidate window goes (view coordinates).
    QRectF m_imeRect;
    QRectF m_imeRectTold;
    QLabel *StausBar = nullptr;
    QLabel *StausIndex = nullptr;
    QProgressBar *ProgressBar = nullptr;

    QTimer sizeChangedDelayTIme;
    QTimer sizeChangedDelayTClearIndexTIme;
    QTimer m_caretTimer;
    QTimer m_progressTimer;
    QFutureWatcher<void> m_jobWatcher;
    std::function<void()> m_jobCommit;
    std::shared_ptr<std::atomic<qint64>> m_jobProgress;
    qint64 m_jobProgressTotal = 0;

    FrameClock m_viewFrame{[this] { viewFrameStep(); }};
    bool m_nextBatchAtOnce = false;
    bool m_scrollToEndPending = false;
    bool m_inFrameStep = false;
    // Absolute index of the first character whose line changed since the last frame (-1: none).
    qint64 m_dirtyFromAbs = -1;
    // The top line of what the viewport holds: its first character (absolute, -1:
    // unknown) and its y in the text area.
    qint64 m_paintedTopAbs = -1;
    double m_paintedTopY = 0;

    std::atomic<bool> m_pumpPosted{false};
    std::atomic<bool> m_jobRunning{false};
    bool isProcessingCommand = false;

    std::atomic<int> m_maxLines{0};
    int m_maxRevocationLength = 100;
    bool m_isTextSelectionEnabled = true;
    bool _isReadOnle = false;
    bool m_isShowCursorInReadOnly = false;
    bool m_isShowStausBar = false;
    bool m_isShowStausIndex = false;
    QString m_tabToString = QString(QChar(0x3000));
    QString selectIndexText;
    int _sizeChangedTextIndex = 0;
    int m_textAreaOwnWidth = -1; // the view's width at the last text-area update
    bool m_caretOn = true;
    bool m_drawFaultShown = false;

    std::chrono::nanoseconds usetime{0};
    int FPS = 0;
    int oldFps = 0;
    QElapsedTimer oldFpsTime;

    static constexpr int PaddingLeft = 10, PaddingTop = 6, PaddingRight = 12, PaddingBottom = 6;
    static constexpr int BorderWidth = 2;
};
