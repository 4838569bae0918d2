#pragma once

#include "model/common/Json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <expected>
#include <map>
#include <optional>
#include <vector>

// A pipeline document under schema "orvane.pipeline/1": steps (nodes) running modules,
// joined by edges. The reader is strict about the id, the nodes and the edges and lenient
// about everything else; keys the format does not name are kept on the document and on
// each node and written back unchanged (those on edges and origins are dropped).
//
// Free-form values (parameters, unknown keys) are held as QJsonValue: numbers compare as
// numbers (2 equals 2.0), and whole numbers are written back as integers.
namespace orvane {

struct PipelineLoop {
    qint64 max = 0; // times work may be sent back along the edge; 0 means no limit

    [[nodiscard]] static std::expected<PipelineLoop, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineLoop&) const = default;
};

struct PipelineOrigin {
    QString kind;
    std::optional<QString> of;
    std::optional<qint64> ofRevision;
    std::optional<QString> repo;
    std::optional<QString> path;
    std::optional<QString> ref;
    std::optional<QString> sha;

    [[nodiscard]] static std::expected<PipelineOrigin, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineOrigin&) const = default;
};

struct PipelineEdge {
    QString from; // node id, ".", out port
    QString to;   // node id, ".", in port
    std::optional<PipelineLoop> loop;

    // from + ">" + to: two edges with the same endpoints share it whatever their loops.
    [[nodiscard]] QString id() const;

    [[nodiscard]] static std::expected<PipelineEdge, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineEdge&) const = default;
};

struct PipelineNode {
    QString id;
    QString module; // namespace "/" key "@" version, e.g. "orvane/trigger.chat@1"
    std::optional<QString> title;
    std::optional<QJsonObject> params;
    std::optional<QString> prompt;
    std::optional<double> x;
    std::optional<double> y;
    QJsonObject extra;
    // "params", "x" and "y" as read when they could not be read (see PipelineDocument::unread).
    QJsonObject unread;

    // The module id without its namespace and version ("agent.claude").
    [[nodiscard]] QString moduleKey() const { return moduleKeyOf(module); }
    [[nodiscard]] static QString moduleKeyOf(QStringView module);
    // A module key as the registry names the module now (older stored keys renamed).
    [[nodiscard]] static QString currentModuleKey(QStringView key);
    // The value stored under `name` in `params`; none when there are no params or no such name.
    [[nodiscard]] std::optional<QJsonValue> param(const QString& name) const;

    [[nodiscard]] static std::expected<PipelineNode, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineNode&) const = default;
};

struct PipelineDocument {
    // Language code -> (text key -> text); keys "name", "description", "node.<id>".
    using Translations = std::map<QString, std::map<QString, QString>>;

    static constexpr const char* kSchema = "orvane.pipeline/1";

    QString schema = QString::fromLatin1(kSchema);
    QString id;
    QString name;
    QString description;
    std::optional<QString> version;
    qint64 revision = 1;
    std::optional<bool> builtin;
    std::optional<QString> executes;
    std::optional<bool> hidden;
    std::optional<bool> armed;
    std::optional<PipelineOrigin> origin;
    std::vector<PipelineNode> nodes;
    std::vector<PipelineEdge> edges;
    std::optional<Translations> i18n;
    QJsonObject extra;
    // Known keys whose value could not be read, exactly as they were. Each is written back in
    // place of the default that stood in for it, for as long as the field still holds that
    // default; a field given a value of its own is written instead. So reading and writing a
    // document never destroys what this application could not make sense of.
    QJsonObject unread;

    // The first node in document order with exactly this id.
    [[nodiscard]] const PipelineNode* nodeWithID(QStringView nodeID) const;

    [[nodiscard]] static std::expected<PipelineDocument, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    // The document's text as it travels and is stored: its numbers are doubles, so a whole one
    // of 10^15 or more is written in floating form.
    [[nodiscard]] std::expected<QByteArray, QString> encoded() const;
    // The JSON pointer ("/nodes/1/prompt") of the first text of the document, a value or a
    // key, that holds a control character other than a line feed or a tab (C0, DEL, C1): typed
    // into an agent's terminal it would act as a key, so such a document is never saved.
    [[nodiscard]] std::optional<QString> controlCharacterField() const;
    // The first text of the document, a value or a key, holding a character that changes what
    // a reader sees (TypedText::firstInvisible): the user would read other words than the agent
    // gets, so such a document is never saved either.
    struct Invisible {
        // Its JSON pointer.
        QString field;
        char32_t character = 0;
        bool operator==(const Invisible&) const = default;
    };
    [[nodiscard]] std::optional<Invisible> invisibleCharacterField() const;
    bool operator==(const PipelineDocument&) const = default;
};

// Equal values hash alike (numbers by value, negative zero as zero; 2 and 2.0 alike).
[[nodiscard]] size_t qHash(const PipelineLoop& loop, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const PipelineOrigin& origin, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const PipelineEdge& edge, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const PipelineNode& node, size_t seed = 0) noexcept;

} // namespace orvane
