/*
 * Builds what the phones' home shows from the app's model, and the list of what waits for the
 * user, which the desktop's notifications share. watchHome() hangs the optional sources on the
 * link and turns changes of the stores into noteChange(); it projects nothing itself. Each
 * projection then makes one HomeReads, which finds those sources again through homeSourcesOf() and
 * serves all reads of that build. Besides the returned or assembled data, the reads fill the
 * LinkProjection with the files and reports that the items refer to. Attention is made chat by
 * chat, so that one chat's part can be made again alone.
 */
#include "app/wiring/phone/HomeProjection.h"

#include "app/wiring/ShellWiring.h"
#include "app/sidebar/ProductGroupLists.h"
#include "app/wiring/ReadinessWiring.h"
#include "app/wiring/phone/ChatTails.h"
#include "app/wiring/phone/PhoneChats.h"
#include "app/wiring/phone/PhoneProjection.h"
#include "app/wiring/phone/StartGateAttention.h"
#include "chat/controls/RunTitles.h"
#include "chat/phase/ChatPhase.h"
#include "chat/phase/PhaseTexts.h"
#include "core/AppModel.h"
#include "browser/AccountBrowser.h"
#include "decisions/DecisionFiles.h"
#include "decisions/DecisionLogs.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"
#include "persistence/TimeWords.h"
#include "phonelink/LinkComposerOptions.h"
#include "phonelink/LinkIcons.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkAttention.h"
#include "phonelink/projection/LinkHome.h"
#include "phonelink/projection/LinkProjection.h"
#include "products/EngineInstallation.h"
#include "products/ProductLookups.h"
#include "products/ProductStatus.h"
#include "products/ProductsArea.h"
#include "readiness/ReadinessArea.h"
#include "readiness/ReadinessRunner.h"
#include "readiness/views/ReadinessScreenNeighbours.h"
#include "week/WeekStep.h"

#include <QDir>
#include <QFileInfo>

namespace orvane::app::phone {

namespace {

// Kept on the link itself, so the sources live exactly as long as the projection needs them.
class HomeSourcesHolder final : public QObject {
public:
    // The holder is found among the link's children by this name and then cast without a type
    // check, so no other child of the link may carry it.
    static constexpr const char* kName = "phoneHomeSources";

    HomeSourcesHolder(HomeSources sources, QObject* parent)
        : QObject(parent)
        , m_sources(std::move(sources))
    {
        setObjectName(QString::fromLatin1(kName));
    }
    [[nodiscard]] const HomeSources& sources() const { return m_sources; }

private:
    HomeSources m_sources;
};

} // namespace

// Before watchHome() has run there is no holder and the result is a default HomeSources, so
// callers test each source before using it.
HomeSources homeSourcesOf(const MobileLink& link)
{
    for (QObject* child : link.children()) {
        if (child->objectName() == QLatin1StringView(HomeSourcesHolder::kName))
            return static_cast<HomeSourcesHolder*>(child)->sources();
    }
    return {};
}

namespace {

// One build's reads of the model, shared by every product.
struct HomeReads {
    // Both references belong to the caller, so a HomeReads must not outlive the call it was made
    // for.
    AppModel& model;
    LinkProjection& into;
    HomeSources sources;
    // Read once, so that everything in a build that is measured against the clock uses the same
    // moment.
    QDateTime now;
    ChatPhase phases;
    PhaseTexts texts;
    ChatArea* chats;
    TaskWiring* tasks;
    // Null when the caller keeps no tails, as for projectHome() and projectAttention(); it is
    // handed on to the attention reader as it is.
    ChatTails* tails;
    // Built once per home: the entry records it reads for every chat.
    mutable std::optional<ChatAttentionReader> held;

    HomeReads(AppModel& m, LinkProjection& projection, const MobileLink& link, ChatTails* chatTails = nullptr)
        : model(m)
        , into(projection)
        , sources(homeSourcesOf(link))
        , now(m.now())
        , phases(m)
        , texts(m)
        , chats(chatsOfPhones(link))
        , tasks(tasksOfPhones(link))
        , tails(chatTails)
    {
    }

    [[nodiscard]] StatusDTO chatStatus(const DirectChatPhase& phase) const
    {
        return StatusDTO::ofPhase(phase, texts.phaseTitle(phase));
    }

    [[nodiscard]] ChatSummaryDTO summary(const Chat& chat) const
    {
        std::optional<QString> automation;
        // Three cases reach automationOf(): the run and its automation are found, the run is found
        // but its automation is gone (true, no name), or the run itself is gone (false, no name).
        // A chat without a run id gets no automation text at all.
        if (chat.automationRunID) {
            const std::optional<AutomationRun> run = model.automations().run(*chat.automationRunID);
            std::optional<QString> name;
            if (run) {
                if (const std::optional<Automation> a = model.automations().automation(run->automationID))
                    name = a->name;
            }
            automation = ChatSummaryDTO::automationOf(run.has_value(), name);
        }
        return LinkHome::chatSummary(chat, chatStatus(phases.directChatPhase(chat.id)), std::move(automation));
    }

    [[nodiscard]] QList<ChatSummaryDTO> automationChats(const QUuid& productID) const
    {
        QList<ProductDTO::AutomationChat> chats;
        for (const Chat& chat : model.conversations().automationChats(productID)) {
            // The chat's own phase is the starting point. Where the run is still stored,
            // runNeedsUser() decides from the run and that phase together; a chat with no run, or
            // whose run is gone, goes by its phase alone.
            const bool wants = phases.directChatPhase(chat.id).wantsAttention();
            std::optional<AutomationRun> run;
            if (chat.automationRunID)
                run = model.automations().run(*chat.automationRunID);
            chats.append({summary(chat), run ? ProductGroupLists::runNeedsUser(*run, wants) : wants});
        }
        return ProductDTO::automationChatsOf(chats);
    }

    [[nodiscard]] ProductDTO product(const Product& p, const ProductStatus& status) const
    {
        ProductDTO out;
        // Automation chats are left out here because they go into their own field further down;
        // archived chats are skipped because the next loop lists them separately.
        for (const Chat& chat : model.conversations().chatsOfProduct(p.id, ConversationStore::IncludeAutomation::No)) {
            if (!chat.archived)
                out.chats.append(summary(chat));
        }
        for (const Chat& chat : model.conversations().archivedChats(p.id))
            out.archivedChats.append(summary(chat));
        out.id = LinkHome::idText(p.id);
        out.name = p.name;
        out.initials = p.initials();
        out.pinned = p.pinned;
        out.brief = p.brief;
        out.icon = icon(p);
        if (const std::optional<WorkState> state = status.productStatus(p))
            out.status = StatusDTO::ofWork(*state);
        if (p.lastWorkedAt)
            out.lastWorkedAtMs = LinkHome::ms(*p.lastWorkedAt);
        out.automationChats = automationChats(p.id);
        return out;
    }

    [[nodiscard]] std::optional<FileDTO> icon(const Product& p) const
    {
        if (!p.iconPath || !QFileInfo::exists(*p.iconPath))
            return std::nullopt;
        // The phone gets a PNG kept under the state folder, not the product's own icon file. With
        // no icon path, a file that is gone or no PNG to be had, the product simply has no icon.
        const std::optional<LinkIcons::Icon> png = LinkIcons::phoneIcon(
            p.id, *p.iconPath, QDir(Persistence::stateFolder()).filePath(QStringLiteral("phone-icons")));
        if (!png)
            return std::nullopt;
        FileDTO file = FileDTO::productIcon(LinkHome::idText(p.id), png->digest, std::nullopt);
        const QFileInfo made(png->png);
        if (made.exists())
            file.size = made.size();
        // The DTO carries only a reference; this entry ties that reference to the PNG's path on
        // disk.
        into.files.insert(*file.ref, png->png);
        return file;
    }

    [[nodiscard]] std::optional<AttentionDTO> signIn(const Chat& chat) const
    {
        const std::optional<AccountBrowser::SignInRequest>& request = model.browser().signInRequest();
        if (!request || !chat.session)
            return std::nullopt;
        // A sign-in request names a run, not a chat. The chat's session leads to its engine
        // instance, and the request is shown for the chat only when that instance has the same
        // slug.
        const std::optional<SupervisorInstance> instance = phases.engineInstance(*chat.session);
        if (!instance || instance->slug != request->runSlug)
            return std::nullopt;
        const QString hint = AccountBrowser::signInHint(AccountBrowser::isGoogleHost(request->url));
        return AttentionDTO::signIn(LinkHome::idText(chat.id), LinkHome::idText(chat.productID), chat.title,
                                    request->url.toString(), hint, LinkHome::ms(request->at));
    }

    [[nodiscard]] std::optional<AttentionDTO> decisions(const Chat& chat) const
    {
        if (!sources.decisionLogs || !chat.session || chat.session->reportPaths.empty())
            return std::nullopt;
        // Only the newest report counts: a decision set in an earlier one no longer waits once
        // another report follows it.
        const QString& report = chat.session->reportPaths.back();
        const std::optional<DecisionSet> set = DecisionFiles::setOf(report);
        if (!set)
            return std::nullopt;
        // What was last submitted is compared by revision with the set as it is in the report now;
        // with no submission yet, the comparison gets no revision.
        const DecisionAnswerLog log = sources.decisionLogs->answerLog(report);
        const DecisionSubmission* last = log.lastSubmission();
        if (!LinkAttention::decisionsWait(last ? std::optional<QString>(last->revision) : std::nullopt, set->revision))
            return std::nullopt;
        // The number passed after the revision is the report's position counted from zero: with
        // three reports it is 2. The list was checked for being empty above, so it is never -1.
        AttentionDTO item = AttentionDTO::decide(LinkHome::idText(chat.id), LinkHome::idText(chat.productID),
                                                 chat.title, set->title, set->revision,
                                                 qint64(chat.session->reportPaths.size()) - 1,
                                                 LinkHome::ms(chat.updatedAt));
        // Registered under the id of the item's first action, so that action can be led back to
        // the report's path, which the item itself is not given.
        into.reports.insert(item.actions.constFirst().id,
                            LinkReportTarget{std::nullopt, report, set->title, std::nullopt, std::nullopt});
        return item;
    }

    // The chats listed, in the home's order: the open ones of each product.
    template<typename Each>
    void forEachListedChat(const Product& p, Each each) const
    {
        // Automation chats are included, unlike in the product's chat list, since they can wait
        // for the user as well. Both the whole list and the list in parts go through here, which
        // keeps their chats and order the same.
        for (const Chat& chat : model.conversations().chatsOfProduct(p.id, ConversationStore::IncludeAutomation::Yes)) {
            if (!chat.archived)
                each(chat);
        }
    }

    [[nodiscard]] QList<AttentionDTO> attention(const Chat& chat) const
    {
        // Held messages' asks and the open question; without them, one item at most, in this
        // priority.
        if (!held)
            held.emplace(model, chats, tasks, into, tails);
        // The reader is made at the first chat asked about and kept for the rest of the build. It
        // is mutable because the reads are const.
        ChatAttention waiting = held->of(chat);
        // The single items are passed as functions, not results, so the report is not read here
        // unless ofChat() asks for it. They capture the chat by reference and are meant for the
        // length of this call only.
        return LinkAttention::ofChat(
            std::move(waiting.asks), std::move(waiting.question),
            {[&] { return signIn(chat); }, [&] { return decisions(chat); },
             [&] {
                 const DirectChatPhase phase = phases.directChatPhase(chat.id);
                 return AttentionDTO::ofChatPhase(LinkHome::idText(chat.id), LinkHome::idText(chat.productID),
                                                  chat.title, phase, texts.phaseTitle(phase),
                                                  LinkHome::ms(chat.updatedAt));
             }});
    }

    [[nodiscard]] QList<AttentionDTO> attention(const Product& p) const
    {
        QList<AttentionDTO> out;
        forEachListedChat(p, [&](const Chat& chat) { out += attention(chat); });
        return out;
    }

    [[nodiscard]] QList<ReadinessDTO> readiness() const
    {
        ReadinessWiring* wiring = sources.readiness.data();
        if (!wiring)
            return {};
        // The fixes can be called long after this build, when the HomeReads is gone, so they
        // capture this guarded pointer by value and never `this`. Inside this method the name
        // hides the member `held`, the attention reader.
        const QPointer<ReadinessWiring> held(wiring);
        LinkAttention::Fixes fixes;
        fixes.trustFolders = [held](const QStringList& folders) {
            if (held)
                held->fixes().trustFolders(folders);
        };
        fixes.finishSetup = [held] {
            if (held)
                held->fixes().finishClaudeSetup();
        };
        // `done` is answered with false when the wiring or its products are gone, so whoever waits
        // for the installation still hears an end.
        fixes.installEngine = [held](std::function<void(bool)> done) {
            if (!held || !held->products()) {
                done(false);
                return;
            }
            held->products()->installation().installEngine(EngineInstallation::Quiet::No, std::move(done));
        };
        return LinkAttention::readiness(wiring->readiness().runner().checks(), into, QPointer<QObject>(wiring), fixes);
    }

    [[nodiscard]] qint64 readinessAt() const
    {
        // If the checks have never run, or there is no readiness source, the build's own time
        // stands in, so the problems still have a time to be ordered by.
        std::optional<QDateTime> last;
        if (sources.readiness)
            last = sources.readiness->readiness().runner().lastRun();
        return LinkHome::ms(last.value_or(now));
    }

    [[nodiscard]] QList<FinishedDTO> finished(const ProductLookups& lookups) const
    {
        // A task counts as finished for the home while it is in the Review state. Each is paired
        // with its product's id.
        QList<LinkHome::ReviewTask> tasks;
        for (const Product& p : model.products().orderedProducts()) {
            for (const BacklogTask& task : lookups.openTasks(p)) {
                if (task.state == TaskState::Review)
                    tasks.append({p.id, task});
            }
        }
        return LinkHome::finished(tasks, into);
    }
};

// What waits beyond the chats: readiness problems, the start questions of held messages.
QList<AttentionDTO> attentionBeyondChats(AppModel& model, const HomeReads& reads, const QList<ReadinessDTO>& readiness,
                                         LinkProjection& into)
{
    // Neither part belongs to a listed chat's own items, so projectAttentionParts() keeps them as
    // `rest`, which projectChatAttention() does not make again.
    return LinkAttention::readinessProblems(readiness, reads.readinessAt()) + startGateAttention(model, reads.chats, into);
}

// What waits, as the home lists it before its order: each product's items, then what waits
// beyond the chats.
QList<AttentionDTO> attentionOf(AppModel& model, const HomeReads& reads, const QList<ReadinessDTO>& readiness,
                                LinkProjection& into)
{
    // The readiness list comes from the caller because projectHome() shows it on its own as well,
    // and one reading then serves both places. The result is not sorted; projectAttention() sorts
    // it itself.
    QList<AttentionDTO> attention;
    for (const Product& p : model.products().sortedProducts())
        attention += reads.attention(p);
    attention += attentionBeyondChats(model, reads, readiness, into);
    return attention;
}

} // namespace

void projectHome(AppModel& model, MobileLink& link, const LinkSession&, const LinkDesktop& desktop, LinkProjection& into)
{
    const HomeReads reads(model, into, link);
    // The status is given this object's address, so it is declared first and destroyed after it.
    const ShellStatusNeighbours statusNeighbours(model);
    const ProductStatus status(model, &statusNeighbours);
    const ProductLookups lookups(model);

    LinkHome::Parts parts;
    parts.desktop = desktop;
    for (const Product& p : model.products().sortedProducts())
        parts.products.append(reads.product(p, status));
    // Must come before the attention, whose readiness problems are made from this same list.
    parts.readiness = reads.readiness();
    parts.attention = attentionOf(model, reads, parts.readiness, into);
    parts.finished = reads.finished(lookups);
    parts.working = LinkHome::working(model.snapshot().instances, model.codexTurns().size(), reads.now);
    parts.composer = LinkComposerOptions::of(model.settings().chatMode, RunTitles::of(model, std::nullopt));
    parts.limits = LimitsDTO::of(model.snapshot().capacity, reads.now, TimeWords::shared());
    if (reads.sources.week)
        parts.week = reads.sources.week->week();
    // Assembled last, since the parts are moved away here.
    into.home = LinkHome::assemble(std::move(parts)).toJson();
}

QList<AttentionDTO> projectAttention(AppModel& model, MobileLink& link, LinkProjection& into)
{
    // The same list as the home's, without making products, summaries or icons. No tails are used.
    const HomeReads reads(model, into, link);
    return AttentionDTO::newestFirst(attentionOf(model, reads, reads.readiness(), into));
}

AttentionParts projectAttentionParts(AppModel& model, MobileLink& link, LinkProjection& into, ChatTails* tails)
{
    // Following all open chats at once costs one walk of the entries. Left to tailOf(), each chat
    // not yet followed would cost a walk of its own.
    if (tails) {
        QSet<QUuid> open;
        for (const Chat& chat : model.conversations().chats()) {
            if (!chat.archived)
                open.insert(chat.id);
        }
        tails->follow(open);
    }
    const HomeReads reads(model, into, link, tails);
    AttentionParts parts;
    // A chat with nothing waiting still gets its pair, with an empty list. DesktopWatch remembers
    // each chat's index and later replaces the list there, so a chat left out could not show an
    // item that comes up afterwards.
    for (const Product& p : model.products().sortedProducts())
        reads.forEachListedChat(p, [&](const Chat& chat) { parts.chats.emplace_back(chat.id, reads.attention(chat)); });
    parts.rest = attentionBeyondChats(model, reads, reads.readiness(), into);
    return parts;
}

QList<AttentionDTO> projectChatAttention(AppModel& model, MobileLink& link, const QUuid& chatID, LinkProjection& into,
                                         ChatTails* tails)
{
    // A chat that is gone or archived gives an empty list, which clears its earlier items when the
    // caller puts it in place of the old part.
    const std::optional<Chat> chat = model.conversations().chat(chatID);
    if (!chat || chat->archived)
        return {};
    const HomeReads reads(model, into, link, tails);
    return reads.attention(*chat);
}

void watchHome(AppModel& model, MobileLink& link, const HomeSources& sources)
{
    // Sources handed again replace the earlier ones.
    const QObjectList children = link.children();
    // The loop runs over a copy of the list, because deleting a child takes it out of the link's
    // own children. The old holder must go before the new one is made, as homeSourcesOf() returns
    // the first match.
    for (QObject* child : children) {
        if (child->objectName() == QLatin1StringView(HomeSourcesHolder::kName))
            delete child;
    }
    new HomeSourcesHolder(sources, &link);
    MobileLink* target = &link;
    // The link is also the context of each connection, so they end with it and the captured
    // pointer is not used after its destruction.
    const auto changed = [target] { target->noteChange(); };
    QObject::connect(&model.products(), &ProductsStore::productsChanged, target, changed);
    QObject::connect(&model.backlog(), &BacklogStore::tasksChanged, target, changed);
    QObject::connect(&model.automations(), &AutomationStore::automationsChanged, target, changed);
    QObject::connect(&model.automations(), &AutomationStore::runsChanged, target, changed);
    QObject::connect(&model.browser(), &AccountBrowser::changed, target, changed);
    QObject::connect(&model, &AppModel::codexTurnsChanged, target, changed);
    if (sources.readiness)
        QObject::connect(&sources.readiness->readiness().runner(), &ReadinessRunner::changed, target, changed);
    if (sources.decisionLogs)
        QObject::connect(sources.decisionLogs.data(), &DecisionLogs::saved, target, changed);
    if (sources.week)
        QObject::connect(sources.week.data(), &WeekStep::weekChanged, target, changed);
}

} // namespace orvane::app::phone
