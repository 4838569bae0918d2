#include "app/wiring/PhoneLinkWiring.h"

#include "app/InterfaceLanguage.h"
#include "app/root/SurfaceFactory.h"
#include "core/AppModel.h"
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
    m_link = std::make_unique<MobileLink>(QDir(Persistence::stateFolder()).filePath(QStringLiteral("mobile-link")),
                                          std::move(options));
    m_link->setModelReady(true);
    // Paired phones find the computer again at once; with none the link waits for the panel.
    if (!m_link->devices().devices().empty())
        m_link->startServer();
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
