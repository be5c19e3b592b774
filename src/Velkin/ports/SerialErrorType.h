#pragma once

#include <cstdint>

// Kinds of link error. The link raises only Null (the line parameters could not be
// applied; HResult and ErrorString carry the details) and ReadError (the read loop
// failed while the link was open). The other two exist for the error handler.
enum class SerialErrorType : std::int32_t {
    Null = 0,
    ReadError = 1,
    ComOpenAndChange = 2,
    Removed = 3,
};
