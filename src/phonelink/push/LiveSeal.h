#pragma once

#include "phonelink/LiveDTO.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// What travels to one phone through the push relay only in sealed form: the Live Activity's
// content and the chat a notification opens. JSON with short keys; absent values are left out.
struct LiveSeal {
    struct Box {
        struct Line {
            QString title;
            QString product;
            std::optional<qint64> sinceMs;
            std::optional<QString> outcome;

            [[nodiscard]] static std::optional<Line> fromJson(const QJsonValue& value);
            [[nodiscard]] QJsonObject toJson() const;
            bool operator==(const Line&) const = default;
        };

        QList<Line> running;
        qint64 count = 0;
        QList<Line> ended;
        bool over = false;
        std::optional<QString> productID;
        std::optional<QString> chatID;

        [[nodiscard]] static std::optional<Box> fromJson(const QJsonValue& value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Box&) const = default;
    };

    struct Route {
        std::optional<QString> productID;
        std::optional<QString> chatID;

        [[nodiscard]] static std::optional<Route> fromJson(const QJsonValue& value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Route&) const = default;
    };

    static constexpr qsizetype kBoxLines = 3;
    static constexpr qsizetype kTitleLimit = 40;
    static constexpr qsizetype kProductLimit = 24;
    static constexpr qsizetype kKeyBytes = 32;
    static constexpr qsizetype kNonceBytes = 12;
    static constexpr qsizetype kTagBytes = 16;

    // The associated data of every seal, routes and boxes alike; the phone app opens with the
    // same bytes. Not a secret.
    [[nodiscard]] static QByteArray associatedData();

    [[nodiscard]] static Box makeBox(const QList<LiveLineDTO>& running, const QList<LiveLineDTO>& ended, bool over);
    // Line feeds become spaces, the ends are trimmed, and a text over `limit` user-perceived
    // characters keeps its first limit-1 (trimmed again) and "…".
    [[nodiscard]] static QString shorten(const QString& text, qsizetype limit);

    // A device's seal key: strict standard base64 of exactly 32 bytes, else nothing.
    [[nodiscard]] static std::optional<QByteArray> sealKey(const std::optional<QString>& base64);
    // Standard base64 of nonce, ciphertext and tag (AES-256-GCM) over the record's JSON with
    // sorted keys; nothing when sealing fails or the key is not 32 bytes.
    [[nodiscard]] static std::optional<QString> sealRoute(const Route& route, const QByteArray& key);
    [[nodiscard]] static std::optional<QString> sealBox(const Box& box, const QByteArray& key);
    [[nodiscard]] static std::optional<QString> seal(const QByteArray& plain, const QByteArray& key);
    // The compact JSON text that is sealed: keys sorted, "/" not escaped.
    [[nodiscard]] static QByteArray sealedText(const QJsonObject& object);
};

} // namespace orvane
