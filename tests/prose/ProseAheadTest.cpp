// Texts rendered ahead of their views on workers that yield to the GUI thread.
#include "prose/ProseDocument.h"
#include "prose/views/MarkdownProse.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace orvane {
namespace {

// The nice value of each thread of this process, read from /proc, by thread id.
QHash<int, int> threadNices()
{
    QHash<int, int> nices;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid.toInt()));
        if (errno == 0)
            nices.insert(tid.toInt(), nice);
    }
    return nices;
}

TEST(ProseAhead, TheWorkersRenderingAheadRunBelowTheGuiThreadAndLeaveItsPriorityAlone)
{
    errno = 0;
    const int mine = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    ASSERT_EQ(errno, 0);
    if (mine >= MarkdownProse::kAheadNice)
        GTEST_SKIP() << "the test runs at nice " << mine << ", not above the workers";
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
    const QHash<int, int> nices = threadNices();
    EXPECT_EQ(nices.value(int(gettid()), -100), mine) << "the GUI thread keeps its priority";
    int lowered = 0;
    for (auto it = nices.cbegin(); it != nices.cend(); ++it)
        lowered += it.key() != int(gettid()) && it.value() == MarkdownProse::kAheadNice ? 1 : 0;
    EXPECT_GE(lowered, 1) << "a worker rendered the texts at the GUI thread's priority";
}

} // namespace
} // namespace orvane
