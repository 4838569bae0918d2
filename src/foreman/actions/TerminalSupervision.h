#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class ActionNeighbours;
class ForemanModel;
struct SupervisorInstance;

// Looks at what live workers show in their terminals: each tail, with secrets hidden, is
// judged by a one-shot model call as untrusted text, and all verdicts go to the director in
// one foreman message. A newer message to the product's foreman drops the result unsaid.
// Main thread.
class TerminalSupervision final {
public:
    // The terminal text one call sees at most, and the lines captured.
    static constexpr qsizetype kTailCharacters = 6000;
    static constexpr int kCaptureLines = 140;

    TerminalSupervision(ForemanModel& model, ActionNeighbours& neighbours);

    // One instance after the other; `round` is the product's round when the caller began (0
    // when it had none). `done` at the end, posted or dropped.
    void supervise(std::vector<SupervisorInstance> instances, const std::optional<QUuid>& productID, qint64 round,
                   std::function<void()> done = {});

    // The task section of the prompt: the task bound to the instance's run, else the first
    // task in its folder that is executing or in review.
    [[nodiscard]] QString taskTextForInstance(const SupervisorInstance& instance) const;
    // The live workers among the instances, in their order: watchdog alive and a terminal
    // session to look at; with a folder (canonical), only those working in it.
    [[nodiscard]] static std::vector<SupervisorInstance> liveWorkers(const std::vector<SupervisorInstance>& instances,
                                                                     const std::optional<QString>& folder);
    // The fixed instruction, ending where the task section begins.
    [[nodiscard]] static QString instruction();
    // The last characters of a capture the model may see, secrets hidden over the whole
    // capture first so a cut never leaves half a secret readable.
    [[nodiscard]] static QString modelTail(const QString& capture);

private:
    struct Run;
    void next(const std::shared_ptr<Run>& run);
    [[nodiscard]] bool roundHolds(const Run& run) const;

    ForemanModel& m_model;
    ActionNeighbours& m_neighbours;
    QObject m_context;
};

} // namespace orvane
