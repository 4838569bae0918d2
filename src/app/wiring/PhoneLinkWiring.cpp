#include "app/wiring/PhoneLinkWiring.h"

#include "app/InterfaceLanguage.h"
#include "app/root/SurfaceFactory.h"
#include "app/wiring/phone/DesktopWatch.h"
#include "app/wiring/phone/PhoneFilesAndAnswers.h"
#include "app/wiring/phone/PhoneChats.h"
#include "app/wiring/phone/PhoneContextOperations.h"
#include "app/wiring/phone/PhoneProjection.h"
#include "app/wiring/phone/PhonePush.h"
#include "app/wiring/phone/PhoneModelOperations.h"
#include "app/wiring/phone/PhoneSkillOperations.h"
#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "core/AppModel.h"
#include "core/ToastMessage.h"
#include "model/common/RunContext.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"
#include "persistence/ExplanationStore.h"
#include "persistence/Persistence.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkProjection.h"
#include "phonelink/views/PhoneLinkButton.h"
#include "platform/DesktopNotifications.h"

#include <QCoreApplication>
#include <QDir>

namespace orvane::app {

PhoneLinkWiring::PhoneLinkWiring(AppModel& model, QPointer<ChatArea> chats)
    : QObject(nullptr)
    , m_model(model)
    , m_chats(std::move(chats))
    , m_reach(std::make_shared<phone::PhoneAreaReach>())
{
    MobileLinkOptions options;
    options.version = QCoreApplication::applicationVersion();
    options.language = [] { return InterfaceLanguage::activeCode(); };
    options.underTests = RunContext::underTests();
    m_link = std::make_unique<MobileLink>(QDir(Persistence::stateFolder()).filePath(QStringLiteral("mobile-link")),
                                          std::move(options));
    ConversationStore* conversations = &model.conversations();
    m_link->setChatExists([conversations](const QUuid& chatID) { return conversations->chat(chatID).has_value(); });
    m_link->setModelReady(true);
    AppModel* shared = &model;
    MobileLink* endpoint = m_link.get();
    m_link->setProjector([shared, endpoint](const LinkSession& session, const LinkDesktop& desktop) {
        return phone::project(*shared, *endpoint, session, desktop);
    });
    // The running chats, for the phone's operations and its chat records alike.
    m_reach->chats = m_chats;
    if (m_chats)
        phone::handChatsToPhones(*m_link, m_chats);
    phone::registerFilesAndAnswers(model, *m_link, m_reach);
    phone::registerChatHistory(model, *m_link);
    phone::registerModelOperations(model, *m_link, m_chats);
    phone::registerContextOperations(model, *m_link);
    phone::registerSkillOperations(model, *m_link);
    // What the phones are shown is read from these; any change of them republishes soon.
    MobileLink* link = m_link.get();
    const auto changed = [link] { link->noteChange(); };
    // Pairing needs only the code on offer: whoever saw it for those minutes holds the phone
    // link now, so the computer says so at once, with a way to undo it.
    connect(link, &MobileLink::phonePaired, this, [this](const QString& deviceID, const QString& name) {
        ToastMessage toast;
        toast.title = uiText("A phone was paired");
        toast.text = uiText("“%@” can use Orvane from now on. If that was not you, remove it.", {name});
        toast.key = QStringLiteral("phone.paired.") + deviceID;
        ToastAction remove;
        remove.title = uiText("Remove the phone");
        remove.perform = [link = QPointer<MobileLink>(m_link.get()), deviceID] {
            if (link)
                link->removeDevice(deviceID);
        };
        toast.actions = {remove};
        m_model.postToast(std::move(toast));
    });
    connect(conversations, &ConversationStore::chatEntriesChanged, link, changed);
    connect(conversations, &ConversationStore::chatsChanged, link, changed);
    connect(&model, &AppModel::snapshotChanged, link, changed);
    connect(&model, &AppModel::settingsChanged, link, changed);
    connect(&model, &AppModel::workerActivityChanged, link, changed);
    connect(&model, &AppModel::busyChanged, link, changed);
    // The explanations under the foreman's answers, and what the chats know of the ones under
    // way and of the proposals waiting.
    connect(&model.explanations(), &ExplanationStore::explanationsChanged, link, changed);
    if (m_chats) {
        connect(&m_chats->state(), &ChatState::changed, link, [changed](const QUuid&, ChatState::Aspect aspect) {
            if (aspect == ChatState::Aspect::Explain || aspect == ChatState::Aspect::Offers)
                changed();
        });
    }
    // Paired phones find the computer again at once; with none the link waits for the panel.
    m_link->start();
    phone::watchPushes(model, *m_link);
    phone::watchDesktop(model, *m_link);
}

PhoneLinkWiring::~PhoneLinkWiring() = default;

bool PhoneLinkWiring::anyPhonePaired() const
{
    return !m_link->devices().devices().empty();
}

void PhoneLinkWiring::registerPieces(SurfaceFactory& factory)
{
    const QPointer<PhoneLinkWiring> self(this);
    factory.setPiece(SurfaceFactory::Piece::PhoneLink, [self](AppModel& model, ShellState&, QWidget* parent) -> QWidget* {
        if (!self)
            return nullptr;
        AppModel* shared = &model;
        return new PhoneLinkButton(self->link(), [shared](ToastMessage toast) { shared->postToast(std::move(toast)); },
                                   parent);
    });
}

} // namespace orvane::app
