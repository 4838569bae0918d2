#include "app/wiring/phone/DesktopWatch.h"

#include "app/wiring/phone/ChatTails.h"
#include "app/wiring/phone/HomeProjection.h"
#include "app/wiring/phone/PhoneChats.h"
#include "app/wiring/phone/PhoneProjection.h"
#include "app/wiring/ReadinessWiring.h"
#include "base/Waits.h"
#include "chat/ChatArea.h"
#include "chat/gates/ChatHolds.h"
#include "chat/phase/DirectChatPhase.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "browser/AccountBrowser.h"
#include "decisions/DecisionLogs.h"
#include "model/common/RunContext.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/HomeDTO.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkProjection.h"
#include "platform/DesktopNotices.h"
#include "platform/FreedesktopNotifications.h"
#include "readiness/ReadinessArea.h"
#include "readiness/ReadinessRunner.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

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
        , m_tails(model.conversations())
    {
        const auto changed = [this] {
            m_whole = true;
            lookSoon();
        };
        ConversationStore* conversations = &model.conversations();
        // A change of a chat's entries changes only what waits in that chat: an answer streaming
        // into a long chat costs its newest entries at a look, not every chat and entry.
        connect(conversations, &ConversationStore::chatEntriesChanged, this, [this](const ChatEntryChanges& changes) {
            if (changes.chatID.isNull())
                m_whole = true;
            else
                m_changedChats.insert(changes.chatID);
            lookSoon();
        });
        connect(conversations, &ConversationStore::chatsChanged, this, changed);
        connect(&model.backlog(), &BacklogStore::tasksChanged, this, changed);
        connect(&model.products(), &ProductsStore::productsChanged, this, changed);
        // A poll that read nothing new changes what waits only by the clock, through an instance
        // that was too young to be taken for dead at the last look.
        connect(&model, &AppModel::snapshotChanged, this, [this, changed] {
            if (m_model && (m_model->snapshotReading() != m_stepReading || hasYoungInstance()))
                changed();
        });
        connect(&model, &AppModel::workerActivityChanged, this, changed);
        connect(&model, &AppModel::busyChanged, this, changed);
        connect(&model, &AppModel::chatErrorsChanged, this, changed);
        connect(&model, &AppModel::sendingChatIDsChanged, this, changed);
        connect(&model.browser(), &AccountBrowser::changed, this, changed);
        connect(&model.automations(), &AutomationStore::runsChanged, this, changed);
        m_changed = changed;
        step();
    }
    ~DesktopWatch() override { m_waits->cancel(m_again); }

    // What waits now, as the home lists it: all of it, or only the chats whose entries alone
    // changed since the last look.
    void step()
    {
        if (!m_model || !m_link)
            return;
        const bool whole = std::exchange(m_whole, false) || !m_parts;
        const QSet<QUuid> changedChats = std::exchange(m_changedChats, {});
        // Only the list of what waits: the rest of the home, and its text, would be made for nobody.
        LinkProjection projection;
        if (whole) {
            // Only a whole look says what the clock did to every chat (see hasYoungInstance).
            m_stepReading = m_model->snapshotReading();
            m_stepAt = m_model->now();
            followSources();
            m_parts = projectAttentionParts(*m_model, *m_link, projection, &m_tails);
            m_partOfChat.clear();
            for (std::size_t i = 0; i < m_parts->chats.size(); ++i)
                m_partOfChat.insert(m_parts->chats[i].first, i);
        } else {
            // A chat not listed at the last look (new, archived, of a product gone) joins the list
            // only by a change of the chats, which makes the next look whole.
            for (const QUuid& chatID : changedChats) {
                if (const auto at = m_partOfChat.constFind(chatID); at != m_partOfChat.constEnd())
                    m_parts->chats[*at].second = projectChatAttention(*m_model, *m_link, chatID, projection, &m_tails);
            }
        }
        QList<AttentionDTO> attention;
        for (const auto& [chatID, items] : m_parts->chats)
            attention += items;
        attention += m_parts->rest;
        std::vector<AttentionItem> items;
        for (const AttentionDTO& a : AttentionDTO::newestFirst(std::move(attention)))
            items.push_back({a.id, a.productID, a.chatID, a.kind, a.title, a.body, a.atMs});
        (void)m_notices.noteAttention(items);
    }

private:
    static constexpr qint64 kAgainMs = 400;

    void lookSoon()
    {
        // On the continuous clock: what changed just before a sleep is announced on waking.
        if (m_again == 0)
            m_again = m_waits->callAfter(kAgainMs, Waits::Wait::Continuous, [this] {
                m_again = 0;
                step();
            });
    }

    // What waits is read from parts handed to the link later; each is followed once it is there.
    void followSources()
    {
        const HomeSources sources = homeSourcesOf(*m_link);
        ChatArea* chats = chatsOfPhones(*m_link);
        if (sources.readiness && sources.readiness != m_readiness) {
            m_readiness = sources.readiness;
            connect(&m_readiness->readiness().runner(), &ReadinessRunner::changed, this, m_changed);
        }
        if (sources.decisionLogs && sources.decisionLogs != m_decisionLogs) {
            m_decisionLogs = sources.decisionLogs;
            connect(m_decisionLogs, &DecisionLogs::saved, this, m_changed);
        }
        if (chats && chats != m_chats) {
            m_chats = chats;
            connect(&m_chats->holds(), &ChatHolds::changed, this, m_changed);
        }
    }

    [[nodiscard]] bool hasYoungInstance() const
    {
        for (const SupervisorInstance& instance : m_model->snapshot().instances) {
            if (instance.startedAt && instance.startedAt->secsTo(m_stepAt) < DirectChatPhase::kDeadAfterSeconds)
                return true;
        }
        return false;
    }

    SystemWaits m_systemWaits;
    Waits* m_waits;
    QPointer<AppModel> m_model;
    QPointer<MobileLink> m_link;
    std::unique_ptr<DesktopNotifications> m_notifications;
    DesktopWatchNeighbours m_neighbours;
    DesktopNotices m_notices;
    ChatTails m_tails;
    Waits::TimerID m_again = 0;
    // What the next look must make again: all of it, or the chats named.
    bool m_whole = true;
    QSet<QUuid> m_changedChats;
    // The last look's list in parts, and where each chat's part is.
    std::optional<AttentionParts> m_parts;
    QHash<QUuid, std::size_t> m_partOfChat;
    // The reading the last step saw.
    quint64 m_stepReading = 0;
    QDateTime m_stepAt;
    std::function<void()> m_changed;
    QPointer<ReadinessWiring> m_readiness;
    QPointer<DecisionLogs> m_decisionLogs;
    QPointer<ChatArea> m_chats;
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
