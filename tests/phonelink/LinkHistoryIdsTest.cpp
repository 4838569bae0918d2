// Ids a history page handed out outlive the rebuild that follows it: the rebuild carries only
// each chat's newest entries, so without the session's own tables the phone would be told
// "stale" for a report or a button it was just shown.
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace orvane;
using orvane::test::u;

namespace {

struct HistoryLink {
    std::unique_ptr<MobileLink> link;
    std::unique_ptr<LinkSession> session;
    int builds = 0;
};

void makeHistoryLink(HistoryLink& made)
{
    made.link = std::make_unique<MobileLink>(QDir(test::makeTempDir(u("history ids"))).filePath(u("mobile-link")));
    made.link->setModelReady(true);
    // Each rebuild knows nothing of the older entries a page showed.
    made.link->setProjector([&made](const LinkSession&, const LinkDesktop&) {
        ++made.builds;
        return LinkProjection();
    });
    const QString device =
        made.link->devices().pair(u("Phone"), u("ios"), u("1"), test::kNow).deviceID;
    made.session = std::make_unique<LinkSession>(nullptr, u("127.0.0.1"), made.link.get());
    made.session->setReady(device, LinkClientApp{});
}

std::optional<MobileLink::Outcome> invoke(HistoryLink& made, const QString& id)
{
    std::optional<MobileLink::Outcome> got;
    made.link->perform(LinkRequest{u("request"), u("1"), u("action.invoke"), LinkJSON(QJsonObject{{u("id"), id}})},
                       *made.session, [&](MobileLink::Outcome outcome) { got = outcome; });
    return got;
}

} // namespace

TEST(LinkHistoryIds, APagesReportsButtonsAndFilesSurviveTheNextRebuild)
{
    HistoryLink made;
    makeHistoryLink(made);
    LinkProjection page;
    int ran = 0;
    page.actions.insert(u("retry:OLD"), [&ran](std::optional<QJsonValue>, LinkProjection::Answer answer) {
        ++ran;
        answer(std::nullopt);
    });
    page.reports.insert(u("chatReport:C:0"), LinkReportTarget{std::nullopt, u("/r/report.html"), u("T"), {}, {}});
    page.files.insert(u("att:OLD"), u("/a/old.png"));
    made.session->rememberPage(page);

    // The next republish: a projection that knows nothing of the page.
    made.session->publish(LinkProjection());
    EXPECT_TRUE(made.session->reports().contains(u("chatReport:C:0")));
    EXPECT_EQ(made.session->files().value(u("att:OLD")), u("/a/old.png"));
    const auto answered = invoke(made, u("retry:OLD"));
    EXPECT_EQ(made.builds, 1) << "the invoke rebuilt the tables first";
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answered->has_value()) << answered->error().code.toStdString();
    EXPECT_EQ(ran, 1);
    // What no page and no projection handed out is still refused.
    const auto unknown = invoke(made, u("retry:NEVER"));
    ASSERT_TRUE(unknown);
    ASSERT_FALSE(unknown->has_value());
    EXPECT_EQ(unknown->error().code, u("stale"));
}

// A phone that pages through a long chat for hours keeps a bounded table: the oldest ids go
// first, and an id handed out again counts as new.
TEST(LinkHistoryIds, TheKeptIdsAreBoundedOldestFirst)
{
    HistoryLink made;
    makeHistoryLink(made);
    const qsizetype limit = LinkSession::kKeptIdLimit;
    const auto pageOf = [](qsizetype from, qsizetype to) {
        LinkProjection page;
        for (qsizetype i = from; i < to; ++i) {
            const QString key = u("k%1").arg(i);
            page.reports.insert(key, LinkReportTarget{std::nullopt, key, key, {}, {}});
            page.actions.insert(key, [](std::optional<QJsonValue>, LinkProjection::Answer answer) { answer(std::nullopt); });
        }
        return page;
    };
    for (qsizetype i = 0; i < limit; ++i)
        made.session->rememberPage(pageOf(i, i + 1));
    made.session->rememberPage(pageOf(0, 1));
    made.session->rememberPage(pageOf(limit, limit + 1));
    EXPECT_EQ(made.session->reports().size(), limit);
    EXPECT_EQ(made.session->pageActions().size(), limit);
    EXPECT_TRUE(made.session->reports().contains(u("k0"))) << "handed out again, so among the newest";
    EXPECT_FALSE(made.session->reports().contains(u("k1")));
    EXPECT_FALSE(made.session->pageActions().contains(u("k1")));
    EXPECT_TRUE(made.session->reports().contains(u("k%1").arg(limit)));
}
