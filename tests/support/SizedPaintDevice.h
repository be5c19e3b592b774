#pragma once

#include <QPaintDevice>
#include <QSize>
#include <limits>

// A paint device of a given size at 96 dpi, one device pixel per pixel, whose
// paint engine the test supplies: for engines that record what is drawn
// rather than drawing it.
class SizedPaintDevice : public QPaintDevice
{
public:
    explicit SizedPaintDevice(QSize size) : m_size(size) {}

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
};
