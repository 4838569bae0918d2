#include "platform/DesktopNotices.h"

#include "base/UserCharacters.h"
#include "model/common/UiText.h"

#include <algorithm>
#include <utility>

namespace orvane {
namespace {

std::optional<QUuid> uuidOf(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QUuid id = QUuid::fromString(*text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace

DesktopNotices::DesktopNotices(DesktopNotifications& notifications, DesktopNoticesNeighbours& neighbours)
    : m_notifications(notifications)
    , m_neighbours(neighbours)
{
    m_notifications.onActivated = [this](const QString& identifier) { open(identifier); };
}

bool DesktopNotices::ofAutomationChat(const AttentionItem& item) const
{
    const std::optional<QUuid> chat = uuidOf(item.chatID);
    return chat && m_neighbours.isAutomationChat(*chat);
}

std::vector<AttentionItem> DesktopNotices::noteAttention(const std::vector<AttentionItem>& items)
{
    QSet<QString> current;
    for (const AttentionItem& item : items)
        current.insert(item.id);
    const bool first = !m_seen.has_value();
    const bool active = m_neighbours.isAppActive();
    const QSet<QString> seen = std::exchange(m_seen, current).value_or(QSet<QString>{});
    if (first || active)
        return {};

    std::vector<AttentionItem> fresh;
    for (const AttentionItem& item : items) {
        if (!seen.contains(item.id) && item.kind != QStringLiteral("readiness") && !ofAutomationChat(item))
            fresh.push_back(item);
    }
    std::stable_sort(fresh.begin(), fresh.end(),
                     [](const AttentionItem& a, const AttentionItem& b) { return a.atMs > b.atMs; });
    for (size_t i = 0; i < fresh.size() && i < size_t(kShown); ++i) {
        const AttentionItem& item = fresh[i];
        const DesktopNotification note = notification(item);
        m_targets.insert(note.identifier, Target{uuidOf(item.chatID), uuidOf(item.productID)});
        m_notifications.post(note);
    }
    if (fresh.size() > size_t(kShown)) {
        DesktopNotification more;
        more.identifier = QStringLiteral("orvane.more.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        more.summary = QStringLiteral("Orvane");
        more.body = uiText("More waiting for you: %lld.", {QString::number(fresh.size() - kShown)});
        more.sound = false;
        m_targets.insert(more.identifier, Target{});
        m_notifications.post(more);
    }
    return fresh;
}

DesktopNotification DesktopNotices::notification(const AttentionItem& item) const
{
    DesktopNotification note;
    note.identifier = QStringLiteral("orvane.attention.") + item.id;
    const QString title = item.title.isEmpty() ? uiText("Orvane needs your answer") : item.title;
    std::optional<QString> product;
    if (const std::optional<QUuid> productID = uuidOf(item.productID); productID)
        product = m_neighbours.productName(*productID);
    // The desktop has no subtitle: the product's name leads the summary.
    note.summary = product && !product->isEmpty() ? *product + QStringLiteral(" · ") + title : title;
    // Cut between characters the reader sees, never inside a surrogate pair.
    note.body = UserCharacters::head(item.body, kBodyLimit);
    return note;
}

void DesktopNotices::open(const QString& identifier)
{
    m_neighbours.activate();
    const auto found = m_targets.constFind(identifier);
    if (found == m_targets.cend())
        return;
    if (found->chatID && m_neighbours.openChat(*found->chatID))
        return;
    if (found->productID)
        m_neighbours.openProduct(*found->productID);
}

} // namespace orvane
