#include "AppStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <cmath>

namespace {

// Everything the groove can depend on. The slider's place and the range are
// not in it: the groove is the same wherever the handle is.
QString grooveKey(const QStyleOptionSlider &bar, qreal dpr)
{
    QList<quint32> words = {quint32(bar.rect.x()),     quint32(bar.rect.y()),   quint32(bar.rect.width()),
                            quint32(bar.rect.height()), quint32(bar.state),      quint32(bar.activeSubControls),
                            quint32(bar.direction),     quint32(bar.orientation), quint32(dpr * 64),
                            quint32(bar.palette.window().style())};
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        words.append(bar.palette.color(QPalette::ColorRole(role)).rgba());
    return QStringLiteral("AppStyle-groove-")
        + QString::fromLatin1(QByteArray::fromRawData(reinterpret_cast<const char *>(words.constData()),
                                                      qsizetype(words.size() * sizeof(quint32)))
                                  .toHex());
}

// A groove drawn on its own gives the same pixels on the bar only where it
// covers what lies under it.
bool opaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

bool isPlainFusion(const QStyle *style)
{
    return style && !qobject_cast<const QProxyStyle *>(style)
           && style->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0;
}

} // namespace

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void AppStyle::Install(bool theme)
{
    if (qobject_cast<AppStyle *>(QApplication::style()))
        return;
    if (theme || isPlainFusion(QApplication::style()))
        QApplication::setStyle(new AppStyle);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (control == CC_ScrollBar && (option->subControls & SC_ScrollBarGroove)) {
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
            bar && drawCachedGroove(*bar, painter, widget)) {
            // Fusion paints the groove first and the rest over it.
            QStyleOptionSlider rest = *bar;
            rest.subControls &= ~SC_ScrollBarGroove;
            QProxyStyle::drawComplexControl(control, &rest, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

bool AppStyle::drawCachedGroove(const QStyleOptionSlider &bar, QPainter *painter, const QWidget *widget) const
{
    // A transient bar's groove fades with an animation.
    if (bar.rect.isEmpty() || proxy()->styleHint(SH_ScrollBar_Transient, &bar, widget))
        return false;
    // The pixmap holds the device's own pixels: only where a pixel maps onto
    // whole device pixels, and it is copied as it is. (The painter's device is
    // the widget, also while it renders into an image of another scale.)
    const QTransform t = painter->deviceTransform();
    const qreal dpr = t.m11();
    if (t.type() > QTransform::TxScale || t.m22() != dpr || dpr < 1 || dpr != std::floor(dpr)
        || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) || painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || painter->brushOrigin() != QPointF())
        return false;

    const QString key = grooveKey(bar, dpr);
    QPixmap groove;
    if (!QPixmapCache::find(key, &groove)) {
        QImage image(bar.rect.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            // At the bar's own coordinates, so that the gradient is computed
            // from the same numbers as on the bar.
            QPainter p(&image);
            p.setRenderHints(painter->renderHints());
            p.translate(-bar.rect.topLeft());
            QStyleOptionSlider only = bar;
            only.subControls = SC_ScrollBarGroove;
            QProxyStyle::drawComplexControl(CC_ScrollBar, &only, &p, widget);
        }
        if (!opaque(image))
            return false;
        groove = QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32));
        groove.setDevicePixelRatio(dpr);
        QPixmapCache::insert(key, groove);
    }
    painter->drawPixmap(bar.rect.topLeft(), groove);
    return true;
}
