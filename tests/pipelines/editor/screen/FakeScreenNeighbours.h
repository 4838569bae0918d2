#pragma once

#include "editor/FakeEditorBackend.h"
#include "pipelines/editor/screen/PipelineEditorScreenNeighbours.h"
#include "platform/UndoManager.h"

#include <QPointer>

#include <memory>

namespace orvane::test {

// The model as the editor screen sees it, over a fake editing backend; engine calls wait until
// a test answers them.
class FakeScreenNeighbours final : public PipelineEditorScreenNeighbours {
public:
    FakeEditorBackend backend;
    std::unique_ptr<UndoManager> undo;
    bool pending = false;
    std::optional<PipelineSummary> summary;
    QString forNewChats = QStringLiteral("review-team");
    QStringList usedForNewChats;
    struct Copy {
        QString source, newID, name;
        QPointer<QObject> context;
        std::function<void(const std::expected<QString, PipelineToolError>&)> done;
    };
    std::vector<Copy> copies;
    std::vector<std::pair<QPointer<QObject>, std::function<void(bool)>>> deletes, arms;
    int reloads = 0;
    int libraryShown = 0;
    QStringList opened;

    PipelineEditorBackend& editorBackend() override { return backend; }
    // The window's history, when a test gives one; else `undo`.
    QPointer<UndoManager> windowUndo;
    [[nodiscard]] UndoManager* undoManager() const override { return windowUndo ? windowUndo.data() : undo.get(); }
    [[nodiscard]] bool hasPendingRequest(const QString&) const override { return pending; }
    [[nodiscard]] std::optional<PipelineSummary> pipelineSummary(const QString&) const override { return summary; }
    [[nodiscard]] QString pipelineForNewChats() const override { return forNewChats; }
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> libraryFollowers;
    void followLibrary(QObject* context, std::function<void()> changed) override
    {
        libraryFollowers.emplace_back(context, std::move(changed));
    }
    // The library or the settings changed elsewhere.
    void tellLibrary()
    {
        for (const auto& [context, changed] : std::vector(libraryFollowers)) {
            if (context)
                changed();
        }
    }
    void useForNewChats(const QString& id) override { usedForNewChats << id; }
    [[nodiscard]] QString uniquePipelineID(const QString& name) const override { return name.toLower() + QStringLiteral("-2"); }
    void duplicatePipeline(const QString& source, const QString& newID, const QString& name, QObject* context,
                           std::function<void(const std::expected<QString, PipelineToolError>&)> done) override
    {
        copies.push_back({source, newID, name, context, std::move(done)});
    }
    void reloadPipelines(QObject* context, std::function<void()> done) override
    {
        ++reloads;
        if (context)
            done();
    }
    void deletePipeline(const QString&, QObject* context, std::function<void(bool)> done) override { deletes.emplace_back(context, std::move(done)); }
    void armPipeline(const QString&, QObject* context, std::function<void(bool)> done) override { arms.emplace_back(context, std::move(done)); }
    void showLibrary() override { ++libraryShown; }
    void openPipeline(const QString& id) override { opened << id; }
};

} // namespace orvane::test
