// The sharing sheets' neighbours over the model: an import is installed under an id the
// library does not have yet, the library is read again, and the window shows it.
#include "app/wiring/PipelineSharingWiring.h"
#include "app/root/SurfaceFactory.h"
#include "app/wiring/PipelineEditorScreenWiring.h"
#include "support/EngineCopy.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "kit/Buttons.h"
#include "pipelines/sharing/PipelineExport.h"
#include "pipelines/sharing/PipelineImport.h"
#include "pipelines/views/sharing/PipelineExportSheet.h"
#include "pipelines/views/sharing/PipelineImportSheet.h"
#include "pipelines/views/sharing/PipelineSharingSheets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::ModelFixture;
using test::waitFor;

// This checkout's engine where the application looks, for as long as it lives.
using InstalledEngine = test::EngineCopy;

PipelineSummary row(const char* id)
{
    PipelineSummary r;
    r.id = QString::fromLatin1(id);
    r.kind = QStringLiteral("user");
    return r;
}

// An import's id is the model's free id for it: the first number no row has.
TEST(PipelineSharingWiring, AFreeIDTakesTheFirstNumberNoRowHas)
{
    ModelFixture base(QStringLiteral("sharing-free-id"));
    AppModel& model = base.open();
    model.setPipelineLibrary({row("research"), row("research-2"), row("research-4"), row("plain")});
    EXPECT_EQ(model.uniquePipelineID(QStringLiteral("fresh")), QStringLiteral("fresh"));
    EXPECT_EQ(model.uniquePipelineID(QStringLiteral("research")), QStringLiteral("research-3"));
    EXPECT_EQ(model.uniquePipelineID(QStringLiteral("plain")), QStringLiteral("plain-2"));
}

TEST(PipelineSharingWiring, AnImportTakenByABuiltInIsAddedBesideItAndShown)
{
    const InstalledEngine engine;
    ModelFixture base(QStringLiteral("sharing-wiring"));
    AppModel& model = base.open();
    PipelineSharingWiring wiring(model);
    PipelineSummary plain = row("plain");
    model.setPipelineLibrary({plain});

    // What a fetch leaves in the quarantine: a pipeline whose id a built-in has.
    const QString quarantine = QStringLiteral("q-0123456789abcdef");
    const QByteArray doc = R"({"id":"plain","name":"Shared plain","nodes":[{"id":"chat","module":"orvane/trigger.chat@1"}],"edges":[]})";
    test::writeFile(base.engineState + QStringLiteral("/pipeline-quarantine/") + quarantine + QStringLiteral("/quarantine.json"),
                    R"({"verdict":"PASS","origin":{"repo":"octo/pipes"},"pipeline":)" + doc + "}");
    PipelineImportPreview preview;
    preview.quarantine = quarantine;
    preview.verdict = QStringLiteral("PASS");
    preview.document = PipelineDocument::fromJson(QJsonDocument::fromJson(doc).object()).value();

    std::optional<std::expected<QString, PipelineImportFailure>> installed;
    wiring.installImportedPipeline(preview, [&](const auto& answer) { installed = answer; });
    ASSERT_TRUE(waitFor("the installation", [&] { return installed.has_value(); }));
    ASSERT_EQ(*installed, QStringLiteral("plain-2"));
    const QList<PipelineSummary> library = model.pipelineLibrary();
    EXPECT_TRUE(std::any_of(library.begin(), library.end(), [](const PipelineSummary& r) { return r.id == "plain-2"; }))
        << "the library was read again";
    ASSERT_TRUE(model.pipelineSummary(QStringLiteral("plain-2")).has_value());
    EXPECT_EQ(model.pipelineSummary(QStringLiteral("plain-2"))->armed, false) << "an import arrives switched off";

    // Without an editor the library shows the new row; with one, the pipeline itself shows.
    app::SurfaceFactory::shared().reset();
    wiring.showAddedPipeline(QStringLiteral("plain-2"));
    EXPECT_EQ(model.route().kind, Route::Kind::Pipelines);
    app::registerPipelineEditorScreen(app::SurfaceFactory::shared());
    wiring.showAddedPipeline(QStringLiteral("plain-2"));
    EXPECT_EQ(model.route(), Route::pipelineRoute(QStringLiteral("plain-2")));
    app::SurfaceFactory::shared().reset();
}

// The real neighbours, with a download already made: the fetch answers with it at once and
// the export goes into a folder chosen beforehand.
class PreparedSharing final : public PipelineSharingNeighbours {
public:
    PreparedSharing(PipelineSharingWiring& real, PipelineImportPreview preview, QString folder)
        : m_real(real)
        , m_preview(std::move(preview))
        , m_folder(std::move(folder))
    {
    }
    QStringList revealed;

    void fetchPipeline(const QString&, const std::optional<QString>&,
                       std::function<void(const std::expected<PipelineImportPreview, PipelineImportFailure>&)> done) override
    {
        done(m_preview);
    }
    void installImportedPipeline(const PipelineImportPreview& preview,
                                 std::function<void(const std::expected<QString, PipelineImportFailure>&)> done) override
    {
        m_real.installImportedPipeline(preview, std::move(done));
    }
    void discardImportedPipeline(const PipelineImportPreview& preview) override { m_real.discardImportedPipeline(preview); }
    void showAddedPipeline(const QString& pipelineID) override { m_real.showAddedPipeline(pipelineID); }
    void exportPipeline(const QString& pipelineID, const QString& destination,
                        std::function<void(const std::expected<QString, PipelineToolError>&)> done) override
    {
        m_real.exportPipeline(pipelineID, destination, std::move(done));
    }
    void publishPipeline(const QString& folder, const QString& repository, EnginePipelines::Visibility visibility,
                         std::function<void(const std::expected<QUrl, PipelineToolError>&)> done) override
    {
        m_real.publishPipeline(folder, repository, visibility, std::move(done));
    }
    std::optional<QString> chooseExportFolder(const QString&, const QString&) override { return m_folder; }
    void revealFolder(const QString& path) override { revealed.append(path); }
    void openAddress(const QUrl&) override {}

private:
    PipelineSharingWiring& m_real;
    PipelineImportPreview m_preview;
    QString m_folder;
};

// A sheet that goes while its installation or export runs: the work ends all the same, the
// new pipeline arrives switched off and the window moves to it, the folder is written.
TEST(PipelineSharingWiring, SheetsGoneWhileTheirWorkRunsLeaveItDone)
{
    const InstalledEngine engine;
    ModelFixture base(QStringLiteral("sharing-sheet-gone"));
    AppModel& model = base.open();
    const QString quarantine = QStringLiteral("q-fedcba9876543210");
    const QByteArray doc = R"({"id":"night-check","name":"Night check","nodes":[{"id":"chat","module":"orvane/trigger.chat@1"}],"edges":[]})";
    test::writeFile(base.engineState + QStringLiteral("/pipeline-quarantine/") + quarantine + QStringLiteral("/quarantine.json"),
                    R"({"verdict":"PASS","origin":{"repo":"octo/night"},"pipeline":)" + doc + "}");
    PipelineImportPreview preview;
    preview.quarantine = quarantine;
    preview.verdict = QStringLiteral("PASS");
    preview.document = PipelineDocument::fromJson(QJsonDocument::fromJson(doc).object()).value();
    const QString exportInto = test::makeTempDir(QStringLiteral("sharing-export-into"));
    PreparedSharing sharing(PipelineSharingWiring::of(model), preview, exportInto);

    QPointer<PipelineImportSheet> importing = presentPipelineImportSheet(sharing, nullptr);
    importing->import().setSource(QStringLiteral("octo/night"));
    importing->import().fetch();
    ASSERT_EQ(importing->import().stage(), PipelineImport::Stage::Preview);
    importing->addButton()->click();
    ASSERT_EQ(importing->import().stage(), PipelineImport::Stage::Installing);
    delete importing.data();
    ASSERT_TRUE(waitFor("the installation", [&] { return model.pipelineSummary(QStringLiteral("night-check")).has_value(); },
                        std::chrono::seconds(60)));
    EXPECT_EQ(model.pipelineSummary(QStringLiteral("night-check"))->armed, false);
    EXPECT_TRUE(waitFor("the window to move", [&] { return model.route().kind == Route::Kind::Pipelines; }));

    QPointer<PipelineExportSheet> exporting = presentPipelineExportSheet(sharing, *model.pipelineSummary(QStringLiteral("night-check")), nullptr);
    exporting->folderButton()->click();
    ASSERT_TRUE(exporting->sharing().busy());
    delete exporting.data();
    ASSERT_TRUE(waitFor("the export", [&] { return !sharing.revealed.isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(sharing.revealed.front().startsWith(exportInto)) << sharing.revealed.front().toStdString();
    EXPECT_TRUE(QFileInfo::exists(sharing.revealed.front() + QStringLiteral("/pipeline.json")));
}

// The folder panel over a sheet that goes while it is open: nothing is chosen, nothing breaks.
TEST(PipelineSharingWiring, TheFolderPanelOfASheetThatWentChoosesNothing)
{
    ModelFixture base(QStringLiteral("sharing-panel-gone"));
    AppModel& model = base.open();
    PipelineSharingWiring& wiring = PipelineSharingWiring::of(model);
    auto* sheet = new QDialog;
    sheet->show();
    sheet->activateWindow();
    ASSERT_TRUE(waitFor("the sheet to be active", [sheet] { return QApplication::activeWindow() == sheet; }));
    QPointer<QDialog> asking(sheet);
    bool panelSeen = false;
    // Once the panel is up, its sheet goes.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!asking)
            return;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QFileDialog*>(widget) && widget->isVisible()) {
                panelSeen = true;
                // The panel goes with it: the rest of the list is not looked at.
                delete asking.data();
                return;
            }
        }
    });
    poll.start(10);
    const std::optional<QString> chosen = wiring.chooseExportFolder(QStringLiteral("Export here"), QStringLiteral("message"));
    poll.stop();
    EXPECT_TRUE(panelSeen);
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_TRUE(asking.isNull());
}

} // namespace
} // namespace orvane
