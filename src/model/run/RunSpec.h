#pragma once

#include "model/work/BacklogTask.h"
#include "model/common/Json.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// What a launched run is for and within which bounds it works; handed to the engine's
// dispatch command as a file. JSON keys are the engine's snake_case.
struct RunSpec {
    // Absent means not stated; a spec made from a task never states false.
    struct Surface {
        std::optional<bool> userFacingCopy;
        std::optional<bool> visual;
        std::optional<bool> behavior;
        std::optional<bool> ui;
        bool operator==(const Surface&) const = default;
    };
    struct Capabilities {
        std::optional<bool> network;
        std::optional<bool> push;
        std::optional<bool> externalFsWrite;
        bool operator==(const Capabilities&) const = default;
    };
    struct Budgets {
        int builds = 1;
        int devices = 1;
        int uiInteractions = 15;
        int screenshots = 1;
        bool operator==(const Budgets&) const = default;
    };

    int schema = 1;
    QString taskID;
    QString mode; // "patch", "remediation", "audit" or "broad"
    QString objective;
    std::vector<QString> acceptance;
    std::vector<QString> nonGoals;
    Surface surface;
    std::vector<QString> writePaths;
    Capabilities capabilities;
    QString verificationProfile; // "standard", "local_visual", "build_only" or "full"
    Budgets budgets;

    [[nodiscard]] static RunSpec make(const BacklogTask& task);

    // All eleven top-level keys and the four budgets are required; surface and capability
    // keys may be absent or null.
    [[nodiscard]] static std::expected<RunSpec, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    // The file's bytes: compact JSON with "/" unescaped.
    [[nodiscard]] QByteArray fileBytes() const;

    bool operator==(const RunSpec&) const = default;
};

} // namespace orvane
