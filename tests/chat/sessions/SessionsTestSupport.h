/*
 * Sets up the world the session tests share: a model over temporary state, a run lookup reading
 * that model's stores, and a list that records posted notices. Tests hand poster() to the code
 * under test and read the notices and the model's toasts afterwards. The helpers build projects,
 * resources, chats, automation runs and work copies with fresh ids, so that several can live in
 * one model. Projects, automations, runs and copies go into the stores; resources and chats are
 * only returned.
 */
#pragma once

#include "chat/ChatState.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sessions/ChatRunLookup.h"
#include "chat/sessions/SessionNotice.h"
#include "core/CoreTestSupport.h"
#include "persistence/AutomationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>
#include <vector>

namespace orvane::test {

// A model over its own state folders, the run lookup over its stores, and a record of the
// chat notices posted through it.
struct SessionsFixture {
    ChatHolds holds;
    ChatState state;
    ModelFixture fixture;

    // Refers to the model that the fixture above opens, and the lookup below reads its stores.
    // Members are initialised in the order of declaration, so these three must keep theirs.
    AppModel& model;
    std::unique_ptr<ChatRunLookup> runs;
    std::vector<SessionNotice> notices;

    explicit SessionsFixture(const QString& name)
        : fixture(name)
        , model(fixture.open())
        , runs(std::make_unique<ChatRunLookup>(model.automations(), model.products(), model.projects()))
    {
    }

    // The returned function holds a pointer to this fixture, so it must not be called once the
    // fixture is gone.
    [[nodiscard]] PostSessionNotice poster()
    {
        return [this](const SessionNotice& notice) { notices.push_back(notice); };
    }

    // A registered project over a fresh folder.
    Project project(const QString& name)
    {
        return model.projects().addProject(makeTempDir(name));
    }

    static ProductResource resource(const QString& name, std::optional<QUuid> projectID,
                                    ResourceAccess access = ResourceAccess::Workspace)
    {
        ProductResource r;
        r.id = QUuid::createUuid();
        r.name = name;
        r.projectID = projectID;
        r.access = access;
        return r;
    }

    static Chat chat(const QUuid& productID)
    {
        Chat c;
        c.id = QUuid::createUuid();
        c.productID = productID;
        return c;
    }

    // An automation of the product with read folders, one run of it, and the run's chat.
    // The chat of a job run (a run on a copy with `job` false).
    Chat automationChat(const Product& product, const QUuid& projectID, const QStringList& readFolders,
                        const QStringList& allowedTools = {}, bool job = true)
    {
        QJsonArray folders;
        for (const QString& folder : readFolders)
            folders.append(folder);
        // A new automation for each call keeps runs apart although they all share the occurrence
        // "once".
        const QUuid automationID = QUuid::createUuid();
        const auto automation = Automation::fromJson(QJsonObject{
            {QStringLiteral("id"), automationID.toString(QUuid::WithoutBraces)},
            {QStringLiteral("productID"), product.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("projectID"), projectID.toString(QUuid::WithoutBraces)},
            {QStringLiteral("readFolders"), folders},
            {QStringLiteral("allowedTools"), QJsonArray::fromStringList(allowedTools)},
        });
        // The result is used unchecked, so the JSON above must keep enough fields to be read as an
        // automation.
        model.automations().add(*automation);
        const QUuid runID = QUuid::createUuid();
        const auto run = AutomationRun::fromJson(QJsonObject{
            {QStringLiteral("id"), runID.toString(QUuid::WithoutBraces)},
            {QStringLiteral("automationID"), automationID.toString(QUuid::WithoutBraces)},
            {QStringLiteral("occurrence"), QStringLiteral("once")},
            {QStringLiteral("job"), job},
        });
        model.automations().addRunOnce(*run);
        Chat c = chat(product.id);
        // The run id is the chat's only link to the automation; the lookup has to find the run in
        // the store by it.
        c.automationRunID = runID;
        return c;
    }

    // The copy is always active and, unless a time is given, not being integrated.
    WorkCopy copy(const QString& path, const QString& source, WorkCopy::Owner owner,
                  std::optional<QDateTime> integrating = std::nullopt)
    {
        WorkCopy w;
        w.id = QUuid::createUuid();
        w.path = path;
        w.sourcePath = source;
        w.owner = owner;
        w.state = WorkCopy::State::Active;
        w.createdAt = kNow;
        w.integrating = integrating;
        model.automations().saveWorkCopy(w);
        return w;
    }
};

} // namespace orvane::test
