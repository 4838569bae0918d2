/*
 * Stands in for the pipeline model in tests: queries answer from public fields that a test fills
 * in, while asynchronous requests are logged and their callbacks parked in one queue per kind. A
 * test drives the code under test until it makes a request, then passes the matching queue to
 * `answer`, so the test decides when and in what order replies arrive. Each parked callback is
 * tied to the lifetime of the context object it was given.
 */
#pragma once

#include "pipelines/library/PipelineLibraryNeighbours.h"

#include <QObject>
#include <QPointer>

#include <map>

namespace orvane::test {

// The model as the library sees it, with the engine's answers held until a test gives them.
class FakeLibraryNeighbours final : public PipelineLibraryNeighbours {
public:
    using Outcome = std::expected<QString, PipelineToolError>;

    QList<PipelineSummary> rows;
    QString forNewChats = QStringLiteral("plain");
    QList<Chat> storedChats;
    std::vector<Automation> storedAutomations;
    // What the model offers; everything unless a test takes it away.
    QList<Operation> missing;
    // The engine's last listing failed.
    bool unread = false;

    // Requests in the order they were made, with their arguments after the verb. Wishes and opened
    // pipelines go to their own fields, so a check on this list does not cover them.
    QStringList calls;
    std::map<QString, QString> wishes;
    QStringList opened;
    std::vector<std::function<void()>> reloads;
    std::vector<std::function<void(const Outcome&)>> creates;
    std::vector<std::function<void(const Outcome&)>> duplicates;
    std::vector<std::function<void(bool)>> deletes;

    [[nodiscard]] QList<PipelineSummary> library() const override { return rows; }
    [[nodiscard]] QString pipelineForNewChats() const override { return forNewChats; }
    [[nodiscard]] QList<Chat> chats() const override { return storedChats; }
    [[nodiscard]] std::vector<Automation> automations() const override { return storedAutomations; }
    [[nodiscard]] bool listingFailed() const override { return unread; }
    void reload(QObject* context, std::function<void()> done) override
    {
        calls.append(QStringLiteral("reload"));
        reloads.push_back(guarded(context, std::move(done)));
    }
    // The id depends on the name alone, so a test can predict it: "Team copy" gives "team-copy".
    [[nodiscard]] QString uniquePipelineID(const QString& name) const override { return name.toLower().replace(QLatin1Char(' '), QLatin1Char('-')); }
    void createPipeline(const QString& name, QObject* context, std::function<void(const Outcome&)> done) override
    {
        calls.append(QStringLiteral("create ") + name);
        creates.push_back(guarded(context, std::move(done)));
    }
    void duplicatePipeline(const QString& sourceID, const QString& newID, const QString& name, QObject* context,
                           std::function<void(const Outcome&)> done) override
    {
        calls.append(QStringLiteral("duplicate %1 %2 %3").arg(sourceID, newID, name));
        duplicates.push_back(guarded(context, std::move(done)));
    }
    void deletePipeline(const QString& pipelineID, QObject* context, std::function<void(bool)> done) override
    {
        calls.append(QStringLiteral("delete ") + pipelineID);
        deletes.push_back(guarded(context, std::move(done)));
    }
    void useForNewChats(const QString& pipelineID) override
    {
        calls.append(QStringLiteral("use ") + pipelineID);
        // Takes effect at once, with no callback to answer, so the next `pipelineForNewChats()`
        // already returns the new id.
        forNewChats = pipelineID;
    }
    void leaveWish(const QString& pipelineID, const QString& wish) override { wishes[pipelineID] = wish; }
    [[nodiscard]] bool offers(Operation operation) const override { return !missing.contains(operation); }
    void openPipeline(const QString& pipelineID) override { opened.append(pipelineID); }

    // Answers the oldest call still waiting of that kind.
    template <typename Calls, typename... Args>
    static void answer(Calls& waiting, Args&&... args)
    {
        // The queue must not be empty. The callback is taken out before it runs, because it may
        // make another request of the same kind and so append to this very vector.
        auto done = std::move(waiting.front());
        waiting.erase(waiting.begin());
        done(std::forward<Args>(args)...);
    }

private:
    template <typename... Args>
    static std::function<void(Args...)> guarded(QObject* context, std::function<void(Args...)> done)
    {
        // QPointer turns null when the context is destroyed, so a late answer is dropped instead
        // of reaching a dead object. A context that was null from the start drops its answers too.
        return [context = QPointer<QObject>(context), done = std::move(done)](Args... args) {
            if (context)
                done(args...);
        };
    }
};

// The name equals the id, so a test that cares about the displayed name has to set its own.
inline PipelineSummary row(const QString& id, const QString& kind = QStringLiteral("user"))
{
    PipelineSummary summary;
    summary.id = id;
    summary.kind = kind;
    summary.name = id;
    return summary;
}

inline PipelineOrigin origin(const QString& kind)
{
    PipelineOrigin from;
    from.kind = kind;
    return from;
}

} // namespace orvane::test
