#pragma once

#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "persistence/AutomationStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {

inline WatchItem watchItem(const QString& id, std::optional<QString> link = std::nullopt)
{
    WatchItem item;
    item.id = id;
    item.title = id;
    item.link = std::move(link);
    return item;
}

inline std::vector<WatchItem> watchItems(const QStringList& ids)
{
    std::vector<WatchItem> items;
    for (const QString& id : ids)
        items.push_back(watchItem(id));
    return items;
}

inline QStringList idsOf(const std::vector<WatchItem>& items)
{
    QStringList ids;
    for (const WatchItem& item : items)
        ids.append(item.key());
    return ids;
}

inline AutomationTrigger folderTrigger(const QString& path)
{
    AutomationEvent event;
    event.kind = AutomationEvent::Folder{path};
    return event;
}
inline AutomationTrigger mailTrigger()
{
    AutomationEvent event;
    event.kind = AutomationEvent::Mail{u("boss@example.com"), {}};
    return event;
}
inline AutomationTrigger meetingTrigger(const QString& title = {})
{
    AutomationEvent event;
    event.kind = AutomationEvent::MeetingEnded{title};
    return event;
}
inline AutomationTrigger feedTrigger(const QString& url = u("https://example.com/feed"), int everyMinutes = 60)
{
    AutomationWatch watch;
    watch.source = AutomationWatch::Feed{url};
    watch.everyMinutes = everyMinutes;
    return watch;
}
inline AutomationTrigger commitsTrigger(const QString& repo, std::optional<QString> branch = std::nullopt)
{
    AutomationWatch watch;
    watch.source = AutomationWatch::Commits{repo, std::move(branch)};
    return watch;
}

inline Automation automationWith(const AutomationTrigger& trigger, bool enabled = true)
{
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = QUuid::createUuid();
    automation.projectID = QUuid::createUuid();
    automation.name = u("Watch");
    automation.brief = u("Look at what came.");
    automation.trigger = trigger;
    automation.enabled = enabled;
    automation.createdAt = kNow;
    automation.updatedAt = kNow;
    if (trigger.keepsWatchState())
        automation.watch = WatchState{};
    return automation;
}

// A store in a fresh state folder whose clock the test sets.
struct StoreFixture {
    explicit StoreFixture(const char* name)
        : folder(makeTempDir(QString::fromUtf8(name)))
        , store(std::make_unique<AutomationStore>(folder, AutomationStore::Options{.now = [this] { return now; }}))
    {
    }
    QDateTime now = kNow;
    QString folder;
    std::unique_ptr<AutomationStore> store;

    Automation add(const Automation& automation)
    {
        store->add(automation);
        return automation;
    }
    [[nodiscard]] WatchState state(const QUuid& id) const
    {
        const auto automation = store->automation(id);
        return automation && automation->watch ? *automation->watch : WatchState{};
    }
};

// git in a folder; every call must work unless the test says otherwise.
inline int runGit(const QString& folder, const QStringList& args, QString* out = nullptr)
{
    QProcess git;
    git.setWorkingDirectory(folder);
    git.start(QStringLiteral("git"), args);
    git.waitForFinished(60'000);
    if (out)
        *out = QString::fromUtf8(git.readAllStandardOutput()).trimmed();
    return git.exitStatus() == QProcess::NormalExit ? git.exitCode() : -1;
}
inline QString gitOut(const QString& folder, const QStringList& args)
{
    QString out;
    EXPECT_EQ(runGit(folder, args, &out), 0) << args.join(u' ').toStdString();
    return out;
}

// A repository with one commit on "main".
inline QString makeRepository(const QString& name)
{
    const QString path = QDir(makeTempDir(name)).canonicalPath();
    gitOut(path, {"init", "-q", "-b", "main"});
    gitOut(path, {"config", "user.email", "test@example.com"});
    gitOut(path, {"config", "user.name", "Test"});
    gitOut(path, {"config", "commit.gpgsign", "false"});
    gitOut(path, {"commit", "-q", "--allow-empty", "-m", "first"});
    return path;
}
inline QString commitEmpty(const QString& repo, const QString& subject)
{
    gitOut(repo, {"commit", "-q", "--allow-empty", "-m", subject});
    return gitOut(repo, {"rev-parse", "HEAD"});
}

} // namespace orvane::test
