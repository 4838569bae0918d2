#pragma once

#include "agents/workers/WorkspaceScan.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "products/sheet/AddProductNeighbours.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QHash>
#include <QPointer>
#include <QProcess>

#include <deque>
#include <memory>
#include <vector>

namespace orvane::test {

// Scans that answer only when the test says so, in any order; answers for a context that
// is gone are dropped, as the engine's are.
class ScriptedNeighbours final : public AddProductNeighbours {
public:
    struct Pending {
        QString path;
        QPointer<QObject> context;
        std::function<void(const FolderConnection&)> done;
    };

    void scanFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override
    {
        pending.push_back({path, context, std::move(done)});
    }
    void walkFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override
    {
        walked.append(path);
        pending.push_back({path, context, std::move(done)});
    }
    [[nodiscard]] ProjectKind folderKind(const QString& path) const override
    {
        return kinds.value(path, ProjectKind::Unknown);
    }
    void refreshProject(const Project& project) override { refreshed.push_back(project.path); }
    void restoreRemovedChats(const Product& product) override { restored.push_back(product.id); }

    // Answers the oldest scan of `path`; false when none waits.
    bool answer(const QString& path, const FolderConnection& connection)
    {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->path != path)
                continue;
            Pending scan = std::move(*it);
            pending.erase(it);
            if (scan.context)
                scan.done(connection);
            return true;
        }
        return false;
    }
    // The folder itself, as a scan of a plain folder or repository answers.
    bool answerItself(const QString& path)
    {
        return answer(path, {std::nullopt, {{QDir(path).dirName(), path}}, true, WorkspaceScan::Kind::Repo, {}});
    }

    std::deque<Pending> pending;
    QHash<QString, ProjectKind> kinds;
    QStringList refreshed;
    // The folders looked through on the user's word, in turn.
    QStringList walked;
    std::vector<QUuid> restored;
};

// A model over fresh state folders of its own; nothing is started.
struct SheetModel {
    QString stateFolder;
    QString engineState;
    std::unique_ptr<AppModel> model;

    explicit SheetModel(const QString& name)
        : stateFolder(makeTempDir(name + QStringLiteral("-state")))
        , engineState(makeTempDir(name + QStringLiteral("-engine")))
    {
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        const AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        const Clock clock = [] { return kNow; };
        model = std::make_unique<AppModel>(ModelCreation::openParts(stateFolder, settings, clock), settings, clock);
    }
};

// A folder made under the test root (parents included).
inline QString makeFolder(const QString& path)
{
    QDir().mkpath(path);
    return QDir(path).canonicalPath();
}

// A git repository; with `commit` it has one commit.
inline QString makeRepository(const QString& path, bool commit)
{
    const QString folder = makeFolder(path);
    const auto git = [&](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start(QStringLiteral("git"), args);
        return p.waitForFinished(30000) && p.exitCode() == 0;
    };
    git({QStringLiteral("init"), QStringLiteral("-q")});
    if (commit) {
        writeFile(folder + QStringLiteral("/README"), "hello\n");
        git({QStringLiteral("add"), QStringLiteral("README")});
        git({QStringLiteral("-c"), QStringLiteral("user.name=T"), QStringLiteral("-c"), QStringLiteral("user.email=t@e"),
             QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});
    }
    return folder;
}

} // namespace orvane::test
