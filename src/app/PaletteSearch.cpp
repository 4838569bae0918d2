/*
 * Answers a palette query by walking the model's products and, under each one, its automations,
 * chats and report paths, testing lower-cased text for the query as a substring. A blank query
 * takes a shorter way and returns the first sorted products. Otherwise the candidates are gathered
 * in walk order, passed through m_offered, sorted stably and cut to kLimit, in that order.
 * PaletteChatWords is an optional cache that the caller owns; its holder must call forget when a
 * chat's entries change, or searches go on matching the old text.
 */
#include "app/PaletteSearch.h"

#include "base/UserCharacters.h"
#include "chat/reports/ReportRoots.h"

#include "core/ChatModel.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/TimeWords.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace orvane::app {

namespace {

const QString kSeparator = QStringLiteral(" \u00B7 ");

// The prefix put before this text (p-, a-, c- or r-) keeps the result ids of different kinds
// apart.
QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// The returned reference points into the hash, so use it before the next call of of() or forget(),
// either of which may move or remove the entry.
const std::optional<QString>& PaletteChatWords::of(const ConversationStore& store, const QUuid& chatID)
{
    auto found = m_words.find(chatID);
    if (found != m_words.end())
        return *found;
    // Reached only on a miss. A chat without entries is stored too, as an empty optional, so it is
    // not read again until it is forgotten.
    ++m_reads;
    std::optional<QString> words;
    const ConversationStore::Entries entries = store.entriesInChat(chatID);
    if (!entries.isEmpty()) {
        QStringList texts;
        texts.reserve(entries.size());
        for (const ConversationEntry& entry : entries)
            texts.append(entry.text);
        // The blank keeps the last word of one entry from running into the first word of the next.
        // A query may still match across the join: entries "fix" and "login" are found by "fix
        // login".
        words = texts.join(QLatin1Char(' ')).toLower();
    }
    return *m_words.insert(chatID, std::move(words));
}

PaletteSearch::PaletteSearch(const ChatModel& model, TriggerText triggerText, PaletteChatWords* words)
    : m_model(model)
    , m_triggerText(std::move(triggerText))
    , m_words(words)
{
}

QString PaletteSearch::resourcesText(qsizetype count)
{
    // translate() picks the plural form by an int, so the count is clamped instead of wrapping
    // round. A count of 3000000000 picks its form by 2147483647, while the number filled in comes
    // from count itself.
    const int n = int(std::min<qsizetype>(count, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", QT_TRANSLATE_NOOP("orvane", "%lld resources"), nullptr, n),
                            {QString::number(count)});
}

SearchResult PaletteSearch::productResult(const Product& product)
{
    SearchResult result;
    result.id = QStringLiteral("p-") + uuidText(product.id);
    result.kind = SearchResult::Kind::Product;
    result.title = product.name;
    result.subtitle = product.summary.isEmpty() ? resourcesText(qsizetype(product.resources.size())) : product.summary;
    result.productID = product.id;
    result.initials = product.initials();
    return result;
}

QList<SearchResult> PaletteSearch::results(const QString& query) const
{
    // Lowered once here, as each candidate text is lowered before its test. A query of blanks
    // alone trims to nothing and counts as empty.
    const QString q = query.trimmed().toLower();
    QList<SearchResult> found;
    if (q.isEmpty()) {
        for (const Product& product : m_model.products().sortedProducts()) {
            if (found.size() == kEmptyQueryLimit)
                break;
            found.append(productResult(product));
        }
        return found;
    }

    const ConversationStore& conversations = m_model.conversations();
    const AutomationStore& automations = m_model.automations();
    // Fetched once and filtered by product in the inner loop, so a chat whose product is not among
    // the ordered products is not listed.
    const ConversationStore::Chats chats = conversations.chats();
    const ReportRoots roots(m_model);
    for (const Product& product : m_model.products().orderedProducts()) {
        // The three fields are tested one by one, so a query cannot match across the end of the
        // name and the start of the summary. Automations and chats are tested as joined text,
        // where it can.
        if (product.name.toLower().contains(q) || product.summary.toLower().contains(q) || product.brief.toLower().contains(q)) {
            SearchResult result;
            result.id = QStringLiteral("p-") + uuidText(product.id);
            result.kind = SearchResult::Kind::Product;
            result.title = product.name;
            result.subtitle = product.summary;
            result.productID = product.id;
            result.initials = product.initials();
            found.append(result);
        }

        for (const Automation& automation : automations.automationsOfProduct(product.id)) {
            QStringList parts{automation.name, automation.brief};
            for (const AutomationRun& run : automations.runs(automation.id)) {
                // A run with no summary, or an empty one, adds nothing to the searched text.
                const QString summary = run.summary.value_or(QString());
                if (!summary.isEmpty())
                    parts.append(summary);
            }
            if (!parts.join(QLatin1Char(' ')).toLower().contains(q))
                continue;
            SearchResult result;
            result.id = QStringLiteral("a-") + uuidText(automation.id);
            result.kind = SearchResult::Kind::Automation;
            result.title = automation.name;
            result.subtitle = product.name;
            // An empty std::function throws when called, hence the test.
            if (m_triggerText)
                result.subtitle += kSeparator + m_triggerText(automation);
            result.productID = product.id;
            result.automationID = automation.id;
            found.append(result);
        }

        for (const Chat& chat : chats) {
            // Skipping here also leaves out the reports of an automation run's chat, since they
            // are gathered further down in the same pass.
            if (chat.productID != product.id || chat.automationRunID)
                continue;
            bool matched = false;
            if (m_words) {
                // Only the entries' text is cached. Title and first message are read from the chat
                // each time, so a renamed chat is found under its new title without a forget.
                const std::optional<QString>& words = m_words->of(conversations, chat.id);
                QString text = (chat.title + QLatin1Char(' ') + chat.firstMessage).toLower();
                if (words)
                    text += QLatin1Char(' ') + *words;
                matched = text.contains(q);
            } else {
                // Searches the same text in the same order as the cached branch; keep the two
                // alike, or results will depend on whether a cache was given.
                QStringList parts{chat.title, chat.firstMessage};
                for (const ConversationEntry& entry : conversations.entriesInChat(chat.id))
                    parts.append(entry.text);
                matched = parts.join(QLatin1Char(' ')).toLower().contains(q);
            }
            if (matched) {
                SearchResult result;
                result.id = QStringLiteral("c-") + uuidText(chat.id);
                result.kind = SearchResult::Kind::Chat;
                result.title = chat.title;
                result.subtitle = product.name + kSeparator + TimeWords::shared().dayLabel(chat.updatedAt);
                if (chat.archived)
                    result.subtitle += kSeparator + uiText("Archived");
                result.productID = product.id;
                result.chatID = chat.id;
                found.append(result);
            }
            // Reached for chats that did not match as well, because a report's path may match by
            // itself.
            if (!chat.session)
                continue;
            for (const QString& recorded : chat.session->reportPaths) {
                // The engine's files name these paths: only one inside the reports folder or
                // the product's project folders is offered for opening.
                const std::optional<QString> inside = roots.confined(recorded, product.id);
                if (!inside)
                    continue;
                const QString& path = *inside;
                // A matching chat brings all its confined reports; otherwise the path itself must
                // contain the query. For a chat titled "Login", the query "login" lists each of
                // its reports, while "audit" lists those with "audit" in the path.
                if (!matched && !path.toLower().contains(q))
                    continue;
                SearchResult result;
                // One chat can have several reports, so the path is part of the id.
                result.id = QStringLiteral("r-") + uuidText(chat.id) + QLatin1Char('-') + path;
                result.kind = SearchResult::Kind::Report;
                result.title = chat.title;
                result.subtitle = product.name + kSeparator + uiText("Report");
                result.productID = product.id;
                result.chatID = chat.id;
                result.reportPath = path;
                found.append(result);
            }
        }
    }

    // Done before the cut, so refused results do not use up places in the list.
    if (m_offered)
        found.removeIf([this](const SearchResult& result) { return !m_offered(result); });

    // Title lengths counted once, not per comparison.
    QList<std::pair<qsizetype, SearchResult>> keyed;
    keyed.reserve(found.size());
    for (SearchResult& result : found)
        keyed.append({UserCharacters::count(result.title), std::move(result)});
    // With a product title of 12 characters and a chat and a report of 5 each, the product comes
    // first, then chat and report in the order found. Stability decides such ties.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const bool aProduct = a.second.kind == SearchResult::Kind::Product;
        const bool bProduct = b.second.kind == SearchResult::Kind::Product;
        if (aProduct != bProduct)
            return aProduct;
        return a.first < b.first;
    });
    QList<SearchResult> ordered;
    for (qsizetype i = 0; i < keyed.size() && i < kLimit; ++i)
        ordered.append(std::move(keyed[i].second));
    return ordered;
}

} // namespace orvane::app
