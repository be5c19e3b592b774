#pragma once

#include <QString>
#include <optional>

// A file of ours that does not parse is moved aside rather than overwritten, so
// that a hand edit gone wrong can still be mended by hand: "<path>.damaged-<date-time>"
// (with "-2", "-3", ... when that name is taken). The path it now has, or nothing
// when it could not be moved (it must then not be replaced either).
std::optional<QString> KeepDamagedFile(const QString &path);
