/*
 * Keeps a stacked layout in which the note label is a permanent entry and at most one page joins
 * it; Navigate swaps that page and picks which of the two is visible.
 */
#include "AppFrame.h"

#include "Velkin/foundation/ResourceText.h"

#include <QLabel>
#include <QStackedLayout>

AppFrame::AppFrame(QWidget *parent) : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_empty = new QLabel(GetResString("PageNotReady"), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_stack->addWidget(m_empty);
}

void AppFrame::Navigate(QWidget *page)
{
    if (page == m_page)
        return;
    if (m_page) {
        m_stack->removeWidget(m_page);
        m_page->hide();
        // Deferred deletion lets a page be replaced from inside one of its own signal handlers.
        m_page->deleteLater();
    }
    m_page = page;
    if (page) {
        m_stack->addWidget(page);
        m_stack->setCurrentWidget(page);
    } else {
        m_stack->setCurrentWidget(m_empty);
    }
}
