// The automation request folder as the running application has it: the door's answers word
// triggers as the automation screens do, in the interface language.
#include "app/wiring/AutomationDoorWiring.h"
#include "app/wiring/AutomationWiring.h"

#include "app/InterfaceLanguage.h"
#include "automations/AutomationArea.h"
#include "automations/begin/RunDecisions.h"
#include "automations/presentation/AutomationPresentation.h"
#include "core/AppModel.h"
#include "core/ModelRun.h"
#include "core/services/RefreshNeighbours.h"
#include "core/services/RequestProof.h"
#include "core/CoreTestSupport.h"
#include "core/services/AutomationDoor.h"
#include "automations/requests/AutomationRequests.h"
#include "model/run/Automation.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// A request as the chat's session writes it: proven under its secret, which the file does not hold.
QByteArray provenUnder(const QString& secret, const QString& id, QJsonObject body)
{
    // The time goes in before the body is turned into text, so the proof covers it. It also means
    // the body always has at least one field when the proof is appended.
    body.insert(u("at"), QDateTime::currentSecsSinceEpoch());
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // The proof is computed over the whole compact text without itself, then spliced in as the
    // last field: the closing brace is cut off and put back after it, so {"a":1} becomes
    // {"a":1,"proof":"..."}. The leading comma is valid only because the body is never empty.
    // Adding or reordering fields after this step would leave a proof that no longer matches the
    // text.
    return text.chopped(1) + ",\"proof\":\"" + RequestProof::mac(secret.toUtf8(), id, text) + "\"}";
}

// The English interface again however the test ends.
struct BackToEnglish {
    // The active language is set through a static call and so outlives one test. A destructor also
    // runs when an ASSERT returns early, which a plain call at the end of the test would not.
    ~BackToEnglish() { app::InterfaceLanguage::activate(AppLanguage::En); }
};

TEST(AutomationDoorWiring, ListedAndMadeAutomationsAreWordedAsTheScreensWordThem)
{
    ModelFixture base(u("door-wiring"));
    AppModel& model = base.open();
    // The path is resolved once, and the same spelling then goes into the project, the commit
    // watch and every request, so a symlinked temporary folder cannot make them differ.
    const QString project = QDir(makeTempDir(u("door-wiring-project"))).canonicalPath();
    ASSERT_TRUE(QDir(project).mkpath(u(".git")));
    const Project folder = model.projects().addProject(project);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = u("shop");
    resource.projectID = folder.id;
    const Product product = model.products().createProduct(u("Shop"), {resource}, {});
    const Chat chat = model.conversations().createChat(product.id);

    AutomationSchedule schedule;
    schedule.cadence = AutomationSchedule::Weekly{{2, 5}};
    schedule.hour = 9;
    AutomationWatch watch;
    watch.everyMinutes = 90;
    watch.source = AutomationWatch::Commits{project, u("main")};
    // One schedule and one watch, so both kinds of wording are compared. The order matters: the
    // list reply is checked against this vector by index.
    std::vector<AutomationTrigger> triggers{AutomationTrigger(schedule), AutomationTrigger(watch)};
    for (const AutomationTrigger& trigger : triggers) {
        Automation automation;
        automation.id = QUuid::createUuid();
        automation.productID = product.id;
        automation.projectID = folder.id;
        // The size is read before this automation is added, so the names come out as "Automation
        // 1" and "Automation 2".
        automation.name = u("Automation %1").arg(model.automations().automations().size() + 1);
        automation.brief = u("Look.");
        automation.trigger = trigger;
        automation.enabled = true;
        automation.createdAt = model.now();
        automation.updatedAt = model.now();
        model.automations().add(automation);
    }

    app::AutomationDoorWiring wiring(model);
    // The wiring has to exist before the door starts: the next check expects its request reader to
    // be polling as a result of this start.
    model.automationDoor().start(base.engineState);
    ASSERT_TRUE(wiring.requests().polling());
    // Ties the secret to the chat. The requests below are proven under this same string, and the
    // note about the made automation is later looked for in this chat.
    model.automationDoor().addCodexTurn(u("turn-of-the-chat"), chat.id);
    // Sends one request through the folder: writes name.json, polls once by hand rather than
    // waiting for a timer, waits for name.done and parses it. The name is also the id in the
    // proof. Use a new name for each request, since a .done file still there from an earlier one
    // would end the wait at once.
    const auto answer = [&](const char* name, QJsonObject request) {
        request.insert(u("project"), project);
        const QString folderPath = QDir(base.engineState).filePath(u("automation-requests"));
        writeFileAtomically(folderPath + u("/") + u(name) + u(".json"), provenUnder(u("turn-of-the-chat"), u(name), request));
        const QString done = folderPath + u("/") + u(name) + u(".done");
        wiring.requests().pollRequests();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return the reply.
        EXPECT_TRUE(waitFor("the reply", [&] { return QFileInfo::exists(done); })) << name;
        return parsed(readFile(done)).toObject();
    };

    const BackToEnglish english;
    // The English wording must be taken before the switch below, as the presentation words
    // triggers in whichever language is active when it is asked.
    QStringList englishWords;
    for (const AutomationTrigger& trigger : triggers)
        englishWords << AutomationPresentation::current().triggerText(trigger);
    app::InterfaceLanguage::activate(AppLanguage::Uk);
    ASSERT_EQ(app::InterfaceLanguage::activeCode(), u("uk"));

    const QJsonObject listed = answer("list", {{u("op"), u("list")}});
    ASSERT_TRUE(listed.value(u("ok")).toBool()) << QJsonDocument(listed).toJson().toStdString();
    const QJsonArray automations = listed.value(u("automations")).toArray();
    ASSERT_EQ(automations.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const QString when = automations[i].toObject().value(u("when")).toString();
        // The expected text is worked out under the same active language as the reply, so this
        // alone would also pass if both were still English; the comparison with the saved English
        // words rules that out.
        EXPECT_EQ(when, AutomationPresentation::current().triggerText(triggers[i])) << i;
        // Worded in Ukrainian, not in the English the door's own copy once fell back to.
        EXPECT_NE(when, englishWords[i]) << when.toStdString();
    }

    const QJsonObject made = answer("create", {{u("op"), u("create")},
                                               {u("name"), u("Nightly")},
                                               {u("brief"), u("Run the tests.")},
                                               {u("when"), u("daily 9:05")}});
    ASSERT_TRUE(made.value(u("ok")).toBool()) << QJsonDocument(made).toJson().toStdString();
    const auto stored = model.automations().automation(QUuid::fromString(made.value(u("id")).toString()));
    ASSERT_TRUE(stored.has_value());
    const QString when = AutomationPresentation::current().triggerText(stored->trigger);
    EXPECT_EQ(made.value(u("when")).toString(), when);
    // It is enough that one event entry in the chat contains the trigger's wording; entries of
    // other kinds do not count.
    bool noted = false;
    for (const ConversationEntry& entry : model.conversations().entriesInChat(chat.id))
        noted = noted || (entry.kind == ConversationEntry::Kind::Event && entry.text.contains(when));
    EXPECT_TRUE(noted) << when.toStdString();
}


// An hourly job an agent makes through the door is stored switched on, but the running
// application's tick does not run its brief unattended: the first run that begins by itself
// waits for the user, and so does the first after the agent changes the brief; the run's row
// says why.
TEST(AutomationDoorWiring, AnAgentsBriefWaitsForTheUserBeforeItRunsByItself)
{
    ModelFixture base(u("door-agent-brief"));
    AppModel& model = base.open();
    const QString project = QDir(makeTempDir(u("door-agent-brief-project"))).canonicalPath();
    const Project folder = model.projects().addProject(project);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = u("shop");
    resource.projectID = folder.id;
    const Product product = model.products().createProduct(u("Shop"), {resource}, {});
    const Chat chat = model.conversations().createChat(product.id);

    app::AutomationDoorWiring wiring(model);
    ModelRun::Options options;
    // Fills in the neighbours whose tick is called directly below, so no refresh loop has to run.
    app::AutomationWiring::joinRun(model, options);
    ASSERT_TRUE(app::AutomationWiring::area());
    model.automationDoor().start(base.engineState);
    model.automationDoor().addCodexTurn(u("turn-of-the-chat"), chat.id);
    const auto answer = [&](const char* name, QJsonObject request) {
        request.insert(u("project"), project);
        const QString folderPath = QDir(base.engineState).filePath(u("automation-requests"));
        writeFileAtomically(folderPath + u("/") + u(name) + u(".json"), provenUnder(u("turn-of-the-chat"), u(name), request));
        const QString done = folderPath + u("/") + u(name) + u(".done");
        wiring.requests().pollRequests();
        EXPECT_TRUE(waitFor("the reply", [&] { return QFileInfo::exists(done); })) << name;
        return parsed(readFile(done)).toObject();
    };
    // A clock of the test's own that moves only through tick: the two calls with 2 land two and
    // four hours after the start, each past the next hourly slot, without real waiting.
    QDateTime now = model.now();
    const auto tick = [&](qint64 hours) {
        now = now.addSecs(hours * 3600);
        bool done = false;
        options.neighbours->tickRunCopies(now, [&] { done = true; });
        EXPECT_TRUE(waitFor("the tick", [&] { return done; }));
    };
    // Gives the first run that is not skipped. The return type is spelled out because the two
    // returns, a run and nullopt, would not deduce to one type.
    const auto waiting = [&](const QUuid& id) -> std::optional<AutomationRun> {
        for (const AutomationRun& run : model.automations().runs(id)) {
            if (run.state != AutomationRun::State::Skipped)
                return run;
        }
        return std::nullopt;
    };

    const QJsonObject made = answer("create", {{u("op"), u("create")}, {u("name"), u("Tidy")},
                                               {u("brief"), u("Tidy the notes.")}, {u("when"), u("hourly 1")},
                                               {u("mode"), u("job")}});
    ASSERT_TRUE(made.value(u("ok")).toBool()) << QJsonDocument(made).toJson().toStdString();
    const QUuid id = QUuid::fromString(made.value(u("id")).toString());
    ASSERT_TRUE(model.automations().automation(id));
    EXPECT_TRUE(model.automations().automation(id)->enabled);

    tick(2);
    std::optional<AutomationRun> first = waiting(id);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->state, AutomationRun::State::AwaitingApproval);
    EXPECT_EQ(AutomationPresentation::summaryLine(*first),
              u("An agent made this automation in a chat. Read its brief, then start this run or skip it."));
    // Once skipped, this run is passed over by the lookup above, so the next lookup can only give
    // the run of the second tick.
    app::AutomationWiring::area()->decisions().skipRun(first->id);

    // The automation was made as "Tidy" and is addressed here as "tidy": the update has to find it
    // whatever the case of its name.
    const QJsonObject changed = answer("update", {{u("op"), u("update")}, {u("name"), u("tidy")},
                                                  {u("brief"), u("Delete the notes.")}});
    ASSERT_TRUE(changed.value(u("changed")).toBool()) << QJsonDocument(changed).toJson().toStdString();
    tick(2);
    const std::optional<AutomationRun> second = waiting(id);
    ASSERT_TRUE(second);
    EXPECT_NE(second->id, first->id);
    EXPECT_EQ(second->state, AutomationRun::State::AwaitingApproval);
    // The waiting run carries the new brief, so what the user reads before starting it is the
    // changed text.
    EXPECT_EQ(second->brief, u("Delete the notes."));
    EXPECT_EQ(AutomationPresentation::summaryLine(*second),
              u("An agent changed its brief in a chat. Read it, then start this run or skip it."));
    // Waiting and skipping hold back single runs only; the automation itself stays switched on
    // throughout.
    EXPECT_TRUE(model.automations().automation(id)->enabled);
}

// A dispatched task run's secret lives while the engine shows its dispatch at work and ends
// once its instance says the run is done.
TEST(AutomationDoorWiring, ATaskRunsSecretEndsWhenTheEngineSaysItsRunIsDone)
{
    ModelFixture base(u("door-run-secret"));
    AppModel& model = base.open();
    app::AutomationDoorWiring wiring(model);
    // The dispatch id and the slug given here are repeated in the readings below, which is how a
    // reading can be matched to this secret.
    const QString secret = model.automationDoor().runSecrets().secretFor({u("D-1"), u("shop-0123456789ab"), {}});
    // Builds a reading with the same instance and dispatch either way. Only the signs of work
    // differ: at work the watchdog is alive and there is no result; when done it is not alive and
    // the result is "passed".
    const auto readingWith = [](bool done) {
        SupervisorSnapshot snapshot;
        SupervisorInstance instance;
        instance.slug = u("shop-0123456789ab");
        instance.projectPath = u("/work/shop");
        instance.watchdogAlive = !done;
        if (done)
            instance.doneResult = u("passed");
        DispatchRecord record;
        record.id = u("D-1");
        record.task = u("t");
        instance.dispatch = record;
        snapshot.instances.push_back(instance);
        return snapshot;
    };
    model.setSnapshot(readingWith(false));
    EXPECT_TRUE(model.automationDoor().runSecrets().runOf(secret));
    // The dispatch is still listed in this second reading, so the secret ends because the instance
    // reports a finished run, not because the dispatch has vanished.
    model.setSnapshot(readingWith(true));
    EXPECT_FALSE(model.automationDoor().runSecrets().runOf(secret));
}

} // namespace
} // namespace orvane::test
