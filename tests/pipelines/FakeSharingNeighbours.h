/*
 * Stands in for the sharing sheets' surroundings by writing each call into public members instead
 * of acting on it. Fetches, installs, exports and publishes keep the caller's callback unanswered,
 * so the test picks an entry and calls its callback with a success or a failure. Choosing a folder
 * differs: it returns at once with what the test set beforehand. samplePreview supplies a small
 * parsed preview to answer a fetch with.
 */
#pragma once

#include "pipelines/sharing/PipelineSharingNeighbours.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <optional>
#include <vector>

namespace orvane::test {

// The sharing sheets' neighbours as a recording: each engine call is kept with its `done`, and
// the test answers it when it likes.
class FakeSharingNeighbours final : public PipelineSharingNeighbours {
public:
    using FetchDone = std::function<void(const std::expected<PipelineImportPreview, PipelineImportFailure>&)>;
    using InstallDone = std::function<void(const std::expected<QString, PipelineImportFailure>&)>;
    using ExportDone = std::function<void(const std::expected<QString, PipelineToolError>&)>;
    using PublishDone = std::function<void(const std::expected<QUrl, PipelineToolError>&)>;

    struct Fetch {
        QString source;
        std::optional<QString> folder;
        FetchDone done;
    };
    struct Export {
        QString pipelineID;
        QString destination;
        ExportDone done;
    };
    struct Publish {
        QString folder;
        QString repository;
        EnginePipelines::Visibility visibility;
        PublishDone done;
    };

    std::vector<Fetch> fetches;
    // First is a copy of the preview to be installed, second is the callback that answers it.
    std::vector<std::pair<PipelineImportPreview, InstallDone>> installs;
    std::vector<QString> discarded;
    std::vector<QString> shown;
    std::vector<Export> exports;
    std::vector<Publish> publishes;
    // Must be set before the sheet asks; left empty, chooseExportFolder returns nullopt, as if no
    // folder was picked.
    std::optional<QString> folderToChoose;
    int folderPanels = 0;
    std::pair<QString, QString> panelTexts;
    std::vector<QString> revealed;
    std::vector<QUrl> opened;

    void fetchPipeline(const QString& source, const std::optional<QString>& folder, FetchDone done) override
    {
        // The source and folder are copied, so the entry outlives the caller's references. The
        // callback is moved in, and nothing in this class runs it.
        fetches.push_back({source, folder, std::move(done)});
    }
    void installImportedPipeline(const PipelineImportPreview& preview, InstallDone done) override
    {
        installs.emplace_back(preview, std::move(done));
    }
    // Keeps just the quarantine string, so a test compares it with the one in its preview,
    // q-0123456789abcdef by default.
    void discardImportedPipeline(const PipelineImportPreview& preview) override { discarded.push_back(preview.quarantine); }
    void showAddedPipeline(const QString& pipelineID) override { shown.push_back(pipelineID); }
    void exportPipeline(const QString& pipelineID, const QString& destination, ExportDone done) override
    {
        exports.push_back({pipelineID, destination, std::move(done)});
    }
    void publishPipeline(const QString& folder, const QString& repository, EnginePipelines::Visibility visibility,
                         PublishDone done) override
    {
        publishes.push_back({folder, repository, visibility, std::move(done)});
    }
    std::optional<QString> chooseExportFolder(const QString& prompt, const QString& message) override
    {
        ++folderPanels;
        // Holds the latest prompt and message only; folderPanels tells whether the panel was asked
        // for before.
        panelTexts = {prompt, message};
        return folderToChoose;
    }
    void revealFolder(const QString& path) override { revealed.push_back(path); }
    void openAddress(const QUrl& address) override { opened.push_back(address); }
};

// A preview as the engine's fetch would read it.
[[nodiscard]] inline PipelineImportPreview samplePreview(const QString& verdict = QStringLiteral("PASS"),
                                                         const QString& quarantine = QStringLiteral("q-0123456789abcdef"))
{
    PipelineImportPreview preview;
    preview.quarantine = quarantine;
    preview.verdict = verdict;
    // Two nodes joined by one edge, chat.task to work.task; only work has a title. value() relies
    // on the parse having succeeded, so an edited text must still be one that
    // PipelineDocument::fromJson accepts.
    preview.document = PipelineDocument::fromJson(QJsonDocument::fromJson(R"({"id":"research","name":"Research",
        "nodes":[{"id":"chat","module":"orvane/trigger.chat@1"},{"id":"work","module":"orvane/agent.claude@1","title":"Work"}],
        "edges":[{"from":"chat.task","to":"work.task"}]})").object())
                           .value();
    preview.repo = QStringLiteral("octo/pipes");
    return preview;
}

} // namespace orvane::test
