#pragma once

#include "model/common/Json.h"

#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// The engine's report on the large files of a project folder, printed by its heavy-state
// command when a checkpoint would be too big.
struct HeavyFiles {
    struct File {
        QString path;
        qint64 size = 0;
        // Git tracks the file, so no ignore rule can leave it out.
        bool tracked = false;
        // The ignore rule that would leave the file out.
        std::optional<QString> rule;

        [[nodiscard]] static std::expected<File, json::DecodeError> fromJson(const QJsonValue& value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const File&) const = default;
    };

    qint64 totalBytes = 0;
    qint64 limitBytes = 0;
    qint64 fileLimitBytes = 0;
    qint64 remainingBytes = 0;
    bool fitsAfter = false;
    std::vector<File> files;

    // The report is the last non-empty line of the output; earlier lines are progress messages.
    // Every key is required. Paths and rules end up in ignore files, so a file whose path is not
    // a plain relative path inside the folder is left out of the report, and a rule that could do
    // more than leave out its own file (a line break, a leading "!", another path) is dropped.
    [[nodiscard]] static std::optional<HeavyFiles> decode(const QString& output);
    [[nodiscard]] static std::expected<HeavyFiles, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] std::vector<File> trackedFiles() const;
    [[nodiscard]] std::vector<File> untrackedRuleFiles() const;

    // The words of the card that holds a message behind these files, shared with the phone:
    // how big the checkpoint would be (never empty), and what a rule cannot help with.
    [[nodiscard]] QString summary() const;
    [[nodiscard]] std::optional<QString> footnote() const;
    // A byte count in the decimal file-size style; below 1 it reads as zero, with a digit.
    [[nodiscard]] static QString byteCount(qint64 bytes);

    // A relative path with no empty, "." or ".." component and no control characters.
    [[nodiscard]] static bool isSafePath(const QString& path);
    // A rule that names exactly the file (optionally anchored with a leading "/") or one of its
    // parent folders (ending in "/").
    [[nodiscard]] static bool isSafeRule(const QString& rule, const QString& path);

    bool operator==(const HeavyFiles&) const = default;
};

} // namespace orvane
