/*
 * Checks the values that name what an automation needs: their id text, their equality and hashing,
 * and the folder probe in its direct and callback forms. The probe cases run both forms on the
 * same paths and expect the same result. Callback answers need the event loop to turn, so the test
 * waits for them or drains them by hand.
 */
#include "agents/AutomationNeed.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace orvane {
namespace {

TEST(AutomationNeed, IdentityTexts)
{
    // Paths go into the id unchanged: the trailing slash of "/a/b/" and the leading space of " /a
    // b" both survive.
    const struct {
        AutomationNeed need;
        const char* id;
    } cases[] = {
        {AutomationNeed::calendar(), "calendar"},
        {AutomationNeed::mail(), "mail"},
        {AutomationNeed::folder(QStringLiteral("/a/b/")), "folder:/a/b/"},
        {AutomationNeed::readFolder(QStringLiteral(" /a b")), "read: /a b"},
        {AutomationNeed::browser(), "browser"},
        {AutomationNeed::screen(), "screen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.need.id(), QString::fromLatin1(c.id));
}

TEST(AutomationNeed, EqualityFollowsCaseAndExactPath)
{
    const QString path = QStringLiteral("/Users/me/Inbox");
    EXPECT_EQ(AutomationNeed::folder(path), AutomationNeed::folder(path));
    EXPECT_NE(AutomationNeed::folder(path), AutomationNeed::readFolder(path));
    EXPECT_NE(AutomationNeed::folder(path), AutomationNeed::folder(path + QLatin1Char('/')));
    EXPECT_NE(AutomationNeed::folder(path).id(), AutomationNeed::folder(path + QLatin1Char('/')).id());
    EXPECT_NE(AutomationNeed::mail(), AutomationNeed::calendar());

    // Five values go in and three stay: folder, readFolder and mail. This needs the hash to agree
    // with equality.
    QSet<AutomationNeed> needs{AutomationNeed::folder(path), AutomationNeed::folder(path), AutomationNeed::readFolder(path),
                               AutomationNeed::mail(), AutomationNeed::mail()};
    EXPECT_EQ(needs.size(), 3);
}

TEST(AutomationNeed, FolderProbe)
{
    const QString empty = test::makeTempDir(QStringLiteral("need-empty"));
    // The file lies beside the folder, not in it, so the folder stays empty and must still count
    // as listable.
    const QString file = empty + QStringLiteral("-file");
    test::writeFile(file, "x");
    const struct {
        QString path;
        bool listable;
    } cases[] = {
        {empty, true},
        {file, false},
        {empty + QStringLiteral("/missing"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutomationNeed::listsFolder(c.path), c.listable) << c.path.toStdString();
        // Unset means no answer yet, which a plain bool could not tell from a false one.
        std::optional<bool> answer;
        QObject context;
        AutomationNeed::canListFolder(c.path, &context, [&](bool ok) { answer = ok; });
        ASSERT_TRUE(test::waitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.listable) << c.path.toStdString();
    }

    // An answer for a context that is gone is dropped.
    bool called = false;
    auto context = std::make_unique<QObject>();
    AutomationNeed::canListFolder(empty, context.get(), [&](bool) { called = true; });
    context.reset();
    // The listing is done and whatever it handed over has run.
    QThreadPool::globalInstance()->waitForDone();
    // Only after the pool is idle: draining events earlier could miss a late answer and let the
    // check pass wrongly.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace orvane
