/*
 * Keeps one index into a fixed list of encodings and turns it into the name or the Encoding that
 * readers ask for. SetEncodes stores the choice, reads it back through Encodes and passes it to
 * select, whose result goes into the atomic m_current. The constructor fills m_current the same
 * way, so a reader meets a checked index and never touches the settings.
 */
#include "Velkin/ports/EncodeType.h"

#include "Velkin/foundation/AppConfig.h"

#include <unicode/ucnv.h>

namespace {

const QString EncodesKey = QStringLiteral("VelkinDeviceEncodes");

// The converter behind each legacy code page; the others are written by hand or
// always present.
const char *converterName(int index)
{
    switch (index) {
    case 1: return "windows-936";
    case 4: return "windows-950";
    case 5: return "windows-31j";
    default: return nullptr;
    }
}

bool canMake(int index)
{
    // An index without a converter name counts as available; the others are proved by opening the
    // converter once and closing it again.
    const char *name = converterName(index);
    if (!name)
        return true;
    UErrorCode status = U_ZERO_ERROR;
    UConverter *conv = ucnv_open(name, &status);
    if (conv)
        ucnv_close(conv);
    return U_SUCCESS(status) && conv;
}

} // namespace

EncodeType::EncodeType(QObject *parent)
    : QObject(parent),
      EncodesList{QStringLiteral("ASCII"), QStringLiteral("GB2312"), QStringLiteral("UNICODE"),
                  QStringLiteral("UTF-8"), QStringLiteral("BIG5"), QStringLiteral("shift_jis")}
{
    m_current.storeRelease(select(Encodes()));
}

std::optional<int> EncodeType::Encodes() const
{
    return AppConfig::ReadInt(EncodesKey).value_or(3);
}

void EncodeType::SetEncodes(std::optional<int> value)
{
    if (value)
        AppConfig::Save(EncodesKey, *value);
    m_current.storeRelease(select(Encodes()));
    emit EncodeChanged();
}

QString EncodeType::encoding() const
{
    return EncodesList.at(EncodingIndex());
}

Encoding EncodeType::Current() const
{
    // In the order of EncodesList.
    static constexpr Encoding::Kind kinds[] = {Encoding::Kind::ASCII, Encoding::Kind::GB2312,
                                               Encoding::Kind::Unicode, Encoding::Kind::UTF8,
                                               Encoding::Kind::BIG5, Encoding::Kind::ShiftJIS};
    return Encoding(kinds[EncodingIndex()]);
}

int EncodeType::select(std::optional<int> i)
{
    // A missing or out-of-range index, such as -1 or 6, becomes 0 here without touching the stored
    // setting. Only a converter that fails to open overwrites it with 0, so the next start does
    // not try that code page again.
    const int index = (i && *i >= 0 && *i < 6) ? *i : 0;
    if (!canMake(index)) {
        OnEncodeError();
        AppConfig::Save(EncodesKey, 0);
        return 0;
    }
    return index;
}

QString EncodeType::GetEncodeType(std::optional<int> i)
{
    return EncodesList.at(select(i));
}

void EncodeType::OnEncodeError()
{
    emit EncodeError();
}
