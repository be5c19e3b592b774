// Keyboard, pointer and touch input of EditBox. Keys are queued and handled by the
// worker loop, so a key acts after everything queued before it; edits are queued
// as commands and never applied here.
#include "Velkin/UserControls/EditBox/EditBox.h"

#include "Velkin/UserControls/EditBox/SelectHandle.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>
#include <QTouchEvent>
#include <cmath>

namespace {
// An empty string or a single control character rejects the whole text. Enter, Backspace and
// Delete usually carry such characters, which is why keyPressEvent sends them to the key queue
// instead of inserting them.
bool isTypedText(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// These are the keys KeyHandling acts on without Ctrl. The two lists have to agree: a key added
// only to the switch there would be ignored in keyPressEvent and not reach the queue.
bool isTableKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}
} // namespace

// Builds the child widgets, menu actions and timers that the handlers below use without null
// checks, so it has to run before the first input event or placeCaret call.
void EditBox::initInput()
{
    setAttribute(Qt::WA_InputMethodEnabled, !_isReadOnle);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The style hint is the length of a full on and off cycle, so one phase is half of it: 1000 ms
    // gives 500. Zero or less falls back to 530.
    m_caretTimer.setInterval(flash > 0 ? flash / 2 : 530);

    m_flyoutCopy = new QMenu(this);
    auto item = [this](const char *name) {
        QAction *a = m_flyoutCopy->addAction(QString());
        // The object name is the key that EditAction compares, so the visible text can change
        // without affecting what a click does.
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, a] { RightItem_Click(a->objectName()); });
        return a;
    };
    ShearItme = item("ShearItme");
    CopyItme = item("CopyItme");
    PasteItem = item("PasteItem");
    DeleteItme = item("DeleteItme");
    SelectAllItem = item("SelectAllItem");
    // All five actions must exist by now, since updateMenuItems dereferences each of them. Later
    // changes of _rightItem arrive through the connection below.
    updateMenuItems();
    connect(&_rightItem, &BindingNotifyBase::PropertyChanged, this, [this] { updateMenuItems(); });

    m_caret = new QWidget(viewport());
    // The caret is a widget lying on top of the viewport; without this attribute it would take the
    // clicks that land on it.
    m_caret->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caret->setAutoFillBackground(true);
    m_caret->setVisible(false);
    m_caretSlide.setDuration(90);
    m_caretSlide.setEasingCurve(QEasingCurve::OutCubic);
    // Only x is animated. y is read from the widget at each step, so the row set by placeCaret
    // stays in force.
    connect(&m_caretSlide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &x) { m_caret->move(int(std::lround(x.toDouble())), m_caret->y()); });

    m_selectCursor1 = new SelectHandle(viewport());
    m_selectCursor2 = new SelectHandle(viewport());

    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        // Marks the touch as held, so that lifting the finger afterwards does not count as a tap
        // and run EditBox_Tapped behind the open menu.
        m_touchHeld = true;
        ShowRightItem(viewport()->mapTo(this, m_touchStart.toPoint()));
    });
}

QWidget *EditBox::SelectCursor1() const
{
    return m_selectCursor1;
}

QWidget *EditBox::SelectCursor2() const
{
    return m_selectCursor2;
}

QRectF EditBox::SelectCursorGrid(int index) const
{
    // Index 1 is the handle at the start of the selection; any other value gives the one at its
    // end.
    return (index == 1 ? m_selectCursor1 : m_selectCursor2)->Grid();
}

// Moves the caret widget to a text position x, y shifted by dx, dy. The comparison with the
// previous position uses the unshifted values, so the shift is added again to both ends of the
// slide.
void EditBox::placeCaret(double x, double y, bool shown, const QColor &color, double dx, double dy)
{
    m_caretShown = shown;
    if (!shown) {
        m_caretSlide.stop();
        m_caret->setVisible(false);
        return;
    }
    // The palette and the size are written only when they differ, which spares the widget needless
    // updates while the caret just moves.
    if (m_caret->palette().color(QPalette::Window) != color) {
        QPalette pal = m_caret->palette();
        pal.setColor(QPalette::Window, color);
        m_caret->setPalette(pal);
    }
    const QSize size(2, std::max(1, int(std::lround(Text.CursorHeight()))));
    if (m_caret->size() != size)
        m_caret->resize(size);
    const int ix = int(std::lround(x + dx));
    const int iy = int(std::lround(y + dy));
    const std::optional<double> oldX = cursorInfo.OldX0();
    const std::optional<double> oldY = cursorInfo.OldY0();
    // A caret that stays on its row glides there; any other move jumps.
    const bool glide = !Text.IsSelect && oldX && oldY && std::abs(y - *oldY) < Text.LineHeight()
                       && std::abs(x - *oldX) >= 1 && m_caret->isVisible();
    if (glide) {
        // The new y applies at once and the old x is kept, so the slide runs along the new row
        // even when it lies a fraction of a line away.
        m_caret->move(m_caret->x(), iy);
        m_caretSlide.stop();
        m_caretSlide.setStartValue(*oldX + dx);
        m_caretSlide.setEndValue(x + dx);
        m_caretSlide.start();
    } else if (m_caretSlide.state() != QAbstractAnimation::Running || m_caret->y() != iy) {
        // Reached when no slide is running or the row has changed. A repeated call on the same row
        // during a slide skips this block, so the glide is not cut short.
        m_caretSlide.stop();
        if (m_caret->pos() != QPoint(ix, iy))
            m_caret->move(ix, iy);
    }
    // Shown and visible are separate: m_caretShown records that a caret belongs here, m_caretOn
    // whether it is lit right now.
    m_caret->setVisible(m_caretOn);
}

void EditBox::updateMenuItems()
{
    ShearItme->setText(_rightItem.Shear());
    CopyItme->setText(_rightItem.Copy());
    PasteItem->setText(_rightItem.Paste());
    DeleteItme->setText(_rightItem.Delete());
    SelectAllItem->setText(_rightItem.SelectAll());
    ShearItme->setEnabled(_rightItem.ShearIsEnable());
    CopyItme->setEnabled(_rightItem.CopyIsEnable());
    PasteItem->setEnabled(_rightItem.PasteIsEnable());
    DeleteItme->setEnabled(_rightItem.DeleteIsEnable());
    SelectAllItem->setEnabled(_rightItem.SelectAllIsEnable());
}

void EditBox::goToState(const QString &state)
{
    if (m_visualState == state)
        return;
    m_visualState = state;
    viewport()->update();
}

void EditBox::enterEvent(QEnterEvent *event)
{
    QAbstractScrollArea::enterEvent(event);
    // With focus, entering and leaving keep the current visual state, so hovering does not replace
    // the look of a focused box.
    if (!hasFocus())
        goToState(QStringLiteral("PointerOver"));
}

void EditBox::leaveEvent(QEvent *event)
{
    QAbstractScrollArea::leaveEvent(event);
    if (!hasFocus())
        goToState(QStringLiteral("Normal"));
}

// --- keys ---

bool EditBox::event(QEvent *e)
{
    // Tab types TabToString instead of moving the focus, unless read-only.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Tab has to be caught here, since QWidget::event may use it to change focus before
        // keyPressEvent sees it. Ctrl+Tab and Alt+Tab fall through to the base class.
        if (k->key() == Qt::Key_Tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !_isReadOnle) {
            const TextRange r = Text.IsSelect ? clampRange(Text.SelectRange)
                                              : TextRange{Text.EditingCursorIndex(), Text.EditingCursorIndex()};
            // The caret ends behind the inserted string: with the selection {4, 9} and a tab
            // string of two spaces it goes to 6. Without a selection the range is empty at the
            // caret, so the same call is a plain insertion.
            const int end = r.StartCaretPosition + int(m_tabToString.size());
            cmd.InsertText(r, m_tabToString, {end, end});
            k->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

// Sorts keys into three groups: printable text becomes an InsertImeText command, table keys and
// Ctrl shortcuts wait in the queue for KeyHandling, and the rest is ignored so that Qt can offer
// it to the parent. Text with Ctrl or Alt held is not typed, otherwise Ctrl+A could insert
// something.
void EditBox::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    if (!ctrl && !(mods & Qt::AltModifier) && isTypedText(e->text())) {
        // Typed characters take the input-method road, as committed text.
        if (!_isReadOnle)
            cmd.SetCmd(Cmd::InsertImeText{e->text(), 0, 0});
        // Accepted in a read-only box too, so typed characters do not travel on to the parent
        // widget.
        e->accept();
        return;
    }
    const int key = e->key();
    const bool shortcut = ctrl && (key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X
                                   || key == Qt::Key_Z);
    if (!isTableKey(key) && !shortcut) {
        e->ignore();
        return;
    }
    // Key, modifiers and text are copied into a KeyType because the event does not outlive this
    // handler.
    cmd.KeyDown(KeyType{key, mods, e->text()});
    e->accept();
}

// Handles one key taken from the queue. Caret and selection are read here and not at the key
// press, so they reflect the work done in between. Cases that edit or start an action return at
// once; cases that move the caret break out to the shared blink restart and redraw at the end.
void EditBox::KeyHandling(const KeyType &key)
{
    // Focus may have gone while the key was waiting, and it must then not act on this box.
    if (!hasFocus())
        return;
    const bool shift = key.Modifiers & Qt::ShiftModifier;
    const bool ctrl = key.Modifiers & Qt::ControlModifier;
    const int n = Text.TextLength();
    const int caret = Text.EditingCursorIndex();
    const TextRange sel = Text.IsSelect ? clampRange(Text.SelectRange) : TextRange{caret, caret};
    switch (key.Key) {
    case Qt::Key_Backspace: {
        if (_isReadOnle)
            return;
        // A selection is removed as it is; otherwise the range grows by one to the left, so caret
        // 5 gives {4, 5}. At caret 0 it stays empty.
        TextRange r = sel;
        if (r.IsEmpty() && r.StartCaretPosition >= 1)
            --r.StartCaretPosition;
        cmd.RemoveText(r);
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (_isReadOnle)
            return;
        // The line break counts as one position, so replacing the selection {3, 8} leaves the
        // caret at 4.
        const int end = sel.StartCaretPosition + 1;
        cmd.InsertText(sel, QStringLiteral("\n"), {end, end});
        return;
    }
    case Qt::Key_Delete: {
        if (_isReadOnle)
            return;
        // The mirror of Backspace: caret 5 gives {5, 6}, and at the end of the text the range
        // stays empty because there is no character to take.
        TextRange r = sel;
        if (r.IsEmpty() && r.EndCaretPosition + 1 <= n)
            ++r.EndCaretPosition;
        cmd.RemoveText(r);
        return;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        pageMove(key.Key == Qt::Key_PageUp);
        break;
    case Qt::Key_End:
    case Qt::Key_Home: {
        Text.IsSelect = false;
        if (Text.LinesLength() > 0) {
            // The line is looked up in the current layout, so Home and End work on the wrapped row
            // the caret is in. For a row from 10 to 16 End gives 15 if the last character is a
            // line break, since the caret belongs in front of it, and 16 otherwise.
            const LineType l = Text.LineAt(Text.FindLine(caret, FindBegin(), FindEnd()));
            int to = caret;
            if (key.Key == Qt::Key_Home)
                to = int(l.Start);
            else if (l.Length > 0)
                to = Text.CodeAt(int(l.End()) - 1) == '\n' ? int(l.End()) - 1 : int(l.End());
            Text.SetEditingCursorIndex(to);
        }
        Text.SetSelectRange(Text.EditingCursorIndex());
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        moveCaretHorizontal(key.Key == Qt::Key_Left ? -1 : 1, shift);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveCaretVertical(key.Key == Qt::Key_Up, shift);
        break;
    case Qt::Key_A:
        if (ctrl)
            SelectAll();
        return;
    case Qt::Key_C:
        if (ctrl)
            CopyToClipboardAsync();
        return;
    case Qt::Key_V:
        if (ctrl && !_isReadOnle)
            ClipboardToTextAsync();
        return;
    case Qt::Key_X:
        if (ctrl)
            EditAction(QStringLiteral("Recovery"));
        return;
    case Qt::Key_Z:
        if (ctrl)
            EditAction(QStringLiteral("Revocation"));
        return;
    default:
        return;
    }
    restartCaretBlink();
    DrawTextUI();
}

// Finds the position in another line at the same column, counted in characters and not in pixels.
// Both lines must exist. For a target line starting at 20 with length 4, column 2 gives 22, while
// column 7 is too far and gives 23, the position before the last character.
int EditBox::columnRule(int caret, int line) const
{
    const int oldLine = Text.FindLine(caret, FindBegin(), FindEnd());
    const int column = caret - int(Text.LineAt(oldLine).Start);
    const LineType l = Text.LineAt(line);
    // An empty line (the last one after a final line break) is reachable too.
    if (l.Length == 0)
        return int(l.Start);
    if (column < l.Length)
        return int(l.Start) + column;
    return int(l.Start) + l.Length - 1;
}

// Picks the caret position for an up or down arrow without moving anything. An empty layout
// returns the caret unchanged.
int EditBox::verticalTarget(bool up) const
{
    const int count = Text.LinesLength();
    const int caret = Text.EditingCursorIndex();
    if (count == 0)
        return caret;
    const int line = Text.FindLine(caret, FindBegin(), FindEnd());
    const int first = ShowFristLine();
    const int last = ShowLastLine();
    if (line < first && first < count)
        return int(Text.LineAt(first).Start);
    if (line > last && last >= 0 && last < count)
        return int(Text.LineAt(last).Start);
    return columnRule(caret, up ? std::max(0, line - 1) : std::min(count - 1, line + 1));
}

// Shift+arrow: the caret moves to c and takes the selection's free end with it; the end
// away from the anchor moves, so going back to the anchor leaves an empty selection.
void EditBox::extendSelection(int old, int c, bool backwards)
{
    // The first Shift+arrow makes the old caret position the anchor. Collapsing the range onto it
    // first means that only one end has to be set afterwards.
    if (!Text.IsSelect) {
        Text.IsSelect = true;
        Text.SelectStartPosition = old;
        Text.SetSelectRange(old);
        Text.SetEditingCursorIndex(c);
        if (backwards)
            Text.SetSelectRangeStart(c);
        else
            Text.SetSelectRangeEnd(c);
    } else {
        Text.SetEditingCursorIndex(c);
        // The anchor decides which end moves. With anchor 5 and range {5, 6}, Shift+Left to 5
        // moves the end and gives {5, 5}; the next one, to 4, finds no end beyond the anchor and
        // moves the start, giving {4, 5}.
        if (backwards) {
            if (Text.SelectStartPosition < Text.SelectRangeEnd())
                Text.SetSelectRangeEnd(c);
            else
                Text.SetSelectRangeStart(c);
        } else {
            if (Text.SelectRangeStart() < Text.SelectStartPosition)
                Text.SetSelectRangeStart(c);
            else
                Text.SetSelectRangeEnd(c);
        }
    }
}

// Moves by delta, or extends the selection when Shift is held. Where text selection is disabled,
// Shift is ignored and the caret simply moves.
void EditBox::moveCaretHorizontal(int delta, bool shift)
{
    const int n = Text.TextLength();
    const int old = Text.EditingCursorIndex();
    if (shift && m_isTextSelectionEnabled) {
        const int c = std::clamp(old + delta, 0, n);
        extendSelection(old, c, delta < 0);
    } else {
        if (Text.IsSelect) {
            Text.IsSelect = false;
            // With a selection the first arrow does not step but goes to the edge on its side: {3,
            // 8} gives 3 for Left and 8 for Right. Clearing IsSelect before this leaves the range
            // itself readable.
            Text.SetEditingCursorIndex(delta < 0 ? Text.SelectRangeStart() : Text.SelectRangeEnd());
        } else {
            Text.SetEditingCursorIndex(old + delta);
        }
        Text.SetSelectRange(Text.EditingCursorIndex());
    }
    afterNavigation(delta < 0);
}

void EditBox::moveCaretVertical(bool up, bool shift)
{
    const int n = Text.TextLength();
    const int old = Text.EditingCursorIndex();
    // The target depends on the present caret and its line, so it is worked out before either
    // branch moves the caret.
    const int c = std::clamp(verticalTarget(up), 0, n);
    if (shift && m_isTextSelectionEnabled) {
        extendSelection(old, c, up);
    } else {
        Text.IsSelect = false;
        Text.SetEditingCursorIndex(c);
        Text.SetSelectRange(c);
    }
    afterNavigation(up);
}

// Shared tail of the arrow moves: finds the caret's line again, scrolls if it left the view in the
// direction of travel, then updates the index display and the handles. The caret must be in its
// final place before the call.
void EditBox::afterNavigation(bool backwards)
{
    const double lh = Text.LineHeight();
    Text.EditingLineIndex = Text.FindLine(Text.EditingCursorIndex(), FindBegin(), FindEnd());
    if (backwards && Text.EditingLineIndex < ShowFristLine())
        scrollToLine(Text.EditingLineIndex);
    else if (!backwards && Text.EditingLineIndex > ShowLastLine())
        scrollToOffset(lh + Text.EditingLineIndex * lh - Text.TextUISize.height());
    SetSelectedIndexText();
    if (isTouchSelectCursorShow)
        SetSelectCursorXY();
}

void EditBox::pageMove(bool up)
{
    const int count = Text.LinesLength();
    if (count == 0)
        return;
    const int n = Text.ShowLines();
    const double lh = Text.LineHeight();
    const int caret = Text.EditingCursorIndex();
    const int line = Text.FindLine(caret, FindBegin(), FindEnd());
    const int target = up ? std::max(0, line - n + 1) : std::min(count - 1, line + n - 1);
    const double offset = VerticalOffset();
    scrollToOffset(up ? offset - n * lh + lh : offset + n * lh - lh);
    // columnRule gets the old caret, saved before the move, because it derives the column from
    // that caret's own line.
    Text.SetEditingCursorIndex(columnRule(caret, target));
    Text.EditingLineIndex = target;
    Text.SetSelectRange(Text.EditingCursorIndex());
}

// --- pointer ---

QPointF EditBox::GetPoint(QPointF p) const
{
    // From viewport to text coordinates: the padding comes off and the scroll offset is added.
    // SetSelectCursorXY applies the reverse.
    return QPointF(p.x() - PaddingLeft, p.y() - PaddingTop + VerticalOffset());
}

int EditBox::IndexAt(QPointF tp, bool) const
{
    const int count = Text.LinesLength();
    const double lh = Text.LineHeight();
    if (count == 0 || lh <= 0)
        return 0;
    // Points above the text count as the first line and points below it as the last, so a drag
    // outside still finds a position.
    const int line = std::clamp(int(std::floor(tp.y() / lh)), 0, count - 1);
    const LineType l = Text.LineAt(line);
    if (tp.x() >= l.Width) {
        // Right of the text the caret goes to the line's end, but in front of a closing line
        // break; behind the break it would belong to the next line.
        const bool endsWithBreak = l.Length > 0 && Text.CodeAt(int(l.End()) - 1) == '\n';
        return int(l.End()) - (endsWithBreak ? 1 : 0);
    }
    UnicodeSize &sizes = const_cast<TextServices &>(Text).Sizes();
    const float cs = Text.CharacterSpacing();
    double run = 0;
    // Each character is split in the middle: for one at index 10 that is 8 wide and starts at 0,
    // without extra spacing, x = 3 gives 10 and x = 6 gives 11. The caret thus lands on the nearer
    // side.
    for (qint64 i = l.Start; i < l.End(); ++i) {
        const double half = 0.5 * (sizes.Width(Text.CodeAt(int(i))) + cs);
        run += half;
        if (tp.x() < run)
            return int(i);
        run += half;
        if (tp.x() < run)
            return int(i) + 1;
    }
    // Left of an empty line: its start (not the start of the text).
    return int(l.Start);
}

void EditBox::mousePressEvent(QMouseEvent *e)
{
    // Set before setFocus, because focus handlers can run inside that call. The press is passed on
    // below only if the flag is still set afterwards.
    IsShowArea = true;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    e->accept();
    if (!hasFocus())
        return;
    const QPointF pos = e->position();
    int handle = 0;
    if (isTouchSelectCursorShow) {
        if (SelectCursorGrid(1).contains(pos))
            handle = 1;
        // Tested second on purpose of order: where both grips overlap, the second handle wins.
        if (SelectCursorGrid(2).contains(pos))
            handle = 2;
        if (handle) {
            isTouchSelectingText = true;
            m_handleIndex = handle;
            // Remembers where inside the handle it was grabbed, so MouseMoved can take that offset
            // off again.
            TouchSelectRingPoint = pos - SelectCursorGrid(handle).topLeft();
        }
    }
    if (IsShowArea) {
        IsShowArea = false;
        const auto type = e->pointerType();
        // Whatever is neither pen nor finger is treated as a mouse, unknown pointer types
        // included.
        const bool isMouse = type != QPointingDevice::PointerType::Pen && type != QPointingDevice::PointerType::Finger;
        MousePressed(pos, e->buttons(), e->modifiers(), isMouse, handle != 0, handle);
    }
}

void EditBox::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
    if (isMouseSelectingText || isTouchSelectingText) {
        const auto type = e->pointerType();
        const bool isMouse = type != QPointingDevice::PointerType::Pen && type != QPointingDevice::PointerType::Finger;
        MouseMoved(e->position(), e->buttons() & Qt::LeftButton, isMouse);
    }
}

void EditBox::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    // Only the drag ends here. The selected range and its anchor stay, so a later Shift+click can
    // extend from the same anchor.
    isMouseSelectingText = false;
    isTouchSelectingText = false;
}

// Common entry for mouse and touch presses: sets the caret, and the anchor from which MouseMoved
// then stretches the selection. The caller has already tested the handles and passes the result in
// onHandle and handleIndex.
void EditBox::MousePressed(QPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, bool isMouse,
                           bool onHandle, int handleIndex)
{
    if (!hasFocus() && Text.IsSelect)
        return;
    if (buttons & Qt::RightButton) {
        // The right button leaves caret and selection alone, so the menu can act on what is
        // selected.
        ShowRightItem(viewport()->mapTo(this, pos.toPoint()));
        return;
    }
    if (!(buttons & Qt::LeftButton))
        return;
    const QPointF tp = GetPoint(pos);
    const double lh = Text.LineHeight();
    const int n = Text.TextLength();
    const int line = lh <= 0 || Text.LinesLength() == 0
                         ? 0
                         : std::clamp(int(std::floor(tp.y() / lh)), 0, Text.LinesLength() - 1);
    int index = IndexAt(tp, false);
    if (index < 0)
        index = 0;
    // A finger or pen strictly inside the selection keeps it: for {3, 8}, index 5 returns here
    // while 3 and 8 move the caret.
    if (!isMouse && !onHandle && Text.IsSelect && Text.SelectRangeStart() < index && index < Text.SelectRangeEnd()) {
        DrawTextUI();
        return;
    }
    Text.EditingLineIndex = line;
    Text.SetEditingCursorIndex(index);
    const int caret = Text.EditingCursorIndex();
    if (!onHandle) {
        if (!(mods & Qt::ShiftModifier)) {
            Text.SelectStartPosition = caret;
            Text.SetSelectRange(caret);
            Text.IsSelect = false;
        } else {
            // Shift keeps the earlier anchor, and the range is sorted since the click may lie on
            // either side: anchor 8 and caret 3 give {3, 8}.
            const int a = Text.SelectStartPosition;
            Text.SelectRange = {std::max(0, std::min(a, caret)), std::min(n, std::max(a, caret))};
            Text.IsSelect = true;
        }
    } else {
        // The anchor is the end opposite the grabbed handle, so dragging handle 1 keeps the
        // selection's end in place and moves its start.
        Text.SelectStartPosition = handleIndex == 1 ? Text.SelectRangeEnd() : Text.SelectRangeStart();
    }
    if (isMouse) {
        isMouseSelectingText = true;
        HideSelectCursor();
    }
    NotifyCoreTextSelectionChanged();
    SetSelectedIndexText();
    restartCaretBlink();
    DrawTextUI();
}

// Extends the selection during a drag. The range runs between the anchor set by MousePressed and
// the position under the pointer, sorted at each move, so a drag may cross its anchor.
void EditBox::MouseMoved(QPointF pos, bool leftDown, bool isMouse)
{
    if (!m_isTextSelectionEnabled || !leftDown)
        return;
    QPointF tp = GetPoint(pos);
    if (!isMouse) {
        if (!isTouchSelectCursorShow || !isTouchSelectingText)
            return;
        // The tested point is lifted above the finger by the grab offset and half a caret height:
        // held 12 below the handle's top with a caret of height 20, it is taken 22 higher.
        tp.ry() -= TouchSelectRingPoint.y() + 0.5 * Text.CursorHeight();
    } else if (!isMouseSelectingText) {
        return;
    }
    const double lh = Text.LineHeight();
    if (lh <= 0)
        return;
    const int line = std::max(0, int(std::floor(tp.y() / lh)));
    // One line per move event, however far outside the pointer is.
    if (line < ShowFristLine() - 1)
        scrollToOffset(VerticalOffset() - lh);
    else if (line > ShowLastLine() + 1)
        scrollToOffset(VerticalOffset() + lh);
    const int n = Text.TextLength();
    const int index = IndexAt(tp, true);
    Text.EditingLineIndex = std::min(line, std::max(0, Text.LinesLength() - 1));
    Text.SetEditingCursorIndex(index);
    const int caret = Text.EditingCursorIndex();
    const int a = Text.SelectStartPosition;
    Text.SelectRange = {std::max(0, std::min(a, caret)), std::min(n, std::max(a, caret))};
    // The flag is only switched on here. Dragging back to the anchor leaves an empty range with
    // IsSelect still set, so users of the selection also have to check for an empty range.
    if (!Text.SelectRange.IsEmpty())
        Text.IsSelect = true;
    if (isTouchSelectCursorShow)
        SetSelectCursorXY();
    SetSelectedIndexText();
    DrawTextUI();
}

// --- touch ---

bool EditBox::touchEvent(QTouchEvent *te)
{
    te->accept();
    if (te->points().isEmpty())
        return true;
    // Only the first touch point is followed; further fingers have no effect of their own.
    const QPointF pos = te->points().first().position();
    switch (te->type()) {
    case QEvent::TouchBegin: {
        m_touchStart = m_touchLast = pos;
        m_touchMoved = false;
        m_touchHeld = false;
        m_touchTime.start();
        m_holdTimer.start();
        IsShowArea = true;
        if (!hasFocus())
            setFocus(Qt::OtherFocusReason);
        int handle = 0;
        if (isTouchSelectCursorShow) {
            if (SelectCursorGrid(1).contains(pos))
                handle = 1;
            if (SelectCursorGrid(2).contains(pos))
                handle = 2;
        }
        if (handle) {
            isTouchSelectingText = true;
            m_handleIndex = handle;
            TouchSelectRingPoint = pos - SelectCursorGrid(handle).topLeft();
        }
        // Kept until the touch ends, because handle is local to this event and TouchEnd needs to
        // know where the finger went down.
        m_touchOnHandle2 = handle == 2;
        if (hasFocus() && IsShowArea) {
            IsShowArea = false;
            MousePressed(pos, Qt::LeftButton, te->modifiers(), false, handle != 0, handle);
        }
        break;
    }
    case QEvent::TouchUpdate:
        m_touchLast = pos;
        // Measured from the first contact and not from the last event, so a slow drift adds up
        // too. Once past the threshold the touch is a drag: the hold menu is off, and moving back
        // does not make it a tap again.
        if (QLineF(pos, m_touchStart).length() > QGuiApplication::styleHints()->startDragDistance()) {
            m_touchMoved = true;
            m_holdTimer.stop();
        }
        if (isTouchSelectingText)
            MouseMoved(pos, true, false);
        break;
    case QEvent::TouchEnd: {
        m_holdTimer.stop();
        // A tap is a touch that neither travelled beyond the drag distance nor lasted long enough
        // to open the menu.
        const bool tap = !m_touchMoved && !m_touchHeld;
        isMouseSelectingText = false;
        isTouchSelectingText = false;
        if (!tap || m_touchOnHandle2)
            break; // a tap on the second handle's grip stays there
        // isValid comes first because elapsed() has no meaningful value on a timer that was not
        // started or was invalidated. Time and distance must both fit.
        const bool doubleTap = m_lastTapTime.isValid()
                               && m_lastTapTime.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
                               && QLineF(pos, m_lastTapPoint).length() < 2 * SelectHandle::GripSize;
        if (doubleTap) {
            // Without this a quick third tap would count as another double tap; now it starts a
            // new pair.
            m_lastTapTime.invalidate();
            if (m_isTextSelectionEnabled) {
                ShowSelectCursor();
                DrawTextUI();
            }
        } else {
            EditBox_Tapped(false);
            m_lastTapTime.start();
            m_lastTapPoint = pos;
        }
        break;
    }
    case QEvent::TouchCancel:
        // A cancelled touch stops the hold timer and the drag but is not judged as a tap, so
        // neither handles nor keyboard change.
        m_holdTimer.stop();
        isMouseSelectingText = false;
        isTouchSelectingText = false;
        break;
    default:
        break;
    }
    return true;
}

void EditBox::EditBox_Tapped(bool isMouse)
{
    const int n = Text.TextLength();
    // A press by touch inside the selection keeps it, so with everything selected hardly any spot
    // would end it. A tap does so here.
    if (!isMouse && n > 0 && Text.SelectRange == TextRange{0, n}) {
        Text.IsSelect = false;
        Text.SetSelectRange(Text.EditingCursorIndex());
        cmd.SetCmd(Cmd::Redraw{});
    }
    HideSelectCursor();
    if (!_isReadOnle && hasFocus())
        QGuiApplication::inputMethod()->show();
}

void EditBox::ShowSelectCursor()
{
    isTouchSelectCursorShow = true;
    // The handles are placed before they become visible, so they do not appear briefly at their
    // previous positions.
    SetSelectCursorXY();
    m_selectCursor1->setVisible(true);
    m_selectCursor2->setVisible(true);
}

void EditBox::SetSelectCursorXY()
{
    // Without lines there is no position to look up, so both handles go to the top left corner of
    // the text area.
    if (Text.LinesLength() == 0) {
        m_selectCursor1->Place(QPointF(PaddingLeft, PaddingTop), Text.LineHeight());
        m_selectCursor2->Place(QPointF(PaddingLeft, PaddingTop), Text.LineHeight());
        return;
    }
    auto at = [this](int index) {
        // The index is limited to the text length before the lookup, since the stored range may
        // date from before an edit that shortened the text.
        const QPointF p = Text.GetCursorXY(std::clamp(index, 0, Text.TextLength()), FindBegin(), FindEnd());
        return QPointF(p.x() + PaddingLeft, p.y() - VerticalOffset() + PaddingTop);
    };
    m_selectCursor1->Place(at(Text.SelectRangeStart()), Text.LineHeight());
    m_selectCursor2->Place(at(Text.SelectRangeEnd()), Text.LineHeight());
}

void EditBox::HideSelectCursor()
{
    // This return also protects a selection: MousePressed calls in here after a Shift+click has
    // set the range, and without visible handles that range must survive.
    if (!isTouchSelectCursorShow)
        return;
    isTouchSelectCursorShow = false;
    m_selectCursor1->setVisible(false);
    m_selectCursor2->setVisible(false);
    Text.IsSelect = false;
    // Hiding the handles gives up their selection too, and the range collapses onto the caret.
    Text.SetSelectRange(std::clamp(Text.EditingCursorIndex(), 0, Text.TextLength()));
    cmd.SetCmd(Cmd::Redraw{});
}

// --- context menu, clipboard, actions ---

void EditBox::ShowRightItem(QPoint point)
{
    const int n = Text.TextLength();
    _rightItem.SetShearIsEnable(Text.IsSelect);
    _rightItem.SetCopyIsEnable(Text.IsSelect);
    _rightItem.SetDeleteIsEnable(Text.IsSelect);
    // Select all is offered only if there is text and the range does not already cover all of it.
    _rightItem.SetSelectAllIsEnable(n > 0 && !(Text.SelectRange == TextRange{0, n}));
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    _rightItem.SetPasteIsEnable(mime && mime->hasText());
    // A read-only box hides the three entries that change text and keeps Copy and Select all.
    ShearItme->setVisible(!_isReadOnle);
    PasteItem->setVisible(!_isReadOnle);
    DeleteItme->setVisible(!_isReadOnle);
    // The point is expected in the coordinates of this widget, which is why callers holding
    // viewport positions map them first.
    m_flyoutCopy->popup(mapToGlobal(point));
}

void EditBox::RightItem_Click(const QString &name)
{
    EditAction(name);
}

// Runs an action by name, for the menu and for the undo shortcut alike. Menu object names and
// plain names lead to the same branch, and an unknown name does nothing. Edits are queued, so they
// follow the work already waiting.
void EditBox::EditAction(const QString &name)
{
    const int caret = Text.EditingCursorIndex();
    const TextRange sel = Text.IsSelect ? clampRange(Text.SelectRange) : TextRange{caret, caret};
    if (name == QLatin1String("SelectAllItem") || name == QLatin1String("SelectAll")) {
        SelectAll();
    } else if (name == QLatin1String("CopyItme") || name == QLatin1String("Copy")) {
        CopyToClipboardAsync();
    } else if (name == QLatin1String("ShearItme") || name == QLatin1String("Shear")) {
        // The text is copied right away while the removal waits in the queue, so the clipboard
        // gets the selection before it disappears. In a read-only box only the copy takes place.
        CopyToClipboardAsync();
        if (!_isReadOnle && !sel.IsEmpty())
            cmd.RemoveText(sel);
    } else if (name == QLatin1String("DeleteItme") || name == QLatin1String("Delete")) {
        if (!_isReadOnle && !sel.IsEmpty())
            cmd.RemoveText(sel);
    } else if (name == QLatin1String("PasteItem") || name == QLatin1String("Paste")) {
        if (!_isReadOnle)
            ClipboardToTextAsync();
    } else if (name == QLatin1String("Revocation")) {
        if (!_isReadOnle)
            cmd.SetCmd(Cmd::Revocation{});
    } else if (name == QLatin1String("Recovery")) {
        if (!_isReadOnle)
            cmd.SetCmd(Cmd::Recovery{});
    }
}

void EditBox::CopyToClipboardAsync()
{
    if (!Text.IsSelect)
        return;
    const TextRange r = clampRange(Text.SelectRange);
    // IsSelect may be set with an empty range; returning here keeps the old clipboard content
    // instead of replacing it with nothing.
    if (r.IsEmpty())
        return;
    QGuiApplication::clipboard()->setText(Text.GetTextStr(r));
}

void EditBox::ClipboardToTextAsync()
{
    // No text on the clipboard (an image, nothing): the selection stays.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return;
    const QString text = mime->text();
    if (text.isEmpty())
        return;
    const int caret = Text.EditingCursorIndex();
    // As with typing, an empty range at the caret turns the replacement into an insertion. Pasting
    // "abcd" over {2, 5} puts the caret at 6.
    const TextRange r = Text.IsSelect ? clampRange(Text.SelectRange) : TextRange{caret, caret};
    const int end = r.StartCaretPosition + int(text.size());
    cmd.InsertText(r, text, {end, end});
}
