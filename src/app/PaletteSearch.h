#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {
class ChatModel;
class ConversationStore;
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

// The searched words of each chat's entries (their texts, joined and lowered), kept
// between searches: a chat's words are read again only after a change of its entries made
// the holder forget them. Main thread only.
class PaletteChatWords final {
public:
    // Empty when the chat has no entries.
    [[nodiscard]] const std::optional<QString>& of(const ConversationStore& store, const QUuid& chatID);
    void forget(const QUuid& chatID) { m_words.remove(chatID); }
    // How many chats were read from the store so far.
    [[nodiscard]] int reads() const { return m_reads; }

private:
    QHash<QUuid, std::optional<QString>> m_words;
    int m_reads = 0;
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

    // Without `words`, every chat's entries are read for each search.
    explicit PaletteSearch(const ChatModel& model, TriggerText triggerText = {}, PaletteChatWords* words = nullptr);

    // Which results may be listed at all (before the limit is applied); all without one.
    using Offered = std::function<bool(const SearchResult&)>;
    void setOffered(Offered offered) { m_offered = std::move(offered); }

    [[nodiscard]] QList<SearchResult> results(const QString& query) const;
    // A product as listed for an empty query: its summary, else its resource count.
    [[nodiscard]] static SearchResult productResult(const Product& product);

    [[nodiscard]] static QString resourcesText(qsizetype count);

private:
    const ChatModel& m_model;
    TriggerText m_triggerText;
    PaletteChatWords* m_words;
    Offered m_offered;
};

} // namespace orvane::app
