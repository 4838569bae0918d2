#pragma once

#include "decisions/DecisionRefusal.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// The questions an agent leaves for the user in "decisions.json" beside its report, read
// strictly: a file gives a whole set or one refusal naming the first rule it breaks, never
// part of a set. Pure; safe from any thread.
struct DecisionSet {
    struct Item {
        QString id;
        QString title;
        std::optional<QString> detail;
        // The file's labels, trimmed, or the three default labels.
        QStringList options;
        // Always one of `options`.
        std::optional<QString> recommended;
        // Whether the user may comment on this item.
        bool comment = true;

        // The option that is the label, exactly or in another Unicode form of the same
        // text (an accent typed as one character or as two); null when none is.
        [[nodiscard]] const QString* option(const QString& label) const;

        [[nodiscard]] QJsonObject toJson() const;
        [[nodiscard]] static std::optional<Item> fromJson(const QJsonValue& value);
        bool operator==(const Item&) const = default;
    };

    static constexpr int kMaxItems = 40;
    static constexpr int kMaxTitle = 200;
    static constexpr int kMaxItemTitle = 300;
    static constexpr int kMaxDetail = 2000;
    static constexpr int kMaxLabel = 60;
    static constexpr int kMinOptions = 2;
    static constexpr int kMaxOptions = 6;

    QString title;
    std::vector<Item> items;
    // 24 lower-case hexadecimal digits of the file's raw bytes: any change of the file,
    // white space included, gives another revision.
    QString revision;

    // The refusals carry code Invalid and English messages, shown as they are.
    [[nodiscard]] static std::expected<DecisionSet, DecisionRefusal> parse(const QByteArray& bytes);
    [[nodiscard]] static QString revisionOf(const QByteArray& bytes);
    // "Take it", "Later", "No" in the interface language.
    [[nodiscard]] static QStringList defaultOptions();

    // The item with that id, or null.
    [[nodiscard]] const Item* item(const QString& id) const;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static std::optional<DecisionSet> fromJson(const QJsonValue& value);
    bool operator==(const DecisionSet&) const = default;
};

} // namespace orvane
