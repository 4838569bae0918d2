#pragma once

#include "model/snapshot/EngineInstance.h"
#include "model/snapshot/UsageSnapshot.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace orvane {

class ForemanModel;

// What the quick answers ask of their neighbours.
class ForemanBrainNeighbours {
public:
    virtual ~ForemanBrainNeighbours() = default;
    // The English interface label of a phase (the status digest shows it).
    [[nodiscard]] virtual QString phaseLabel(WorkerPhase phase) const = 0;
    // Starts the report of everything the product went through.
    virtual void reportWholeProduct(const QUuid& productID) = 0;
};

// A stopped task waiting for the director's decision, as the "what do you need" answer lists it.
struct ForemanPendingDecision {
    QUuid id;
    QString title;
    QString productName;
    QStringList needs;
};

// The foreman's local answers to short questions about the work, from the model's state and
// without any agent, in fixed Ukrainian wording. Main thread only (the digests read the model).
class ForemanBrain final {
public:
    struct Reply {
        QString text;
        bool ranAction = false;
        bool operator==(const Reply&) const = default;
    };

    static constexpr qsizetype kLongestQuestion = 60;

    ForemanBrain(const ForemanModel& model, ForemanBrainNeighbours& neighbours);

    // The local answer, or none: route the message on. `conversationTarget` is the product
    // the conversation addresses, if any.
    [[nodiscard]] std::optional<Reply> reply(const QString& message, const std::optional<QUuid>& conversationTarget);

    [[nodiscard]] QString doneDigest() const;
    [[nodiscard]] QString blockedSummary() const;
    [[nodiscard]] QString reviewSummary() const;
    [[nodiscard]] QString capacitySummary() const;
    [[nodiscard]] QString statusSummary() const;
    [[nodiscard]] QString activitySummary() const;
    [[nodiscard]] QString stateSummary() const;

    // Pure text rules; any thread.
    [[nodiscard]] static std::optional<std::pair<int, QString>> numberedAnswer(const QString& message);
    [[nodiscard]] static bool asksWhatINeed(const QString& message);
    [[nodiscard]] static bool asksWholeProduct(const QString& message);
    [[nodiscard]] static QString needsFromYou(const std::vector<ForemanPendingDecision>& decisions);
    [[nodiscard]] static bool mentionsAny(const QString& lowered, const QStringList& phrases);
    [[nodiscard]] static QString oneLine(const QString& text);
    [[nodiscard]] static QString usageLine(const UsageSnapshot& usage);
    [[nodiscard]] static QString helpText();

private:
    const ForemanModel& m_model;
    ForemanBrainNeighbours& m_neighbours;
};

} // namespace orvane
