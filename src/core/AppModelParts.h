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
class ModelPart;
class ModelService;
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

    // The share center, made by the share area and run by the model alike.
    std::unique_ptr<ModelService> sharesService;
    ShareCenter* shares = nullptr;
    // The decision center, made by the decisions area and run by the model alike.
    std::unique_ptr<ModelService> decisionsService;
    DecisionCenter* decisions = nullptr;
    std::unique_ptr<AutomationDoor> automationDoor;
    // The account browser: the browser area makes it (core cannot: it lives above), the model
    // owns and runs it as a service; the typed view is for the wiring. None where nobody made it.
    std::unique_ptr<ModelService> browserService;
    AccountBrowser* browser = nullptr;
    std::unique_ptr<ProductsStore> products;
    std::unique_ptr<ConversationStore> conversations;
    std::unique_ptr<ExplanationStore> explanations;
    // The product icon cache, made by the products area; none where nobody made it.
    std::unique_ptr<ModelPart> iconsPart;
    ProductIcons* icons = nullptr;
    std::unique_ptr<WorkItemStore> workItems;
    std::unique_ptr<ProjectsStore> projects;
    std::unique_ptr<CaptureStore> capture;
    std::unique_ptr<BacklogStore> backlog;
    std::unique_ptr<EventLog> events;
    std::unique_ptr<PowerKeeper> power;
    // The foreman's handle, made by the foreman area; none where nobody made it.
    std::unique_ptr<ModelPart> foremanSessionsPart;
    ForemanSessions* foremanSessions = nullptr;
    std::unique_ptr<AutomationStore> automations;
    std::unique_ptr<AppSettingsStore> settingsStore;
    std::unique_ptr<SupervisorClient> client;
    // The engine state folder's lock: only the copy holding it drives the engine there.
    std::unique_ptr<FolderLock> engineLock;
};

} // namespace orvane
