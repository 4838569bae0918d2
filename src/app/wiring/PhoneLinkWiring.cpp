#include "app/wiring/PhoneLinkWiring.h"

#include "app/InterfaceLanguage.h"
#include "app/root/SurfaceFactory.h"
#include "core/AppModel.h"
#include "model/common/RunContext.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "phonelink/views/PhoneLinkButton.h"

#include <QCoreApplication>
#include <QDir>

namespace orvane::app {

PhoneLinkWiring::PhoneLinkWiring(AppModel& model)
    : QObject(nullptr)
    , m_model(model)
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
    // What the phones are shown is read from these; any change of them republishes soon.
    MobileLink* link = m_link.get();
    const auto changed = [link] { link->noteChange(); };
    connect(conversations, &ConversationStore::chatEntriesChanged, link, changed);
    connect(conversations, &ConversationStore::chatsChanged, link, changed);
    connect(&model, &AppModel::snapshotChanged, link, changed);
    connect(&model, &AppModel::settingsChanged, link, changed);
    connect(&model, &AppModel::workerActivityChanged, link, changed);
    connect(&model, &AppModel::busyChanged, link, changed);
    // Paired phones find the computer again at once; with none the link waits for the panel.
    m_link->start();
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
