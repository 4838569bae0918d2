#pragma once

#include "phone/ActionDTO.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// One resource of a product as the phone shows it.
struct ResourceDTO {
    QString id;
    QString name;
    QString kind;
    QString kindLabel;
    QString access;
    QString accessLabel;
    std::optional<QString> path;
    std::optional<QString> url;
    std::optional<QString> branch;
    bool primary = false;
    bool live = false;
    std::vector<ActionDTO> actions;

    [[nodiscard]] static std::optional<ResourceDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ResourceDTO&) const = default;
};

// One changed file of a project; `ref` asks for its diff.
struct ChangeDTO {
    QString ref;
    QString project;
    QString path;
    QString kindLabel;
    std::optional<qint64> added;
    std::optional<qint64> removed;

    [[nodiscard]] static std::optional<ChangeDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ChangeDTO&) const = default;
};

// One checked criterion; the status is the evidence's own word, never translated.
struct CheckDTO {
    QString criterion;
    QString status;
    QString note;

    [[nodiscard]] static std::optional<CheckDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const CheckDTO&) const = default;
};

struct ChecksDTO {
    QString status;
    std::vector<CheckDTO> items;

    [[nodiscard]] static std::optional<ChecksDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ChecksDTO&) const = default;
};

// Either may be empty, never both.
struct InstructionsDTO {
    QString summary;
    QString brief;

    [[nodiscard]] static std::optional<InstructionsDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const InstructionsDTO&) const = default;
};

// One item of requested work. Its status and its task cards are the records the chat's
// entries carry, held here as they are written.
struct WorkDTO {
    QString id;
    QString title;
    QString kind; // "job" or "variants"
    QJsonObject status;
    std::vector<QJsonObject> parts;
    qint64 missing = 0;
    std::optional<ActionDTO> report;

    [[nodiscard]] static std::optional<WorkDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const WorkDTO&) const = default;
};

struct ChatReportDTO {
    QString title;
    QString detail;
    ActionDTO open;

    [[nodiscard]] static std::optional<ChatReportDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ChatReportDTO&) const = default;
};

struct ChatReportsDTO {
    std::vector<ChatReportDTO> items;
    bool generating = false;
    std::optional<ActionDTO> create;
    QString note;

    [[nodiscard]] static std::optional<ChatReportsDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ChatReportsDTO&) const = default;
};

// The answer to the phone's "context.get": what the phone shows around a product and one of
// its chats. The task cards are the chat entries' card records, held as they are written.
struct ContextDTO {
    QString productID;
    std::vector<ResourceDTO> resources;
    std::vector<ChangeDTO> changes;
    std::optional<ChecksDTO> checks;
    std::optional<InstructionsDTO> instructions;
    std::vector<QJsonObject> nowAndNext;
    std::vector<WorkDTO> work;
    std::optional<ActionDTO> report;
    std::optional<ChatReportsDTO> chatReports;

    [[nodiscard]] static std::optional<ContextDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ContextDTO&) const = default;
};

} // namespace orvane
