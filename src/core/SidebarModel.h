#pragma once

namespace orvane {

class AccountBrowser;
class ChatModel;
class ProductIcons;

// What the sidebar and the quick-search palette read and change of the shared model beyond
// the chats' view of it: the products' icons and the controlled browser. The rest they read
// and change through the chats' view (the stores, the route, the snapshot, the settings),
// which is also what the chat openings they start are handed. These areas are handed this,
// never the model itself. Main thread only.
//
// The model implements it (AppModel.cpp).
class SidebarModel {
public:
    virtual ~SidebarModel() = default;

    // The chats' view of the same model.
    [[nodiscard]] virtual ChatModel& sidebarChats() const = 0;
    // The products' icons and their candidates, held for the life of the model.
    [[nodiscard]] virtual ProductIcons& productIcons() const = 0;
    // The controlled browser (whether it is switched on).
    [[nodiscard]] virtual AccountBrowser& accountBrowser() const = 0;

protected:
    SidebarModel() = default;
    SidebarModel(const SidebarModel&) = default;
    SidebarModel& operator=(const SidebarModel&) = default;
};

} // namespace orvane
