#pragma once

#include "core/ModelViewPointer.h"
#include "core/Route.h"
#include "core/ToastMessage.h"
#include "model/product/AppSettings.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <QDateTime>
#include <QObject>

#include <optional>

namespace orvane {

class BacklogStore;
class ConversationStore;
class EventLog;
class ProductsStore;
class ProjectsStore;
class SupervisorClient;
class TaskReports;
class WorkItemStore;

// What the foreman reads and changes of the shared model, and nothing more: the stores its
// plans, tasks and notes live in, the engine's last snapshot, the settings and the screen.
// The foreman is handed this, never the model itself; its one engine adapter alone goes on
// from `client()`. Main thread only.
//
// The model implements it: every member behaves as the model's own of the same name.
class ForemanModel {
public:
    virtual ~ForemanModel() = default;

    // The model as an object: its thread, and a guard that empties when it goes.
    [[nodiscard]] virtual QObject& modelObject() const = 0;

    [[nodiscard]] virtual QDateTime now() const = 0;

    // Stores and services, held for the life of the model.
    [[nodiscard]] virtual ProductsStore& products() const = 0;
    [[nodiscard]] virtual ConversationStore& conversations() const = 0;
    [[nodiscard]] virtual WorkItemStore& workItems() const = 0;
    [[nodiscard]] virtual ProjectsStore& projects() const = 0;
    [[nodiscard]] virtual BacklogStore& backlog() const = 0;
    [[nodiscard]] virtual EventLog& events() const = 0;
    [[nodiscard]] virtual TaskReports& taskReports() const = 0;
    [[nodiscard]] virtual SupervisorClient& client() const = 0;

    [[nodiscard]] virtual const AppSettings& settings() const = 0;
    [[nodiscard]] virtual const Route& route() const = 0;
    [[nodiscard]] virtual const SupervisorSnapshot& snapshot() const = 0;
    [[nodiscard]] virtual const std::optional<QDateTime>& readinessCheckedAt() const = 0;

    virtual void postToast(ToastMessage toast) = 0;

protected:
    ForemanModel() = default;
    ForemanModel(const ForemanModel&) = default;
    ForemanModel& operator=(const ForemanModel&) = default;
};

// A guarded pointer to the foreman's view of the model.
using ForemanModelPointer = ModelViewPointer<ForemanModel>;

} // namespace orvane
