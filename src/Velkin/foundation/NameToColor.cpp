/*
 * Looks names up in a hash of the standard colours keyed by lower-case name, built at the first
 * Get and kept for later calls. Get brings the requested name to the same form before the lookup.
 */
#include "Velkin/foundation/NameToColor.h"

#include "Velkin/foundation/StandardColors.h"

#include <algorithm>

#include <QHash>

namespace {
QHash<QString, QRgb> buildKeys()
{
    // These names are kept out of the hash, so Get answers them like unknown names.
    static constexpr QStringView left_out[] = {u"LightCoral",    u"LightCyan", u"LightSteelBlue",
                                               u"PaleVioletRed", u"PapayaWhip", u"Sienna",
                                               u"Transparent"};
    QHash<QString, QRgb> keys;
    for (const NamedColor &c : StandardColors()) {
        if (std::find(std::begin(left_out), std::end(left_out), c.name) == std::end(left_out))
            keys.insert(c.name.toString().toLower(), c.argb);
    }
    return keys;
}
} // namespace

std::optional<QColor> NameToColor::Get(const QString &name)
{
    if (name.isNull())
        return std::nullopt;
    static const QHash<QString, QRgb> keys = buildKeys();
    // QString::toLower is the same in every locale (no Turkish dotless i surprises).
    QString key = name.toLower();
    // Spaces inside go too: "Deep Sky Blue" is looked up as "deepskyblue".
    key.remove(QLatin1Char(' '));
    const auto it = keys.constFind(key);
    if (it == keys.constEnd())
        return std::nullopt;
    return QColor::fromRgba(it.value());
}
