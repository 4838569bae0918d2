#pragma once

#include "core/ModelViewPointer.h"
#include "core/ToastMessage.h"
#include "model/product/AppSettings.h"
#include "model/product/ClaudeModelCatalog.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QUuid>

#include <functional>

namespace orvane {

class AutomationStore;
class BacklogStore;
class ConversationStore;
class EventLog;
class ProductsStore;
class ProjectsStore;
class SupervisorClient;

// What the dispatch area (launch, ending, review, presentation, diagnostics) reads and changes
// of the shared model, and nothing more: the stores its tasks, copies and notes live in, the
// engine's last snapshot, the settings, notices and the launch failures. The area is handed
// this, never the model itself; its one engine adapter alone goes on from `client()`. Main
// thread only.
//
// The model implements it: every member behaves as the model's own of the same name.
class DispatchModel {
public:
    virtual ~DispatchModel() = default;

    // The model as an object: its thread, and a guard that empties when it goes.
    [[nodiscard]] virtual QObject& modelObject() const = 0;

    [[nodiscard]] virtual QDateTime now() const = 0;

    // Stores and services, held for the life of the model.
    [[nodiscard]] virtual ProductsStore& products() const = 0;
    [[nodiscard]] virtual ConversationStore& conversations() const = 0;
    [[nodiscard]] virtual ProjectsStore& projects() const = 0;
    [[nodiscard]] virtual BacklogStore& backlog() const = 0;
    [[nodiscard]] virtual EventLog& events() const = 0;
    [[nodiscard]] virtual AutomationStore& automations() const = 0;
    [[nodiscard]] virtual SupervisorClient& client() const = 0;

    [[nodiscard]] virtual const AppSettings& settings() const = 0;
    [[nodiscard]] virtual const SupervisorSnapshot& snapshot() const = 0;
    [[nodiscard]] virtual const ClaudeModelCatalog& claudeModels() const = 0;

    virtual void postToast(ToastMessage toast) = 0;
    virtual void editLaunchFailures(const std::function<void(QHash<QUuid, QDateTime>&)>& change) = 0;

    // `then` runs on every snapshot the model announces, for as long as `context` exists (for
    // as long as the model does when null, until the connection is broken).
    virtual QMetaObject::Connection whenSnapshotChanged(const QObject* context, std::function<void()> then) const = 0;

protected:
    DispatchModel() = default;
    DispatchModel(const DispatchModel&) = default;
    DispatchModel& operator=(const DispatchModel&) = default;
};

// A guarded pointer to the dispatch area's view of the model.
using DispatchModelPointer = ModelViewPointer<DispatchModel>;

} // namespace orvane
