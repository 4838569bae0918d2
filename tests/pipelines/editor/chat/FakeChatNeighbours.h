/*
 * Stands in for the model behind the editing chat, recording what the chat asks for and giving the
 * answers a test prepared. Requests to the agent and dry runs are kept with their callbacks until
 * answerAsk or answerPatch is called with their index, so a test decides when and in which order
 * they finish. Duplicating, showing, saving and reloading call back before they return, using the
 * result fields as they stand at that moment. Set those fields before the chat makes the call.
 */
#pragma once

#include "pipelines/editor/chat/PipelineChatNeighbours.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <utility>
#include <vector>

namespace orvane::test {

// The model as the editing chat sees it. The agent and the dry runs wait until a test answers
// them; the library calls answer at once, as the test set them up.
class FakeChatNeighbours final : public PipelineChatNeighbours {
public:
    struct Ask {
        QString prompt;
        std::chrono::seconds limit{0};
        // Becomes null when the object is destroyed, which is how a late answer is dropped instead
        // of reaching a chat that is gone.
        QPointer<QObject> context;
        std::function<void(const std::optional<QString>&)> done;
        bool answered = false;
    };
    struct Patch {
        QString pipelineID;
        QByteArray operations;
        QPointer<QObject> context;
        std::function<void(const std::expected<PipelinePatchPreview, PipelineToolError>&)> done;
        bool answered = false;
    };
    struct Duplicate {
        QString sourceID;
        QString newID;
        QString name;
    };
    struct Save {
        PipelineDocument document;
        qint64 expected = 0;
    };

    // Entries stay here after they are answered, so an index is the order in which the request was
    // made, starting at 0.
    std::vector<Ask> asks;
    std::vector<Patch> patches;

    // What the copy of a built-in pipeline meets.
    std::expected<QString, PipelineToolError> duplicated = QStringLiteral("copy-2");
    // Empty until a test sets it, so showPipeline answers with no pipeline by default.
    std::optional<PipelineDetail> shown;
    PipelineWriteResult saveResult{PipelineWriteResult::Saved{}};
    // Runs while a save is on its way, before it answers.
    std::function<void()> duringSave;
    std::vector<Duplicate> duplicates;
    QStringList showsAskedFor;
    std::vector<Save> saves;
    int reloads = 0;
    QStringList opened;
    // Every call, in order, by name.
    QStringList calls;

    void askClaude(const QString& prompt, std::chrono::seconds limit, QObject* context,
                   std::function<void(const std::optional<QString>&)> done) override
    {
        calls << QStringLiteral("ask");
        asks.push_back({prompt, limit, context, std::move(done)});
    }
    void patchPipeline(const QString& pipelineID, const QByteArray& operations, QObject* context,
                       std::function<void(const std::expected<PipelinePatchPreview, PipelineToolError>&)> done) override
    {
        calls << QStringLiteral("patch");
        patches.push_back({pipelineID, operations, context, std::move(done)});
    }
    [[nodiscard]] QString uniquePipelineID(const QString& name) const override
    {
        // Gives a predictable id without looking for existing ones: “My Shop” becomes “my-shop-2”.
        return name.toLower().replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral("-2");
    }
    void duplicatePipeline(const QString& sourceID, const QString& newID, const QString& name, QObject* context,
                           std::function<void(const std::expected<QString, PipelineToolError>&)> done) override
    {
        calls << QStringLiteral("duplicate");
        duplicates.push_back({sourceID, newID, name});
        // A call without a context is recorded but gets no answer; the other calls that answer at
        // once do the same.
        if (context)
            done(duplicated);
    }
    void showPipeline(const QString& pipelineID, QObject* context,
                      std::function<void(const std::optional<PipelineDetail>&)> done) override
    {
        calls << QStringLiteral("show");
        showsAskedFor << pipelineID;
        if (context)
            done(shown);
    }
    void savePipeline(const PipelineDocument& document, qint64 expectedRevision, QObject* context,
                      std::function<void(const PipelineWriteResult&)> done) override
    {
        calls << QStringLiteral("save");
        saves.push_back({document, expectedRevision});
        // The hook is cleared before it runs, so it fires for one save only, and a save started
        // from inside it does not run it again. The save is already recorded by then, and the
        // result is read afterwards, so the hook can still change saveResult.
        if (duringSave)
            std::exchange(duringSave, nullptr)();
        if (context)
            done(saveResult);
    }
    void reloadPipelines(QObject* context, std::function<void()> done) override
    {
        calls << QStringLiteral("reload");
        ++reloads;
        if (context)
            done();
    }
    void openPipeline(const QString& pipelineID) override
    {
        calls << QStringLiteral("open");
        opened << pipelineID;
    }

    // Counts requests not yet passed to answerAsk, including those whose context is already gone.
    [[nodiscard]] size_t asksWaiting() const
    {
        return static_cast<size_t>(std::ranges::count_if(asks, [](const Ask& a) { return !a.answered; }));
    }
    void answerAsk(size_t index, const std::optional<QString>& answer)
    {
        Ask& ask = asks.at(index);
        // Marked before the callback runs, so a count taken inside the callback no longer includes
        // this request. An index out of range throws from at().
        ask.answered = true;
        if (ask.context)
            ask.done(answer);
    }
    void answerPatch(size_t index, const std::expected<PipelinePatchPreview, PipelineToolError>& result)
    {
        Patch& patch = patches.at(index);
        patch.answered = true;
        // A dry run whose context is gone is still marked as answered, but its callback is not
        // called.
        if (patch.context)
            patch.done(result);
    }
};

} // namespace orvane::test
