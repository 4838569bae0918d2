/*
 * Gives tests of the automation detail screens their surroundings: neighbours that log commands as
 * text and park awaited answers, a real model over temporary folders on a settable clock, and a
 * guard that installs one language's translations. A test builds the fixture, adds an automation,
 * then a run of it, then a copy for that run, because run and copy link themselves by the id of
 * what came before. After driving a screen it reads the log, or calls answer and releaseLoads to
 * let parked work go on. Time and parked answers move only when the test moves them.
 */
#pragma once

#include "automations/views/detail/AutomationDetailNeighbours.h"
#include "app/wiring/AutomationScreensWiring.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "model/work/WorkCopy.h"
#include "persistence/AutomationStore.h"
#include "persistence/TimeWords.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimeZone>
#include <QTranslator>

#include <functional>
#include <memory>
#include <vector>

namespace orvane::detailtest {

using Offer = AutomationDetailNeighbours::Offer;

// Neighbours that record what was asked, offer what the test says (everything by default)
// and answer the awaited operations when the test says so.
class RecordingNeighbours final : public AutomationDetailNeighbours {
public:
    // A test removes an entry to see a screen without that action. This set decides offers()
    // alone: the command methods record a call whether or not its offer is present.
    QSet<Offer> offered{Offer::RunNow,        Offer::ApproveRun,     Offer::PrepareRun,    Offer::SkipRun,
                        Offer::StopRun,       Offer::OpenRunChat,    Offer::MergeRunCopy,  Offer::DiscardRunCopy,
                        Offer::MarkRunHandled, Offer::OpenRunReport, Offer::OpenRunArtifacts, Offer::RevealRunCopy,
                        Offer::CopyChanges,   Offer::DeleteAutomation, Offer::ShowReadiness};
    // Commands in the order they came. Those about an automation or a run given by id add it
    // without braces, as in "approve 1b4e28ba-…"; merge, discard and the other copy commands write
    // only the verb, so the log does not tell which run they were for.
    QStringList calls;
    bool wantsAnswer = false;
    std::optional<QString> stillWorking;
    bool report = false;
    bool writing = false;
    bool artifacts = false;
    std::optional<QString> deleteRefusal;
    QList<ToastMessage> toasts;
    // Awaited answers the test hands out.
    std::vector<Answer> pending;
    // The copy loads: answered at once unless held.
    bool holdLoads = false;
    // Read when a load is delivered, not when it is asked for: a value set while the load is held
    // is the one the screen receives. The same holds for diffText.
    WorkCopyStatus status;
    QString diffText;
    std::vector<std::function<void()>> heldLoads;
    // Runs the readiness checks hold back, and who is told when that changes.
    QSet<QUuid> held;
    // Entries stay for the life of this object. The QPointer turns null when its context is
    // destroyed, and setHeld then passes the entry over.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> heldWatchers;

    [[nodiscard]] bool offers(Offer offer) const override { return offered.contains(offer); }
    void runAutomationNow(const QUuid& id) override { calls << QStringLiteral("runNow ") + id.toString(QUuid::WithoutBraces); }
    void approveRun(const QUuid& id) override { calls << QStringLiteral("approve ") + id.toString(QUuid::WithoutBraces); }
    void prepareRun(const QUuid& id) override { calls << QStringLiteral("prepare ") + id.toString(QUuid::WithoutBraces); }
    void skipRun(const QUuid& id) override { calls << QStringLiteral("skip ") + id.toString(QUuid::WithoutBraces); }
    void stopRun(const QUuid& id) override { calls << QStringLiteral("stop ") + id.toString(QUuid::WithoutBraces); }
    void openRunChat(const AutomationRun& run) override { calls << QStringLiteral("open ") + run.id.toString(QUuid::WithoutBraces); }
    void mergeRunCopy(const AutomationRun&, Answer answer) override
    {
        calls << QStringLiteral("merge");
        // Parking the answer leaves the operation unfinished from the screen's side, so a test can
        // look at the state in between before it calls answer().
        pending.push_back(std::move(answer));
    }
    void discardRunCopy(const AutomationRun&, Answer answer) override
    {
        calls << QStringLiteral("discard");
        pending.push_back(std::move(answer));
    }
    void markRunHandled(const AutomationRun&, Answer answer) override
    {
        calls << QStringLiteral("handled");
        pending.push_back(std::move(answer));
    }
    void openRunReport(const AutomationRun&) override { calls << QStringLiteral("report"); }
    void openRunArtifacts(const AutomationRun&) override { calls << QStringLiteral("artifacts"); }
    void revealRunCopy(const WorkCopy&) override { calls << QStringLiteral("reveal"); }
    // The call is logged even when it is refused. An empty deleteRefusal, the default, reports no
    // refusal, yet nothing is removed from a store here.
    std::optional<QString> deleteAutomation(const QUuid&) override
    {
        calls << QStringLiteral("delete");
        return deleteRefusal;
    }
    [[nodiscard]] bool chatWantsAnswer(const AutomationRun&) const override { return wantsAnswer; }
    [[nodiscard]] std::optional<QString> stillWorkingRefusal(const AutomationRun&) const override { return stillWorking; }
    [[nodiscard]] bool hasReport(const AutomationRun&) const override { return report; }
    [[nodiscard]] bool writingReport(const AutomationRun&) const override { return writing; }
    [[nodiscard]] bool hasArtifacts(const AutomationRun&) const override { return artifacts; }
    [[nodiscard]] bool heldForReadiness(const AutomationRun& run) const override { return held.contains(run.id); }
    void whenHeldChange(QObject* context, std::function<void()> then) override
    {
        heldWatchers.emplace_back(context, std::move(then));
    }
    // Changes the set first and tells the watchers second, so a watcher that asks
    // heldForReadiness() gets the new value. Watchers are told even when the run was already in
    // the wanted state.
    void setHeld(const QUuid& runID, bool isHeld)
    {
        if (isHeld)
            held.insert(runID);
        else
            held.remove(runID);
        for (auto& [context, then] : heldWatchers)
            if (context)
                then();
    }
    void showReadiness() override { calls << QStringLiteral("readiness"); }
    void copyState(const WorkCopy&, QObject* context, std::function<void(WorkCopyStatus)> done) override
    {
        deliver(context, [this, done] { done(status); });
    }
    void copyDiff(const WorkCopy&, QObject* context, std::function<void(QString)> done) override
    {
        deliver(context, [this, done] { done(diffText); });
    }
    void showAutomations() override { calls << QStringLiteral("automations"); }
    void postToast(ToastMessage toast) override { toasts << toast; }
    void openAddress(const QUrl& url) override { calls << QStringLiteral("address ") + url.toString(); }
    void chooseCalendarFolder() override { calls << QStringLiteral("calendar folder"); }

    // Answers the oldest awaited operation.
    void answer(std::optional<QString> problem = std::nullopt)
    {
        ASSERT_FALSE(pending.empty());
        // The answer leaves the queue before it is called, so an operation started from inside the
        // callback joins the end of a consistent queue. With merge and then discard pending, the
        // first call settles the merge and the second the discard.
        Answer a = std::move(pending.front());
        pending.erase(pending.begin());
        a(std::move(problem));
    }
    void releaseLoads()
    {
        // The list is taken out before the loop, so a load asked for by a running callback goes
        // into the emptied member and not into the vector being walked. holdLoads stays as it was:
        // while it is true, new loads wait for another release.
        auto loads = std::move(heldLoads);
        heldLoads.clear();
        for (auto& load : loads)
            load();
    }

private:
    // With holdLoads false the work runs before this returns, so a screen gets its result inside
    // its own request. Held work checks the guard only when released, which lets a test destroy
    // the screen first and see that nothing is called back.
    void deliver(QObject* context, std::function<void()> work)
    {
        QPointer<QObject> guard(context);
        auto guarded = [guard, work = std::move(work)] {
            if (guard)
                work();
        };
        if (holdLoads)
            heldLoads.push_back(std::move(guarded));
        else
            guarded();
    }
};

// A model over a fresh state folder, on a clock the test sets.
struct DetailFixture {
    QString stateFolder;
    QString engineState;
    // The model's clock and the time words both read this through a captured `this`, so assigning
    // it moves time for both at once. For the same reason the fixture has to stay at the address
    // where it was built.
    QDateTime clockNow = test::utc("2025-03-02T10:00:00Z");
    std::unique_ptr<AppModel> model;
    // Locale and zone are fixed, so expected texts do not depend on the computer running the
    // tests.
    TimeWords words{QLocale(QStringLiteral("en_US")), QTimeZone::utc(), [this] { return clockNow; }};

    // In `folder` when one is given (a state for the application to open afterwards).
    explicit DetailFixture(const QString& name, const QString& folder = {})
        : stateFolder(folder.isEmpty() ? test::makeTempDir(name + QStringLiteral("-state")) : folder)
        , engineState(test::makeTempDir(name + QStringLiteral("-engine")))
    {
        // Set before the settings and the model are made, so that code reading it while they open
        // finds this fixture's folder. The variable belongs to the whole process: a later fixture
        // replaces it.
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        Clock clock = [this] { return clockNow; };
        model = std::make_unique<AppModel>(ModelCreation::openParts(stateFolder, settings, clock), settings, clock);
    }

    AutomationStore& store() { return model->automations(); }

    // Returns a copy of what was stored; later changes in the store do not reach it. Creation lies
    // ten days before the clock, 2025-02-20 at the default time.
    Automation automation(const QString& name = QStringLiteral("Nightly tidy"))
    {
        Automation a;
        a.id = QUuid::createUuid();
        a.productID = QUuid::createUuid();
        a.projectID = QUuid::createUuid();
        a.name = name;
        a.brief = QStringLiteral("Tidy the imports.");
        a.enabled = true;
        a.createdAt = clockNow.addDays(-10);
        a.updatedAt = a.createdAt;
        store().add(a);
        return a;
    }

    AutomationRun run(const Automation& a, AutomationRun::State state, std::optional<AutomationRun::Result> result = {},
                      int minutesAgo = 0)
    {
        AutomationRun r;
        r.id = QUuid::createUuid();
        r.automationID = a.id;
        r.occurrence = QStringLiteral("manual:") + r.id.toString(QUuid::WithoutBraces);
        // With the default clock of 10:00, minutesAgo = 90 gives 08:30 the same day.
        r.createdAt = clockNow.addSecs(-60 * minutesAgo);
        r.state = state;
        r.result = result;
        r.seen = true;
        // The occurrence holds the fresh id, so two runs made here do not share one. EXPECT is
        // used because ASSERT cannot return from a function that yields a value.
        EXPECT_TRUE(store().addRunOnce(r));
        return r;
    }

    WorkCopy copy(AutomationRun& r, WorkCopy::State state = WorkCopy::State::Waiting)
    {
        WorkCopy c;
        c.id = QUuid::createUuid();
        // Only a path in the record: no folder is created there.
        c.path = stateFolder + QStringLiteral("/copy");
        c.branch = QStringLiteral("orvane/tidy-1");
        c.baseRef = QStringLiteral("main");
        c.baseSHA = QStringLiteral("0123456789abcdef");
        c.state = state;
        c.createdAt = clockNow;
        store().saveWorkCopy(c);
        // The copy is saved first, so the stored run does not point at an unknown id. The caller's
        // run is a separate value, which is why it gets the id as well.
        store().updateRun(r.id, [&](AutomationRun& run) { run.workspaceID = c.id; });
        r.workspaceID = c.id;
        return c;
    }
};

// One interface language's tables of these screens, installed while the value lives.
class DetailLanguage {
public:
    explicit DetailLanguage(const QString& code)
    {
        QLocale::setDefault(QLocale(code));
        const QDir folder(QStringLiteral(":/i18n"));
        for (const QString& name : folder.entryList({QStringLiteral("*_") + code + QStringLiteral(".qm")}, QDir::Files)) {
            auto table = std::make_unique<QTranslator>();
            if (table->load(folder.filePath(name))) {
                // Qt does not take ownership of an installed translator, so m_tables keeps it
                // alive. Moving the unique_ptr into the vector leaves the translator at the same
                // address.
                QCoreApplication::installTranslator(table.get());
                m_tables.push_back(std::move(table));
            }
        }
    }
    // The tables are uninstalled before the vector deletes them. The default locale goes to en_US,
    // not to whatever it was before construction.
    ~DetailLanguage()
    {
        for (auto& table : m_tables)
            QCoreApplication::removeTranslator(table.get());
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    DetailLanguage(const DetailLanguage&) = delete;
    DetailLanguage& operator=(const DetailLanguage&) = delete;
    // False when no table matched the code or none could be read, which lets a test tell a missing
    // translation from an untranslated text.
    [[nodiscard]] bool loaded() const { return !m_tables.empty(); }

private:
    std::vector<std::unique_ptr<QTranslator>> m_tables;
};

} // namespace orvane::detailtest
