// The state of the automation screens' picture tour, written with the application's own
// stores before it starts: two products over git repositories, automations made from the
// built-in templates (one paused, one asking before each run), and runs in the states a
// user meets: one waiting for approval, one whose changes wait, a failure, quiet runs in a
// row and a skipped one. Nothing is due while the tour runs: every schedule was looked at
// up to now.
#include "automations/catalogue/AutomationTemplate.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "persistence/AutomationStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTranslator>
#include <QUuid>

#include <cstdio>

using namespace orvane;

namespace {

Product productOver(AppModel& model, const QString& name, const QString& folder)
{
    ProductResource repository;
    repository.id = QUuid::createUuid();
    repository.name = name;
    repository.projectID = model.projects().addProject(folder).id;
    return model.products().createProduct(name, {repository}, QString());
}

Automation fromTemplate(const QString& templateID, const Product& product, const QDateTime& now)
{
    const std::optional<AutomationTemplate> chosen = AutomationTemplate::find(templateID);
    Automation a;
    a.id = QUuid::createUuid();
    a.productID = product.id;
    a.projectID = product.primaryProjectID().value_or(QUuid());
    a.name = chosen ? chosen->name : templateID;
    a.brief = chosen ? chosen->brief : templateID;
    a.trigger = chosen ? chosen->trigger : AutomationTrigger();
    a.templateID = templateID;
    a.enabled = true;
    a.createdAt = now.addDays(-20);
    a.updatedAt = a.createdAt;
    a.evaluatedThrough = now;
    return a;
}

AutomationRun runOf(const Automation& a, const QDateTime& at, AutomationRun::State state,
                    std::optional<AutomationRun::Result> result, const QString& summary)
{
    AutomationRun r;
    r.id = QUuid::createUuid();
    r.automationID = a.id;
    r.reason.value = AutomationRun::Reason::Scheduled{at};
    r.occurrence = at.toString(Qt::ISODate);
    r.createdAt = at;
    r.entryID = QUuid::createUuid();
    r.state = state;
    r.result = result;
    if (state == AutomationRun::State::Finished || state == AutomationRun::State::Failed) {
        r.startedAt = at.addSecs(5);
        r.finishedAt = at.addSecs(600);
    }
    if (!summary.isEmpty())
        r.summary = summary;
    r.seen = true;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <first repository> <second repository>\n", argv[0]);
        return 64;
    }
    // The briefs as an English user's templates give them, in this computer's words.
    QTranslator english;
    if (english.load(QStringLiteral(":/i18n/automation_catalogue_en.qm")))
        QCoreApplication::installTranslator(&english);
    auto model = ModelCreation::create();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Product harbor = productOver(*model, QStringLiteral("Harbor"), QString::fromLocal8Bit(argv[1]));
    const Product lantern = productOver(*model, QStringLiteral("Lantern"), QString::fromLocal8Bit(argv[2]));
    AutomationStore& store = model->automations();

    const Automation tests = fromTemplate(QStringLiteral("tests"), harbor, now);
    Automation digest = fromTemplate(QStringLiteral("digest"), harbor, now);
    digest.confirmFirst = true;
    Automation security = fromTemplate(QStringLiteral("security"), harbor, now);
    security.enabled = false;
    security.pausedReason = QStringLiteral("Switched off after two failed runs in a row.");
    const Automation releaseNotes = fromTemplate(QStringLiteral("release-notes"), lantern, now);
    for (const Automation& a : {tests, digest, security, releaseNotes}) {
        if (!store.addIfWritten(a)) {
            std::fprintf(stderr, "the automation %s could not be stored\n", qPrintable(a.name));
            return 1;
        }
    }

    // The tests: changes waiting (their copy is gone, so the row offers "Done"), then a
    // failure, three quiet runs in a row and a skipped one.
    AutomationRun changes = runOf(tests, now.addSecs(-3600), AutomationRun::State::Finished,
                                  AutomationRun::Result::Changes, QStringLiteral("Two tests for the cart total; both pass."));
    changes.handoff = AutomationRun::Handoff::Waiting;
    changes.seen = false;
    store.addRunOnce(changes);
    store.addRunOnce(runOf(tests, now.addDays(-1), AutomationRun::State::Failed, AutomationRun::Result::Failed,
                           QStringLiteral("The build failed before the tests ran: cmake found no compiler.")));
    for (int day = 2; day <= 4; ++day) {
        store.addRunOnce(runOf(tests, now.addDays(-day), AutomationRun::State::Finished, AutomationRun::Result::NoChange,
                               QStringLiteral("Every test passes; nothing to add.")));
    }
    store.addRunOnce(runOf(tests, now.addDays(-5), AutomationRun::State::Skipped, std::nullopt, QString()));
    // The digest asks first: its newest run waits for approval.
    store.addRunOnce(runOf(digest, now.addSecs(-600), AutomationRun::State::AwaitingApproval, std::nullopt, QString()));
    store.addRunOnce(runOf(digest, now.addDays(-7), AutomationRun::State::Finished, AutomationRun::Result::Report,
                           QStringLiteral("Twelve commits this week: the cart, the tax rules and two fixes.")));
    store.addRunOnce(runOf(security, now.addDays(-1), AutomationRun::State::Failed, AutomationRun::Result::Failed,
                           QStringLiteral("npm audit could not reach the registry.")));
    store.addRunOnce(runOf(releaseNotes, now.addDays(-3), AutomationRun::State::Finished, AutomationRun::Result::Done,
                           QStringLiteral("Release notes for 2.4 are in artifacts/release-notes.md.")));

    CoalescedWrites::shared().flushAll();
    model.reset();
    CoalescedWrites::shared().flushAll();
    std::printf("automations of %s and %s\n", qPrintable(harbor.name), qPrintable(lantern.name));
    return 0;
}
