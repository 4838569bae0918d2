// Texts rendered ahead of their views on workers that yield to the GUI thread.
#include "prose/ProseDocument.h"
#include "prose/views/MarkdownProse.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace orvane {
namespace {

// How each thread of this process is scheduled, by thread id: its nice value, and whether
// it is in the idle class (below every nice value).
struct Scheduled {
    int nice = 0;
    bool idle = false;
};
QHash<int, Scheduled> threadPriorities()
{
    QHash<int, Scheduled> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid.toInt()));
        if (errno == 0)
            found.insert(tid.toInt(), {nice, sched_getscheduler(tid.toInt()) == SCHED_IDLE});
    }
    return found;
}

// Also when the suite itself runs under `nice`, however low.
TEST(ProseAhead, TheWorkersRenderingAheadRunBelowTheGuiThreadAndLeaveItsPriorityAlone)
{
    errno = 0;
    const int mine = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    ASSERT_EQ(errno, 0);
    // Texts of their own, so no earlier test has them in the cache.
    QList<MarkdownProse::Ahead> texts;
    QStringList keys;
    for (int i = 0; i < 6; ++i) {
        const QString text = QStringLiteral("A **text** rendered ahead, %1").arg(QUuid::createUuid().toString());
        texts.append({text, {}});
        keys << text;
    }
    const ProseAppearance appearance = MarkdownProse::currentAppearance();
    MarkdownProse::renderAhead(texts);
    for (const QString& text : keys) {
        ASSERT_TRUE(test::waitFor("the text rendered ahead", [&] {
            return ProseDocumentCache::shared().lookup(ProseDocument::cacheKey(text, {}), appearance) != nullptr;
        }));
    }
    const QHash<int, Scheduled> threads = threadPriorities();
    ASSERT_TRUE(threads.contains(int(gettid())));
    EXPECT_EQ(threads.value(int(gettid())).nice, mine) << "the GUI thread keeps its priority";
    EXPECT_FALSE(threads.value(int(gettid())).idle);
    const int expected = std::min(19, mine + MarkdownProse::kAheadNice);
    int lowered = 0;
    for (auto it = threads.cbegin(); it != threads.cend(); ++it) {
        const bool below = mine < 19 ? it.value().nice == expected : it.value().idle;
        lowered += it.key() != int(gettid()) && below ? 1 : 0;
    }
    EXPECT_GE(lowered, 1) << "a worker rendered the texts at the GUI thread's priority (nice " << mine << ")";
}

} // namespace
} // namespace orvane
