// The model as the sidebar and the palette see it.
#include "core/AppModel.h"

namespace orvane {

ChatModel& AppModel::sidebarChats() const
{
    return const_cast<AppModel&>(*this);
}

ProductIcons& AppModel::productIcons() const
{
    return icons();
}

AccountBrowser& AppModel::accountBrowser() const
{
    return browser();
}

} // namespace orvane
