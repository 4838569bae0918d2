#include "automations/requests/AutomationRequests.h"

#include "automations/requests/AutomationChanges.h"
#include "base/FilePaths.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "core/services/AutomationDoor.h"
#include "model/common/Json.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

namespace orvane {

namespace {

QString doorString(const QJsonObject& request, const char* key)
{
    const QJsonValue value = request.value(QLatin1StringView(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

// Making an automation through the model's stores and notices.
class AutomationRequests::Creation final : public AutomationCreationNeighbours {
public:
    Creation(ChatModel& model, AutomationDoorNeighbours& neighbours)
        : m_model(model)
        , m_neighbours(neighbours)
    {
    }
    AutomationStore& automations() override { return m_model.automations(); }
    std::optional<Project> resolveChatFolder(const Product& product, const QUuid& chatID) override
    {
        return m_neighbours.resolveChatFolder(product, chatID);
    }
    void noteInChat(const QString& text, const QUuid& productID, const QUuid& chatID) override
    {
        m_model.conversations().postEventToChat(text, productID, chatID, ConversationEntry::Tone::Neutral);
    }
    void postToast(ToastMessage toast) override { m_model.postToast(std::move(toast)); }
    void openAutomation(const QUuid& automationID) override { m_model.navigation().navigate(Route::automation(automationID)); }
    QString homeFolder() const override { return QDir::homePath(); }
    QString timeZoneID() const override { return QString::fromUtf8(QTimeZone::systemTimeZoneId()); }
    QDateTime now() const override { return json::wholeSeconds(m_model.now()); }
    QString triggerText(const AutomationTrigger& trigger) const override { return m_neighbours.triggerText(trigger); }
    QStringList productFolders(const Product& product) const override
    {
        return m_model.projects().folders(product.projectIDs());
    }

private:
    ChatModel& m_model;
    AutomationDoorNeighbours& m_neighbours;
};

AutomationRequests::AutomationRequests(ChatModel& model, AutomationDoor& door, AutomationDoorNeighbours& neighbours,
                                       QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_door(door)
    , m_neighbours(neighbours)
    , m_creation(std::make_unique<Creation>(model, neighbours))
{
    m_door.setRefusals(
        {AutomationCreation::refusal(uiText("The request does not say which chat asks. Ask again in the chat.")),
         AutomationCreation::refusal(uiText("This chat's turn is over. Ask again in the chat.")),
         AutomationCreation::refusal(uiText("The request holds its session's secret, which no file may hold. Nothing was done.")),
         AutomationCreation::refusal(uiText("This request was answered before. Nothing was done again.")),
         AutomationCreation::refusal(uiText("The request is too old. Ask again."))});
    m_door.setHandler([this](const std::optional<QByteArray>& bytes) { return handleRequest(bytes); });
    m_model.whenChanged(ChatModel::Change::Snapshot, this, [this] { followSessions(); });
}

void AutomationRequests::followSessions()
{
    // A reading that missed instances says nothing of the sessions it missed.
    if (!m_model.snapshot().instancesWhole)
        return;
    m_door.runSecrets().follow(m_model.snapshot());
    m_door.sessionTokens().follow([this](const QUuid& chatID) -> std::optional<bool> {
        const std::optional<Chat> chat = m_model.conversations().chat(chatID);
        if (!chat)
            return std::nullopt;
        const std::optional<SupervisorInstance> instance =
            chat->session ? m_neighbours.engineInstance(*chat->session) : std::nullopt;
        return instance && instance->watchdogAlive;
    });
}

AutomationRequests::~AutomationRequests()
{
    m_door.setHandler({});
}

bool AutomationRequests::polling() const
{
    return m_door.polling();
}

void AutomationRequests::tick()
{
    m_door.tick();
}

void AutomationRequests::pollRequests(std::function<void()> done)
{
    m_door.pollRequests(std::move(done));
}

void AutomationRequests::setClock(Clock clock)
{
    m_door.setClock(std::move(clock));
}

QJsonObject AutomationRequests::handleRequest(const std::optional<QByteArray>& bytes)
{
    const auto request = bytes ? json::parseObject(*bytes) : std::nullopt;
    if (!request || !request->value(QStringLiteral("op")).isString() || !request->value(QStringLiteral("project")).isString())
        return AutomationCreation::refusal(uiText("The request is not readable."));

    // Only the asking session's secret counts: whatever can write this folder could name any
    // chat's folder, but only that chat's session was given its token.
    const QString turn = doorString(*request, "turn");
    if (turn.isEmpty())
        return AutomationCreation::refusal(uiText("The request does not say which chat asks. Ask again in the chat."));
    const auto chatID = m_door.chatOfToken(turn);
    if (!chatID)
        return AutomationCreation::refusal(uiText("This chat's turn is over. Ask again in the chat."));
    const std::optional<Chat> chat = m_model.conversations().chat(*chatID);
    const std::optional<Product> product = chat ? m_model.products().product(chat->productID) : std::nullopt;
    if (!product)
        return AutomationCreation::refusal(uiText("No chat is working in that project now."));

    const QString op = request->value(QStringLiteral("op")).toString();
    if (op == u"list")
        return AutomationChanges::list(*product, *m_creation);
    if (op == u"create")
        return AutomationCreation::create(*request, *chat, *product, *m_creation);
    if (op == u"update")
        return AutomationChanges::update(*request, *chat, *product, *m_creation);
    return AutomationCreation::refusal(QStringLiteral("unknown op ") + op);
}

std::optional<Chat> AutomationRequests::workingChat(const QString& projectPath, const QString& runID) const
{
    if (projectPath.isEmpty())
        return std::nullopt;
    // Links resolved and a trailing "/" dropped, so every spelling of the folder finds it.
    const QString key = CanonicalPaths::canonicalPath(FilePaths::resolvedExisting(projectPath));
    QSet<QString> working;
    for (const SupervisorInstance& instance : m_model.snapshot().instances) {
        if (CanonicalPaths::canonicalPath(instance.projectPath) != key)
            continue;
        if (!runID.isEmpty() && instance.runID != runID)
            continue;
        working.insert(instance.slug);
    }
    if (working.isEmpty())
        return std::nullopt;
    for (const Chat& chat : m_model.conversations().chats()) {
        if (!chat.session)
            continue;
        const auto instance = m_neighbours.engineInstance(*chat.session);
        if (!instance || !working.contains(instance->slug))
            continue;
        if (runID.isEmpty() || chat.session->activeRunID == runID)
            return chat;
    }
    return std::nullopt;
}

} // namespace orvane
