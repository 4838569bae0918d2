#include "chat/phase/DirectChatPhase.h"
#include "model/work/WorkState.h"
#include "phonelink/HomeDTO.h"
#include "phonelink/LinkEnvelope.h"
#include "readiness/PreflightCheck.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace orvane;
using orvane::test::u;

namespace {

QJsonObject homeObject(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

ChatSummaryDTO homeChat(const QString& id)
{
    return {id, u("P1"), u("Chat ") + id, false, false, 1000, 2000,
            StatusDTO::ofPhase(DirectChatPhase::of(DirectChatPhase::Kind::Ready), u("Ready")), {}};
}

ProductDTO homeProduct(const QString& id)
{
    ProductDTO product;
    product.id = id;
    product.name = u("Orvane");
    product.initials = u("O");
    product.brief = u("A desktop app");
    product.chats = {homeChat(u("C1"))};
    product.automationChats = QList<ChatSummaryDTO>{};
    return product;
}

WeekSnapshot homeWeek(qint64 generatedMs)
{
    WeekSnapshot week;
    week.generatedMs = generatedMs;
    week.week = u("2026-W53");
    week.days = {u("Mo"), u("Tu"), u("We"), u("Th"), u("Fr"), u("Sa"), u("Su")};
    return week;
}

HomeDTO fullHome()
{
    HomeDTO home;
    home.desktop = {u("D1"), u("Desk"), u("1.0"), u("en")};
    home.products = {homeProduct(u("P1")), homeProduct(u("P2"))};
    home.attention = {AttentionDTO{u("chat:C1:failed"), u("P1"), u("C1"), u("failure"), u("Chat"), u("It failed"),
                                   u("problem"), 5, {}, {}}};
    home.readiness = {ReadinessDTO{u("git"), u("Git"), u("Needed"), u("ready"), {}}};
    home.finished = {FinishedDTO::of(u("T1"), u("P1"), std::nullopt, u("Task"), 7)};
    home.summary = {1, 1, 1};
    home.live = LiveDTO{};
    home.phoneApps = PhoneAppsDTO{PhoneAppDTO{u("1.2"), 12, u("https://example.org/a.apk")}, std::nullopt};
    home.week = homeWeek(1798200000123);
    return home;
}

} // namespace

TEST(LinkHomeRecords, AHomeWithoutItsOptionalPartsHasExactlySevenKeys)
{
    HomeDTO home;
    home.desktop = {u("D1"), u("Desk"), u("1.0"), u("en")};
    EXPECT_EQ(home.toJson().keys(), (QStringList{u("attention"), u("composer"), u("desktop"), u("finished"),
                                                 u("products"), u("readiness"), u("summary")}));
    EXPECT_EQ(LinkEnvelope::encode(home.toJson()).toStdString(),
              R"({"attention":[],"composer":{"groups":[]},"desktop":{"id":"D1","language":"en","name":"Desk","version":"1.0"},)"
              R"("finished":[],"products":[],"readiness":[],"summary":{"ready":0,"waiting":0,"working":0}})");
    EXPECT_EQ(HomeDTO::fromJson(home.toJson()), home);
}

TEST(LinkHomeRecords, AWholeHomeReadsBackEqual)
{
    const HomeDTO home = fullHome();
    const auto back = HomeDTO::fromJson(QJsonDocument::fromJson(LinkEnvelope::encode(home.toJson())).object());
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->week);
    EXPECT_EQ(back->week->generatedMs, 1798200000123);
    EXPECT_EQ(*back, home);
}

TEST(LinkHomeRecords, DecodingFailsWholeOnABadRequiredPartAndReadsNullOptionalsAsAbsent)
{
    QJsonObject whole = fullHome().toJson();
    const auto without = [&](const char* key) {
        QJsonObject o = whole;
        o.remove(QLatin1StringView(key));
        return o;
    };
    for (const char* key : {"desktop", "products", "attention", "composer", "readiness", "finished", "summary"})
        EXPECT_FALSE(HomeDTO::fromJson(without(key))) << key;

    QJsonObject nullWeek = whole;
    nullWeek.insert(u("week"), QJsonValue::Null);
    nullWeek.insert(u("icon"), u("ignored"));
    const auto read = HomeDTO::fromJson(nullWeek);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->week);
    EXPECT_TRUE(read->live);
    EXPECT_FALSE(HomeDTO::fromJson(without("week"))->week);

    // A week that is there but not a week fails the home, like any other part.
    QJsonObject badWeek = whole;
    badWeek.insert(u("week"), QJsonObject{{u("v"), 1}});
    EXPECT_FALSE(HomeDTO::fromJson(badWeek));
    badWeek.insert(u("week"), u("monday"));
    EXPECT_FALSE(HomeDTO::fromJson(badWeek));

    // A broken chat deep in a product fails the home too.
    QJsonObject product = whole[u("products")].toArray()[0].toObject();
    QJsonObject chat = product[u("chats")].toArray()[0].toObject();
    chat.remove(u("status"));
    product.insert(u("chats"), QJsonArray{chat});
    whole.insert(u("products"), QJsonArray{product});
    EXPECT_FALSE(HomeDTO::fromJson(whole));
}

TEST(LinkHomeRecords, EqualityCoversEveryPart)
{
    const auto noAutomation = ProductDTO::fromJson(homeObject(
        R"({"id":"P","name":"N","initials":"N","pinned":false,"brief":"","chats":[],"archivedChats":[]})"));
    const auto emptyAutomation = ProductDTO::fromJson(homeObject(
        R"({"id":"P","name":"N","initials":"N","pinned":false,"brief":"","chats":[],"archivedChats":[],"automationChats":[]})"));
    ASSERT_TRUE(noAutomation && emptyAutomation);
    EXPECT_FALSE(noAutomation->automationChats);
    EXPECT_NE(*noAutomation, *emptyAutomation);

    const HomeDTO home = fullHome();
    HomeDTO laterWeek = home;
    laterWeek.week = homeWeek(1798200000124);
    EXPECT_NE(home, laterWeek);
    HomeDTO swapped = home;
    std::swap(swapped.products[0], swapped.products[1]);
    EXPECT_NE(home, swapped);
    HomeDTO otherLive = home;
    otherLive.live->over = true;
    EXPECT_NE(home, otherLive);
    HomeDTO noApps = home;
    noApps.phoneApps.reset();
    EXPECT_NE(home, noApps);
}

TEST(LinkHomeRecords, WorkStatesInThePhonesWords)
{
    const struct {
        WorkState state;
        const char* code;
        const char* label;
        const char* tone;
        bool active;
    } cases[] = {
        {WorkState::Planned, "planned", "Planned", "neutral", false},
        {WorkState::Running, "running", "Running", "active", true},
        {WorkState::NeedsAnswer, "needsAnswer", "Needs your answer", "attention", false},
        {WorkState::ReportReady, "reportReady", "Report ready", "good", false},
        {WorkState::Paused, "paused", "Paused", "neutral", false},
        {WorkState::Done, "done", "Done", "good", false},
        {WorkState::Partial, "partial", "Partly done", "attention", false},
        {WorkState::Failed, "failed", "Stopped", "problem", false},
        {WorkState::Stopped, "stopped", "Stopped — needs a look", "attention", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusDTO::ofWork(c.state), (StatusDTO{u(c.code), u(c.label), u(c.tone), c.active})) << c.code;
}

TEST(LinkHomeRecords, ChatPhasesInThePhonesWords)
{
    using K = DirectChatPhase::Kind;
    const struct {
        DirectChatPhase phase;
        const char* code;
        const char* tone;
        bool active;
    } cases[] = {
        {DirectChatPhase::preparing({}), "preparing", "active", true},
        {DirectChatPhase::waitingForLimit({}), "waitingForLimit", "active", true},
        {DirectChatPhase::waitingForCodex({}), "waitingForCodex", "active", true},
        // Failed also wants the user; its own tone comes first.
        {DirectChatPhase::failed(u("boom")), "failed", "problem", false},
        {DirectChatPhase::of(K::New), "new", "neutral", false},
        {DirectChatPhase::of(K::Starting), "starting", "active", true},
        {DirectChatPhase::of(K::Queued), "queued", "active", true},
        {DirectChatPhase::of(K::EngineMismatch), "engineMismatch", "attention", false},
        {DirectChatPhase::of(K::RestartingFrozen), "restartingFrozen", "active", true},
        {DirectChatPhase::of(K::Frozen), "frozen", "attention", false},
        {DirectChatPhase::of(K::Working), "working", "active", true},
        {DirectChatPhase::of(K::Verifying), "verifying", "active", true},
        {DirectChatPhase::of(K::Reviewing), "reviewing", "active", true},
        {DirectChatPhase::of(K::Auditing), "auditing", "active", true},
        {DirectChatPhase::of(K::NeedsAttention), "needsAttention", "attention", false},
        {DirectChatPhase::of(K::NeedsReview), "needsReview", "attention", false},
        {DirectChatPhase::of(K::Ready), "ready", "good", false},
        {DirectChatPhase::of(K::Stopped), "stopped", "neutral", false},
        {DirectChatPhase::of(K::Resumable), "resumable", "neutral", false},
        {DirectChatPhase::of(K::Reviving), "reviving", "active", true},
        {DirectChatPhase::of(K::RevivalFailed), "revivalFailed", "attention", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusDTO::ofPhase(c.phase, u("Title line")), (StatusDTO{u(c.code), u("Title line"), u(c.tone), c.active}))
            << c.code;
}

TEST(LinkHomeRecords, AutomationChatsPutTheOnesThatWantTheUserFirstUpToThirty)
{
    const auto many = [](int wanting, int others) {
        QList<ProductDTO::AutomationChat> chats;
        // Interleaved, so the order within each group is visible.
        for (int i = 0; i < std::max(wanting, others); ++i) {
            if (i < others)
                chats.append({homeChat(u("o%1").arg(i)), false});
            if (i < wanting)
                chats.append({homeChat(u("w%1").arg(i)), true});
        }
        return chats;
    };
    const auto ids = [](const QList<ChatSummaryDTO>& chats) {
        QStringList out;
        for (const ChatSummaryDTO& chat : chats)
            out.append(chat.id);
        return out;
    };
    EXPECT_EQ(ids(ProductDTO::automationChatsOf(many(2, 2))), (QStringList{u("w0"), u("w1"), u("o0"), u("o1")}));
    const QStringList filled = ids(ProductDTO::automationChatsOf(many(3, 40)));
    ASSERT_EQ(filled.size(), 30);
    EXPECT_EQ(filled.mid(0, 4), (QStringList{u("w0"), u("w1"), u("w2"), u("o0")}));
    EXPECT_EQ(filled.last(), u("o26"));
    // Every chat that wants the user stays listed, even past thirty, and no other is added.
    const QStringList crowded = ids(ProductDTO::automationChatsOf(many(31, 5)));
    EXPECT_EQ(crowded.size(), 31);
    EXPECT_FALSE(crowded.contains(u("o0")));
    EXPECT_TRUE(ProductDTO::automationChatsOf({}).isEmpty());
}

TEST(LinkHomeRecords, AttentionAndFinishedAreNewestFirstWithTiesInGatheringOrder)
{
    const auto item = [](const char* id, qint64 atMs) {
        return AttentionDTO{u(id), u("P"), {}, u("chat"), u("t"), u("b"), u("attention"), atMs, {}, {}};
    };
    QStringList order;
    for (const AttentionDTO& a : AttentionDTO::newestFirst(
             {item("p1-a", 5), item("p1-b", 9), item("p2-a", 5), item("readiness", 9), item("held", 1)}))
        order.append(a.id);
    EXPECT_EQ(order, (QStringList{u("p1-b"), u("readiness"), u("p1-a"), u("p2-a"), u("held")}));

    order.clear();
    for (const FinishedDTO& f : FinishedDTO::newestFirst({FinishedDTO::of(u("A"), u("P"), {}, u("a"), 3),
                                                          FinishedDTO::of(u("B"), u("P"), {}, u("b"), 8),
                                                          FinishedDTO::of(u("C"), u("P"), {}, u("c"), 3)}))
        order.append(f.id);
    EXPECT_EQ(order, (QStringList{u("done:B"), u("done:A"), u("done:C")}));
}

TEST(LinkHomeRecords, AFinishedTaskOpensItsReport)
{
    EXPECT_EQ(LinkEnvelope::encode(FinishedDTO::of(u("T1"), u("P1"), u("C1"), u("Fix it"), 1767052800000).toJson())
                  .toStdString(),
              R"({"atMs":1767052800000,"body":"Report ready","chatID":"C1","id":"done:T1","productID":"P1",)"
              R"("report":{"id":"done.report:T1","kind":"report","label":"Open the report","style":"primary",)"
              R"("target":"done.report:T1"},"title":"Fix it"})");
    EXPECT_FALSE(FinishedDTO::of(u("T1"), u("P1"), std::nullopt, u("Fix it"), 1).toJson().contains(u("chatID")));
}

TEST(LinkHomeRecords, ReadinessStateFollowsStatusAndGate)
{
    using S = PreflightCheck::Status;
    using G = PreflightCheck::Gate;
    const struct {
        S status;
        G gate;
        const char* state;
    } cases[] = {
        {S::Ready, G::AllWork, "ready"},           {S::Missing, G::AllWork, "problem"},
        {S::Unknown, G::AllWork, "problem"},       {S::Missing, G::Convenience, "attention"},
        {S::Unknown, G::PullRequests, "attention"}, {S::Missing, G::AffectedWork, "attention"},
        {S::Checking, G::AllWork, "checking"},     {S::Checking, G::Convenience, "checking"},
    };
    for (const auto& c : cases) {
        PreflightCheck check;
        check.id = u("git");
        check.status = c.status;
        check.gate = c.gate;
        EXPECT_EQ(ReadinessDTO::stateOf(check), u(c.state)) << c.state;
    }
}

TEST(LinkHomeRecords, OptionalPartsOfProductsChatsAndItemsAreLeftOut)
{
    EXPECT_EQ(homeProduct(u("P1")).toJson().keys(),
              (QStringList{u("archivedChats"), u("automationChats"), u("brief"), u("chats"), u("id"), u("initials"),
                           u("name"), u("pinned")}));
    EXPECT_FALSE(homeChat(u("C1")).toJson().contains(u("automation")));
    const AttentionDTO readiness{u("readiness:git"), u(""), {}, u("readiness"), u("Git"), u("Needed"),
                                 u("problem"), 0, {}, {}};
    EXPECT_EQ(LinkEnvelope::encode(readiness.toJson()).toStdString(),
              R"({"actions":[],"atMs":0,"body":"Needed","id":"readiness:git","kind":"readiness","productID":"",)"
              R"("title":"Git","tone":"problem"})");
    EXPECT_EQ(AttentionDTO::fromJson(readiness.toJson()), readiness);
}

TEST(LinkHomeRecords, ChatsThatWantTheUserAreAttentionItemsAndFailuresAreProblems)
{
    using K = DirectChatPhase::Kind;
    const struct {
        DirectChatPhase phase;
        const char* id; // empty: no item
        const char* kind;
        const char* tone;
    } cases[] = {
        {DirectChatPhase::failed(u("boom")), "chat:C1:failed", "failure", "problem"},
        {DirectChatPhase::of(K::NeedsAttention), "chat:C1:needsAttention", "chat", "attention"},
        {DirectChatPhase::of(K::NeedsReview), "chat:C1:needsReview", "chat", "attention"},
        {DirectChatPhase::of(K::EngineMismatch), "chat:C1:engineMismatch", "chat", "attention"},
        {DirectChatPhase::of(K::Frozen), "chat:C1:frozen", "chat", "attention"},
        {DirectChatPhase::of(K::RevivalFailed), "chat:C1:revivalFailed", "chat", "attention"},
        {DirectChatPhase::of(K::Working), "", "", ""},
        {DirectChatPhase::of(K::Ready), "", "", ""},
        {DirectChatPhase::of(K::Stopped), "", "", ""},
    };
    for (const auto& c : cases) {
        const auto item = AttentionDTO::ofChatPhase(u("C1"), u("P1"), u("Fix it"), c.phase, u("Title line"), 9);
        if (!*c.id) {
            EXPECT_FALSE(item) << StatusDTO::phaseCode(c.phase).toStdString();
            continue;
        }
        ASSERT_TRUE(item) << c.id;
        EXPECT_EQ(*item, (AttentionDTO{u(c.id), u("P1"), u("C1"), u(c.kind), u("Fix it"), u("Title line"), u(c.tone), 9,
                                       {}, {}}));
    }
    EXPECT_EQ(AttentionDTO::question(u("E1"), u("P1"), u("C1"), u("Fix it"), u("Which way?"), 4),
              (AttentionDTO{u("question:E1"), u("P1"), u("C1"), u("question"), u("Fix it"), u("Which way?"),
                            u("attention"), 4, {}, {}}));
}

TEST(LinkHomeRecords, SignInAndDecisionItemsCarryTheirOneAction)
{
    EXPECT_EQ(LinkEnvelope::encode(AttentionDTO::signIn(u("C1"), u("P1"), u("Fix it"), u("https://github.com/login"),
                                                        u("The agent waits"), 3)
                                       .toJson())
                  .toStdString(),
              R"({"actions":[{"id":"mac","kind":"mac","label":"Sign in at the Mac","style":"secondary"}],"atMs":3,)"
              R"("body":"github.com needs you to sign in. The agent waits","chatID":"C1","id":"signin:C1:github.com",)"
              R"("kind":"ask","productID":"P1","title":"Fix it","tone":"attention"})");
    // An address without a host stands for itself.
    const AttentionDTO local = AttentionDTO::signIn(u("C1"), u("P1"), u("Fix it"), u("about:blank"), u(""), 3);
    EXPECT_EQ(local.id, u("signin:C1:about:blank"));
    EXPECT_EQ(local.body, u("about:blank needs you to sign in"));

    EXPECT_EQ(LinkEnvelope::encode(
                  AttentionDTO::decide(u("C1"), u("P1"), u("Fix it"), u("Release plan"), u("r7"), 2, 5).toJson())
                  .toStdString(),
              R"({"actions":[{"id":"chatReport:C1:2","kind":"report","label":"Open the questions","style":"primary",)"
              R"("target":"chatReport:C1:2"}],"atMs":5,"body":"“Release plan” waits for your decisions","chatID":"C1",)"
              R"("id":"decide:C1:r7","kind":"decide","productID":"P1","title":"Fix it","tone":"attention"})");
}

TEST(LinkHomeRecords, OnlyAReadinessCheckThatStopsAllWorkNeedsTheUser)
{
    const ActionDTO fix{u("readiness.fix:git"), u("Install"), u("primary"), u("invoke"), {}, {}, {}, {}};
    const auto checkOf = [](PreflightCheck::Status status, PreflightCheck::Gate gate) {
        PreflightCheck check;
        check.id = u("git");
        check.titleKey = u("Git");
        check.detailKey = u("Git is missing.");
        check.status = status;
        check.gate = gate;
        return check;
    };
    const ReadinessDTO blocking =
        ReadinessDTO::of(checkOf(PreflightCheck::Status::Missing, PreflightCheck::Gate::AllWork), {fix});
    EXPECT_EQ(blocking, (ReadinessDTO{u("git"), u("Git"), u("Git is missing."), u("problem"), {fix}}));
    EXPECT_EQ(AttentionDTO::ofReadiness(blocking, 11),
              (AttentionDTO{u("readiness:git"), u(""), {}, u("readiness"), u("Git"), u("Git is missing."), u("problem"),
                            11, {fix}, {}}));

    const ReadinessDTO comfort =
        ReadinessDTO::of(checkOf(PreflightCheck::Status::Missing, PreflightCheck::Gate::Convenience), {fix});
    EXPECT_EQ(comfort.state, u("attention"));
    EXPECT_FALSE(AttentionDTO::ofReadiness(comfort, 11));
    // A ready check offers no fixes.
    EXPECT_TRUE(ReadinessDTO::of(checkOf(PreflightCheck::Status::Ready, PreflightCheck::Gate::AllWork), {fix})
                    .actions.isEmpty());
}

TEST(LinkHomeRecords, ListingsStopAtEightAndCountTheRest)
{
    const auto names = [](int n) {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out.append(u("f%1").arg(i));
        return out;
    };
    EXPECT_EQ(AttentionDTO::listing({}), u(""));
    EXPECT_EQ(AttentionDTO::listing(names(2)), u("f1\nf2"));
    EXPECT_EQ(AttentionDTO::listing(names(8)), names(8).join(u("\n")));
    EXPECT_EQ(AttentionDTO::listing(names(11)), names(8).join(u("\n")) + u("\nand 3 more"));
}

TEST(LinkHomeRecords, TheSummaryCountsTheListsItIsSentWith)
{
    const HomeDTO home = fullHome();
    EXPECT_EQ(SummaryDTO::of(4, home.attention, home.finished), (SummaryDTO{4, 1, 1}));
    EXPECT_EQ(SummaryDTO::of(0, {}, {}), (SummaryDTO{0, 0, 0}));
}

TEST(LinkHomeRecords, AnAutomationChatIsNamedByItsAutomationWhileTheRunIsRecorded)
{
    EXPECT_EQ(ChatSummaryDTO::automationOf(true, u("Nightly tidy")), u("Nightly tidy"));
    EXPECT_EQ(ChatSummaryDTO::automationOf(true, std::nullopt), u("Automation"));
    EXPECT_EQ(ChatSummaryDTO::automationOf(false, u("Nightly tidy")), std::nullopt);
    ChatSummaryDTO chat = homeChat(u("C1"));
    chat.automation = ChatSummaryDTO::automationOf(true, std::nullopt);
    EXPECT_EQ(chat.toJson().value(u("automation")).toString(), u("Automation"));
    EXPECT_EQ(ChatSummaryDTO::fromJson(chat.toJson()), chat);
}
