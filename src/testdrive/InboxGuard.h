#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane {

// Whoever can write the inbox drives the application, and the reply file receives what the
// chats hold: both must be this user's own, private files. Safe from any thread.
class InboxGuard final {
public:
    // Why the harness must not arm on this inbox, or none. The inbox must be a regular file
    // (not a link) owned by this user that neither group nor others can write, in a folder
    // that others cannot write to, or a sticky one of this user's own.
    [[nodiscard]] static std::optional<QString> refusal(const QString& inbox);
    // Creates a missing inbox empty, readable and writable by this user only; never through
    // a link.
    static void createPrivate(const QString& inbox);
    // Appends to the reply file, creating it for this user only; never through a link, and
    // never into anything but this user's own regular file. False when nothing was written.
    static bool appendPrivate(const QString& path, const QByteArray& bytes);
};

} // namespace orvane
