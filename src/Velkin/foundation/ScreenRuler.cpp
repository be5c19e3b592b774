/*
 * Reduces a screen's DPI and pixel ratio to two factors, view units per inch and per centimetre.
 * Both conversions multiply the chosen factor by Correction at call time, so a new calibration
 * needs no new init. One divides by that product and the other multiplies by it, which makes them
 * inverses.
 */
#include "Velkin/foundation/ScreenRuler.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

ScreenRuler::ScreenRuler() : ScreenRuler(QGuiApplication::primaryScreen()) {}

ScreenRuler::ScreenRuler(const QScreen *screen)
{
    if (screen)
        init(screen->physicalDotsPerInchY(), screen->devicePixelRatio());
    else
        init(96.0, 1.0);
}

ScreenRuler::ScreenRuler(double rawDpi, double rawPerView)
{
    init(rawDpi, rawPerView);
}

void ScreenRuler::init(double rawDpi, double rawPerView)
{
    // Virtual and headless screens may report no size at all; keep the usual 96.
    if (!std::isfinite(rawDpi) || rawDpi <= 0)
        rawDpi = 96.0;
    if (!std::isfinite(rawPerView) || rawPerView <= 0)
        rawPerView = 1.0;
    // Pixels per inch over pixels per view unit leaves view units per inch: 192 DPI at a ratio of
    // 2 gives 96.
    coefficient = rawDpi / rawPerView;
    coefficientCm = (rawDpi / 2.53999) / rawPerView;
}

double ScreenRuler::GetLength(RulerUnits unit, double screenWidth) const
{
    double k = 0;
    switch (unit) {
    case RulerUnits::Cm:
        k = Correction * coefficientCm;
        break;
    case RulerUnits::Inch:
        k = Correction * coefficient;
        break;
    }
    // A calibration of 0 would make every length infinite.
    return k != 0 ? screenWidth / k : 0.0;
}

double ScreenRuler::GetScreenWidth(RulerUnits unit, double length) const
{
    switch (unit) {
    case RulerUnits::Cm:
        return Correction * coefficientCm * length;
    case RulerUnits::Inch:
        return Correction * coefficient * length;
    }
    return 0.0;
}
