/*
 * Renders the resource at six sizes, tints each pixmap and gathers them in one icon.
 */
#include "Velkin/UserControls/ThemedIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon ThemedIcon(const QString &resource, const QColor &colour)
{
    const QIcon source(resource);
    QIcon icon;
    for (const int side : {16, 20, 24, 32, 48, 64}) {
        QPixmap pixmap = source.pixmap(QSize(side, side));
        if (pixmap.isNull())
            continue;
        // The drawing's own colour is replaced; its shape (alpha) is kept.
        QPainter painter(&pixmap);
        // SourceIn multiplies the fill by each pixel's existing alpha, so a half-transparent edge
        // stays half-transparent for an opaque colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), colour);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
