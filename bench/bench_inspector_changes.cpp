// The inspector's "Changes" section over a repository with 5,000 changed files (4,000 changed
// and 1,000 new), from the inspection's answer to the drawn rows: the engine's probe output
// read into a snapshot, the read landing in the inspector, the section made again from it
// (20 rows and the count of the rest) and the panel painted. The repository and its probe
// output are made once; each read differs from the one before, so the section is rebuilt.
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "core/Route.h"
#include "engine/client/ProjectInspection.h"
#include "engine/files/ProjectProbeReader.h"
#include "persistence/ProductsStore.h"
#include "products/inspector/InspectorNeighbours.h"
#include "products/inspector/views/InspectorPanel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

using namespace orvane;

namespace {

constexpr int kChanged = 4000;
constexpr int kNew = 1000;

QString git(const QString& folder, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("git"), args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Answers every read at once with the probe's output read afresh, alternating between two
// outputs so no two reads in a row bring the same picture.
class ProbeOutputNeighbours final : public InspectorNeighbours {
public:
    ProbeOutputNeighbours(QString folder, QString output, QString other)
        : m_folder(std::move(folder))
        , m_outputs{std::move(output), std::move(other)}
    {
    }
    void inspectChat(const Product&, const std::optional<QUuid>&, QObject*, std::function<void(ChatInspectorSnapshot)> done) override
    {
        ChatInspectorProject project;
        project.name = QStringLiteral("big");
        project.path = m_folder;
        ChatInspectorSnapshot snapshot;
        snapshot.projects.push_back(ProjectProbeReader::parseProjectProbe(m_outputs[reads % 2], project));
        snapshot.loadedAt = QDateTime::currentDateTimeUtc();
        ++reads;
        done(std::move(snapshot));
    }
    void fileDiff(const QString&, const QString&, QObject*, std::function<void(FileDiff)>) override {}
    void scanFolder(const QString&, QObject*, std::function<void(const FolderConnection&)>) override {}
    [[nodiscard]] ProjectKind folderKind(const QString&) const override { return ProjectKind::Unknown; }
    void refreshProject(const Project&) override {}

    int reads = 0;

private:
    QString m_folder;
    QString m_outputs[2];
};

class NoViews final : public InspectorViewNeighbours {
public:
    void revealFolder(const QString&) override {}
    void openInEditor(const QString&) override {}
    void addResources(const QUuid&) override {}
    [[nodiscard]] bool canAddResources() const override { return false; }
};

void BM_ChangesSectionFromTheInspection(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "bench_inspector_changes";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    QTemporaryDir root;
    const QString repo = root.path() + QStringLiteral("/big");
    QDir().mkpath(repo + QStringLiteral("/src"));
    git(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    for (int i = 0; i < kChanged; ++i)
        writeFile(repo + QStringLiteral("/src/file%1.c").arg(i), "int a;\nint b;\n");
    git(repo, {QStringLiteral("add"), QStringLiteral("-A")});
    git(repo, {QStringLiteral("-c"), QStringLiteral("user.email=b@example.com"), QStringLiteral("-c"), QStringLiteral("user.name=B"),
               QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("files")});
    for (int i = 0; i < kChanged; ++i)
        writeFile(repo + QStringLiteral("/src/file%1.c").arg(i), "int a;\nint c;\nint d;\n");
    for (int i = 0; i < kNew; ++i)
        writeFile(repo + QStringLiteral("/src/new%1.txt").arg(i), "fresh\n");

    // The engine's own probe, once; the second output differs in its first file's counts.
    QProcess probe;
    probe.setWorkingDirectory(repo);
    probe.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), ProjectInspection::projectProbeScript()});
    probe.waitForFinished(-1);
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    QString other = output;
    other.replace(QStringLiteral("2\t1\tsrc/file0.c"), QStringLiteral("3\t1\tsrc/file0.c"));

    const QString stateFolder = root.path() + QStringLiteral("/state");
    const QString engine = root.path() + QStringLiteral("/engine");
    QDir().mkpath(stateFolder);
    QDir().mkpath(engine);
    qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
    qputenv("SUPERVISOR_STATE_DIR", engine.toUtf8());
    const AppSettings settings = AppSettings::defaults(engine, std::nullopt);
    AppModel model(ModelCreation::openParts(stateFolder, settings), settings);
    const Product product = model.products().createProduct(QStringLiteral("Big"), {}, {});
    model.setRoute(Route::product(product.id));

    auto owned = std::make_unique<ProbeOutputNeighbours>(repo, output, other);
    ProbeOutputNeighbours& neighbours = *owned;
    InspectorPanel panel(model, std::move(owned), std::make_unique<NoViews>());
    panel.inspector().setReadPause(0);
    panel.resize(292, 1400);
    panel.show();
    QImage canvas(panel.size(), QImage::Format_ARGB32_Premultiplied);

    qint64 total = 0;
    for (auto _ : state) {
        const int before = neighbours.reads;
        while (neighbours.reads == before)
            QCoreApplication::processEvents();
        // The layout of the new rows, then their paint.
        QCoreApplication::sendPostedEvents();
        QPainter painter(&canvas);
        panel.render(&painter);
        total = panel.inspector().changedFileTotal();
    }
    if (total != kChanged + kNew)
        state.SkipWithError("the inspection did not list every changed file");
    state.counters["files"] = double(total);
}

} // namespace

BENCHMARK(BM_ChangesSectionFromTheInspection)->Unit(benchmark::kMillisecond);
