#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedLayout;

// One frame of the main page: it holds one page, or shows a quiet note while it
// holds none. Navigating replaces the page; the frame owns what it shows.
class AppFrame : public QWidget
{
    Q_OBJECT
public:
    explicit AppFrame(QWidget *parent = nullptr);

    // Shows page (the frame takes it over) and drops the previous one; null
    // empties the frame.
    void Navigate(QWidget *page);
    void Clear() { Navigate(nullptr); }
    QWidget *Content() const { return m_page; }

private:
    QStackedLayout *m_stack = nullptr;
    QLabel *m_empty = nullptr;
    QPointer<QWidget> m_page;
};
