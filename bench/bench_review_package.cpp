// Loading the review package of a real branch that changes 2,000 files in 500 commits: the
// review script's git facts (the file counts, the commit list cut at 50, the diff cut at
// 80,000 bytes), the run's evidence and review files, as acceptance and the task views load
// it for a finished task.
#include "dispatch/review/ReviewPackageLoader.h"
#include "engine/files/SupervisorPaths.h"
#include "model/work/BacklogTask.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <future>

using namespace orvane;

namespace {

// Times ReviewPackageLoader::loadNow against a throwaway repository and run folder in a temporary
// directory. The fixture writes the history through packageGit, resolves both ends of the branch
// to commit ids, and puts the same ids and folder names into the evidence file and into the task,
// so the loader can get from one to the other. It is built once and shared by later calls of the
// benchmark. After the timed loop the last package is checked against the constants, and numbers
// are reported only if it matches.
constexpr int kPackageCommits = 500;
constexpr int kFilesPerCommit = 4;
constexpr int kPackageFiles = kPackageCommits * kFilesPerCommit;
const char* const kPackageBranch = "corvathane/task-0BE1C4A7";

// Runs git in the folder; the bench cannot measure anything without it.
QByteArray packageGit(const QString& folder, const QStringList& args, const QByteArray& input = {})
{
    // Input is queued first and the channel closed after it, because a command reading standard
    // input, such as fast-import, ends only at end of file. The wait is up to ten minutes. The
    // result is trimmed, so the output of rev-parse can be used as a bare commit id.
    QProcess git;
    git.setWorkingDirectory(folder);
    git.start(QStringLiteral("git"), args);
    if (!git.waitForStarted())
        qFatal("git does not start");
    if (!input.isEmpty())
        git.write(input);
    git.closeWriteChannel();
    if (!git.waitForFinished(600000) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0)
        qFatal("git %s failed: %s", qPrintable(args.join(u' ')), git.readAllStandardError().constData());
    return git.readAllStandardOutput().trimmed();
}

// Writes fast-import's counted form: the length is in bytes and leaves out the final newline, so
// "first" becomes "data 5", then "first" on its own line. A wrong count would make git read the
// following commands as content.
void appendData(QByteArray& stream, const QByteArray& data)
{
    stream += "data " + QByteArray::number(data.size()) + '\n' + data + '\n';
}

// The whole history in one fast-import stream: a first commit on main, then the task's
// branch, each of whose commits adds four files of a few dozen lines.
QByteArray history()
{
    QByteArray stream;
    // One fixed identity and time for every commit keeps the commit ids the same from run to run.
    const QByteArray committer = "committer Bench <bench@example.com> 1767000000 +0000\n";
    stream += "commit refs/heads/main\nmark :1\n" + committer;
    appendData(stream, "first");
    stream += "M 100644 inline README.md\n";
    appendData(stream, "A shop.\n");
    for (int c = 0; c < kPackageCommits; ++c) {
        // Marks chain the commits: main's commit is :1, so c = 0 gets mark :2 with parent :1, and
        // c = 499 gets mark :501 with parent :500. Within a commit, fast-import expects the mark,
        // committer, message, parent and file changes in this order.
        stream += QByteArray("commit refs/heads/") + kPackageBranch + "\nmark :" + QByteArray::number(c + 2) + '\n'
                  + committer;
        appendData(stream, "Add catalogue pages, part " + QByteArray::number(c));
        stream += "from :" + QByteArray::number(c + 1) + '\n';
        for (int f = 0; f < kFilesPerCommit; ++f) {
            // Numbers run on across commits, from 0 to 499 * 4 + 3 = 1999, so no path is written
            // twice and the branch changes exactly kPackageFiles files.
            const int file = c * kFilesPerCommit + f;
            QByteArray body;
            // Thirty lines of at least 62 bytes make over 1,800 bytes a file, some 3.7 MB over the
            // branch, far beyond the diff's cut of 80,000 bytes.
            for (int line = 0; line < 30; ++line)
                body += "page " + QByteArray::number(file) + " line " + QByteArray::number(line)
                        + ": a product with its photo, price and size table\n";
            stream += "M 100644 inline src/catalogue/page" + QByteArray::number(file) + ".txt\n";
            appendData(stream, body);
        }
    }
    return stream;
}

QByteArray jsonFile(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

struct PackageBench {
    // Declared first, so it is destroyed last; its destructor removes the repository and the run
    // folder.
    QTemporaryDir root;
    QString project;
    SupervisorPaths paths;
    BacklogTask task;

    PackageBench()
    {
        // Set before the first git call, since child processes inherit it: git then looks for
        // .gitconfig under the temporary folder, not in the user's home.
        qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
        project = root.path() + QStringLiteral("/shop");
        QDir().mkpath(project);
        packageGit(project, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        packageGit(project, {QStringLiteral("fast-import"), QStringLiteral("--quiet")}, history());
        // fast-import writes objects and refs but leaves the index and working tree alone, so a
        // forced checkout is needed to put main's README.md in place. The task's branch itself is
        // never checked out.
        packageGit(project, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("main")});
        const QString base = QString::fromUtf8(packageGit(project, {QStringLiteral("rev-parse"), QStringLiteral("main")}));
        const QString head =
            QString::fromUtf8(packageGit(project, {QStringLiteral("rev-parse"), QString::fromLatin1(kPackageBranch)}));

        // The engine's run folder: the verifier's evidence and the review outcome.
        paths.stateDir = root.path() + QStringLiteral("/engine");
        // The folder names run-bench and session-1 must equal the task's boundRunID and
        // boundSessionID below.
        const QString run = paths.stateDir + QStringLiteral("/runs/run-bench");
        const QJsonObject criterion{{QStringLiteral("criterion"), QStringLiteral("build")},
                                    {QStringLiteral("command"), QStringLiteral("make")},
                                    {QStringLiteral("exit_code"), 0},
                                    {QStringLiteral("artifact"), QString()},
                                    {QStringLiteral("status"), QStringLiteral("pass")},
                                    {QStringLiteral("note"), QString()}};
        writeBytes(run + QStringLiteral("/evidence/session-1/evidence.json"),
                   jsonFile({{QStringLiteral("project_dir"), project},
                             {QStringLiteral("base_sha"), base},
                             {QStringLiteral("head_sha"), head},
                             {QStringLiteral("criteria"), QJsonArray{criterion}},
                             {QStringLiteral("overall_status"), QStringLiteral("pass")}}));
        writeBytes(run + QStringLiteral("/reports/review.json"),
                   jsonFile({{QStringLiteral("state"), QStringLiteral("done")},
                             {QStringLiteral("verdict"), QStringLiteral("ok")},
                             {QStringLiteral("disposition"), QStringLiteral("passed")}}));

        task.id = QUuid::createUuid();
        task.title = QStringLiteral("Build the catalogue");
        task.projectPath = project;
        task.state = TaskState::Review;
        task.boundBranch = QString::fromLatin1(kPackageBranch);
        task.boundBaseSHA = base;
        task.boundRunID = QStringLiteral("run-bench");
        task.boundSessionID = QStringLiteral("session-1");
    }
};

PackageBench& packageBench()
{
    // Built on the first call, ahead of the timed loop, and reused when the library calls the
    // benchmark again with another iteration count.
    static PackageBench bench;
    return bench;
}

void BM_ReviewPackageOfALargeBranch(benchmark::State& state)
{
    PackageBench& bench = packageBench();
    std::optional<ReviewPackage> package;
    for (auto _ : state) {
        // Packages are loaded on workers, never on the main thread.
        package = std::async(std::launch::async, [&bench] {
                      // get() blocks until the load ends, so the wall time covers the whole load
                      // plus starting the thread, and the reference to bench stays valid
                      // throughout.
                      return ReviewPackageLoader::loadNow(bench.task, {}, bench.paths);
                  }).get();
        benchmark::DoNotOptimize(package);
    }
    // Guards against timing a load that found little or nothing: all 2,000 files, a cut diff,
    // exactly 50 of the 500 commits and the evidence must be there. The empty optional is tested
    // first, as the other tests dereference it.
    if (!package || package->changedFiles.size() != std::size_t(kPackageFiles) || !package->truncatedDiff
        || package->commits.size() != 50 || !package->evidence) {
        state.SkipWithError("the package does not hold the branch as made");
        return;
    }
    state.counters["files"] = double(package->changedFiles.size());
    // Converted to UTF-8 because QString's own size counts UTF-16 units, not bytes.
    state.counters["diff_bytes"] = double(package->diffText.toUtf8().size());
}
BENCHMARK(BM_ReviewPackageOfALargeBranch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
