// The phone's home over a real model in a temporary state folder: what a paired phone is
// shown of the products, their chats, finished work, running engine work, limits and a
// report's waiting decisions, and that it reaches a real phone over the link.
#include "app/wiring/PhoneLinkWiring.h"
#include "app/wiring/ProductsWiring.h"
#include "app/wiring/ReadinessWiring.h"
#include "app/wiring/phone/HomeProjection.h"
#include "app/wiring/phone/PhoneProjection.h"
#include "app/wiring/phone/RunningWork.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "engine/client/EngineInstaller.h"
#include "model/common/UiText.h"
#include "products/ReadinessGate.h"
#include "readiness/ReadinessArea.h"
#include "readiness/ReadinessRunner.h"
#include "decisions/DecisionLogs.h"
#include "model/chat/ChatSessionBinding.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/HomeDTO.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkProjection.h"
#include "../../phonelink/PhoneSupport.h"
#include "support/TestSupport.h"
#include "week/WeekStep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Ids reach the phone as upper-case text without braces. Expected ids are built the same way,
// since QUuid::toString() alone gives lower case in braces and would match nothing in the home.
QString homeIdText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The members initialise one another, so their order matters: the model opens first, the wiring is
// built on it, the link comes from the wiring, the device is paired in that link, and the session
// refers to the link. Destruction runs the other way round, so the session goes while its link
// still exists.
struct PhoneHomeBench {
    ModelFixture base{QStringLiteral("phone-home")};
    AppModel& model = base.open();
    app::PhoneLinkWiring wiring{model};
    MobileLink& link = wiring.link();
    QString device = link.devices()
                         .pair(QStringLiteral("Phone"), QStringLiteral("ios"), QStringLiteral("1"),
                               QDateTime::currentDateTimeUtc())
                         .deviceID;
    LinkSession session{nullptr, QStringLiteral("127.0.0.1"), &link};

    // Marks the session ready for the paired device by hand, so a test can project a home without
    // a phone connecting. That is also why only the device's id is kept from the pairing, not its
    // secret.
    PhoneHomeBench() { session.setReady(device, LinkClientApp{}); }

    // Projects from the model as it stands at the call, so a test calls it again after each change
    // instead of holding on to an earlier result.
    LinkProjection project() { return app::phone::project(model, link, session, link.desktop()); }
    // Reads the home back through its JSON, so a field that is lost on the way to the phone fails
    // here too. The checks are EXPECT because gtest's ASSERT macros only work in functions that
    // return void. On failure an empty HomeDTO comes back, and callers assert a list's size before
    // they index into it.
    HomeDTO home()
    {
        const LinkProjection p = project();
        EXPECT_TRUE(p.home);
        const std::optional<HomeDTO> home = p.home ? HomeDTO::fromJson(*p.home) : std::nullopt;
        EXPECT_TRUE(home) << "the home the phone is sent reads back";
        return home.value_or(HomeDTO{});
    }
};

// Sets up one model state with something for each part of the home, then checks a single
// projection of it. The counts below depend on the whole setup: another chat, review task or
// instance added here changes several of them.
TEST(PhoneHomeWiring, TheHomeShowsProductsTheirChatsFinishedWorkAndCounters)
{
    PhoneHomeBench bench;
    AppModel& model = bench.model;
    const Product first = model.products().createProduct(QStringLiteral("Lantern"), {}, QStringLiteral("A lamp"));
    const Product second = model.products().createProduct(QStringLiteral("Beacon"), {}, QString());
    // Pins the product that was created last, so creation order alone would give the wrong list:
    // Beacon has to move ahead of Lantern.
    model.products().togglePinned(second.id);
    const QString iconPath = QDir(makeTempDir(QStringLiteral("phone-home-icon"))).filePath(QStringLiteral("lamp.png"));
    // Larger than the icon the phone gets and not square, so the size check further down shows
    // both the shrinking and the kept proportions.
    QImage picture(300, 150, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(iconPath, "PNG"));
    model.products().setIcon(iconPath, first.id);

    const Chat open = model.conversations().createChat(first.id);
    const Chat archived = model.conversations().createChat(first.id);
    model.conversations().setArchived(archived.id, true);
    // A run's chat whose automation and run records are gone: listed with the run chats.
    Chat runChat;
    runChat.id = QUuid::createUuid();
    runChat.productID = first.id;
    runChat.title = QStringLiteral("Nightly run");
    runChat.createdAt = model.now();
    runChat.updatedAt = model.now();
    // This id matches no run in the model. The field alone has to place the chat among the run
    // chats, and there is no automation to take a name from.
    runChat.automationRunID = QUuid::createUuid();
    model.conversations().addChat(runChat);

    // Adds a task last updated `ago` seconds before the model's time. The finished list is ordered
    // by that time, so the 60 second old review must come before the 600 second old one although
    // it is added later.
    const auto task = [&](const Product& p, TaskState state, const char* title, qint64 ago) {
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = QString::fromLatin1(title);
        t.productID = p.id;
        t.state = state;
        t.updatedAt = model.now().addSecs(-ago);
        return model.backlog().add(t);
    };
    const BacklogTask older = task(first, TaskState::Review, "Older review", 600);
    const BacklogTask newer = task(second, TaskState::Review, "Newer review", 60);
    // Must appear nowhere in the results: the finished list and the ready counter stay at two, and
    // the working counter counts the instance below, not this task.
    task(first, TaskState::Executing, "Still going", 10);

    // This is a copy. Nothing done to it reaches the model until setSnapshot() hands it back.
    SupervisorSnapshot snapshot = model.snapshot();
    SupervisorInstance working;
    working.slug = QStringLiteral("w1");
    working.watchdogAlive = true;
    working.startedAt = model.now().addSecs(-600);
    working.lastActivity = model.now().addSecs(-60);
    // Copied from the working instance, so its watchdog is still alive and only the last activity
    // differs. Three hours are 10800 seconds, so 10801 lies just past the limit, and time passing
    // during the test can only push it further.
    SupervisorInstance silent = working;
    silent.slug = QStringLiteral("w2");
    silent.lastActivity = model.now().addSecs(-10801);
    snapshot.instances = {working, silent};
    snapshot.capacity.codex.present = true;
    snapshot.capacity.codex.updatedAt = model.now().addSecs(-60);
    // The half is deliberate input for the rounding: 87.5 percent must be shown as 88, where
    // cutting off the fraction would give 87.
    snapshot.capacity.codex.fiveHour = UsageWindow{87.5, model.now().addSecs(3600)};
    model.setSnapshot(snapshot);

    const LinkProjection projection = bench.project();
    ASSERT_TRUE(projection.home);
    // Decoded from the projection at hand instead of through bench.home(), because the icon file
    // and the report looked up below belong to this same projection. `home` refers into `read`,
    // which has to stay in scope.
    const std::optional<HomeDTO> read = HomeDTO::fromJson(*projection.home);
    ASSERT_TRUE(read);
    const HomeDTO& home = *read;
    EXPECT_EQ(home.desktop, bench.link.desktop());

    // Pinned first, then the sidebar's order.
    ASSERT_EQ(home.products.size(), 2);
    EXPECT_EQ(home.products[0].name, QStringLiteral("Beacon"));
    EXPECT_TRUE(home.products[0].pinned);
    const ProductDTO& lantern = home.products[1];
    EXPECT_EQ(lantern.id, homeIdText(first.id));
    EXPECT_EQ(lantern.brief, QStringLiteral("A lamp"));
    EXPECT_EQ(lantern.initials, first.initials());
    // The icon reaches the phone as a small PNG behind a reference, never as the path.
    ASSERT_TRUE(lantern.icon);
    ASSERT_TRUE(lantern.icon->ref);
    // The reference carries the product's id and then a further part, which is left open here;
    // only the prefix is fixed.
    EXPECT_TRUE(lantern.icon->ref->startsWith(QStringLiteral("icon:") + homeIdText(first.id) + QLatin1Char(':')));
    EXPECT_EQ(lantern.icon->name, QStringLiteral("icon.png"));
    ASSERT_TRUE(projection.files.contains(*lantern.icon->ref));
    // The longer side comes down from 300 to 128, and the shorter one by the same factor: 150 *
    // 128 / 300 = 64.
    EXPECT_EQ(QImage(projection.files.value(*lantern.icon->ref)).size(), QSize(128, 64));
    // The size told to the phone is that of the shrunken file it will fetch, not that of the
    // picture the user chose.
    EXPECT_EQ(lantern.icon->size, QFileInfo(projection.files.value(*lantern.icon->ref)).size());
    EXPECT_FALSE(home.products[0].icon);
    ASSERT_EQ(lantern.chats.size(), 1);
    EXPECT_EQ(lantern.chats[0].id, homeIdText(open.id));
    EXPECT_EQ(lantern.chats[0].productID, homeIdText(first.id));
    // A chat without any message has the status "new".
    EXPECT_EQ(lantern.chats[0].status.code, QStringLiteral("new"));
    EXPECT_FALSE(lantern.chats[0].automation);
    ASSERT_EQ(lantern.archivedChats.size(), 1);
    EXPECT_TRUE(lantern.archivedChats[0].archived);
    ASSERT_TRUE(lantern.automationChats);
    ASSERT_EQ(lantern.automationChats->size(), 1);
    EXPECT_EQ(lantern.automationChats->at(0).id, homeIdText(runChat.id));
    EXPECT_FALSE(lantern.automationChats->at(0).automation) << "no run record, no automation name";
    EXPECT_TRUE(home.products[0].automationChats) << "always sent, empty too";

    // Both reviews, newest first, each opening its own report.
    ASSERT_EQ(home.finished.size(), 2);
    EXPECT_EQ(home.finished[0].id, QStringLiteral("done:") + homeIdText(newer.id));
    EXPECT_EQ(home.finished[0].productID, homeIdText(second.id));
    EXPECT_EQ(home.finished[1].id, QStringLiteral("done:") + homeIdText(older.id));
    const QString report = QStringLiteral("done.report:") + homeIdText(older.id);
    // Asserted before the lookup, because value() gives a default-made report for a missing key,
    // and that one has no task to read an id from.
    ASSERT_TRUE(projection.reports.contains(report));
    EXPECT_EQ(projection.reports.value(report).task->id, older.id);

    // One instance works; the one silent for over three hours does not.
    EXPECT_EQ(home.summary.working, 1);
    // Compared with the list and not with a number, so the check holds whatever else a fresh model
    // may ask the user for.
    EXPECT_EQ(home.summary.waiting, home.attention.size());
    EXPECT_EQ(home.summary.ready, 2);

    ASSERT_TRUE(home.limits);
    ASSERT_EQ(home.limits->engines.size(), 1);
    EXPECT_EQ(home.limits->engines[0].name, QStringLiteral("Codex"));
    EXPECT_EQ(home.limits->engines[0].used, 88);
    EXPECT_EQ(home.limits->engines[0].pressure, QStringLiteral("tight"));

    // New messages start with the defaults; no live part or phone apps from here.
    EXPECT_FALSE(home.composer.groups.isEmpty());
    EXPECT_FALSE(home.live);
    EXPECT_FALSE(home.week);

    // The same state gives the same home, ids and all.
    EXPECT_EQ(bench.project().home, projection.home);
}

// What runs now, as the phone's live view and the week's now face list it.
TEST(PhoneHomeWiring, RunningWorkIsTheChatsWhoseTurnRunsStartedByTheirLastMessage)
{
    PhoneHomeBench bench;
    AppModel& model = bench.model;
    const Product product = model.products().createProduct(QStringLiteral("Lantern"), {}, QString());
    const Chat talking = model.conversations().createChat(product.id);
    const Chat idle = model.conversations().createChat(product.id);
    const Chat shelved = model.conversations().createChat(product.id);
    // Appends a user message `ago` seconds old. A hidden one is stored in the chat like the others
    // but marked as a notice the chat does not show.
    const auto say = [&](const Chat& chat, qint64 ago, bool hidden = false) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product.id;
        entry.chatID = chat.id;
        entry.kind = ConversationEntry::Kind::User;
        entry.at = model.now().addSecs(-ago);
        entry.text = QStringLiteral("Go on");
        if (hidden)
            entry.hiddenNotice = true;
        model.conversations().append(entry);
    };
    // Three times compete for the start of the work: 300, 120 and 30 seconds ago. The answer must
    // be 120, since 300 is not the last message and 30 is not a visible one.
    say(talking, 300);
    say(talking, 120);
    // A message the chat does not show does not start the work it shows.
    say(talking, 30, true);
    // More recent than the start expected for the talking chat, but without a turn: a fresh
    // message alone does not make a chat running work.
    say(idle, 60);
    // The turns are keyed by chat id and hold null here, so an entry's presence has to be enough
    // for a chat to count as running.
    model.editCodexTurns([&](auto& turns) {
        turns.insert(talking.id, nullptr);
        turns.insert(shelved.id, nullptr);
    });
    // Archived while its turn is still in flight. The chat leaves the list of running lines but
    // its turn stays in the working counter, hence one line and a count of two below.
    model.conversations().setArchived(shelved.id, true);

    const QList<LiveLineDTO> lines = app::phone::runningWork(model);
    ASSERT_EQ(lines.size(), 1) << "an archived chat is never listed, an idle one is not running";
    EXPECT_EQ(lines[0].id, QStringLiteral("chat:") + homeIdText(talking.id));
    // Exact to the millisecond, so the check relies on the model's clock giving the same time here
    // as when the message was appended.
    EXPECT_EQ(lines[0].sinceMs, model.now().addSecs(-120).toMSecsSinceEpoch());
    EXPECT_EQ(lines[0].product, QStringLiteral("Lantern"));
    // Every Codex turn in flight counts as work going on.
    EXPECT_EQ(bench.home().summary.working, 2);
}

// Follows one report through its states: no decision file, a set waiting, the set answered, and
// the set rewritten. The link between them is the revision, which is part of the waiting item's id
// and is recorded with each answer.
TEST(PhoneHomeWiring, AReportsDecisionsWaitUntilTheCurrentRevisionIsAnswered)
{
    PhoneHomeBench bench;
    AppModel& model = bench.model;
    DecisionLogs logs(makeTempDir(QStringLiteral("phone-home-decisions")));
    // The home looks up answers in this very object, so the answer saved through `logs` further
    // down is the one it finds.
    app::phone::watchHome(model, bench.link, {nullptr, &logs, nullptr});

    const Product product = model.products().createProduct(QStringLiteral("Lantern"), {}, QString());
    const Chat chat = model.conversations().createChat(product.id);
    const QString folder = makeTempDir(QStringLiteral("phone-home-report"));
    // The test writes neither report; the paths are enough. They lie in different folders, and the
    // decision file is put beside the last one only.
    const QString first = QDir(folder).filePath(QStringLiteral("old/report.html"));
    const QString last = QDir(folder).filePath(QStringLiteral("report.html"));
    ChatSessionBinding binding;
    binding.projectPath = folder;
    binding.startedAt = model.now();
    // The order counts: a report is addressed by its index in this list, so `last` is number 1.
    binding.reportPaths = {first, last};
    model.conversations().setSession(binding, chat.id);

    // Without a decisions file there is nothing to decide.
    EXPECT_TRUE(bench.home().attention.isEmpty());

    // Replaces the whole file, so there is never more than one set. The question goes into the
    // JSON as it is and must not contain quotes or backslashes. A failed ASSERT in here leaves
    // only the lambda, not the test.
    const auto writeSet = [&](const char* question) {
        QFile file(QDir(folder).filePath(QStringLiteral("decisions.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(R"({"title":"Pick a lamp","items":[{"id":"a","title":")") + question +
                   R"(","options":["Brass","Steel"]}]})");
    };
    writeSet("Which metal?");
    HomeDTO home = bench.home();
    ASSERT_EQ(home.attention.size(), 1);
    const AttentionDTO item = home.attention[0];
    EXPECT_EQ(item.kind, QStringLiteral("decide"));
    EXPECT_TRUE(item.id.startsWith(QStringLiteral("decide:") + homeIdText(chat.id) + QLatin1Char(':')));
    EXPECT_EQ(item.chatID, homeIdText(chat.id));
    ASSERT_EQ(item.actions.size(), 1);
    // The last report's index names it.
    const QString reportID = QStringLiteral("chatReport:") + homeIdText(chat.id) + QStringLiteral(":1");
    EXPECT_EQ(item.actions[0].id, reportID);
    EXPECT_EQ(item.actions[0].target, reportID);
    const LinkProjection projection = bench.project();
    ASSERT_TRUE(projection.reports.contains(reportID));
    // Index 1 must lead back to the path at that place in the binding, otherwise the phone would
    // open the older report.
    EXPECT_EQ(projection.reports.value(reportID).chatReportPath, last);
    EXPECT_EQ(projection.reports.value(reportID).title, QStringLiteral("Pick a lamp"));
    EXPECT_EQ(home.summary.waiting, 1);

    // Answered for this revision: gone. The agent rewrites the set: back, under a new id.
    DecisionAnswerLog log = logs.answerLog(last);
    // An answer counts for one revision of the set. It needs no option chosen to take the item off
    // the list.
    DecisionSubmission sent;
    sent.id = QUuid::createUuid();
    // The item's id reads decide:chat:revision, and section 2 is all that follows the second
    // colon: "decide:AB:x9" would give "x9". A UUID contains no colon, so the chat's id cannot
    // shift the parts.
    sent.revision = item.id.section(QLatin1Char(':'), 2);
    sent.sentAt = model.now();
    log.submissions.push_back(sent);
    // `log` is a local value, so the new submission counts only once it is saved.
    ASSERT_TRUE(logs.saveLog(log));
    EXPECT_TRUE(bench.home().attention.isEmpty());
    // Only the question's wording changes; the item's id and its options stay. That must be enough
    // for a new revision, which the saved answer no longer covers.
    writeSet("Which metal, really?");
    home = bench.home();
    ASSERT_EQ(home.attention.size(), 1);
    EXPECT_NE(home.attention[0].id, item.id);

    // What the desktop announces from, made without the rest of the home, is the home's list.
    LinkProjection alone;
    const QList<AttentionDTO> waiting = app::phone::projectAttention(model, bench.link, alone);
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting[0].id, home.attention[0].id);
    EXPECT_EQ(waiting[0].kind, home.attention[0].kind);
    EXPECT_EQ(waiting[0].title, home.attention[0].title);
}

// The engine's install offered as a readiness fix: a phone that invokes it runs the install
// the readiness screen runs, and hears that it failed; an id the checks no longer hand out is stale.
TEST(PhoneHomeWiring, APhoneStartsTheEngineInstallFromTheReadinessChecks)
{
    PhoneHomeBench bench;
    AppModel& model = bench.model;
    int installs = 0;
    auto* readiness = new app::ReadinessWiring(model);
    const QScopedPointer<app::ReadinessWiring> owned(readiness);
    // Goes before the readiness wiring, whose checks its gate runs.
    const QScopedPointer<app::ProductsWiring> products(new app::ProductsWiring(model, *readiness, [&](QObject*, auto done) {
        // Reports failure at once, before the installer call has returned, so the code that waits
        // for the outcome must cope with being called back that early.
        ++installs;
        done(EngineInstaller::Outcome{.ok = false, .log = QStringLiteral("no network")});
    }));
    // The two wirings need each other: products are built on readiness, and readiness learns of
    // them afterwards, so this call has to follow both constructions and precede the refresh.
    readiness->meetProducts(*products);
    app::phone::watchHome(model, bench.link, {readiness, nullptr, nullptr});
    bool checked = false;
    // The result arrives through the callback, possibly much later, and the home's readiness rows
    // and their fixes come from finished checks. Projecting before that would find no install to
    // offer.
    readiness->gate().refreshReadiness(ReadinessGate::Force::Yes, ReadinessGate::Routine::No, [&] { checked = true; });
    ASSERT_TRUE(waitFor("the checks", [&] { return checked; }, std::chrono::seconds(90)));

    const HomeDTO home = bench.home();
    ASSERT_EQ(home.readiness.size(), readiness->readiness().runner().checks().size());
    QStringList offered;
    std::optional<ActionDTO> install;
    for (const ReadinessDTO& item : home.readiness) {
        for (const ActionDTO& action : item.actions) {
            // Collected only for the failure message below, so a missing install action shows what
            // was offered instead.
            offered << action.id + QLatin1Char(' ') + action.label;
            // Found by kind and label, as the test fixes no more of the action's id than its
            // prefix.
            if (action.kind == QStringLiteral("invoke") && action.label == uiText("Install the engine"))
                install = action;
        }
    }
    ASSERT_TRUE(install) << "a fresh home has no engine; offered: " << offered.join(u',').toStdString();
    EXPECT_TRUE(install->id.startsWith(QStringLiteral("readiness:")));

    // Sends the request as the bench's session and waits for the reply. The result has two layers:
    // the outer optional is empty if no answer came in time, and the outcome inside holds either a
    // value or an error. Callers therefore assert the outer one before they look into the inner
    // one.
    const auto invoke = [&](const QString& id) {
        std::optional<MobileLink::Outcome> got;
        bench.link.perform(LinkRequest{QStringLiteral("request"), QStringLiteral("1"), QStringLiteral("action.invoke"),
                                       LinkJSON(QJsonObject{{QStringLiteral("id"), id}})},
                           bench.session, [&](MobileLink::Outcome o) { got = o; });
        EXPECT_TRUE(waitFor("the answer", [&] { return got.has_value(); }));
        return got;
    };
    const std::optional<MobileLink::Outcome> failed = invoke(install->id);
    ASSERT_TRUE(failed);
    ASSERT_FALSE(failed->has_value());
    EXPECT_EQ(failed->error().code, QStringLiteral("failed"));
    // The phone gets a general sentence that points to the computer; the installer's own log text,
    // "no network", is not passed on.
    EXPECT_EQ(failed->error().message, uiText("The engine did not install. Open Orvane on your Mac to see why."));
    EXPECT_EQ(installs, 1);

    // Has the right prefix but names no check, so it is the lookup that must refuse it. The
    // install counter staying at one shows that nothing was run for it.
    const std::optional<MobileLink::Outcome> unknown = invoke(QStringLiteral("readiness:no-such-check"));
    ASSERT_TRUE(unknown);
    ASSERT_FALSE(unknown->has_value());
    EXPECT_EQ(unknown->error().code, QStringLiteral("stale"));
    EXPECT_EQ(installs, 1);
}

// Covers the path the other tests skip: a separate client process connects over the network,
// authenticates, subscribes and gets a home after a change in the model. Where the client's
// modules cannot be found, the test is skipped with the reason.
TEST(PhoneHomeWiring, APairedPhoneThatSubscribesReceivesTheHome)
{
    QString why;
    const std::optional<QString> modules = nodeWsModules(why);
    if (!modules)
        GTEST_SKIP() << why.toStdString();
    PhoneHomeBench bench;
    AppModel& model = bench.model;
    const Product product = model.products().createProduct(QStringLiteral("Lantern"), {}, QString());
    const Chat chat = model.conversations().createChat(product.id);
    app::phone::watchHome(model, bench.link, {});
    // The phone apps an earlier run learned of reach the phone in its home.
    QDir().mkpath(bench.link.folder());
    // Written before the link starts, as if left by an earlier run. It names an iOS app only, so
    // the home must carry build 13 for iOS and nothing for Android.
    QFile cache(QDir(bench.link.folder()).filePath(QStringLiteral("phone-apps.json")));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write(R"({"ios":{"version":"1.3","build":13,"url":"https://example.org/i"}})");
    // Closing flushes the buffered bytes; until then the link could find the file empty.
    cache.close();
    // Port 0 lets the system choose a free port, so tests running side by side do not collide. The
    // real number is known only once the server listens, which is why the test waits and then
    // reads it from the server's state.
    bench.link.setPreferredPort(0);
    bench.link.start(true);
    ASSERT_TRUE(waitFor("the link listening", [&] {
        return bench.link.serverState().kind == LinkServer::State::Kind::Listening;
    }));
    // A second device beside the bench's own. This time the secret is needed as well, because the
    // client has to prove who it is.
    const LinkDevices::Paired paired = bench.link.devices().pair(QStringLiteral("Test phone"), QStringLiteral("ios"),
                                                                 QStringLiteral("1.0"), QDateTime::currentDateTimeUtc());
    bool renamed = false;
    // The phone leaves once a home names the product by its new name.
    const PhoneRun run = runPhone(*modules,
                                  {QString::number(bench.link.serverState().port), QStringLiteral("credential"),
                                   QString(), paired.deviceID, paired.secret, QStringLiteral("home"),
                                   QStringLiteral("Lighthouse")},
                                  [&] {
                                      // The callback can run many times while the client does. The
                                      // rename waits for a ready session, so it arrives as a
                                      // change and not as part of the starting state, and the flag
                                      // is set before renaming, so a call made in the meantime
                                      // does nothing.
                                      if (renamed || !bench.link.hasReadySession())
                                          return;
                                      // A change while the phone looks reaches it as a new home.
                                      renamed = true;
                                      model.products().renameProduct(product.id, QStringLiteral("Lighthouse"));
                                  });
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The first home on record must already bear the new name, so this relies on the client
    // reporting a home only when it matches the name it was given.
    const std::optional<QJsonObject> seen = run.firstOf(QStringLiteral("home"));
    ASSERT_TRUE(seen) << run.events().join(u' ').toStdString();
    const std::optional<HomeDTO> home = HomeDTO::fromJson(seen->value(QStringLiteral("home")));
    ASSERT_TRUE(home) << QJsonDocument(*seen).toJson().toStdString();
    ASSERT_EQ(home->products.size(), 1);
    EXPECT_EQ(home->products[0].id, homeIdText(product.id));
    EXPECT_EQ(home->products[0].chats.size(), 1);
    EXPECT_EQ(home->products[0].name, QStringLiteral("Lighthouse"));
    ASSERT_TRUE(home->phoneApps);
    ASSERT_TRUE(home->phoneApps->ios);
    EXPECT_EQ(home->phoneApps->ios->build, 13);
    EXPECT_FALSE(home->phoneApps->android);

    // A phone refused for its credential is not told where to get the app; one too old for
    // this computer is told the same newest app.
    const PhoneRun refused = runPhone(*modules, {QString::number(bench.link.serverState().port),
                                                 QStringLiteral("credential"), QString(), paired.deviceID,
                                                 QStringLiteral("not-the-secret")});
    std::optional<LinkRefusal> refusal;
    // If several refusals were recorded, the last one is kept; with none, the assertion below
    // prints the events that did come.
    for (const QJsonObject& record : refused.records()) {
        if (record.value(QStringLiteral("type")) == QStringLiteral("refused"))
            refusal = LinkRefusal::fromJson(record);
    }
    ASSERT_TRUE(refusal) << refused.events().join(u' ').toStdString();
    EXPECT_EQ(refusal->code, QStringLiteral("unauthorized"));
    EXPECT_FALSE(refusal->phoneApps);
    // Sends a bare hello with protocol version 0, without device id or secret, so the version is
    // refused before any credential plays a part.
    const PhoneRun old = runPhone(*modules, {QString::number(bench.link.serverState().port), QStringLiteral("hello"),
                                             QString(), QStringLiteral(R"({"protocolVersion":0})")});
    std::optional<LinkRefusal> tooOld;
    for (const QJsonObject& record : old.records()) {
        if (record.value(QStringLiteral("type")) == QStringLiteral("refused"))
            tooOld = LinkRefusal::fromJson(record);
    }
    ASSERT_TRUE(tooOld) << old.events().join(u' ').toStdString();
    EXPECT_EQ(tooOld->code, QStringLiteral("protocol_too_old"));
    ASSERT_TRUE(tooOld->phoneApps);
    // Compared with the entry from the home, so both ways of pointing a phone to its app must give
    // the same answer.
    EXPECT_EQ(tooOld->phoneApps->ios, home->phoneApps->ios);
}

} // namespace
} // namespace orvane::test
