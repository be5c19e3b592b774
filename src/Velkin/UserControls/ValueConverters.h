#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

// One-way conversions from a view-model value to what a widget shows. Where a
// Boolean is expected, any other input (an int, a text) and no value at all
// count as false. Turning a shown value back is not supported: ConvertBack
// throws.
class IValueConverter
{
public:
    virtual ~IValueConverter() = default;
    virtual QVariant Convert(const QVariant &value, QMetaType targetType = {}, const QVariant &parameter = {},
                             const QString &language = {}) const = 0;
    [[noreturn]] QVariant ConvertBack(const QVariant &value, QMetaType targetType = {},
                                      const QVariant &parameter = {}, const QString &language = {}) const;

    // True only for a Boolean true.
    static bool IsTrue(const QVariant &value);
};

// Visibility: Visible for true, Collapsed otherwise.
class BoolToVisibilityConverter : public IValueConverter
{
public:
    QVariant Convert(const QVariant &value, QMetaType = {}, const QVariant & = {}, const QString & = {}) const override;
};

// Visibility of a checked state: Visible for true, Collapsed otherwise.
class IsCheckedToVisibilityConverter : public BoolToVisibilityConverter
{
};

// Visibility of a switch state: Visible for true, Collapsed otherwise.
class IsOnToVisibilityConverter : public BoolToVisibilityConverter
{
};

// Visibility: Collapsed for true, Visible otherwise.
class IsCheckedToVisibilityCollapsedConverter : public IValueConverter
{
public:
    QVariant Convert(const QVariant &value, QMetaType = {}, const QVariant & = {}, const QString & = {}) const override;
};

// bool: false for true, true otherwise.
class BoolInverseConverter : public IValueConverter
{
public:
    QVariant Convert(const QVariant &value, QMetaType = {}, const QVariant & = {}, const QString & = {}) const override;
};

// QBrush: a new solid brush of the given QColor; anything else throws.
class ColorToSolidColorBrushConverter : public IValueConverter
{
public:
    QVariant Convert(const QVariant &value, QMetaType = {}, const QVariant & = {}, const QString & = {}) const override;
};

// The input unchanged.
class ToObjectConverter : public IValueConverter
{
public:
    QVariant Convert(const QVariant &value, QMetaType = {}, const QVariant & = {}, const QString & = {}) const override;
};
