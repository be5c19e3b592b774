#include "AppStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <cmath>

namespace {

// Everything the groove and the handle can depend on but the handle's place:
// the groove is the same wherever the handle is.
QString grooveKey(const QStyleOptionSlider &bar, qreal dpr)
{
    QList<quint32> words = {quint32(bar.rect.x()),     quint32(bar.rect.y()),   quint32(bar.rect.width()),
                            quint32(bar.rect.height()), quint32(bar.state),      quint32(bar.activeSubControls),
                            quint32(bar.direction),     quint32(bar.orientation), quint32(dpr * 64),
                            quint32(bar.palette.window().style())};
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        words.append(bar.palette.color(QPalette::ColorRole(role)).rgba());
    return QStringLiteral("AppStyle-bar-")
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
        if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            // Fusion paints the groove first, then the handle, then the rest over them.
            if (const SubControls drawn = drawCached(*bar, painter, widget)) {
                QStyleOptionSlider rest = *bar;
                rest.subControls &= ~drawn;
                QProxyStyle::drawComplexControl(control, &rest, painter, widget);
                return;
            }
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

AppStyle::SubControls AppStyle::drawCached(const QStyleOptionSlider &bar, QPainter *painter,
                                           const QWidget *widget) const
{
    // A transient bar's groove fades with an animation.
    if (bar.rect.isEmpty() || proxy()->styleHint(SH_ScrollBar_Transient, &bar, widget))
        return SC_None;
    // The pixmap holds the device's own pixels: only where a pixel maps onto
    // whole device pixels, and it is copied as it is. (The painter's device is
    // the widget, also while it renders into an image of another scale.)
    const QTransform t = painter->deviceTransform();
    const qreal dpr = t.m11();
    if (t.type() > QTransform::TxScale || t.m22() != dpr || dpr < 1 || dpr != std::floor(dpr)
        || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) || painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || painter->brushOrigin() != QPointF())
        return SC_None;

    // Drawn at the bar's own coordinates, so that gradients are computed from
    // the same numbers as on the bar.
    const auto drawOn = [&](QImage &image, SubControls parts) {
        QPainter p(&image);
        p.setRenderHints(painter->renderHints());
        p.translate(-bar.rect.topLeft());
        QStyleOptionSlider only = bar;
        only.subControls = parts;
        QProxyStyle::drawComplexControl(CC_ScrollBar, &only, &p, widget);
    };

    const QString key = grooveKey(bar, dpr);
    QPixmap groove;
    if (!QPixmapCache::find(key, &groove)) {
        QImage image(bar.rect.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        drawOn(image, SC_ScrollBarGroove);
        if (!opaque(image))
            return SC_None;
        groove = QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32));
        groove.setDevicePixelRatio(dpr);
        QPixmapCache::insert(key, groove);
    }

    // A long handle is a gradient over its length too: it is drawn onto the
    // groove once per place. A short one costs less than a pixmap per place.
    const QRect slider = proxy()->subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSlider, widget);
    constexpr int LongHandle = 64; // device rows
    if (!(bar.subControls & SC_ScrollBarSlider) || slider.height() * dpr < LongHandle) {
        painter->drawPixmap(bar.rect.topLeft(), groove);
        return SC_ScrollBarGroove;
    }
    const QString bodyKey = key + QStringLiteral("-handle-%1-%2-%3-%4")
                                      .arg(slider.x())
                                      .arg(slider.y())
                                      .arg(slider.width())
                                      .arg(slider.height());
    QPixmap body;
    if (!QPixmapCache::find(bodyKey, &body)) {
        QImage image = groove.toImage();
        drawOn(image, SC_ScrollBarSlider);
        body = QPixmap::fromImage(image);
        body.setDevicePixelRatio(dpr);
        QPixmapCache::insert(bodyKey, body);
    }
    painter->drawPixmap(bar.rect.topLeft(), body);
    return SC_ScrollBarGroove | SC_ScrollBarSlider;
}
