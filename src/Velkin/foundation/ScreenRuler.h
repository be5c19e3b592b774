#pragma once

// Units of a physical length on the screen.
enum class RulerUnits { Cm = 0, Inch = 1 };

class QScreen;

// Converts between view units and physical centimetres or inches on one screen.
// Correction is the user's calibration factor. Not thread-safe.
class ScreenRuler
{
public:
    // The primary screen (96 DPI when there is none).
    ScreenRuler();
    explicit ScreenRuler(const QScreen *screen);
    // rawDpi: physical dots per inch; rawPerView: physical pixels per view unit.
    ScreenRuler(double rawDpi, double rawPerView);

    double GetLength(RulerUnits unit, double screenWidth) const;
    double GetScreenWidth(RulerUnits unit, double length) const;

    double Coefficient() const { return coefficient * Correction; }
    void SetCoefficient(double v) { coefficient = v; }
    double CoefficientCm() const { return coefficientCm * Correction; }
    void SetCoefficientCm(double v) { coefficientCm = v; }

    double Correction = 1.0;

private:
    void init(double rawDpi, double rawPerView);

    double coefficient = 96.0;
    double coefficientCm = 96.0 / 2.53999;
};
