#pragma once

#include "Velkin/ports/SerialErrorType.h"

#include <QMetaType>
#include <QString>
#include <cstdint>

// A link error: its kind and, for configuration failures, the result code and the
// failure's message.
class ErrorEventArgs
{
public:
    ErrorEventArgs() = default;
    explicit ErrorEventArgs(SerialErrorType error) : Error(error) {}

    SerialErrorType Error = SerialErrorType::Null;
    std::int32_t HResult = 0;
    QString ErrorString;
};

// Result code of a line parameter the device refuses: the terminal closes the link
// only for this one.
inline constexpr std::int32_t E_INVALIDARG_HRESULT = std::int32_t(0x80070057u);

Q_DECLARE_METATYPE(ErrorEventArgs)
