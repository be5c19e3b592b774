/*
 * Shows a long row list through a small pool of widgets that are rebound as the view moves. A new
 * source, a resize and a scroll all end in layoutRows, which works out the visible index range,
 * releases the widgets outside it and binds released or new ones to the rows inside. Rows are held
 * by guarded pointers, so one destroyed elsewhere reads as null and is skipped. The pool only
 * grows; the viewport owns its widgets.
 */
#include "UserControls/ExCommandListView.h"

#include "UserControls/ExCommandRow.h"
#include "UserControls/ExCommands.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QScrollBar>

ExCommandListView::ExCommandListView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("listView"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Positions are computed as index times height before a row has a widget, so one throwaway row
    // is measured. The minimum of 24 also keeps the divisions by m_rowHeight away from zero.
    ExCommandRow probe;
    m_rowHeight = qMax(24, probe.sizeHint().height());
}

void ExCommandListView::SetItemsSource(const QList<ExCommands *> &rows)
{
    for (ExCommandRow *w : std::as_const(m_pool))
        w->Bind(nullptr);
    m_rows.clear();
    for (ExCommands *r : rows)
        m_rows.append(r);
    // The range is set first because it clamps the scroll value that layoutRows then reads.
    updateScrollBar();
    layoutRows();
}

void ExCommandListView::updateScrollBar()
{
    const int total = int(m_rows.size()) * m_rowHeight;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, qMax(0, total - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(m_rowHeight);
}

void ExCommandListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
    layoutRows();
}

void ExCommandListView::scrollContentsBy(int, int) { layoutRows(); }

void ExCommandListView::queueLayout()
{
    // Several deferrals share one queued call. Passing false lets that pass make widgets even with
    // updates off, so it cannot queue itself again.
    if (m_layoutQueued)
        return;
    m_layoutQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_layoutQueued = false;
        layoutRows(false);
    }, Qt::QueuedConnection);
}

void ExCommandListView::layoutRows(bool mayDefer)
{
    const int offset = verticalScrollBar()->value();
    const int height = viewport()->height();
    const int count = int(m_rows.size());
    // With 30 px rows, offset 95 and height 300, rows 3 to 13 are laid out. An empty list gives 0
    // and -1, which frees each widget and skips the second loop.
    const int first = count ? qBound(0, offset / m_rowHeight, count - 1) : 0;
    const int last = count ? qMin(count - 1, (offset + height) / m_rowHeight) : -1;

    // Free the widgets whose rows left the sight; a box being edited keeps its text.
    QList<ExCommandRow *> spare;
    for (ExCommandRow *w : std::as_const(m_pool)) {
        const int index = w->Row() ? m_rows.indexOf(w->Row()) : -1;
        if (index < first || index > last) {
            if (w->TextBoxCmd->hasFocus()) {
                w->CommitText();
                setFocus();
            }
            w->Bind(nullptr);
            w->hide();
            spare.append(w);
        }
    }
    for (int i = first; i <= last; ++i) {
        ExCommands *row = m_rows.at(i);
        if (!row)
            continue;
        ExCommandRow *widget = RowWidget(i);
        if (!widget) {
            if (!spare.isEmpty()) {
                widget = spare.takeLast();
            } else if (mayDefer && !viewport()->updatesEnabled()) {
                // Qt hands out a pending resize with the receiver's updates off
                // (QWidget::render does it for the whole window, a notification
                // fading through its opacity effect among them). A child made
                // then keeps them off for good: it takes input but is never
                // painted. Such rows are made once the event is over.
                queueLayout();
                continue;
            } else {
                widget = new ExCommandRow(viewport());
                m_pool.append(widget);
                emit RowWidgetCreated(widget);
            }
            widget->Bind(row);
        }
        widget->setGeometry(0, i * m_rowHeight - offset, viewport()->width(), m_rowHeight);
        widget->show();
    }
}

ExCommandRow *ExCommandListView::RowWidget(int index) const
{
    // A destroyed row must stop here: its null pointer would equal the null Row() of a spare
    // widget.
    if (index < 0 || index >= m_rows.size() || !m_rows.at(index))
        return nullptr;
    for (ExCommandRow *w : m_pool)
        if (w->Row() == m_rows.at(index))
            return w;
    return nullptr;
}

ExCommandRow *ExCommandListView::ScrollIntoView(int index)
{
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    QScrollBar *bar = verticalScrollBar();
    const int top = index * m_rowHeight;
    if (top < bar->value())
        bar->setValue(top);
    else if (top + m_rowHeight > bar->value() + viewport()->height())
        bar->setValue(top + m_rowHeight - viewport()->height());
    // Needed even when the bar did not move, since no scroll then triggers a layout.
    layoutRows();
    return RowWidget(index);
}
