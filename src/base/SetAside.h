#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane {

// Moves a file that cannot be read out of the way as "NAME.corrupt-<UTC stamp>", or, when a
// file set aside in the same second holds that name, "NAME.corrupt-<stamp>-2", "-3", ...:
// never over another file, so two damaged files of one second both keep their contents.
// The name it went to, or none when it could not be moved (left as it is).
[[nodiscard]] std::optional<QString> setAsideCorrupt(const QString& path,
                                                     const QDateTime& now = QDateTime::currentDateTimeUtc());

// The name of the n-th try (1 for the plain stamp) for `path` at `now`.
[[nodiscard]] QString corruptName(const QString& path, const QDateTime& now, int n);

} // namespace orvane
