// The tool servers the automation editor reads at each folder change, over a settings file of
// about 5 MB (a long-used Claude Code keeps every project's history in it) and two folders,
// one with a ".mcp.json".
#include "automations/tools/AutomationTools.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace orvane;

namespace {

// Times one AutomationTools::knownServers call over a generated home folder. KnownServersBench
// writes the settings file and the two project folders to disk once, and the benchmark then hands
// their paths to the call in each iteration, so reading and parsing the files is part of the time.
// The names written by the fixture and the count checked in the loop belong together: a server
// added to one needs the other changed too.
constexpr int kProjects = 2000;
constexpr int kHistory = 19;
constexpr int kTopServers = 20;

QJsonObject serverEntry(int i)
{
    return {{QStringLiteral("command"), QStringLiteral("npx")},
            {QStringLiteral("args"), QJsonArray{QStringLiteral("-y"), QStringLiteral("@example/server-%1").arg(i)}}};
}

struct KnownServersBench {
    QTemporaryDir root;
    QString settings;
    QStringList folders;

    KnownServersBench()
    {
        settings = root.filePath(QStringLiteral(".claude.json"));
        QJsonObject top;
        for (int i = 0; i < kTopServers; ++i)
            top.insert(QStringLiteral("server-%1").arg(i), serverEntry(i));
        QJsonObject projects;
        for (int p = 0; p < kProjects; ++p) {
            QJsonArray history;
            // The history gives the file its size: 2000 projects with 19 prompts of roughly 130
            // bytes each come to about 5 MB, while the servers add little.
            for (int h = 0; h < kHistory; ++h)
                history.append(QJsonObject{{QStringLiteral("display"),
                                            QStringLiteral("Fix the failing test in module %1 and explain what changed, "
                                                           "then run the whole suite again (%2)")
                                                .arg(p)
                                                .arg(h)},
                                           {QStringLiteral("pastedContents"), QJsonObject()}});
            QJsonObject project{{QStringLiteral("history"), history},
                                {QStringLiteral("allowedTools"), QJsonArray()},
                                {QStringLiteral("mcpServers"), QJsonObject{{QStringLiteral("local-%1").arg(p), serverEntry(p)}}}};
            // The key is the project's absolute path, built exactly as the folders below are, so
            // the entries for projects 7 and 900 match folders that exist.
            projects.insert(root.filePath(QStringLiteral("src/project-%1").arg(p)), project);
        }
        QFile file(settings);
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("mcpServers"), top}, {QStringLiteral("projects"), projects}})
                       .toJson(QJsonDocument::Compact));
        file.close();

        // Only these two of the 2000 projects get a folder on disk. It must exist before
        // ".mcp.json" is opened, as QFile does not create parent folders.
        for (int p : {7, 900}) {
            const QString folder = root.filePath(QStringLiteral("src/project-%1").arg(p));
            QDir().mkpath(folder);
            folders << folder;
        }
        // Has no explicit close: the QFile's destructor flushes and closes it when the constructor
        // ends, before the first read.
        QFile mcp(QDir(folders.front()).filePath(QStringLiteral(".mcp.json")));
        mcp.open(QIODevice::WriteOnly);
        mcp.write(QJsonDocument(QJsonObject{{QStringLiteral("mcpServers"), QJsonObject{{QStringLiteral("docs"), serverEntry(1)}}}})
                      .toJson());
    }
};

void BM_KnownServersOfTwoFolders(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles on an
    // iteration count; the files are written only on the first call.
    static KnownServersBench bench;
    state.counters["settings_MB"] = double(QFileInfo(bench.settings).size()) / (1024.0 * 1024.0);
    for (auto _ : state) {
        KnownToolServers known = AutomationTools::knownServers(bench.folders, bench.settings);
        // 20 top-level servers, "local-7", "local-900" and "docs" make 23. "docs" has the same
        // command and arguments as "server-1" and still counts, under its own name.
        if (known.servers.size() != size_t(kTopServers + 3))
            state.SkipWithError("unexpected servers");
        benchmark::DoNotOptimize(known);
    }
}
BENCHMARK(BM_KnownServersOfTwoFolders)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
