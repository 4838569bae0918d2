#include "chat/reports/ChatReportHealing.h"

#include "base/HeldFolder.h"
#include "engine/files/ChatReportRequest.h"
#include "engine/process/Background.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>

namespace orvane {

namespace {

// Larger request files are not the application's.
constexpr qint64 kMaxRequestBytes = 4 * 1024 * 1024;

// Only text that is UTF-8 throughout counts as a request. The worker writes the folder: a
// pipe, a link or a huge file there is no request, and never blocks the search.
std::optional<QString> readRequestText(const QString& folder)
{
    const auto held = HeldFolder::open(folder);
    if (!held)
        return std::nullopt;
    const auto bytes = held->read(QStringLiteral("REPORT-REQUEST.md"), kMaxRequestBytes);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// What the search needs, copied on the main thread.
struct HealingRequest {
    std::vector<QString> paths;
    QStringList markers;
    // Every page any chat lists, to be claimed when it exists.
    QStringList listed;
};

QHash<QString, QString> searchFor(const HealingRequest& request)
{
    QStringList missing;
    for (const QString& path : request.paths) {
        if (!QFileInfo::exists(path))
            missing.append(path);
    }
    if (missing.isEmpty())
        return {};
    QSet<QString> claimed;
    for (const QString& page : request.listed) {
        if (!page.isEmpty() && QFileInfo::exists(page))
            claimed.insert(CanonicalPaths::canonicalPath(page));
    }
    return ChatReportHealing::replacements(missing, request.markers, std::move(claimed));
}

} // namespace

ChatReportHealing::ChatReportHealing(ConversationStore& store, QThreadPool* pool)
    : m_store(store)
    , m_pool(pool)
{
}

std::optional<QString> ChatReportHealing::findChatReport(const QString& reportsFolder, const QStringList& markers,
                                                         const QSet<QString>& claimed)
{
    const QDir folder(reportsFolder);
    if (reportsFolder.isEmpty() || !folder.exists() || !QFileInfo(reportsFolder).isReadable())
        return std::nullopt;
    const QStringList names =
        folder.entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    std::optional<QString> best;
    QDateTime bestDate;
    for (const QString& name : names) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QString candidate = folder.filePath(name);
        if (QFileInfo(candidate).isSymLink())
            continue;
        const QString page = candidate + QStringLiteral("/index.html");
        const QFileInfo pageInfo(page);
        if (!pageInfo.exists())
            continue;
        if (claimed.contains(CanonicalPaths::canonicalPath(page)))
            continue;
        const std::optional<QString> request = readRequestText(candidate);
        if (!request)
            continue;
        if (!std::all_of(markers.begin(), markers.end(),
                         [&](const QString& marker) { return request->contains(marker, Qt::CaseSensitive); }))
            continue;
        // Unreadable dates lose to every readable one.
        const QDateTime date = pageInfo.lastModified();
        const bool later = date.isValid() && (!bestDate.isValid() || date > bestDate);
        if (!best || later) {
            best = page;
            bestDate = date;
        }
    }
    return best;
}

QHash<QString, QString> ChatReportHealing::replacements(const QStringList& missing, const QStringList& markers,
                                                        QSet<QString> claimed)
{
    QHash<QString, QString> table;
    for (const QString& path : missing) {
        // The page's folder is a report folder; its parent the reports folder.
        const QString reports = QFileInfo(QFileInfo(path).path()).path();
        if (const auto found = findChatReport(reports, markers, claimed)) {
            table.insert(path, *found);
            claimed.insert(CanonicalPaths::canonicalPath(*found));
        }
    }
    return table;
}

std::vector<QString> ChatReportHealing::healedList(const std::vector<QString>& paths,
                                                   const QHash<QString, QString>& table)
{
    std::vector<QString> healed;
    QSet<QString> seen;
    for (const QString& path : paths) {
        const QString next = table.value(path, path);
        const QString canonical = CanonicalPaths::canonicalPath(next);
        if (seen.contains(canonical))
            continue;
        seen.insert(canonical);
        healed.push_back(next);
    }
    return healed;
}

void ChatReportHealing::heal(const QUuid& chatID, QObject* context, std::function<void(bool)> done) const
{
    const auto tell = [context = QPointer<QObject>(context), done](bool healed) {
        if (done && context)
            done(healed);
    };
    const std::optional<Chat> chat = m_store.chat(chatID);
    if (!chat || !chat->session || chat->session->reportPaths.empty()) {
        tell(false);
        return;
    }
    HealingRequest request;
    request.paths = chat->session->reportPaths;
    request.markers = ChatReportRequest::directorRequest(chat->title, chat->firstMessage);
    for (const Chat& other : m_store.chats()) {
        if (other.session)
            request.listed.append(QStringList(other.session->reportPaths.begin(), other.session->reportPaths.end()));
    }
    ConversationStore* store = &m_store;
    runInBackground(m_pool, context, [request = std::move(request)] { return searchFor(request); },
                    [store, chatID, tell](const QHash<QString, QString>& table) {
                        if (table.isEmpty()) {
                            tell(false);
                            return;
                        }
                        // The binding as it is now: what changed meanwhile stays.
                        const std::optional<Chat> now = store->chat(chatID);
                        if (!now || !now->session) {
                            tell(false);
                            return;
                        }
                        const std::vector<QString> healed = healedList(now->session->reportPaths, table);
                        if (healed == now->session->reportPaths) {
                            tell(false);
                            return;
                        }
                        store->updateSession(chatID, [&healed](ChatSessionBinding& b) { b.reportPaths = healed; });
                        tell(true);
                    });
}

} // namespace orvane
