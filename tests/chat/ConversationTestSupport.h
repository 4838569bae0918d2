#pragma once

#include "chat/ChatState.h"
#include "chat/find/ConversationScrollHost.h"
#include "chat/find/ViewScheduler.h"
#include "chat/outcome/ConversationOperations.h"

#include <QMimeData>
#include <QUrl>
#include <QPointer>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <vector>

namespace orvane::test {

// A clock and timers the test steps by hand: `advance` runs every due task in time order.
class ManualScheduler final : public ViewScheduler {
public:
    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> task) override
    {
        // The due time counts from the manual clock, and even a delay of 0 waits for the next
        // advance().
        m_tasks.push_back({m_now.addMSecs(delay.count()), m_sequence++, context, std::move(task)});
    }
    [[nodiscard]] QDateTime now() const override { return m_now; }

    void advance(std::chrono::milliseconds by)
    {
        // The end is fixed before any task runs. A task due at 30 ms that asks for another 50 ms
        // makes one due at 80 ms, which an advance of 100 ms still runs.
        const QDateTime until = m_now.addMSecs(by.count());
        for (;;) {
            // Searched anew in each round, because the task just run may have added an earlier
            // one. The sequence number makes tasks with the same time run in the order they were
            // scheduled.
            auto due = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task& a, const Task& b) {
                return a.at != b.at ? a.at < b.at : a.sequence < b.sequence;
            });
            if (due == m_tasks.end() || due->at > until)
                break;
            // Moved out and erased before it runs: a task may call after(), and the vector's
            // growth would invalidate the iterator.
            Task task = std::move(*due);
            m_tasks.erase(due);
            // The task sees its own due time in now(), not the end of the whole step.
            m_now = task.at;
            // The QPointer is null once the context object is destroyed; the task is then dropped
            // without running, and so is one scheduled without a context.
            if (task.context)
                task.run();
        }
        // The clock reaches the end of the step even when no task was due.
        m_now = until;
    }
    // Still counts tasks whose context is gone, until advance() passes their time.
    [[nodiscard]] qsizetype pending() const { return static_cast<qsizetype>(m_tasks.size()); }

private:
    struct Task {
        QDateTime at;
        int sequence;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    // A fixed start in UTC keeps results independent of the day and the time zone of the machine.
    QDateTime m_now{QDate(2026, 3, 2), QTime(9, 0), Qt::UTC};
    int m_sequence = 0;
    std::vector<Task> m_tasks;
};

// A view as the timed scrolling sees it: state the test sets, and every scroll written down.
struct RecordingScrollHost final : ConversationScrollHost {
    std::optional<QUuid> chat = QUuid::createUuid();
    // The order matters: scrolls are recorded by the position of their id in this list.
    std::vector<QUuid> ids;
    TailFollow followState;
    FindSession find;
    bool byHand = false;
    QStringList calls;
    std::function<void()> onRebuild;

    [[nodiscard]] std::optional<QUuid> shownChatID() const override { return chat; }
    [[nodiscard]] std::vector<QUuid> entryIDs() const override { return ids; }
    [[nodiscard]] const TailFollow& follow() const override { return followState; }
    [[nodiscard]] const FindSession& findSession() const override { return find; }
    [[nodiscard]] bool scrollingByHand() const override { return byHand; }
    void rebuildRows() override
    {
        // Recorded before the hook runs, so scrolls caused by the hook follow "rebuild" in the
        // list.
        calls << QStringLiteral("rebuild");
        if (onRebuild)
            onRebuild();
    }
    // Writes the row's position because the ids are random: the third id gives "top 2", and an
    // unknown one "top -1".
    void scrollRowToTop(const QUuid& id) override { calls << QStringLiteral("top %1").arg(indexOf(id)); }
    void scrollRowToCentre(const QUuid& id) override { calls << QStringLiteral("centre %1").arg(indexOf(id)); }
    void scrollAnchorToTop(const QString& anchor) override { calls << QStringLiteral("anchor ") + anchor; }
    void scrollToBottom() override { calls << QStringLiteral("end"); }
    void scrollToFindPlace(const FindPlace& place) override { calls << QStringLiteral("find ") + place.id(); }

    [[nodiscard]] int indexOf(const QUuid& id) const
    {
        const auto found = std::find(ids.begin(), ids.end(), id);
        return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
    }
};

// Model operations answered by the test: each call is written down and its answer waits
// until the test gives it.
struct ScriptedOperations final : ConversationOperations {
    QStringList calls;
    QList<OutcomeAction> actions;
    // Answers not given yet, oldest first. Only operations that go through hold() add to it, so
    // its places do not match those in calls.
    std::vector<Answer> waiting;
    bool attachAnswer = true;
    QList<QUrl> droppedUrls;
    bool droppedImage = false;
    std::optional<UncheckedFolders> report;
    bool mayMove = true;
    QStringList logRoots;

    void syncChatFeeds() override { calls << QStringLiteral("sync"); }
    bool attachDroppedItems(const QMimeData& drop, const QUuid&) override
    {
        calls << QStringLiteral("attach");
        // Copied out of the drop, which is only a reference here, so that the test can look at it
        // after the call.
        droppedUrls = drop.urls();
        droppedImage = drop.hasImage();
        return attachAnswer;
    }
    QList<OutcomeAction> outcomeActions(const std::optional<QUuid>&) override { return actions; }
    void mergeRunCopy(const QUuid&, Answer a) override { hold(QStringLiteral("mergeRun"), std::move(a)); }
    void discardRunCopy(const QUuid&, Answer a) override { hold(QStringLiteral("discardRun"), std::move(a)); }
    void markRunHandled(const QUuid&, Answer a) override { hold(QStringLiteral("markHandled"), std::move(a)); }
    void mergeChatCopy(const QUuid&, Answer a) override { hold(QStringLiteral("mergeChat"), std::move(a)); }
    void discardChatCopy(const QUuid&, Answer a) override { hold(QStringLiteral("discardChat"), std::move(a)); }
    void markRunSeen(const QUuid&) override { calls << QStringLiteral("seen"); }
    void requestChatReport(const QUuid&) override { calls << QStringLiteral("report"); }
    void openChatReport(const QUuid&, const QString& path, const QString& title) override
    {
        calls << QStringLiteral("open %1 %2").arg(path, title);
    }
    void closeTask(const BacklogTask& task) override { calls << QStringLiteral("close task ") + task.title; }
    void closeWorkItem(const WorkItem& item) override { calls << QStringLiteral("close item ") + item.title; }
    void uncheckedFolders(const std::optional<QUuid>&,
                          std::function<void(std::optional<UncheckedFolders>)> answer) override
    {
        calls << QStringLiteral("load");
        // Unlike the held operations, this one answers inside the call, with whatever report
        // holds; unless the test sets it, that is nullopt.
        answer(report);
    }
    void runChecksElsewhere(const QUuid&, const UncheckedFolders::Folder& folder, const std::optional<QString>& runID) override
    {
        // A missing run id is written as "-", so the text always has both parts.
        calls << QStringLiteral("check %1 %2").arg(folder.name, runID.value_or(QStringLiteral("-")));
    }
    // A question such as this one leaves no trace in calls.
    bool canMoveChatFolder(const std::optional<QUuid>&) override { return mayMove; }
    void moveChatFolder(const QUuid&, const QUuid&, const QUuid&, Answer a) override
    {
        hold(QStringLiteral("move"), std::move(a));
    }
    QStringList logFolders() override { return logRoots; }
    void takeLeftOutSettings(const QString& folder, Answer a) override { hold(QStringLiteral("take ") + folder, std::move(a)); }
    void sendAgain(const QUuid& entryID) override { calls << QStringLiteral("send again ") + entryID.toString(QUuid::WithoutBraces); }
    // Gives the oldest held operation its answer. One must be waiting, as front() on an empty
    // vector is undefined.
    void answer(std::optional<QString> problem)
    {
        // Taken out of the list before it is called, because the code it wakes may start another
        // operation and add to the list.
        Answer next = std::move(waiting.front());
        waiting.erase(waiting.begin());
        next(std::move(problem));
    }

private:
    void hold(const QString& call, Answer a)
    {
        // After syncChatFeeds() and mergeRunCopy(), calls holds "sync" and "mergeRun" while
        // waiting holds one answer, the one for the merge.
        calls << call;
        waiting.push_back(std::move(a));
    }
};

} // namespace orvane::test
