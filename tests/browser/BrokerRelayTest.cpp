/*
 * Runs a broker between run clients and a simulated Chrome, and checks what each side gets to see.
 * A test names its runs and, where it needs them, the kept hosts, connects with a run's token, and
 * then reads the replies, the tabs the broker counts as that run's, and the commands recorded by
 * the simulated Chrome. The helpers tell a run's sessions from the broker's own by the parent each
 * session was attached below. Order is tested by holding a reply, looking at the state meanwhile
 * and then releasing it. A plain Runtime.evaluate call often serves as a barrier: once it is
 * answered, the broker has had its turn at what came before, so a check that something did not
 * happen means something.
 */
#include "BrokerRig.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// A reply without an error gives an empty string, because a missing key reads as an empty object.
// A comparison with an expected refusal therefore also fails when the command was let through.
QString errorText(const QJsonObject& reply)
{
    return reply.value(u"error"_s).toObject().value(u"message"_s).toString();
}

// Gives 0 when the reply holds no error.
int errorCode(const QJsonObject& reply)
{
    return reply.value(u"error"_s).toObject().value(u"code"_s).toInt();
}

// The run's own session on its first page.
QString attachToFirstPage(BrokerRig& rig, BrokerRunClient& run, const QString& token, qint64 id)
{
    // Without any tab for the token, value(0) is an empty string and the attach is tried with an
    // empty target id. A refused attach comes back from here as an empty session id, so a test
    // that builds on the session asserts first that it is not empty.
    const QString page = rig.broker->tabs(key(token)).value(0);
    const QJsonObject reply =
        run.call(id, u"Target.attachToTarget"_s, QJsonObject{{u"targetId"_s, page}, {u"flatten"_s, true}});
    return reply.value(u"result"_s).toObject().value(u"sessionId"_s).toString();
}

// The kept-site rules sent in runs' sessions, or in the broker's own sessions on pages (those
// hang below the observer's tab sessions).
std::vector<QJsonObject> keptRules(const SimulatedChrome& chrome, bool brokersOwn)
{
    // Keeps the order in which Chrome got the commands, so back() is the latest rule sent and a
    // growing size counts the rules sent since an earlier look.
    std::vector<QJsonObject> out;
    for (const QJsonObject& c : chrome.commands(u"Network.emulateNetworkConditionsByRule"_s)) {
        // Sessions that ended since count too.
        const QString parent = chrome.everParent().value(c.value(u"sessionId"_s).toString());
        // Two lookups decide whose session it is: from the session to its parent, and from the
        // parent to the target that parent was attached to. A run's session hangs below a
        // browser-level session, which has no target, so the second lookup is empty. Below a tab
        // session it names the tab, and the session is the broker's. The negation binds before the
        // comparison, so this reads "has a target" equals brokersOwn.
        if (!chrome.everAttached().value(parent).isEmpty() == brokersOwn)
            out.push_back(c);
    }
    return out;
}

// Whether a run's auto-attach let the target go: a resume in a session attached to it through
// a browser-level session (the broker's own sessions on pages hang below tab sessions).
bool resumedForARun(const SimulatedChrome& chrome, const QString& target)
{
    for (const QJsonObject& c : chrome.commands(u"Runtime.runIfWaitingForDebugger"_s)) {
        const QString session = c.value(u"sessionId"_s).toString();
        const QString parent = chrome.everParent().value(session);
        // The target alone would not do: the broker resumes pages in its own sessions too, and
        // those must not count as a run's auto-attach letting go. The ids of the simulated
        // browser-level sessions start with B, which sets the two apart.
        if (chrome.everAttached().value(session) == target && parent.startsWith(u'B'))
            return true;
    }
    return false;
}

// The broker's own session on a target: one attached below a session of Chrome's on another target.
QString brokersSessionOn(const SimulatedChrome& chrome, const QString& target)
{
    // Goes through sessions that have ended as well. A run's own session on the same target is
    // passed over, since its parent has no target. The result is empty when the broker has no
    // session there, which the tests assert against or wait on before they use the id.
    for (auto it = chrome.everAttached().constBegin(); it != chrome.everAttached().constEnd(); ++it) {
        if (it.value() == target && !chrome.everAttached().value(chrome.everParent().value(it.key())).isEmpty())
            return it.key();
    }
    return {};
}

// Where in Chrome's input the first command of the method in the session stands; -1 for none.
qsizetype sentAt(const SimulatedChrome& chrome, const QString& session, const QString& method)
{
    // The index counts every command Chrome received, in all sessions, so two results can be
    // compared to tell which command came first: a guard at 12 and a resume at 15 give 12 < 15. A
    // missing command gives -1, which is below any real index, so an order check says nothing
    // about presence; that takes a separate check for zero or more.
    for (size_t i = 0; i < chrome.received.size(); ++i) {
        const QJsonObject& c = chrome.received[i];
        if (c.value(u"method"_s).toString() == method && c.value(u"sessionId"_s).toString() == session)
            return qsizetype(i);
    }
    return -1;
}

bool chromeSawMethod(const SimulatedChrome& chrome, const QString& method)
{
    return !chrome.commands(method).empty();
}

// The commands are sent without parameters and in the run's browser session, so the refusal rests
// on the method name. Each one must be answered under the id it was sent with and must leave no
// trace in Chrome's input.
TEST(BrokerRelay, CommandsThatReachBeyondARunAreRefusedWithoutReachingChrome)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    auto a = rig.connect(kTokenA);
    const QStringList methods{u"Browser.close"_s,           u"Storage.getCookies"_s,       u"Network.getAllCookies"_s,
                              u"Target.attachToBrowserTarget"_s, u"Target.sendMessageToTarget"_s,
                              // Writing or erasing cookies and site data reaches the user's own sign-ins.
                              u"Network.setCookie"_s,       u"Network.setCookies"_s,       u"Network.deleteCookies"_s,
                              u"Storage.setCookies"_s,      u"Storage.clearDataForOrigin"_s,
                              u"Storage.clearDataForStorageKey"_s};
    // The broker sends this method itself to give a run its browser session, so its absence can't
    // be asserted as for the others. The count is taken after the run has connected and must be
    // the same at the end.
    const size_t attachesBefore = rig.chrome().commands(u"Target.attachToBrowserTarget"_s).size();
    qint64 id = 1;
    for (const QString& method : methods) {
        SCOPED_TRACE(method.toStdString());
        const QJsonObject reply = a->call(id, method);
        EXPECT_EQ(reply.value(u"id"_s).toInteger(), id);
        EXPECT_EQ(errorCode(reply), -32000);
        EXPECT_EQ(errorText(reply), u"Orvane's browser does not allow "_s + method + u'.');
        // The command named no session, so its refusal must not name one either.
        EXPECT_FALSE(reply.contains(u"sessionId"_s));
        ++id;
    }
    for (const QString& method : methods) {
        if (method != u"Target.attachToBrowserTarget")
            EXPECT_FALSE(chromeSawMethod(rig.chrome(), method)) << method.toStdString();
    }
    EXPECT_EQ(rig.chrome().commands(u"Target.attachToBrowserTarget"_s).size(), attachesBefore);
}

// Both runs use id 1 at the same time, which works only if the broker gives commands ids of its
// own towards Chrome and puts the run's id back on the reply. The whole exchange is done once for
// each form of Chrome's replies, so that both ways through the broker keep the ids and sessions
// apart.
TEST(BrokerRelay, EachRunGetsItsOwnRepliesUnderItsOwnIdsOnTheFastAndTheFullPath)
{
    for (const bool spaced : {false, true}) {
        SCOPED_TRACE(spaced ? "full path" : "fast path");
        BrokerRig rig;
        rig.broker->setRuns({brokerRun(kTokenA), brokerRun(kTokenB)});
        auto a = rig.connect(kTokenA);
        auto b = rig.connect(kTokenB);
        // Switched after both runs have connected, so the form of the replies changes for the
        // exchange under test and not for the setup.
        rig.chrome().spacedReplies = spaced;
        const QString session = attachToFirstPage(rig, *a, kTokenA, 7);
        ASSERT_FALSE(session.isEmpty());
        a->send(QJsonObject{{u"id"_s, 1}, {u"method"_s, u"Runtime.evaluate"_s}, {u"params"_s, QJsonObject{{u"who"_s, u"a"_s}}}});
        b->send(QJsonObject{{u"id"_s, 1}, {u"method"_s, u"Runtime.evaluate"_s}, {u"params"_s, QJsonObject{{u"who"_s, u"b"_s}}}});
        a->send(QJsonObject{{u"id"_s, 2},
                            {u"method"_s, u"Runtime.evaluate"_s},
                            {u"sessionId"_s, session},
                            {u"params"_s, QJsonObject{{u"who"_s, u"a in its page"_s}}}});
        ASSERT_TRUE(waitFor("the replies", [&] { return a->replies(1).size() == 1 && b->replies(1).size() == 1 && a->replies(2).size() == 1; }));
        // The simulated Chrome returns the parameters it was given, so the "who" in a reply shows
        // whose command it answers, whatever id it carries.
        const auto echo = [](const QJsonObject& reply) {
            return reply.value(u"result"_s).toObject().value(u"echo"_s).toObject().value(u"who"_s).toString();
        };
        EXPECT_EQ(echo(a->replies(1)[0]), u"a"_s);
        EXPECT_EQ(echo(b->replies(1)[0]), u"b"_s);
        // A command without a session goes in the run's browser session, and comes back without one.
        EXPECT_FALSE(a->replies(1)[0].contains(u"sessionId"_s));
        EXPECT_EQ(a->replies(2)[0].value(u"sessionId"_s).toString(), session);
        EXPECT_EQ(echo(a->replies(2)[0]), u"a in its page"_s);
        QSet<qint64> seen;
        for (const QJsonObject& c : rig.chrome().commands(u"Runtime.evaluate"_s)) {
            seen.insert(c.value(u"id"_s).toInteger());
            // Two of the three commands were sent without a session. Each must still reach Chrome
            // with one, or it would run outside the run's browser session.
            EXPECT_TRUE(c.contains(u"sessionId"_s));
        }
        // Three commands went out: id 1 of a, id 1 of b and id 2 of a. Had the runs' own ids been
        // passed on, the set would hold just 1 and 2.
        EXPECT_EQ(seen.size(), 3);
    }
}

// Run b tries what belongs to a by session, by target and by context, and a then does some of the
// same with its own. The refusals use the same words as for something that does not exist.
TEST(BrokerRelay, ARunSeesAndTouchesOnlyItsOwnTabsSessionsAndContexts)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA), brokerRun(kTokenB)});
    auto a = rig.connect(kTokenA);
    auto b = rig.connect(kTokenB);
    const QString pageA = rig.broker->tabs(key(kTokenA)).value(0);
    const QString sessionA = attachToFirstPage(rig, *a, kTokenA, 1);
    ASSERT_FALSE(sessionA.isEmpty());

    // The refusal carries the session id that b sent, so that a client which sorts replies by
    // session can still match it to its command.
    const QJsonObject foreignSession = b->call(1, u"Runtime.evaluate"_s, {}, sessionA);
    EXPECT_EQ(errorText(foreignSession), u"No such session."_s);
    EXPECT_EQ(foreignSession.value(u"sessionId"_s).toString(), sessionA);
    const QString notYours = u"No such tab for this run: each run sees only the tabs it opened."_s;
    EXPECT_EQ(errorText(b->call(2, u"Target.closeTarget"_s, QJsonObject{{u"targetId"_s, pageA}})), notYours);
    EXPECT_EQ(errorText(b->call(3, u"Target.attachToTarget"_s, QJsonObject{{u"targetId"_s, pageA}})), notYours);
    EXPECT_EQ(errorText(b->call(4, u"Target.detachFromTarget"_s, QJsonObject{{u"sessionId"_s, sessionA}})),
              u"No such session."_s);

    const auto listed = [](const QJsonObject& reply) {
        QStringList ids;
        for (const QJsonValue& info : reply.value(u"result"_s).toObject().value(u"targetInfos"_s).toArray())
            ids.append(info.toObject().value(u"targetId"_s).toString());
        return ids;
    };
    // Chrome holds the pages of both runs at this point, so a list with just one of them shows
    // that the broker filters the answer for each run.
    EXPECT_EQ(listed(a->call(2, u"Target.getTargets"_s)), QStringList{pageA});
    EXPECT_EQ(listed(b->call(5, u"Target.getTargets"_s)), rig.broker->tabs(key(kTokenB)));

    const QString contextA =
        a->call(3, u"Target.createBrowserContext"_s).value(u"result"_s).toObject().value(u"browserContextId"_s).toString();
    ASSERT_FALSE(contextA.isEmpty());
    const QString own = a->call(4, u"Target.createTarget"_s, QJsonObject{{u"url"_s, u"about:blank"_s}, {u"browserContextId"_s, contextA}})
                            .value(u"result"_s).toObject().value(u"targetId"_s).toString();
    // Naming another run's context is not refused. The tab is still made and belongs to b, but the
    // context id is left out of the command on its way to Chrome.
    const QString borrowed = b->call(6, u"Target.createTarget"_s, QJsonObject{{u"url"_s, u"about:blank"_s}, {u"browserContextId"_s, contextA}})
                                 .value(u"result"_s).toObject().value(u"targetId"_s).toString();
    const auto creates = rig.chrome().commands(u"Target.createTarget"_s);
    ASSERT_GE(creates.size(), 2u);
    // Counted from the end because commands from the setup may stand before these two. Both calls
    // waited for their replies, so a's command is next to last and b's is last.
    EXPECT_EQ(creates[creates.size() - 2].value(u"params"_s).toObject().value(u"browserContextId"_s).toString(), contextA);
    EXPECT_FALSE(creates.back().value(u"params"_s).toObject().contains(u"browserContextId"_s));
    EXPECT_TRUE(rig.broker->tabs(key(kTokenA)).contains(own));
    EXPECT_TRUE(rig.broker->tabs(key(kTokenB)).contains(borrowed));

    const auto contexts = [](const QJsonObject& reply) {
        return reply.value(u"result"_s).toObject().value(u"browserContextIds"_s).toArray();
    };
    EXPECT_EQ(contexts(a->call(5, u"Target.getBrowserContexts"_s)), QJsonArray{contextA});
    EXPECT_TRUE(contexts(b->call(7, u"Target.getBrowserContexts"_s)).isEmpty());
    EXPECT_EQ(errorText(b->call(8, u"Target.disposeBrowserContext"_s, QJsonObject{{u"browserContextId"_s, contextA}})),
              u"Not this run's context."_s);

    // The tab holding the run's own page is the run's too.
    const QString tabA = rig.chrome().targets().at(pageA).partner;
    const QJsonObject closed = a->call(6, u"Target.closeTarget"_s, QJsonObject{{u"targetId"_s, tabA}});
    EXPECT_FALSE(closed.contains(u"error"_s));
}

// Between the opening of a connection and the arrival of its browser session there is no session
// to put a command in. The broker has to keep such commands and send them on in the order they
// came, each of them once.
TEST(BrokerRelay, CommandsSentBeforeTheRunsBrowserSessionArePassedOnAfterItInOrder)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    auto first = rig.connect(kTokenA);
    // Set after the first connection has been made, so it is the browser session of the later one
    // that is held back.
    rig.chrome().holdingReplies.insert(u"Target.attachToBrowserTarget"_s);
    // Built directly and waited for only until the socket is open. Its browser session cannot come
    // while the reply is held, so waiting for more here would not end well.
    BrokerRunClient late(rig.port, kTokenA);
    ASSERT_TRUE(waitFor("the new connection", [&] { return late.opened; }));
    for (int id = 1; id <= 3; ++id)
        late.send(QJsonObject{{u"id"_s, id}, {u"method"_s, u"Runtime.evaluate"_s}, {u"params"_s, QJsonObject{{u"n"_s, id}}}});
    // The pong comes back only after the broker has taken the frames before the ping.
    bool ponged = false;
    QObject::connect(&late.socket, &QWebSocket::pong, &late.socket, [&] { ponged = true; });
    late.socket.ping("barrier");
    ASSERT_TRUE(waitFor("the pong", [&] { return ponged; }));
    EXPECT_TRUE(rig.chrome().commands(u"Runtime.evaluate"_s).empty());
    rig.chrome().releaseReplies();
    // The third reply stands for all three, since the commands are expected in order; the check of
    // n below then reads 1, 2, 3 from what Chrome received.
    ASSERT_TRUE(waitFor("the replies", [&] { return late.replies(3).size() == 1; }));
    const auto sent = rig.chrome().commands(u"Runtime.evaluate"_s);
    ASSERT_EQ(sent.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent[size_t(i)].value(u"params"_s).toObject().value(u"n"_s).toInt(), i + 1);
    // Exactly one reply: a kept command that was sent on twice would show here as a second answer
    // to id 1.
    EXPECT_EQ(late.replies(1).size(), 1u);
}

// A second connection with the same token replaces the first while a command of the first is still
// unanswered. The late reply belongs to the connection and not to the run, so it must be dropped.
TEST(BrokerRelay, AReplyToAnEarlierConnectionNeverReachesTheNewOne)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    auto first = rig.connect(kTokenA);
    rig.chrome().holdingReplies.insert(u"Runtime.evaluate"_s);
    first->send(QJsonObject{{u"id"_s, 9}, {u"method"_s, u"Runtime.evaluate"_s}});
    ASSERT_TRUE(waitFor("the command to reach Chrome", [&] { return !rig.chrome().commands(u"Runtime.evaluate"_s).empty(); }));
    auto second = rig.connect(kTokenA);
    ASSERT_TRUE(waitFor("the first to be replaced", [&] { return first->closed; }));
    // Delivers the held answer to id 9 and also ends the hold, since the evaluate that follows is
    // expected to be answered normally.
    rig.chrome().releaseReplies();
    // A reply that the new connection does get shows the old one was passed by.
    EXPECT_FALSE(second->call(10, u"Runtime.evaluate"_s).isEmpty());
    EXPECT_TRUE(second->replies(9).empty());
}

// Chrome's auto-attach at browser level finds the targets of all runs, and with
// waitForDebuggerOnStart it also stops them. The broker therefore has to hide a's popup from b and
// also resume it in b's hidden session, or the popup would stay stopped.
TEST(BrokerRelay, APopupOfARunsPageIsThatRunsAndAnotherRunsAutoAttachNeverSeesIt)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA), brokerRun(kTokenB)});
    auto a = rig.connect(kTokenA);
    auto b = rig.connect(kTokenB);
    const QString pageA = rig.broker->tabs(key(kTokenA)).value(0);
    const QString pageB = rig.broker->tabs(key(kTokenB)).value(0);
    b->call(1, u"Target.setAutoAttach"_s,
            QJsonObject{{u"autoAttach"_s, true}, {u"waitForDebuggerOnStart"_s, true}, {u"flatten"_s, true}});
    ASSERT_TRUE(waitFor("b's own page", [&] { return !b->events(u"Target.attachedToTarget"_s).empty(); }));
    const QString popup = rig.chrome().openWindow(pageA, u"https://popup.test/"_s);
    ASSERT_TRUE(waitFor("the popup to be a's", [&] { return rig.broker->tabs(key(kTokenA)).contains(popup); }));
    // What b's auto-attach found of a's targets was resumed and detached, never shown.
    ASSERT_TRUE(waitFor("the popup's session to be let go", [&] { return resumedForARun(rig.chrome(), popup); }));
    // An event about the popup would have reached b before the answer to this call, so the list
    // read afterwards is complete enough to show that there was none.
    b->call(2, u"Runtime.evaluate"_s);
    QStringList seen;
    for (const QJsonObject& e : b->events(u"Target.attachedToTarget"_s)) {
        seen.append(e.value(u"params"_s).toObject().value(u"targetInfo"_s).toObject().value(u"targetId"_s).toString());
        // The auto-attach was asked for without a session, so its events must also come without
        // one; the broker's inner browser session id must not show through.
        EXPECT_FALSE(e.contains(u"sessionId"_s));
    }
    EXPECT_EQ(seen, QStringList{pageB});
    EXPECT_FALSE(rig.broker->tabs(key(kTokenB)).contains(popup));
}

// While a createTarget is unanswered, a new page could belong to the run that asked or to nobody,
// and b's auto-attach has already found it. The broker must hold b's session on it until the reply
// names the owner or the wait runs out. In neither case may b be told of it.
TEST(BrokerRelay, APageAppearingWhileATabIsBeingMadeIsHeldUntilItsOwnerIsKnown)
{
    struct Case {
        const char* what;
        bool claimedByA;
    };
    for (const Case c : {Case{"claimed by the reply", true}, Case{"claimed by nobody in time", false}}) {
        SCOPED_TRACE(c.what);
        BrokerRig rig;
        rig.broker->setRuns({brokerRun(kTokenA), brokerRun(kTokenB)});
        auto a = rig.connect(kTokenA);
        auto b = rig.connect(kTokenB);
        b->call(1, u"Target.setAutoAttach"_s,
                QJsonObject{{u"autoAttach"_s, true}, {u"waitForDebuggerOnStart"_s, true}, {u"flatten"_s, true}});
        // A baseline instead of an expected number, because b's own page may already have been
        // announced by now.
        const size_t bSees = b->events(u"Target.attachedToTarget"_s).size();
        rig.chrome().holdingReplies.insert(u"Target.createTarget"_s);
        a->send(QJsonObject{{u"id"_s, 5}, {u"method"_s, u"Target.createTarget"_s}, {u"params"_s, QJsonObject{{u"url"_s, u"https://new.test/"_s}}}});
        ASSERT_TRUE(waitFor("the tab to be made", [&] { return !rig.chrome().commands(u"Target.createTarget"_s).empty() && rig.chrome().targets().size() >= 6; }));
        QString fresh;
        for (const auto& [id, target] : rig.chrome().targets()) {
            // The type check keeps the page's id and not that of another target with the same
            // address, since it is the page that must stay stopped.
            if (target.url == u"https://new.test/")
                fresh = target.type == u"page" ? id : fresh;
        }
        ASSERT_FALSE(fresh.isEmpty());
        b->call(2, u"Runtime.evaluate"_s);
        if (c.claimedByA) {
            rig.chrome().releaseReplies();
            ASSERT_TRUE(waitFor("a's reply", [&] { return a->replies(5).size() == 1; }));
            EXPECT_TRUE(rig.broker->tabs(key(kTokenA)).contains(fresh));
        } else {
            // After 4 on the rig's clock the page must still be held, and 2 more bring it to 6,
            // where it must be let go. The claim wait may thus end anywhere after 4 and up to 6; a
            // change of its length outside that range fails here.
            rig.advance(4);
            b->call(3, u"Runtime.evaluate"_s);
            EXPECT_FALSE(resumedForARun(rig.chrome(), fresh));
            EXPECT_FALSE(rig.chrome().started(fresh));
            rig.advance(2);
        }
        ASSERT_TRUE(waitFor("b's held session to be let go", [&] { return resumedForARun(rig.chrome(), fresh); }));
        // A target found by several sessions is stopped by more than one of them. The resume in
        // b's session alone does not prove that the page runs, so its start is waited for
        // separately.
        ASSERT_TRUE(waitFor("the page to start", [&] { return rig.chrome().started(fresh); }));
        b->call(4, u"Runtime.evaluate"_s);
        EXPECT_EQ(b->events(u"Target.attachedToTarget"_s).size(), bSees);
        // In the unclaimed case the reply to createTarget is still held and arrives only now,
        // after the broker has given up waiting for it.
        rig.chrome().releaseReplies();
    }
}

// Each command is tried in all four combinations of run and kept list, and only a run without the
// user together with a kept host leads to a refusal. The other three let the same commands
// through, so the limits do not spread to runs with the user or to an empty list.
TEST(BrokerRelay, ARunWithoutTheUserCannotReachKeptHostsOrLiftTheRules)
{
    struct Case {
        const char* what;
        QString method;
        QJsonObject params;
        QString refusal;
    };
    const QString kept = u" is kept for the director: a run without him does not open, see or touch it."_s;
    const std::vector<Case> cases{
        {"request interception", u"Fetch.enable"_s, {},
         u"Fetch.enable is not available to a run working without the director."_s},
        {"switching the rules off", u"Network.disable"_s, {},
         u"Network.disable is not available to a run working without the director."_s},
        {"a kept host", u"Page.navigate"_s, QJsonObject{{u"url"_s, u"https://bank.example/"_s}}, u"bank.example"_s + kept},
        {"a subdomain over wss", u"Runtime.evaluate"_s,
         QJsonObject{{u"args"_s, QJsonArray{u"x"_s, u"wss://api.bank.example/s"_s}}}, u"api.bank.example"_s + kept},
    };
    for (const bool unattended : {true, false}) {
        for (const bool blocked : {true, false}) {
            BrokerRig rig;
            rig.broker->setRuns({brokerRun(kTokenA, unattended)});
            if (blocked)
                rig.broker->setBlocked({u"bank.example"_s});
            auto a = rig.connect(kTokenA);
            // Id 100 keeps this attach clear of the ids 1 to 4 that the cases use on the same
            // connection.
            const QString session = attachToFirstPage(rig, *a, kTokenA, 100);
            qint64 id = 1;
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) + (unattended ? ", unattended" : ", attended") + (blocked ? ", kept" : ", none kept"));
                const QJsonObject reply = a->call(id++, c.method, c.params, session);
                if (unattended && blocked)
                    EXPECT_EQ(errorText(reply), c.refusal);
                else
                    EXPECT_FALSE(reply.contains(u"error"_s));
            }
        }
    }
}

// The refusal of commands does not cover a page that gets to a kept host by itself. Here
// login.bank.example falls under the kept bank.example: the run without the user loses the tab and
// its session, while the run with the user keeps both.
TEST(BrokerRelay, APageOfARunWithoutTheUserThatReachesAKeptHostIsTakenFromIt)
{
    for (const bool unattended : {true, false}) {
        SCOPED_TRACE(unattended ? "unattended" : "attended");
        BrokerRig rig;
        rig.broker->setRuns({brokerRun(kTokenA, unattended)});
        rig.broker->setBlocked({u"bank.example"_s});
        auto a = rig.connect(kTokenA);
        const QString page = rig.broker->tabs(key(kTokenA)).value(0);
        const QString session = attachToFirstPage(rig, *a, kTokenA, 1);
        ASSERT_FALSE(session.isEmpty());
        // A link on the page leads there; the run did not ask for it.
        rig.chrome().navigate(page, u"https://login.bank.example/"_s);
        // A round trip in the browser session, so that the broker has taken the news of the
        // navigation before the next command goes to the page.
        a->call(2, u"Runtime.evaluate"_s);
        const QJsonObject reply = a->call(3, u"Runtime.evaluate"_s, {}, session);
        if (unattended) {
            EXPECT_EQ(errorText(reply), u"No such session."_s);
            EXPECT_TRUE(rig.broker->tabs(key(kTokenA)).isEmpty());
            // Refusing the run's commands is not enough: the session must also end in Chrome, or
            // events of the page would go on in it.
            ASSERT_TRUE(waitFor("the detach", [&] { return !rig.chrome().sessions().contains(session); }));
        } else {
            EXPECT_FALSE(reply.contains(u"error"_s));
            EXPECT_EQ(rig.broker->tabs(key(kTokenA)), QStringList{page});
        }
    }
}

// Rules Chrome refuses leave the kept hosts open in that page: the run loses the page instead.
TEST(BrokerRelay, APageWhoseKeptSiteRulesChromeRefusedIsTakenFromARunWithoutTheUser)
{
    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "rules refused" : "rules taken");
        BrokerRig rig;
        rig.broker->setRuns({brokerRun(kTokenA, true)});
        rig.broker->setBlocked({u"bank.example"_s});
        auto a = rig.connect(kTokenA);
        // Set after connecting and before the attach, so that the rules meant for the run's own
        // session on the page are among those refused.
        if (failing)
            rig.chrome().failing.insert(u"Network.emulateNetworkConditionsByRule"_s);
        const QString session = attachToFirstPage(rig, *a, kTokenA, 1);
        ASSERT_TRUE(waitFor("the rules", [&] {
            return !rig.chrome().commands(u"Network.emulateNetworkConditionsByRule"_s).empty();
        }));
        const auto rules = rig.chrome().commands(u"Network.emulateNetworkConditionsByRule"_s);
        // The last rules must have gone to the session the run has just been given, which ties the
        // lost page below to that session's refusal.
        EXPECT_EQ(rules.back().value(u"sessionId"_s).toString(), session);
        const QJsonObject reply = a->call(2, u"Runtime.evaluate"_s, {}, session);
        EXPECT_EQ(reply.contains(u"error"_s), failing);
    }
}

// Counts the rules sent as the list of kept hosts changes: a new list goes to each open session
// that is guarded, an equal one sends nothing, and an empty one sends a last rule that lifts the
// others. Run b has the user with it and must get none throughout.
TEST(BrokerRelay, ChangedKeptHostsReachOpenPagesAndAnEmptyListLiftsTheRules)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA, true), brokerRun(kTokenB)});
    rig.broker->setBlocked({u"bank.example"_s});
    auto a = rig.connect(kTokenA);
    auto b = rig.connect(kTokenB);
    const QString sessionA = attachToFirstPage(rig, *a, kTokenA, 1);
    attachToFirstPage(rig, *b, kTokenB, 1);
    // Looks at sessions of runs only; the broker's own sessions get the same changes and are
    // counted separately at the end.
    const auto rules = [&] { return keptRules(rig.chrome(), false); };
    const size_t applied = rules().size();
    ASSERT_GE(applied, 1u);
    for (const QJsonObject& rule : rules())
        EXPECT_EQ(rule.value(u"sessionId"_s).toString(), sessionA);
    // An equal list must not be sent again, so the count stays where it was right after the call.
    rig.broker->setBlocked({u"bank.example"_s});
    EXPECT_EQ(rules().size(), applied);
    // The same hosts in another order count as a change.
    rig.broker->setBlocked({u"bank.example"_s, u"mail.test"_s});
    rig.broker->setBlocked({u"mail.test"_s, u"bank.example"_s});
    EXPECT_EQ(rules().size(), applied + 2);
    rig.broker->setBlocked({});
    ASSERT_EQ(rules().size(), applied + 3);
    const QJsonObject lifted = rules().back();
    EXPECT_EQ(lifted.value(u"sessionId"_s).toString(), sessionA);
    // Lifting takes a command of its own: offline is false and the list of conditions is empty, so
    // nothing of the earlier rules still matches.
    EXPECT_FALSE(lifted.value(u"params"_s).toObject().value(u"offline"_s).toBool());
    EXPECT_TRUE(lifted.value(u"params"_s).toObject().value(u"matchedNetworkConditions"_s).toArray().isEmpty());
    // The broker's own session on a's page was lifted too; b's page never had rules.
    const auto own = keptRules(rig.chrome(), true);
    // One for the rules at the start, two for the two changed lists and one for the lifting make
    // 4. The repeated equal list adds nothing.
    ASSERT_EQ(own.size(), 4u);
    EXPECT_EQ(rig.chrome().everAttached().value(own[0].value(u"sessionId"_s).toString()), rig.broker->tabs(key(kTokenA)).value(0));
    EXPECT_FALSE(own.back().value(u"params"_s).toObject().value(u"offline"_s).toBool());
}

// A run's popup loads before the run could attach to it: the broker's own session on it keeps
// the kept hosts offline there, and a page Chrome refuses the rules for is not the run's.
TEST(BrokerRelay, ThePagesOfARunWithoutTheUserAreGuardedFromTheBrokersOwnSession)
{
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "rules refused" : "rules taken");
        BrokerRig rig;
        rig.broker->setRuns({brokerRun(kTokenA, true), brokerRun(kTokenB)});
        rig.broker->setBlocked({u"bank.example"_s});
        auto a = rig.connect(kTokenA);
        auto b = rig.connect(kTokenB);
        const QString pageA = rig.broker->tabs(key(kTokenA)).value(0);
        // Asks whether rules were sent in a broker's session on the page, whatever Chrome
        // answered. It is therefore true in the refused round as well and can be waited for in
        // both.
        const auto guarded = [&](const QString& page) {
            for (const QJsonObject& rule : keptRules(rig.chrome(), true)) {
                if (rig.chrome().everAttached().value(rule.value(u"sessionId"_s).toString()) == page)
                    return true;
            }
            return false;
        };
        ASSERT_TRUE(waitFor("the first page's rules", [&] { return guarded(pageA); }));
        // Lets the broker take the answers about the first page before rules start to fail, so
        // that the popup is the page that is put to the test.
        a->call(1, u"Runtime.evaluate"_s);
        if (failing)
            rig.chrome().failing.insert(u"Network.emulateNetworkConditionsByRule"_s);
        const QString popup = rig.chrome().openWindow(pageA, u"https://popup.test/"_s);
        // Opened at the same address as a's popup but from b's page, which shows that the guard
        // depends on the owner of a page and not on where it leads.
        const QString other = rig.chrome().openWindow(rig.broker->tabs(key(kTokenB)).value(0), u"https://popup.test/"_s);
        ASSERT_TRUE(waitFor("the popup's rules", [&] { return guarded(popup); }));
        a->call(2, u"Runtime.evaluate"_s);
        EXPECT_EQ(rig.broker->tabs(key(kTokenA)).contains(popup), !failing);
        for (const QJsonObject& rule : keptRules(rig.chrome(), true))
            EXPECT_NE(rig.chrome().everAttached().value(rule.value(u"sessionId"_s).toString()), other);
        EXPECT_TRUE(rig.broker->tabs(key(kTokenB)).contains(other));
    }
}

// A window a run's page opens is held at its start for the broker: for a run without the user
// it starts only once Chrome has taken its guard, and never when Chrome refused it (it closes).
TEST(BrokerRelay, ANewWindowOfARunWithoutTheUserStartsOnlyOnceItsGuardStands)
{
    // "guarded" says whether a guard is asked for at all, and "starts" whether the window runs and
    // stays the run's in the end. They differ in the refused case, where the guard is asked for
    // but the window is closed.
    struct Case {
        const char* what;
        QString token;
        bool refused;
        bool guarded;
        bool starts;
    };
    const std::vector<Case> cases{
        {"a run without the user", kTokenA, false, true, true},
        {"the guard refused", kTokenA, true, true, false},
        {"a run with the user", kTokenB, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrokerRig rig;
        rig.broker->setRuns({brokerRun(kTokenA, true), brokerRun(kTokenB)});
        rig.broker->setBlocked({u"bank.example"_s});
        auto a = rig.connect(kTokenA);
        auto b = rig.connect(kTokenB);
        if (c.refused)
            rig.chrome().failing.insert(u"Fetch.enable"_s);
        // Holds the refusal as well as the acceptance, so each case first shows the time in which
        // Chrome has not answered yet.
        rig.chrome().holdingReplies.insert(u"Fetch.enable"_s);
        const QString popup = rig.chrome().openWindow(rig.broker->tabs(key(c.token)).value(0), u"https://popup.test/"_s);
        // The run with the user goes on meanwhile (a run without it waits for the guard).
        b->call(1, u"Runtime.evaluate"_s);
        // The broker has a session on the new window in all three cases, because the window is
        // held for it before the owner's kind matters. For the run with the user it just resumes
        // the window without a guard.
        const QString guard = brokersSessionOn(rig.chrome(), popup);
        ASSERT_FALSE(guard.isEmpty());
        EXPECT_EQ(sentAt(rig.chrome(), guard, u"Fetch.enable"_s) >= 0, c.guarded);
        // Until Chrome says it took the guard, the page has not begun.
        EXPECT_EQ(rig.chrome().started(popup), !c.guarded);
        rig.chrome().releaseReplies();
        a->call(2, u"Runtime.evaluate"_s);
        b->call(2, u"Runtime.evaluate"_s);
        // The count comes first, so that a window which has been closed is not asked whether it
        // started.
        EXPECT_EQ(rig.chrome().targets().count(popup) == 1 && rig.chrome().started(popup), c.starts);
        EXPECT_EQ(rig.broker->tabs(key(c.token)).contains(popup), c.starts);
        if (c.guarded && c.starts)
            EXPECT_LT(sentAt(rig.chrome(), guard, u"Fetch.enable"_s), sentAt(rig.chrome(), guard, u"Runtime.runIfWaitingForDebugger"_s));
    }
}

// A run may drive a page Chrome still holds at its start, and what the page loads before the
// broker's guard on it is set passes by the guard: a run without the user waits until the
// guard stands, and loses the page when no guard comes.
TEST(BrokerRelay, ARunWithoutTheUserDrivesNoPageOfItsOwnBeforeItsGuardStands)
{
    // "waits" marks the run whose attach must be kept back, and "answered" whether the guard's
    // reply comes. The run with the user is answered although the same hold is in place.
    struct Case {
        const char* what;
        QString token;
        bool waits;
        bool answered;
    };
    for (const Case& c : {Case{"with the user", kTokenB, false, true}, Case{"the guard stands", kTokenA, true, true},
                          Case{"no guard comes", kTokenA, true, false}}) {
        SCOPED_TRACE(c.what);
        BrokerRig rig;
        // The hold must be there before Chrome deals with the first page, whose guard goes out
        // while the run connects. Set after connect, it would come too late to keep that guard
        // open.
        rig.prepare = [](SimulatedChrome& chrome) { chrome.holdingReplies.insert(u"Fetch.enable"_s); };
        rig.broker->setRuns({brokerRun(kTokenA, true), brokerRun(kTokenB)});
        rig.broker->setBlocked({u"bank.example"_s});
        auto a = rig.connect(kTokenA);
        auto b = rig.connect(kTokenB);
        auto& run = c.token == kTokenA ? a : b;
        const QString page = rig.broker->tabs(key(c.token)).value(0);
        ASSERT_FALSE(page.isEmpty());
        run->send(QJsonObject{{u"id"_s, 7},
                              {u"method"_s, u"Target.attachToTarget"_s},
                              {u"params"_s, QJsonObject{{u"targetId"_s, page}, {u"flatten"_s, true}}}});
        // Looks for the attach in what Chrome received and not for the run's reply, since a
        // command that went out early would already let the run drive the page.
        const auto attached = [&] {
            for (const QJsonObject& command : rig.chrome().commands(u"Target.attachToTarget"_s)) {
                if (command.value(u"params"_s).toObject().value(u"targetId"_s).toString() == page)
                    return true;
            }
            return false;
        };
        if (!c.waits) {
            ASSERT_TRUE(waitFor("the reply", [&] { return run->replies(7).size() == 1; }));
            EXPECT_TRUE(attached());
            continue;
        }
        // The run with the user goes on meanwhile.
        b->call(1, u"Runtime.evaluate"_s);
        b->call(2, u"Runtime.evaluate"_s);
        EXPECT_FALSE(attached());
        if (c.answered)
            rig.chrome().releaseReplies();
        else
            rig.advance(6);
        ASSERT_TRUE(waitFor("the reply", [&] { return run->replies(7).size() == 1; }));
        EXPECT_EQ(attached(), c.answered);
        // When the wait for the guard runs out, the page is closed and not left stopped, so the
        // run's attach is then refused as one to a tab it does not have.
        EXPECT_EQ(rig.chrome().targets().count(page), c.answered ? 1u : 0u);
        if (!c.answered)
            EXPECT_EQ(errorText(run->replies(7)[0]), u"No such tab for this run: each run sees only the tabs it opened."_s);
    }
}


// A tab a run asks for is nobody's until Chrome's reply names it: meanwhile it stays held, and
// for a run without the user it starts guarded once the reply made it the run's.
TEST(BrokerRelay, ATabARunWithoutTheUserMakesStartsGuardedOnceTheReplyMadeItTheRuns)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA, true)});
    rig.broker->setBlocked({u"bank.example"_s});
    auto a = rig.connect(kTokenA);
    rig.chrome().holdingReplies.insert(u"Target.createTarget"_s);
    a->send(QJsonObject{{u"id"_s, 5}, {u"method"_s, u"Target.createTarget"_s}, {u"params"_s, QJsonObject{{u"url"_s, u"https://new.test/"_s}}}});
    QString fresh;
    ASSERT_TRUE(waitFor("the tab to be made", [&] {
        for (const auto& [id, target] : rig.chrome().targets())
            fresh = target.type == u"page" && target.url == u"https://new.test/" ? id : fresh;
        return !fresh.isEmpty();
    }));
    a->call(6, u"Runtime.evaluate"_s);
    // Stays inside the claim wait, which still holds at 4, so the tab is stopped because its owner
    // is not known yet.
    rig.advance(3);
    EXPECT_FALSE(rig.chrome().started(fresh));
    rig.chrome().releaseReplies();
    ASSERT_TRUE(waitFor("a's reply", [&] { return a->replies(5).size() == 1; }));
    ASSERT_TRUE(waitFor("the tab to start", [&] { return rig.chrome().started(fresh); }));
    EXPECT_TRUE(rig.broker->tabs(key(kTokenA)).contains(fresh));
    // The guard is found through the broker's session on the page, and the resume has to follow it
    // in that same session. Sent the other way round, the first requests of the tab would leave
    // before the interception is on.
    const QString guard = brokersSessionOn(rig.chrome(), fresh);
    EXPECT_GE(sentAt(rig.chrome(), guard, u"Fetch.enable"_s), 0);
    EXPECT_LT(sentAt(rig.chrome(), guard, u"Fetch.enable"_s), sentAt(rig.chrome(), guard, u"Runtime.runIfWaitingForDebugger"_s));
}

// On a loaded machine Chrome's reply to a run's new tab can come after the claim wait: the
// tab must not start unguarded meanwhile, or it would load for the run without its rules.
TEST(BrokerRelay, ATabWhoseMakingOutlastsTheWaitStartsGuardedWhileARunWithoutTheUserIsConnected)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA, true)});
    rig.broker->setBlocked({u"bank.example"_s});
    auto a = rig.connect(kTokenA);
    rig.chrome().holdingReplies.insert(u"Target.createTarget"_s);
    a->send(QJsonObject{{u"id"_s, 5}, {u"method"_s, u"Target.createTarget"_s}, {u"params"_s, QJsonObject{{u"url"_s, u"https://new.test/"_s}}}});
    QString fresh;
    ASSERT_TRUE(waitFor("the tab to be made", [&] {
        for (const auto& [id, target] : rig.chrome().targets())
            fresh = target.type == u"page" && target.url == u"https://new.test/" ? id : fresh;
        return !fresh.isEmpty();
    }));
    a->call(6, u"Runtime.evaluate"_s);
    // Goes past the claim wait, so the tab has to start although Chrome's reply is still held.
    // With a run without the user connected, the broker must treat a tab of unknown owner as if it
    // were that run's.
    rig.advance(6);
    a->call(7, u"Runtime.evaluate"_s);
    ASSERT_TRUE(waitFor("the tab to start", [&] { return rig.chrome().started(fresh); }));
    const QString guard = brokersSessionOn(rig.chrome(), fresh);
    EXPECT_GE(sentAt(rig.chrome(), guard, u"Fetch.enable"_s), 0);
    EXPECT_LT(sentAt(rig.chrome(), guard, u"Fetch.enable"_s), sentAt(rig.chrome(), guard, u"Runtime.runIfWaitingForDebugger"_s));
    rig.chrome().releaseReplies();
    // The reply that came too late for the claim must still reach the run that asked, or its
    // createTarget would stay open.
    ASSERT_TRUE(waitFor("a's reply", [&] { return a->replies(5).size() == 1; }));
}

// A shared or service worker's requests leave from no page's session: one of a page of a run
// without the user is held until the broker's guard on the worker itself stands, and its
// requests to kept hosts fail. A shared worker is no page's: while a run without the user has
// the browser, one seen from a page of a run with the user is guarded too, or it would start
// unguarded before any other session could guard it. A dedicated worker starts at once: its
// page's own guard sees its requests.
TEST(BrokerRelay, AWorkerOfARunWithoutTheUserStartsOnlyUnderAGuardOfItsOwn)
{
    struct Case {
        const char* type;
        QString token;
        bool guarded;
        // The guard's answer the worker waits for.
        QString awaited;
    };
    for (const Case& c : {Case{"service_worker", kTokenA, true, u"Fetch.enable"_s},
                          Case{"shared_worker", kTokenA, true, u"Network.setBlockedURLs"_s},
                          Case{"worker", kTokenA, false, u"Fetch.enable"_s},
                          Case{"shared_worker", kTokenB, true, u"Fetch.enable"_s}}) {
        SCOPED_TRACE(c.type + c.awaited.toStdString());
        BrokerRig rig;
        rig.broker->setRuns({brokerRun(kTokenA, true), brokerRun(kTokenB)});
        rig.broker->setBlocked({u"bank.example"_s});
        auto a = rig.connect(kTokenA);
        auto b = rig.connect(kTokenB);
        // Two cases hold the same type of worker back by different commands. The worker must wait
        // for both answers, so a broker that resumed after just one of them would fail the case
        // that holds the other.
        rig.chrome().holdingReplies.insert(c.awaited);
        const QString worker = rig.chrome().startWorker(rig.broker->tabs(key(c.token)).value(0), QString::fromLatin1(c.type));
        a->call(1, u"Runtime.evaluate"_s);
        const QString guard = brokersSessionOn(rig.chrome(), worker);
        ASSERT_FALSE(guard.isEmpty());
        EXPECT_EQ(rig.chrome().started(worker), !c.guarded);
        rig.chrome().releaseReplies();
        a->call(2, u"Runtime.evaluate"_s);
        EXPECT_TRUE(rig.chrome().started(worker));
        EXPECT_EQ(sentAt(rig.chrome(), guard, u"Fetch.enable"_s) >= 0, c.guarded);
        if (!c.guarded)
            continue;
        // Chrome's interception of a worker may come a moment late; the blocked addresses are
        // in place before the worker runs.
        const qsizetype resumed = sentAt(rig.chrome(), guard, u"Runtime.runIfWaitingForDebugger"_s);
        EXPECT_LT(sentAt(rig.chrome(), guard, u"Fetch.enable"_s), resumed);
        EXPECT_LT(sentAt(rig.chrome(), guard, u"Network.enable"_s), resumed);
        EXPECT_LT(sentAt(rig.chrome(), guard, u"Network.setBlockedURLs"_s), resumed);
        // Plays Chrome's event for a request stopped by the interception, in the worker's guard
        // session. Its host falls under bank.example, so it has to be failed there.
        rig.chrome().tell(guard, u"Fetch.requestPaused"_s,
                          QJsonObject{{u"requestId"_s, u"W1"_s}, {u"request"_s, QJsonObject{{u"url"_s, u"https://api.bank.example/pay"_s}}}});
        a->call(3, u"Runtime.evaluate"_s);
        EXPECT_GE(sentAt(rig.chrome(), guard, u"Fetch.failRequest"_s), 0);
        // Lifting has to undo both halves of the guard: the interception is switched off, and the
        // blocked addresses are replaced by an empty list.
        rig.broker->setBlocked({});
        EXPECT_GE(sentAt(rig.chrome(), guard, u"Fetch.disable"_s), 0);
        const std::vector<QJsonObject> lists = rig.chrome().commands(u"Network.setBlockedURLs"_s);
        ASSERT_FALSE(lists.empty());
        EXPECT_TRUE(lists.back().value(u"params"_s).toObject().value(u"urlPatterns"_s).toArray().isEmpty());
    }
}

// A shared worker that ran before it needed a guard (no kept site yet, or no run without the
// user yet) is guarded as soon as it does.
TEST(BrokerRelay, ASharedWorkerRunningBeforeItNeedsAGuardGetsOneThen)
{
    // Each case leaves out one of the two conditions for guarding a shared worker and adds it
    // later. Run a is listed in both, so it is its connection that counts and not its place in the
    // list.
    struct Case {
        const char* what;
        bool keptAtStart;
        bool withoutUserAtStart;
    };
    for (const Case& c : {Case{"before the first kept site", false, true}, Case{"before the first run without the user", true, false}}) {
        SCOPED_TRACE(c.what);
        BrokerRig rig;
        rig.broker->setRuns({brokerRun(kTokenA, true), brokerRun(kTokenB)});
        if (c.keptAtStart)
            rig.broker->setBlocked({u"bank.example"_s});
        auto b = rig.connect(kTokenB);
        std::unique_ptr<BrokerRunClient> a;
        if (c.withoutUserAtStart)
            a = rig.connect(kTokenA);
        const QString worker = rig.chrome().startWorker(rig.broker->tabs(key(kTokenB)).value(0), u"shared_worker"_s);
        b->call(1, u"Runtime.evaluate"_s);
        const QString guard = brokersSessionOn(rig.chrome(), worker);
        ASSERT_FALSE(guard.isEmpty());
        EXPECT_TRUE(rig.chrome().started(worker));
        // The worker runs and the broker watches it, but no interception is set, since one
        // condition is still missing. The session found here is the one that must get the guard
        // later, without a new attach.
        EXPECT_LT(sentAt(rig.chrome(), guard, u"Fetch.enable"_s), 0);
        if (!c.keptAtStart)
            rig.broker->setBlocked({u"bank.example"_s});
        if (!c.withoutUserAtStart)
            a = rig.connect(kTokenA);
        b->call(2, u"Runtime.evaluate"_s);
        EXPECT_GE(sentAt(rig.chrome(), guard, u"Network.setBlockedURLs"_s), 0);
        EXPECT_GE(sentAt(rig.chrome(), guard, u"Fetch.enable"_s), 0);
        // Having sent the guard's commands is not enough; the broker must also answer the requests
        // the late guard stops, or they would hang.
        rig.chrome().tell(guard, u"Fetch.requestPaused"_s,
                          QJsonObject{{u"requestId"_s, u"W1"_s}, {u"request"_s, QJsonObject{{u"url"_s, u"https://bank.example/"_s}}}});
        b->call(3, u"Runtime.evaluate"_s);
        EXPECT_GE(sentAt(rig.chrome(), guard, u"Fetch.failRequest"_s), 0);
    }
}

// A frame of another site runs in a target of its own, which the page's interception does not
// reach: in a page of a run without the user it starts only under a guard of its own, and so
// does a worker it starts.
TEST(BrokerRelay, AFrameOfAnotherSiteInAPageOfARunWithoutTheUserStartsOnlyUnderItsGuard)
{
    for (const auto& [token, guarded] : {std::pair{kTokenA, true}, std::pair{kTokenB, false}}) {
        SCOPED_TRACE(guarded ? "without the user" : "with the user");
        BrokerRig rig;
        rig.broker->setRuns({brokerRun(kTokenA, true), brokerRun(kTokenB)});
        rig.broker->setBlocked({u"bank.example"_s});
        // Only the run of the round is connected. A connected run without the user would otherwise
        // have service and shared workers of other pages to consider too.
        auto run = rig.connect(token);
        rig.chrome().holdingReplies.insert(u"Fetch.enable"_s);
        const QString frame = rig.chrome().startWorker(rig.broker->tabs(key(token)).value(0), u"iframe"_s);
        run->call(1, u"Runtime.evaluate"_s);
        const QString guard = brokersSessionOn(rig.chrome(), frame);
        ASSERT_FALSE(guard.isEmpty());
        EXPECT_EQ(rig.chrome().started(frame), !guarded);
        rig.chrome().releaseReplies();
        run->call(2, u"Runtime.evaluate"_s);
        EXPECT_TRUE(rig.chrome().started(frame));
        EXPECT_EQ(sentAt(rig.chrome(), guard, u"Fetch.enable"_s) >= 0, guarded);
        // A frame gets the network rules as well as the interception, like a page; its worker
        // below gets blocked addresses instead.
        EXPECT_EQ(sentAt(rig.chrome(), guard, u"Network.emulateNetworkConditionsByRule"_s) >= 0, guarded);
        // The worker's parent is the frame and not the page, so the broker has to follow the chain
        // from worker to frame to page to learn which run it belongs to.
        const QString worker = rig.chrome().startWorker(frame, u"service_worker"_s);
        run->call(3, u"Runtime.evaluate"_s);
        const QString workerGuard = brokersSessionOn(rig.chrome(), worker);
        ASSERT_FALSE(workerGuard.isEmpty());
        EXPECT_EQ(sentAt(rig.chrome(), workerGuard, u"Network.setBlockedURLs"_s) >= 0, guarded);
        EXPECT_TRUE(rig.chrome().started(worker));
        if (!guarded)
            continue;
        EXPECT_LT(sentAt(rig.chrome(), guard, u"Fetch.enable"_s), sentAt(rig.chrome(), guard, u"Runtime.runIfWaitingForDebugger"_s));
        rig.chrome().tell(guard, u"Fetch.requestPaused"_s,
                          QJsonObject{{u"requestId"_s, u"F1"_s}, {u"request"_s, QJsonObject{{u"url"_s, u"https://bank.example/"_s}}}});
        run->call(4, u"Runtime.evaluate"_s);
        EXPECT_GE(sentAt(rig.chrome(), guard, u"Fetch.failRequest"_s), 0);
    }
}

// What counts as the host is the site the sign-in leads back to, taken from the continue
// parameter. Without one it is the sign-in page's own host. Each host is reported once for the
// run, however often its page comes back.
TEST(BrokerRelay, ARunsPageAtGooglesSignInIsReportedOncePerHost)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    auto a = rig.connect(kTokenA);
    const QString page = rig.broker->tabs(key(kTokenA)).value(0);
    rig.chrome().navigate(page, u"https://accounts.google.com/v3/signin?continue=https%3A%2F%2Fmail.google.com%2F"_s);
    ASSERT_TRUE(waitFor("the report", [&] { return rig.signIns.size() == 1; }));
    EXPECT_EQ(rig.signIns[0].first, QUrl(u"https://mail.google.com/"_s));
    EXPECT_EQ(rig.signIns[0].second, brokerRun(kTokenA));
    rig.chrome().navigate(page, u"https://mail.google.com/"_s);
    // Leads back to the same host with /inbox added, so it adds no report. The next address has no
    // continue and is reported as accounts.google.com, which makes two in all.
    rig.chrome().navigate(page, u"https://accounts.google.com/v3/signin?continue=https%3A%2F%2Fmail.google.com%2Finbox"_s);
    rig.chrome().navigate(page, u"https://accounts.google.com/signin"_s);
    a->call(1, u"Runtime.evaluate"_s);
    ASSERT_EQ(rig.signIns.size(), 2u);
    EXPECT_EQ(rig.signIns[1].first, QUrl(u"https://accounts.google.com/"_s));
}

// A visit must call back exactly once in each way it can end: with the address where the page
// settled, or with nothing when the browser is taken, cannot start or makes no tab in time.
TEST(BrokerRelay, AHiddenVisitCompletesOnceWithWhereItEndedOrWithNothing)
{
    struct Case {
        const char* what;
        bool unavailable;
        bool noChrome;
        bool noReply;
        std::optional<QUrl> ended;
    };
    const std::vector<Case> cases{
        {"the page moved on", false, false, false, QUrl(u"https://site.test/home"_s)},
        {"the user is signing in", true, false, false, std::nullopt},
        {"Chrome cannot start", false, true, false, std::nullopt},
        {"no tab was made in time", false, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrokerRig rig;
        rig.factoryFails = c.noChrome;
        if (c.noReply)
            rig.prepare = [](SimulatedChrome& chrome) { chrome.holdingReplies.insert(u"Target.createTarget"_s); };
        if (c.unavailable)
            rig.broker->takeBrowser(u"signing in"_s);
        std::vector<std::optional<QUrl>> completions;
        // The 8 is how long the page may settle. The clock moves by 7, when nothing may have
        // completed, and then by 2, which makes 9 and is past it.
        rig.broker->visit(QUrl(u"https://site.test/"_s), 8, [&](const std::optional<QUrl>& url) { completions.push_back(url); });
        // When the browser is taken or cannot start there is no Chrome to look at, so these cases
        // go straight to the final count.
        if (!rig.chromes.empty()) {
            EXPECT_TRUE(rig.quietChromes[0]);
            ASSERT_TRUE(waitFor("the tab", [&] { return !rig.chrome().commands(u"Target.createTarget"_s).empty(); }));
            QString page;
            for (const auto& [id, target] : rig.chrome().targets())
                page = target.type == u"page" ? id : page;
            ASSERT_FALSE(page.isEmpty());
            // Once the broker watches the page, Chrome tells it of the move; the clock moves
            // only after the broker took that, and the answer that began the settling.
            ASSERT_TRUE(waitFor("the broker's session on the page", [&] { return !brokersSessionOn(rig.chrome(), page).isEmpty(); }));
            rig.chrome().navigate(page, u"https://site.test/home"_s);
            rig.takeWhatChromeSaid();
            rig.advance(7);
            EXPECT_TRUE(completions.empty());
            rig.advance(2);
            // With the reply to createTarget held, the settling has not begun and the visit is
            // still open at 9. It ends with nothing within the 30 that follow. The tab is closed
            // only in the case that has completed.
            EXPECT_EQ(completions.size(), c.noReply ? 0u : 1u);
            EXPECT_EQ(rig.chrome().commands(u"Target.closeTarget"_s).size(), c.noReply ? 0u : 1u);
        }
        // Also gives a finished visit time to complete a second time, which the exact count below
        // would show.
        rig.advance(30);
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0], c.ended);
    }
}

// The patterns given to Chrome are wider than the kept hosts, so the broker has to judge each
// stopped request itself and answer it either way. A request left without an answer would keep the
// page waiting.
TEST(BrokerRelay, RequestsOfAGuardedPageToKeptHostsFailAndOthersGoOn)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA, true)});
    rig.broker->setBlocked({u"bank.example"_s});
    auto a = rig.connect(kTokenA);
    const QString page = rig.broker->tabs(key(kTokenA)).value(0);
    QString guard;
    ASSERT_TRUE(waitFor("the guard", [&] {
        // Finds the guard by the session in which the interception was switched on, and takes it
        // only if that session was attached to the run's page.
        for (const QJsonObject& c : rig.chrome().commands(u"Fetch.enable"_s)) {
            if (rig.chrome().everAttached().value(c.value(u"sessionId"_s).toString()) == page)
                guard = c.value(u"sessionId"_s).toString();
        }
        return !guard.isEmpty();
    }));
    struct Case {
        QString url;
        QString answer;
    };
    // The second address differs from the kept entry by subdomain, scheme and port and must still
    // fail. In the third, bank.example stands in the path while the host is evil.test, so matching
    // on the text of the address would be wrong.
    const std::vector<Case> cases{
        {u"https://bank.example/api"_s, u"Fetch.failRequest"_s},
        {u"http://img.bank.example:8080/a.png"_s, u"Fetch.failRequest"_s},
        // Caught by the wide patterns, but not on a kept host.
        {u"https://evil.test/a.bank.example/b"_s, u"Fetch.continueRequest"_s},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString request = u"R%1"_s.arg(++n);
        rig.chrome().tell(guard, u"Fetch.requestPaused"_s,
                          QJsonObject{{u"requestId"_s, request}, {u"request"_s, QJsonObject{{u"url"_s, c.url}}}});
        ASSERT_TRUE(waitFor("the answer", [&] {
            for (const QJsonObject& answer : rig.chrome().commands(c.answer)) {
                // The answer must carry the id of the paused request and go out in the session
                // that reported it, since the id has its meaning there.
                if (answer.value(u"params"_s).toObject().value(u"requestId"_s).toString() == request)
                    return answer.value(u"sessionId"_s).toString() == guard;
            }
            return false;
        })) << c.url.toStdString();
    }
    rig.broker->setBlocked({});
    // One page was guarded, so lifting the list switches off exactly one interception.
    EXPECT_EQ(rig.chrome().commands(u"Fetch.disable"_s).size(), 1u);
}

} // namespace
} // namespace orvane::test
