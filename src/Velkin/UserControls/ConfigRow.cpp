/*
 * Lays out the shared settings row in two steps: BuildConfigRowHeader must run first, because
 * AddConfigRowBox finds the row and its layout through the header's parent.
 */
#include "Velkin/UserControls/ConfigRow.h"

#include <QHBoxLayout>
#include <QLabel>

QLabel *BuildConfigRowHeader(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto *header = new QLabel(row);
    header->setObjectName(QStringLiteral("Header"));
    header->setTextFormat(Qt::PlainText);
    header->setWordWrap(true);
    layout->addWidget(header, 1);
    return header;
}

void AddConfigRowBox(QLabel *header, QWidget *box)
{
    header->setBuddy(box);
    header->parentWidget()->layout()->addWidget(box);
}
