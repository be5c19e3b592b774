/*
 * Stacks a header label above a read-only text box. Both are children of the widget, which deletes
 * them, and the header text is kept only in the label.
 */
#include "Velkin/foundation/ErrorFeedback.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

ErrorFeedback::ErrorFeedback(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    TxtHeader = new QLabel(this);
    // Plain text shows any markup in a header literally.
    TxtHeader->setTextFormat(Qt::PlainText);
    TxtHeader->setWordWrap(true);
    QFont headerFont = TxtHeader->font();
    // A 10-point font becomes 13 points.
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.3);
    TxtHeader->setFont(headerFont);
    TxtErrorInfo = new QPlainTextEdit(this);
    TxtErrorInfo->setReadOnly(true);
    layout->addWidget(TxtHeader);
    // The stretch of 1 gives spare height to the details.
    layout->addWidget(TxtErrorInfo, 1);
}

QString ErrorFeedback::Header() const
{
    return TxtHeader->text();
}

void ErrorFeedback::SetHeader(const QString &header)
{
    TxtHeader->setText(header);
}
