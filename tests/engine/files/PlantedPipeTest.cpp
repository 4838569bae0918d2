#include "engine/client/ChatReports.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/ChatReportRequest.h"
#include "engine/files/InstanceNames.h"
#include "engine/files/RunEventLog.h"
#include "engine/files/SupervisorPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

// A pipe where an agent or the engine should have written a file: a plain open waits for a
// writer for ever and, on the client's executor, stalls every later snapshot and call. Each
// read must return at once and find nothing there.
class PlantedPipeTest : public ::testing::Test {
protected:
    void plantPipe(const QString& path)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    }

    // Runs the read on its own thread; a read blocked on the pipe fails the test instead of
    // hanging it, and is let go by opening the pipe's other end.
    void expectPrompt(const char* what, const QString& pipe, const std::function<bool()>& readFindsNothing)
    {
        SCOPED_TRACE(what);
        auto reading = std::async(std::launch::async, readFindsNothing);
        if (reading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            reading.wait();
            FAIL() << "the read blocked on " << pipe.toStdString();
        }
        EXPECT_TRUE(reading.get());
    }

    QString m_state = test::makeTempDir(QStringLiteral("pipe-state"));
    QString m_project = QDir(test::makeTempDir(QStringLiteral("pipe-project"))).canonicalPath();
};

TEST_F(PlantedPipeTest, ReportPointersAndManifests)
{
    const SupervisorClient client(SupervisorPaths{m_state}, std::nullopt);
    const QString report = m_state + QStringLiteral("/reports/task-1");
    plantPipe(report + QStringLiteral("/artifact-path"));
    plantPipe(report + QStringLiteral("/report.json"));
    const auto build = [](const ReportManifest&, const QString&) { return QStringLiteral("<html></html>"); };
    expectPrompt("report.json", report + QStringLiteral("/report.json"), [&] {
        return !client.reports().chatReportFile(QStringLiteral("task-1"), m_project, QStringLiteral("T"), build);
    });

    ChatReportRequest request;
    request.directory = m_project + QStringLiteral("/artifacts/.requests/1");
    request.artifactPointer = request.directory + QStringLiteral("/artifact-path");
    request.artifactsRoot = m_project + QStringLiteral("/artifacts");
    plantPipe(request.artifactPointer);
    expectPrompt("artifact-path of a request", request.artifactPointer, [&] { return !request.finishedReport(); });
}

TEST_F(PlantedPipeTest, RunIdAndRunEvents)
{
    const SupervisorPaths paths{m_state};
    const QString instance = m_state + QStringLiteral("/instances/") + InstanceNames::instanceName(m_project);
    plantPipe(instance + QStringLiteral("/run-id"));
    expectPrompt("run-id", instance + QStringLiteral("/run-id"),
                 [&] { return !paths.runFolder(QStringLiteral("run-1"), m_project); });

    const QString run = m_state + QStringLiteral("/runs/run-2");
    plantPipe(run + QStringLiteral("/run-events.jsonl"));
    expectPrompt("run-events.jsonl", run + QStringLiteral("/run-events.jsonl"),
                 [&] { return RunEventLog(paths).events(m_project, QStringLiteral("run-2")).empty(); });
}

} // namespace
} // namespace orvane
