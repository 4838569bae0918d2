#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// How a phone's push registration is read: tokens in lower-case hexadecimal of a bounded
// length, the environment, the key that seals pushed payloads and the kinds of notices wanted.
// Pure.
class LinkDeviceTokens final {
public:
    // Lower-cased, then 64 to 200 hexadecimal digits; none otherwise.
    [[nodiscard]] static std::optional<QString> pushToken(const QString& text);
    // Lower-cased, then 64 to 400 hexadecimal digits; none otherwise.
    [[nodiscard]] static std::optional<QString> activityToken(const QString& text);
    // "development" only for exactly that text; anything else, none included, is "production".
    [[nodiscard]] static QString environment(const std::optional<QString>& text);
    // Standard Base64 (padded, nothing else in it) of exactly 32 bytes; none otherwise.
    [[nodiscard]] static std::optional<QString> seal(const QString& text);
    // "attention", "finished" and "done" in the phone's order, each once; others dropped.
    [[nodiscard]] static QStringList pushKinds(const QStringList& kinds);
};

} // namespace orvane
