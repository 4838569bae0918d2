#pragma once

#include "model/common/Json.h"

#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// One line of a pipeline run's event log ("run-events.jsonl" and its older ".1" part), as
// the engine writes it. The application only reads these; there is no encoder.
//
// Decoding is plain and strict per key: "stage" and "state" must be texts; every other
// listed key may be missing or null, but a present value of the wrong JSON type drops the
// whole event. Keys not listed are ignored.
struct RunEvent {
    // One stage of the run, as a "pipeline" event lists it.
    struct Stage {
        QString id;
        std::optional<QString> node;
        std::optional<QString> group;
        std::optional<bool> optional;

        [[nodiscard]] static std::expected<Stage, json::DecodeError> fromJson(const QJsonValue& value);
        bool operator==(const Stage&) const = default;
    };

    std::optional<QString> at;
    std::optional<double> ms; // milliseconds since 1970
    std::optional<QString> runID;
    std::optional<QString> dispatchID;
    std::optional<QString> messageID;
    std::optional<QString> pipeline;
    QString stage;
    QString state;
    std::optional<QString> note;
    std::optional<QString> node;
    std::optional<qint64> round;
    std::optional<qint64> max;
    std::optional<qint64> findings;
    std::optional<qint64> attempt;
    std::optional<QString> result;
    std::optional<QString> disposition;
    std::optional<QString> kind;
    std::optional<QString> snapshot;
    std::optional<qint64> revision;
    std::optional<std::vector<Stage>> stages; // one bad element fails the event
    std::optional<QString> reason;
    std::optional<double> resumeAt;
    std::optional<QString> nodeRole;

    [[nodiscard]] static std::expected<RunEvent, json::DecodeError> fromJson(const QJsonValue& value);

    // One line of an event file: a line that does not begin with "{", is not JSON or does
    // not decode as an event gives nothing, and the caller passes over it.
    [[nodiscard]] static std::optional<RunEvent> fromLine(QStringView line);

    bool operator==(const RunEvent&) const = default;
};

} // namespace orvane
