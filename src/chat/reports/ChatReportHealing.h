#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QObject;
class QThreadPool;

namespace orvane {

class ConversationStore;

// Re-attaches a chat's report pages that went missing: the reports folder each missing page
// lay in is searched for the newest report folder whose REPORT-REQUEST.md answers this chat's
// request, and its index.html takes the missing page's place in the chat's binding. A page
// listed by any chat's binding is never taken: chats with the same title and first message
// (automation runs) would take each other's reports otherwise.
class ChatReportHealing final {
public:
    // The search runs on `pool` (the global pool when null).
    explicit ChatReportHealing(ConversationStore& store, QThreadPool* pool = nullptr);

    // Heals the chat's missing pages. The file system is read off the main thread; the
    // binding is changed on the main thread, and only when a page was found. `done` (may be
    // empty) is told whether the binding changed, on `context`; nothing when `context` is gone.
    void heal(const QUuid& chatID, QObject* context, std::function<void(bool healed)> done) const;

    // The page of the newest report folder (by the page's modification time, ties to the
    // one listed first, names in order) directly inside `reportsFolder` whose request text
    // holds every marker exactly. Hidden and linked folders, folders without a page or a
    // request, requests that are not UTF-8 and pages whose canonical path is claimed are
    // passed over. Any thread.
    [[nodiscard]] static std::optional<QString> findChatReport(const QString& reportsFolder, const QStringList& markers,
                                                               const QSet<QString>& claimed);

    // What each missing page becomes, in list order: each found page is claimed before the
    // next page is looked for. The reports folder of a page is its folder's parent. Any thread.
    [[nodiscard]] static QHash<QString, QString> replacements(const QStringList& missing, const QStringList& markers,
                                                              QSet<QString> claimed);

    // The list with every replaced path put in its place, then repeats of a canonical path
    // dropped (the first stays).
    [[nodiscard]] static std::vector<QString> healedList(const std::vector<QString>& paths,
                                                         const QHash<QString, QString>& table);

private:
    ConversationStore& m_store;
    QThreadPool* m_pool;
};

} // namespace orvane
