#pragma once

#include <memory>

namespace orvane {

class AccountBrowser;
class AppSettingsStore;
class AutomationDoor;
class AutomationStore;
class BacklogStore;
class CaptureStore;
class ConversationStore;
class DecisionCenter;
class EventLog;
class FolderLock;
class ExplanationStore;
class ForemanSessions;
class PowerKeeper;
class ProductIcons;
class ProductsStore;
class ProjectsStore;
class ShareCenter;
class SupervisorClient;
class WorkItemStore;

// The stores and services the model owns for the life of the process, in creation order.
// Model creation fills every one; the model takes them over whole.
struct AppModelParts {
    AppModelParts();
    AppModelParts(AppModelParts&&) noexcept;
    AppModelParts& operator=(AppModelParts&&) noexcept;
    ~AppModelParts();

    std::unique_ptr<ShareCenter> shares;
    std::unique_ptr<DecisionCenter> decisions;
    std::unique_ptr<AutomationDoor> automationDoor;
    std::unique_ptr<AccountBrowser> browser;
    std::unique_ptr<ProductsStore> products;
    std::unique_ptr<ConversationStore> conversations;
    std::unique_ptr<ExplanationStore> explanations;
    std::unique_ptr<ProductIcons> icons;
    std::unique_ptr<WorkItemStore> workItems;
    std::unique_ptr<ProjectsStore> projects;
    std::unique_ptr<CaptureStore> capture;
    std::unique_ptr<BacklogStore> backlog;
    std::unique_ptr<EventLog> events;
    std::unique_ptr<PowerKeeper> power;
    std::unique_ptr<ForemanSessions> foremanSessions;
    std::unique_ptr<AutomationStore> automations;
    std::unique_ptr<AppSettingsStore> settingsStore;
    std::unique_ptr<SupervisorClient> client;
    // The engine state folder's lock: only the copy holding it drives the engine there.
    std::unique_ptr<FolderLock> engineLock;
};

} // namespace orvane
