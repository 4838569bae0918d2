#pragma once

#include "agents/advice/ExplainContext.h"
#include "model/chat/ConversationEntry.h"
#include "model/product/ExplainProfile.h"
#include "model/product/Explanation.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkState.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

struct SupervisorInstance;

// What the explanation of one finished result stands at: whether one may be asked for now,
// what was written at each depth, what is under way, and why the last request failed.
struct ExplainState {
    bool available = false;
    std::optional<Explanation> brief;
    std::optional<Explanation> stepByStep;
    bool briefRunning = false;
    bool stepByStepRunning = false;
    // The result moved on after an explanation was written.
    bool stale = false;
    std::optional<QString> failure;

    [[nodiscard]] bool hasExplanation() const { return brief || stepByStep; }
    // The brief one when written, else the step-by-step one.
    [[nodiscard]] const std::optional<Explanation>& shown() const { return brief ? brief : stepByStep; }
    [[nodiscard]] bool running() const { return briefRunning || stepByStepRunning; }

    bool operator==(const ExplainState&) const = default;
};

// The explanation row's rules without its widgets. Pure; any thread.
namespace ExplainRows {

// Whether the explained result has finished: only a finished one can be explained.
enum class Result { Unfinished, Finished };

// What the model knows of one anchor's explanations.
struct Sources {
    bool learningEnabled = false;
    // The user's background words as typed in Settings, and the report language's name.
    QString readerProfile;
    QString language = QStringLiteral("English");
    // The stored explanation of a depth, if any.
    std::function<std::optional<Explanation>(ExplainProfile)> stored;
    // Store keys of the requests under way, and the failures kept under their keys.
    QSet<QString> inFlight;
    QHash<QString, QString> failures;
};

// The state of an anchor: available only for a finished result, with learning on and
// something readable in the context; stale when an explanation was written for another
// context, background or language; the brief depth's failure first.
[[nodiscard]] ExplainState state(const ExplainAnchor& anchor, Result result, const ExplainContext& context,
                                 const Sources& sources);

// The row shows while an explanation may be asked for or one was written earlier.
[[nodiscard]] bool visible(const ExplainState& state);
// The context holds prose, steps, problems or consultations.
[[nodiscard]] bool hasReadableContent(const ExplainContext& context);

// A foreman answer that is not a hidden notice and whose turn has finished.
[[nodiscard]] bool turnFinished(const ConversationEntry& entry);
// A task's result is finished once it has a report, is done, partly done, failed or stopped.
[[nodiscard]] bool taskFinished(WorkState state);
// The headline the explainer reads for one answer in a chat (never shown).
[[nodiscard]] QString turnHeadline();
// Where a task ended up, in the words the explainer reads (never shown).
[[nodiscard]] QString taskPhrase(WorkState state);
// What a task the engine ran is explained from: where it ended up, the instance's last words
// (else the task's blocker), its report, and the foreman's entries about it oldest first
// (entries of one moment in their stored order).
[[nodiscard]] ExplainContext taskContext(const BacklogTask& task, const SupervisorInstance* instance, WorkState state,
                                         const std::optional<ReportManifest>& manifest,
                                         const QList<ConversationEntry>& conversation);
// The failure of a request for a result with nothing in it.
[[nodiscard]] QString nothingReadable();

// The background words: split at white space, joined with single spaces, cut to 240 characters.
[[nodiscard]] QString backgroundWords(const QString& readerProfile);
// The offer's help text and the line under it.
[[nodiscard]] QString offerHelp(const QString& words);
[[nodiscard]] QString offerNote(const QString& words);

// The step-by-step section stands apart when it is not the brief explanation itself.
[[nodiscard]] bool showsStepByStepSection(const ExplainState& state);

} // namespace ExplainRows

} // namespace orvane
