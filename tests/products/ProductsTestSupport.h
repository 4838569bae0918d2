/*
 * Gives the product tests a whole AppModel over temporary folders, with small builders for the
 * records they need. project(), product() and add() write through the model's stores, while
 * resource() and task() only build values in memory, so a task is in the backlog once a test has
 * passed it to add(). Time starts at kNow and moves when a test assigns clockNow.
 */
#pragma once

#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "model/product/Product.h"
#include "model/product/ProductResource.h"
#include "model/product/Project.h"
#include "model/work/BacklogTask.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <QDir>

#include <memory>

namespace orvane::test {

// A model over fresh state folders of its own (the application's and the engine's), the
// settings' engine state folder pointing at the latter, on a clock the test moves.
struct ProductsFixture {
    QString stateFolder;
    QString engineState;
    QString folders;
    QDateTime clockNow = kNow;
    // Declared last, so it is destroyed first, while the clockNow its clock reads still exists.
    std::unique_ptr<AppModel> model;

    explicit ProductsFixture(const QString& name)
        : stateFolder(makeTempDir(name + QStringLiteral("-state")))
        , engineState(makeTempDir(name + QStringLiteral("-engine")))
        , folders(makeTempDir(name + QStringLiteral("-folders")))
    {
        // The variable belongs to the process: it outlives the fixture, and the next fixture built
        // overwrites it.
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        // Captures this, so the model sees each new clockNow; moving the fixture would leave the
        // model reading the old object.
        Clock clock = [this] { return clockNow; };
        model = std::make_unique<AppModel>(ModelCreation::openParts(stateFolder, settings, clock), settings, clock);
    }

    // A registered project over a real folder of that name.
    Project project(const QString& name)
    {
        const QString path = QDir(folders).filePath(name);
        QDir().mkpath(path);
        return model->projects().addProject(path);
    }

    static ProductResource resource(const Project& project, ResourceAccess access = ResourceAccess::Workspace)
    {
        ProductResource r;
        r.id = QUuid::createUuid();
        r.name = project.name;
        r.kind = ResourceKind::Repository;
        r.access = access;
        r.projectID = project.id;
        return r;
    }

    Product product(const QString& name, const std::vector<ProductResource>& resources)
    {
        return model->products().createProduct(name, resources, QString());
    }

    BacklogTask task(const QString& title, TaskState state = TaskState::Ready)
    {
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = title;
        t.state = state;
        t.createdAt = kNow.addDays(-2);
        t.updatedAt = kNow.addDays(-1);
        return t;
    }

    BacklogTask add(const BacklogTask& task) { return model->backlog().add(task); }
};

} // namespace orvane::test
