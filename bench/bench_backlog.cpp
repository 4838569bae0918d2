// Reading and writing a backlog file of 10,000 tasks, as the backlog store does on load
// and on every coalesced save.
#include "model/work/BacklogTask.h"
#include "model/common/Json.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>

using namespace orvane;

namespace {

constexpr int kTasks = 10000;

// Fills nearly every field, so the file has long texts, lists and nested objects to read. The
// texts and times follow from the index, while the ids are new on each call.
BacklogTask sampleTask(int i)
{
    const QDateTime created = QDateTime::fromSecsSinceEpoch(1740823200 + i, Qt::UTC);
    BacklogTask t;
    t.id = QUuid::createUuid();
    t.title = QStringLiteral("Task %1: make the settings page remember the window size").arg(i);
    t.detail = QStringLiteral("The settings window opens at its default size every time. Keep the size the user "
                              "chose and restore it on the next start. Edge case %1.")
                   .arg(i);
    t.projectID = QUuid::createUuid();
    t.projectPath = QStringLiteral("/home/me/projects/app-%1").arg(i % 20);
    // The remainders spread the tasks over the enums' values: task 14 gets type 6, priority 2 and
    // state 1. They must stay within the values each enum has.
    t.type = static_cast<TaskType>(i % 8);
    t.priority = static_cast<Priority>(i % 4);
    t.state = static_cast<TaskState>(i % 13);
    t.createdAt = created;
    t.updatedAt = created.addSecs(3600);
    // Every third task, 3,334 of the 10,000, has been dispatched; the others leave these fields
    // unset, so both shapes are in the file.
    if (i % 3 == 0) {
        t.dispatchedAt = created.addSecs(60);
        t.boundBranch = QStringLiteral("work/task-%1").arg(i);
        t.boundBaseSHA = QStringLiteral("3f9a1c2b7d4e5f60718293a4b5c6d7e8f9012345");
        t.boundRunID = QStringLiteral("run-%1").arg(i);
    }
    t.reviewFeedback = {QStringLiteral("Keep the minimum size"), QStringLiteral("Add a test")};
    t.attachments = {Attachment{QUuid::createUuid(), AttachmentKind::Image, QStringLiteral("screenshot.png"),
                                QStringLiteral("shot-%1.png").arg(i), std::nullopt, std::nullopt}};
    t.dependsOn = {QUuid::createUuid()};
    t.holds = {TaskHold{QStringLiteral("folderMissing"), QStringLiteral("Site"), QStringLiteral("/srv/site"),
                        QStringLiteral("The folder is missing."), QStringLiteral("Wait for it.")}};
    t.acceptance = {QStringLiteral("The size survives a restart"), QStringLiteral("No flicker on open")};
    t.writePaths = {QStringLiteral("src/settings/")};
    t.planSteps = {QStringLiteral("Read the window code"), QStringLiteral("Store the size"),
                   QStringLiteral("Restore it")};
    t.verificationProfile = VerificationProfile::Standard;
    t.productID = QUuid::createUuid();
    return t;
}

// Uses the same indented layout as encodeBacklog, so both benchmarks deal with the same form of
// file.
QByteArray backlogFile()
{
    std::vector<BacklogTask> tasks;
    tasks.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i)
        tasks.push_back(sampleTask(i));
    return json::write(json::encode(tasks), {json::Layout::Indented}).value();
}

// Times both the parsing of the text and the building of tasks from it. The file is made once,
// before the loop.
void decodeBacklog(benchmark::State& state)
{
    const QByteArray file = backlogFile();
    for (auto _ : state) {
        const auto value = json::parse(file);
        // New for each iteration, so elements from one pass do not pile up in the next.
        KeptElements unreadable;
        const auto tasks = readKeeping<BacklogTask>(*value, unreadable,
                                                    [](const QJsonValue& v) { return BacklogTask::fromJson(v); });
        benchmark::DoNotOptimize(tasks.data());
        // A decoder that dropped tasks would look faster, so a wrong count is reported as an
        // error.
        if (tasks.size() != std::size_t(kTasks))
            state.SkipWithError("tasks lost in decoding");
    }
    state.SetBytesProcessed(state.iterations() * file.size());
    state.SetItemsProcessed(state.iterations() * kTasks);
}

// The tasks are made before the loop, so only encoding and writing are timed.
void encodeBacklog(benchmark::State& state)
{
    std::vector<BacklogTask> tasks;
    tasks.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i)
        tasks.push_back(sampleTask(i));
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto file = json::write(json::encode(tasks), {json::Layout::Indented});
        // The size is known only once a file is written, so it is summed here, where decoding can
        // multiply one size by the iterations.
        bytes += file->size();
        benchmark::DoNotOptimize(file->constData());
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kTasks);
}

} // namespace

BENCHMARK(decodeBacklog)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeBacklog)->Unit(benchmark::kMillisecond);
