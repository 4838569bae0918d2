#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace orvane {

// The journal of the interface control service, one line per carried-out action, tab
// separated. What an agent typed is never written, only its length: it may be a password.
// Control characters in the arguments are escaped so no argument can break or forge a
// line. The file is private (0600) and is moved aside to "<name>.1" once it passes its size.
class UIJournal final {
public:
    [[nodiscard]] static QString line(const QDateTime& now, const QString& action, const QString& target,
                                      const QJsonObject& request, const QString& text, bool failed);
    // Appends one line; a failure is logged, never fatal.
    static bool append(const QString& path, const QString& line, qint64 rotateAt = kRotateAt);
    [[nodiscard]] static QString escaped(const QString& text);

    static constexpr qint64 kRotateAt = qint64(4) * 1024 * 1024;
};

} // namespace orvane
