#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {
class AppModel;
struct Automation;
struct Product;
}

namespace orvane::app {

// One row of the quick-search palette.
struct SearchResult {
    enum class Kind { Product, Chat, Task, Report, Decision, Automation };

    QString id;
    Kind kind = Kind::Product;
    QString title;
    QString subtitle;
    QUuid productID;
    std::optional<QUuid> taskID;
    std::optional<QUuid> chatID;
    std::optional<QString> reportPath;
    QString initials;
    std::optional<QUuid> automationID;

    bool operator==(const SearchResult&) const = default;
};

// What the palette lists for a query: products, their automations, their chats (not those
// of automation runs) and the chats' reports, read afresh from the model's stores each time.
// Products first, then shorter titles (in user-perceived characters), otherwise in the order
// found; at most 20, or the first 8 products of the sidebar for an empty query.
// Main thread only; nothing is changed.
class PaletteSearch final {
public:
    static constexpr qsizetype kEmptyQueryLimit = 8;
    static constexpr qsizetype kLimit = 20;

    // The words for an automation's trigger, owned by the automation screens; none given
    // leaves the subtitle at the product's name.
    using TriggerText = std::function<QString(const Automation&)>;

    explicit PaletteSearch(const AppModel& model, TriggerText triggerText = {});

    [[nodiscard]] QList<SearchResult> results(const QString& query) const;
    // A product as listed for an empty query: its summary, else its resource count.
    [[nodiscard]] static SearchResult productResult(const Product& product);

    [[nodiscard]] static QString resourcesText(qsizetype count);

private:
    const AppModel& m_model;
    TriggerText m_triggerText;
};

} // namespace orvane::app
