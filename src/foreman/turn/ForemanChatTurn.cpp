/*
 * Turns a chat message into a foreman turn and writes the answer back into the conversation.
 * askForeman appends an empty entry, builds the prompt and queues it; sendNext passes the queue on
 * to the pool's session; updates return through applyForemanUpdate, which fills the oldest waiting
 * entry of that chat. The match is by position, so entries and queued texts must be added in the
 * same order. m_briefed records which chats have had the instructions, and failures clear it so
 * that the next prompt built carries them again.
 */
#include "foreman/turn/ForemanChatTurn.h"

#include "base/FilePaths.h"
#include "base/SecretRedaction.h"
#include "core/ForemanModel.h"
#include "foreman/pool/ForemanPool.h"
#include "foreman/session/ForemanSession.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

namespace orvane {

namespace chatturn {

// The literals hold Cyrillic text as UTF-8 bytes, so they are decoded explicitly.
QString u(const char* text) { return QString::fromUtf8(text); }

// Applied below to pick out the extra tools of a session that broke its scope. The instructions
// name the same three, so a change here needs one there.
const QStringList& grantedTools()
{
    static const QStringList tools{QStringLiteral("Read"), QStringLiteral("Grep"), QStringLiteral("Glob")};
    return tools;
}

} // namespace chatturn

ForemanChatTurn::ForemanChatTurn(ForemanModel& model, ForemanPool& pool, ForemanChatNeighbours& neighbours,
                                 QString stateFolder, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_pool(pool)
    , m_neighbours(neighbours)
    , m_folder(std::move(stateFolder))
{
    // One connection serves all chats; the key that comes with each update tells them apart.
    connect(&m_pool, &ForemanPool::updated, this,
            [this](const ForemanKey& key, const ForemanUpdate& update) { applyForemanUpdate(update, key); });
}

ForemanChatTurn::~ForemanChatTurn() = default;

// The text tells the model to take figures only from the state block, by the tag that
// foremanPrompt writes around it. Both spellings must stay the same, or the rule points at
// nothing.
QString ForemanChatTurn::instructions()
{
    using chatturn::u;
    return QStringList{
        u("Ти — бригадир Corvathane в застосунку Orvane. Ти керуєш агентами, які працюють у проєктах людини, з якою ти "
          "зараз розмовляєш."),
        QString(),
        u("Як відповідати:"),
        u("• Звертайся на «ти», прямо до неї — не в третій особі й не по імені."),
        u("• ЇЇ мовою, з першого слова: тією, якою вона сама пише (англійська, українська, російська — будь-яка), а не "
          "мовою цих інструкцій. Не перемикайся на іншу, навіть у короткій репліці перед тим, як щось подивитись."),
        u("• У тебе є Read/Grep/Glob у теці цього продукту — якщо питання про код, ПОДИВИСЬ і відповідай фактами з "
          "файлів, а не здогадами. Не питай дозволу подивитись, просто дивись."),
        u("• Числа про стан зміни бери ТІЛЬКИ з блоку <стан зміни>. Ніколи не вигадуй їх."),
        u("• Ти НЕ запускаєш роботу і нічого не змінюєш — у тебе тільки читання. Якщо тебе просять щось зробити, скажи "
          "одним реченням, що береш, і застосунок покаже план на підтвердження."),
        u("• Не переказуй, що ти зараз зробиш. Роби і відповідай результатом. Без преамбул на кшталт «зараз подивлюсь» — "
          "і так видно, що ти дивишся."),
        u("• Оформлення: звичайний текст, **жирний**, `код`, списки через «•» або «-». Таблиць НЕ роби — стрічка "
          "розмови їх не малює, вони перетворяться на сирі палки. Те, що просилось у таблицю, давай списком."),
    }
        .join(u'\n');
}

bool ForemanChatTurn::live() const
{
    return m_model.settings().foremanLive && m_neighbours.claudeAvailable();
}

bool ForemanChatTurn::isForemanFolder(const Project& project, const Product& product) const
{
    if (!live())
        return false;
    const std::optional<QString> folder =
        ForemanFolder::productFolder(m_model.products().product(product.id), m_model.projects());
    // Both sides are made canonical, so a project reached through a link still matches. A product
    // without a folder matches no project.
    return folder && CanonicalPaths::canonicalPath(*folder) == CanonicalPaths::canonicalPath(project.path);
}

QString ForemanChatTurn::foremanPrompt(const QString& text, const Product& product, const ForemanKey& key)
{
    using chatturn::u;
    QStringList lines;
    // The briefing goes into the first prompt of a chat only; later ones carry just the state and
    // the text. The chat is marked when the prompt is built, before anything is sent.
    if (!m_briefed.contains(key)) {
        m_briefed.insert(key);
        lines << instructions();
        // Read again from the store, so the briefing shows the product as it is now and not as the
        // caller's copy had it. If it is gone, the instructions go alone.
        if (const std::optional<Product> current = m_model.products().product(product.id)) {
            // The product's own words and addresses go to the model too: their credentials,
            // keys and prefixed tokens are hidden, while the paths and names it reads stay.
            lines << QString() << u("ПРОДУКТ: ") + current->name;
            if (!current->summary.isEmpty())
                lines << u("Коротко: ") + SecretRedaction::redactKeepingNames(current->summary);
            if (!current->brief.isEmpty())
                lines << u("Про продукт: ") + SecretRedaction::redactKeepingNames(current->brief);
            if (!current->resources.empty()) {
                lines << u("Ресурси:");
                for (const ProductResource& resource : current->resources) {
                    std::optional<Project> project;
                    if (resource.projectID)
                        project = m_model.projects().project(*resource.projectID);
                    // A known project wins over an address, and the dash stays when there is
                    // neither, for instance when the project was removed and no address is set.
                    QString location = u("—");
                    if (project)
                        location = FilePaths::tildePath(project->path, QDir::homePath());
                    else if (resource.urlString && !resource.urlString->isEmpty())
                        location = SecretRedaction::redactKeepingNames(*resource.urlString);
                    // Only Source is announced as read-only; any other access value reads as
                    // changeable.
                    const QString access =
                        resource.access == ResourceAccess::Source ? u("ТІЛЬКИ ЧИТАННЯ") : u("можна змінювати");
                    lines << u("  • ") + resource.name + u(" [") + access + u("] ") + location;
                }
            }
        }
        lines << QString();
    }
    // The state goes with each message, briefed or not, since its figures change between messages.
    // The person's text goes through the plain redact, unlike the product's texts above.
    lines << u("<стан зміни>") << m_neighbours.stateSummary() << u("</стан зміни>") << QString()
          << SecretRedaction::redact(text);
    return lines.join(u'\n');
}

void ForemanChatTurn::askForeman(const QString& text, const Product& product, const std::optional<QUuid>& chatID,
                                 const QDateTime& at)
{
    // Without a live foreman the question is answered at once with the status summary, and no
    // entry or session is made.
    if (!live()) {
        m_neighbours.postForemanMessage(m_neighbours.statusSummary(), product.id);
        return;
    }
    // No chat given means the product's current one. The key is fixed here, so the answer returns
    // to this chat even if another becomes current meanwhile.
    const QUuid chat = chatID ? *chatID : m_model.conversations().currentChat(product.id).id;
    const ForemanKey key{product.id, chat};

    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = product.id;
    entry.kind = ConversationEntry::Kind::Foreman;
    entry.at = at.addMSecs(kEntryOffsetMs);
    entry.tone = ConversationEntry::Tone::Neutral;
    // The empty entry exists and is registered before the message is sent, because an update that
    // finds no waiting entry is dropped.
    m_model.conversations().append(entry);
    m_turnEntries[key].append(entry.id);

    const std::optional<QString> productFolder =
        ForemanFolder::productFolder(m_model.products().product(product.id), m_model.projects());
    const QString folder = productFolder ? *productFolder : m_folder.scopeFolder();
    // The prompt is built now, not when it is sent, so it describes the state at the moment of
    // asking. Without a product folder the session gets the scope folder.
    m_sendQueue[key].append({folder, foremanPrompt(text, product, key)});
    sendNext(key);
}

void ForemanChatTurn::sendNext(const ForemanKey& key)
{
    // One message of a key at a time reaches the pool, so two quick messages never make two
    // sessions or overtake each other.
    if (m_sending.contains(key))
        return;
    QList<Outgoing>& queue = m_sendQueue[key];
    if (queue.isEmpty()) {
        m_sendQueue.remove(key);
        return;
    }
    // Taken out and marked as sending before the pool is called: the callback calls sendNext
    // again, and the reference into the hash must not be used after that.
    const Outgoing next = queue.takeFirst();
    m_sending.insert(key);
    // The mark covers only the wait for a session, not the turn. A text handed over during a turn
    // waits in the session's own outbox, so the order holds there too.
    m_pool.session(key, next.folder, this, [this, key, text = next.text](ForemanSession& session) {
        session.send(text);
        m_sending.remove(key);
        sendNext(key);
    });
}

// severity is an AppEvent::Severity passed as an int and cast back here, so callers must pass a
// value of that enum.
void ForemanChatTurn::addEvent(const QString& title, int severity)
{
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = m_model.now();
    event.kind = AppEvent::Kind::TaskStateChanged;
    event.origin = AppEvent::Origin::Director;
    event.severity = static_cast<AppEvent::Severity>(severity);
    event.title = title;
    m_model.events().append(std::move(event));
}

void ForemanChatTurn::applyForemanUpdate(const ForemanUpdate& update, const ForemanKey& key)
{
    using chatturn::u;
    // The lookup creates a list for an unknown key, so an empty one is removed again. Updates for
    // chats with nothing waiting end here.
    QList<QUuid>& waiting = m_turnEntries[key];
    if (waiting.isEmpty()) {
        m_turnEntries.remove(key);
        return;
    }
    ConversationStore& conversations = m_model.conversations();
    const QUuid entryID = waiting.first();
    switch (update.kind) {
    case ForemanUpdate::Kind::Turn: {
        // A missing checkpoint counts as the epoch, so the first update of a turn is saved at once
        // and later ones only when more than kSaveEveryMs has passed. Those between change the
        // entry in memory alone, which avoids a write for each bit of progress.
        const QDateTime lastSave = m_checkpoint.value(key, QDateTime::fromMSecsSinceEpoch(0));
        const QDateTime now = m_model.now();
        if (lastSave.msecsTo(now) > kSaveEveryMs) {
            conversations.updateEntryContent(entryID, update.blocks, ForemanFolder::blocksPlainText(update.blocks),
                                             ConversationStore::Persist::Yes);
            m_checkpoint.insert(key, now);
            saveForemanResumeID(key);
        } else {
            conversations.updateEntryContent(entryID, update.blocks, std::nullopt, ConversationStore::Persist::No);
        }
        return;
    }
    case ForemanUpdate::Kind::Finished:
        conversations.updateEntryContent(entryID, update.blocks, update.plainText, ConversationStore::Persist::Yes);
        // Comes after the update, so it judges the final content: an answer with nothing in it
        // leaves no blank entry behind.
        conversations.removeEntryIfEmpty(entryID);
        waiting.removeFirst();
        if (waiting.isEmpty())
            m_turnEntries.remove(key);
        // Lets the first update of the next turn be saved at once again.
        m_checkpoint.remove(key);
        saveForemanResumeID(key);
        if (update.failed) {
            // A failed turn may mean that the conversation is lost, so the next prompt built
            // repeats the instructions and the product.
            m_briefed.remove(key);
            addEvent(u("Розмова з бригадиром обірвалась."), static_cast<int>(AppEvent::Severity::Attention));
        }
        return;
    case ForemanUpdate::Kind::ScopeViolation: {
        // All waiting entries go, not just the first, because the session stopped quietly and
        // sends no update for the texts in its outbox. An entry that already holds part of an
        // answer is kept.
        for (const QUuid& id : std::as_const(waiting))
            conversations.removeEntryIfEmpty(id);
        m_turnEntries.remove(key);
        m_checkpoint.remove(key);
        m_briefed.remove(key);
        // The stopped session ignores further text, so it must leave the pool before the person
        // asks again.
        m_pool.discard(key);
        QStringList extras;
        for (const QString& tool : update.observedTools) {
            // Tools are listed once and sorted, with servers after them: Read, Write, Bash, Write
            // and a server named docs give "Bash, Write, docs". The list is empty when a granted
            // tool was missing and nothing was extra, and the message then shows a dash.
            if (!chatturn::grantedTools().contains(tool) && !extras.contains(tool))
                extras << tool;
        }
        std::sort(extras.begin(), extras.end());
        extras << update.mcpServers;
        const QString list = extras.join(QStringLiteral(", "));
        m_neighbours.postForemanMessage(
            uiText("I stopped my own session: it came up with access it was not given (%@). Say it again and I will "
                   "answer from what I already know.",
                   {list.isEmpty() ? u("—") : list}),
            key.productID);
        addEvent(u("Сесія бригадира піднялась із зайвими інструментами: ") + list,
                 static_cast<int>(AppEvent::Severity::Problem));
        return;
    }
    case ForemanUpdate::Kind::Unavailable:
        // Only the first entry is dropped, since this update answers one message and the session
        // goes on to try the next. The reason is posted as a message in its place.
        conversations.removeEntryIfEmpty(entryID);
        waiting.removeFirst();
        if (waiting.isEmpty())
            m_turnEntries.remove(key);
        m_briefed.remove(key);
        m_neighbours.postForemanMessage(update.reason, key.productID);
        return;
    }
}

void ForemanChatTurn::saveForemanResumeID(const ForemanKey& key)
{
    // Looks the session up without creating one, so nothing is stored for a chat whose session is
    // already gone.
    if (ForemanSession* session = m_pool.existing(key))
        m_pool.rememberResumeID(session->resumeID(), key);
}

} // namespace orvane
