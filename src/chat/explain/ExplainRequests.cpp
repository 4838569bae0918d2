#include "chat/explain/ExplainRequests.h"

#include "base/SecretRedaction.h"
#include "chat/ChatState.h"
#include "core/services/PreflightRunner.h"
#include "engine/client/OneShotAgents.h"
#include "model/common/UiText.h"
#include "model/product/AppSettings.h"
#include "persistence/ExplanationStore.h"

#include <QLocale>

namespace orvane {

namespace {

ExplainContext::Depth contextDepth(ExplainProfile depth)
{
    return depth == ExplainProfile::Brief ? ExplainContext::Depth::Brief : ExplainContext::Depth::StepByStep;
}

ExplainContext redacted(ExplainContext context)
{
    context.headline = SecretRedaction::redact(context.headline);
    context.prose = SecretRedaction::redact(context.prose);
    for (auto* list : {&context.steps, &context.consults, &context.problems}) {
        for (QString& line : *list)
            line = SecretRedaction::redact(line);
    }
    return context;
}

} // namespace

void AgentExplainNeighbours::askClaude(const QString& prompt, std::chrono::seconds limit, QObject* context, Answer done)
{
    m_agents.askClaude(prompt, limit, context, std::move(done));
}

ExplainReader ExplainReader::of(const AppSettings& settings, const QString& activeLanguageCode)
{
    return {ExplainContext::readerWords(settings.learningProfile),
            AppSettings::languageName(settings.interfaceLanguage, activeLanguageCode)};
}

ExplainReader ExplainReader::now(const AppSettings& settings)
{
    return of(settings, QLocale().name());
}

ExplainRequests::ExplainRequests(ChatState& state, ExplanationStore& store, ExplainNeighbours& neighbours, Clock clock)
    : m_state(state)
    , m_store(store)
    , m_neighbours(neighbours)
    , m_clock(std::move(clock))
{
}

void ExplainRequests::request(const ExplainAnchor& anchor, ExplainProfile depth, const ExplainContext& context,
                              const ExplainReader& reader)
{
    const QString key = ExplanationStore::key(anchor, depth);
    if (m_state.explainInFlight().contains(key))
        return;
    if (!ExplainRows::hasReadableContent(context)) {
        m_state.setExplainError(key, ExplainRows::nothingReadable());
        return;
    }
    const QString sent = prompt(context, reader, depth);
    const QString print = fingerprint(context, reader, depth);
    m_state.beginExplain(key);
    ChatState* state = &m_state;
    ExplanationStore* store = &m_store;
    m_neighbours.askClaude(
        sent, kAnswerLimit, state,
        [state, store, clock = m_clock, key, anchor, depth, reader, print](const std::optional<QString>& answer) {
            const QString text = answer.value_or(QString()).trimmed();
            if (text.isEmpty()) {
                state->setExplainError(key, noAnswer());
            } else if (PreflightRunner::isLoginPrompt(text)) {
                state->setExplainError(key, signedOut());
            } else {
                Explanation written;
                written.text = text;
                written.profile = reader.profile;
                written.languageName = reader.language;
                written.fingerprint = print;
                written.at = timeNow(clock);
                store->store(written, anchor, depth);
            }
            state->endExplain(key);
        });
}

ExplainRows::Sources ExplainRequests::sources(const ChatState& state, const ExplanationStore& store,
                                              const ExplainAnchor& anchor, const ExplainReader& reader,
                                              bool learningEnabled)
{
    ExplainRows::Sources sources;
    sources.learningEnabled = learningEnabled;
    sources.readerProfile = reader.profile;
    sources.language = reader.language;
    sources.stored = [&store, anchor](ExplainProfile depth) { return store.explanation(anchor, depth); };
    sources.inFlight = state.explainInFlight();
    sources.failures = state.explainErrors();
    return sources;
}

ExplainState ExplainRequests::stateNow(const ChatState& state, const ExplanationStore& store,
                                      const AppSettings& settings, const ExplainAnchor& anchor,
                                      ExplainRows::Result result, const ExplainContext& context)
{
    return ExplainRows::state(anchor, result, context,
                              sources(state, store, anchor, ExplainReader::now(settings), settings.devLearningEnabled));
}

QString ExplainRequests::prompt(const ExplainContext& context, const ExplainReader& reader, ExplainProfile depth)
{
    return redacted(context).prompt(reader.profile, reader.language, contextDepth(depth));
}

QString ExplainRequests::fingerprint(const ExplainContext& context, const ExplainReader& reader, ExplainProfile depth)
{
    return context.cacheKey(reader.profile, reader.language, contextDepth(depth));
}

QString ExplainRequests::signedOut()
{
    return uiText("Claude asked to be signed in again, so there is nothing to explain yet. A login happens in a "
                  "terminal: claude auth login");
}

QString ExplainRequests::noAnswer()
{
    return uiText("Claude did not answer. It is either signed out or out of quota — Settings → Diagnostics says which.");
}

} // namespace orvane
