#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>

class ExCommandRow;
class ExCommands;

// The panel's row list. Only the rows in sight have widgets: a small set of
// ExCommandRow is bound to whichever rows the scroll position shows, so 600 rows
// cost as much as the 20 or so on screen.
class ExCommandListView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ExCommandListView(QWidget *parent = nullptr);

    void SetItemsSource(const QList<ExCommands *> &rows);
    int Count() const { return int(m_rows.size()); }

    // Scrolls until row index is in sight; its widget, or null for a bad index.
    ExCommandRow *ScrollIntoView(int index);
    // The widget showing row index, or null when that row is out of sight.
    ExCommandRow *RowWidget(int index) const;
    // The widgets made so far (bound or spare).
    int WidgetCount() const { return int(m_pool.size()); }
    int RowHeight() const { return m_rowHeight; }

signals:
    // A new row widget: the owner connects its signals once.
    void RowWidgetCreated(ExCommandRow *row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // mayDefer: widgets that cannot be made now are made on the next pass.
    void layoutRows(bool mayDefer = true);
    void queueLayout();
    void updateScrollBar();

    QList<QPointer<ExCommands>> m_rows;
    QList<ExCommandRow *> m_pool;
    int m_rowHeight = 30;
    bool m_layoutQueued = false;
};
