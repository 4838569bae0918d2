#include "app/wiring/phone/DesktopWatch.h"

#include "app/wiring/phone/PhoneProjection.h"
#include "base/Waits.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "model/common/RunContext.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/HomeDTO.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkProjection.h"
#include "platform/DesktopNotices.h"
#include "platform/FreedesktopNotifications.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

namespace orvane::app::phone {

namespace {

class DesktopWatchNeighbours final : public DesktopNoticesNeighbours {
public:
    explicit DesktopWatchNeighbours(AppModel& model) : m_model(&model) {}

    [[nodiscard]] bool isAppActive() const override
    {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
    [[nodiscard]] bool isAutomationChat(const QUuid& chatID) const override
    {
        const std::optional<Chat> chat = m_model ? m_model->conversations().chat(chatID) : std::nullopt;
        return chat && chat->isAutomationChat();
    }
    [[nodiscard]] std::optional<QString> productName(const QUuid& productID) const override
    {
        const std::optional<Product> product = m_model ? m_model->products().product(productID) : std::nullopt;
        return product ? std::optional(product->name) : std::nullopt;
    }
    void activate() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<QMainWindow*>(widget)) {
                window->show();
                window->raise();
                window->activateWindow();
                return;
            }
        }
    }
    bool openChat(const QUuid& chatID) override
    {
        const std::optional<Chat> chat = m_model ? m_model->conversations().chat(chatID) : std::nullopt;
        if (!chat)
            return false;
        m_model->conversations().setOpenChat(chat->id, chat->productID);
        m_model->navigation().navigate(Route::product(chat->productID));
        return true;
    }
    bool openProduct(const QUuid& productID) override
    {
        if (!m_model || !m_model->products().product(productID))
            return false;
        m_model->navigation().navigate(Route::product(productID));
        return true;
    }

private:
    QPointer<AppModel> m_model;
};

// The watch itself, a child of the link.
class DesktopWatch final : public QObject {
public:
    DesktopWatch(AppModel& model, MobileLink& link, std::unique_ptr<DesktopNotifications> notifications, Waits* waits)
        : QObject(&link)
        , m_waits(waits ? waits : &m_systemWaits)
        , m_model(&model)
        , m_link(&link)
        , m_notifications(std::move(notifications))
        , m_neighbours(model)
        , m_notices(*m_notifications, m_neighbours)
    {
        const auto changed = [this] {
            // On the continuous clock: what changed just before a sleep is announced on waking.
            if (m_again == 0)
                m_again = m_waits->callAfter(kAgainMs, Waits::Wait::Continuous, [this] {
                    m_again = 0;
                    step();
                });
        };
        ConversationStore* conversations = &model.conversations();
        connect(conversations, &ConversationStore::chatEntriesChanged, this, changed);
        connect(conversations, &ConversationStore::chatsChanged, this, changed);
        connect(&model.backlog(), &BacklogStore::tasksChanged, this, changed);
        connect(&model.products(), &ProductsStore::productsChanged, this, changed);
        connect(&model, &AppModel::snapshotChanged, this, changed);
        connect(&model, &AppModel::workerActivityChanged, this, changed);
        connect(&model, &AppModel::busyChanged, this, changed);
        connect(&model, &AppModel::chatErrorsChanged, this, changed);
        step();
    }
    ~DesktopWatch() override { m_waits->cancel(m_again); }

    // What waits now, as the home lists it.
    void step()
    {
        if (!m_model || !m_link)
            return;
        // Only the list of what waits: the rest of the home, and its text, would be made for nobody.
        LinkProjection projection;
        std::vector<AttentionItem> items;
        for (const AttentionDTO& a : projectAttention(*m_model, *m_link, projection))
            items.push_back({a.id, a.productID, a.chatID, a.kind, a.title, a.body, a.atMs});
        (void)m_notices.noteAttention(items);
    }

private:
    static constexpr qint64 kAgainMs = 400;

    SystemWaits m_systemWaits;
    Waits* m_waits;
    QPointer<AppModel> m_model;
    QPointer<MobileLink> m_link;
    std::unique_ptr<DesktopNotifications> m_notifications;
    DesktopWatchNeighbours m_neighbours;
    DesktopNotices m_notices;
    Waits::TimerID m_again = 0;
};

} // namespace

void watchDesktop(AppModel& model, MobileLink& link, std::unique_ptr<DesktopNotifications> notifications, Waits* waits)
{
    if (!notifications) {
        if (RunContext::underTests())
            return;
        notifications = std::make_unique<FreedesktopNotifications>();
    }
    new DesktopWatch(model, link, std::move(notifications), waits);
}

} // namespace orvane::app::phone
