// The sharing sheets' neighbours over the model: an import is installed under an id the
// library does not have yet, the library is read again, and the window shows it.
#include "app/wiring/PipelineSharingWiring.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::ModelFixture;
using test::waitFor;

QString engineFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvane/engine");
}

// This checkout's engine where the application looks for it, for as long as it lives.
struct InstalledEngine {
    InstalledEngine()
    {
        QDir(engineFolder()).removeRecursively();
        const QString from = QDir::cleanPath(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine"));
        for (QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            if (file.contains(QStringLiteral("__pycache__")))
                continue;
            const QString to = engineFolder() + file.mid(from.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(file, to);
        }
    }
    InstalledEngine(const InstalledEngine&) = delete;
    InstalledEngine& operator=(const InstalledEngine&) = delete;
    ~InstalledEngine() { QDir(engineFolder()).removeRecursively(); }
};

PipelineSummary row(const char* id)
{
    PipelineSummary r;
    r.id = QString::fromLatin1(id);
    r.kind = QStringLiteral("user");
    return r;
}

TEST(PipelineSharingWiring, AFreeIDTakesTheFirstNumberNoRowHas)
{
    const QList<PipelineSummary> library{row("research"), row("research-2"), row("research-4"), row("plain")};
    EXPECT_EQ(PipelineSharingWiring::freeID(QStringLiteral("fresh"), library), QStringLiteral("fresh"));
    EXPECT_EQ(PipelineSharingWiring::freeID(QStringLiteral("research"), library), QStringLiteral("research-3"));
    EXPECT_EQ(PipelineSharingWiring::freeID(QStringLiteral("plain"), library), QStringLiteral("plain-2"));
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

    wiring.showAddedPipeline(QStringLiteral("plain-2"));
    EXPECT_EQ(model.route().kind, Route::Kind::Pipelines);
}

} // namespace
} // namespace orvane
