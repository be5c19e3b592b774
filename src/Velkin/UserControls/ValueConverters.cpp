/*
 * Turns view-model values into visibilities, inverted Booleans and brushes without keeping any
 * state. The Boolean converters share IsTrue, so they agree on what counts as true, while the
 * brush converter is strict and throws on a wrong input type. The target type, parameter and
 * language arguments are ignored.
 */
#include "Velkin/UserControls/ValueConverters.h"

#include "Velkin/UserControls/DialogTypes.h"
#include "Velkin/foundation/AppException.h"

#include <QBrush>
#include <QColor>

QVariant IValueConverter::ConvertBack(const QVariant &, QMetaType, const QVariant &, const QString &) const
{
    throw AppException(QStringLiteral("ConvertBack is not supported"));
}

bool IValueConverter::IsTrue(const QVariant &value)
{
    // The type is tested first because QVariant::toBool alone also converts other types: an int 1
    // would come out as true.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QVariant BoolToVisibilityConverter::Convert(const QVariant &value, QMetaType, const QVariant &, const QString &) const
{
    return QVariant::fromValue(IsTrue(value) ? Visibility::Visible : Visibility::Collapsed);
}

QVariant IsCheckedToVisibilityCollapsedConverter::Convert(const QVariant &value, QMetaType, const QVariant &,
                                                          const QString &) const
{
    return QVariant::fromValue(IsTrue(value) ? Visibility::Collapsed : Visibility::Visible);
}

QVariant BoolInverseConverter::Convert(const QVariant &value, QMetaType, const QVariant &, const QString &) const
{
    return QVariant(!IsTrue(value));
}

QVariant ColorToSolidColorBrushConverter::Convert(const QVariant &value, QMetaType, const QVariant &,
                                                  const QString &) const
{
    // An invalid QVariant fails this test too, so an absent colour throws instead of giving a
    // default brush.
    if (value.typeId() != QMetaType::QColor)
        throw AppException(QStringLiteral("not a colour: %1").arg(QString::fromLatin1(value.metaType().name())));
    return QVariant::fromValue(QBrush(value.value<QColor>(), Qt::SolidPattern));
}

QVariant ToObjectConverter::Convert(const QVariant &value, QMetaType, const QVariant &, const QString &) const
{
    return value;
}
