#pragma once

#include "base/Clock.h"
#include "chat/explain/ExplainRowState.h"
#include "model/product/ExplainProfile.h"
#include "model/product/Explanation.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ChatState;
class ExplanationStore;
class OneShotAgents;
struct AppSettings;

// What an explanation asks of the outside world: one answer of Claude Code.
class ExplainNeighbours {
public:
    using Answer = std::function<void(const std::optional<QString>&)>;

    virtual ~ExplainNeighbours() = default;
    // One plain-text answer of Claude Code without tools; none when the run failed, ran out
    // of time or printed nothing. `done` runs on `context`'s thread, never once it is gone.
    virtual void askClaude(const QString& prompt, std::chrono::seconds limit, QObject* context, Answer done) = 0;
};

// Claude Code as the one-shot agents run it.
class AgentExplainNeighbours final : public ExplainNeighbours {
public:
    explicit AgentExplainNeighbours(const OneShotAgents& agents)
        : m_agents(agents)
    {
    }
    void askClaude(const QString& prompt, std::chrono::seconds limit, QObject* context, Answer done) override;

private:
    const OneShotAgents& m_agents;
};

// Whom an explanation is written for: the reader's own words about themselves and the name of
// the language the interface is shown in.
struct ExplainReader {
    QString profile;
    QString language = QStringLiteral("English");

    // The background words of the settings; the language of the interface setting, with
    // "system" read from the code of the language the interface is shown in. The report
    // language plays no part: the explanation is read in the interface.
    [[nodiscard]] static ExplainReader of(const AppSettings& settings, const QString& activeLanguageCode);
    // The reader as the interface is shown now (the default locale follows the interface language).
    [[nodiscard]] static ExplainReader now(const AppSettings& settings);

    bool operator==(const ExplainReader&) const = default;
};

// Asking Claude to explain one finished result at one depth, and keeping what comes back: the
// explanation in the store under its fingerprint, or why there is none in the chats' state.
// One call per anchor and depth at a time. Main thread only.
class ExplainRequests final {
public:
    static constexpr std::chrono::seconds kAnswerLimit{150};

    // `neighbours` is used only while `request` runs. The answer is handled on `state`'s
    // thread while `state` lives; the model that owns `store` outlives the chats' state.
    ExplainRequests(ChatState& state, ExplanationStore& store, ExplainNeighbours& neighbours, Clock clock = {});

    // Nothing while the same anchor and depth is under way; a context with nothing readable
    // fails at once without a call. The learning switch is the offer's to check, not this.
    void request(const ExplainAnchor& anchor, ExplainProfile depth, const ExplainContext& context,
                 const ExplainReader& reader);

    // What the state of an anchor's explanation row is read from, as `request` writes it. The
    // sources read `store` while they are used.
    [[nodiscard]] static ExplainRows::Sources sources(const ChatState& state, const ExplanationStore& store,
                                                      const ExplainAnchor& anchor, const ExplainReader& reader,
                                                      bool learningEnabled);
    // The state of an anchor's explanation as the application shows it now: for the reader
    // of this moment, with the learning switch of `settings`.
    [[nodiscard]] static ExplainState stateNow(const ChatState& state, const ExplanationStore& store,
                                               const AppSettings& settings, const ExplainAnchor& anchor,
                                               ExplainRows::Result result, const ExplainContext& context);

    // The text Claude is asked, with what looks like a secret in the material hidden: the
    // material is conversation and tool output, and it leaves the machine.
    [[nodiscard]] static QString prompt(const ExplainContext& context, const ExplainReader& reader,
                                        ExplainProfile depth);
    // The fingerprint the explanation is kept under (of the context as the app holds it).
    [[nodiscard]] static QString fingerprint(const ExplainContext& context, const ExplainReader& reader,
                                             ExplainProfile depth);

    // The failures of an answer.
    [[nodiscard]] static QString signedOut();
    [[nodiscard]] static QString noAnswer();

private:
    ChatState& m_state;
    ExplanationStore& m_store;
    ExplainNeighbours& m_neighbours;
    Clock m_clock;
};

} // namespace orvane
