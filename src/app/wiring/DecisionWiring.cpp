#include "app/wiring/DecisionWiring.h"

#include "app/root/SurfaceFactory.h"
#include "chat/ChatArea.h"
#include "chat/sending/ChatSending.h"
#include "chat/sessions/ReportOpening.h"
#include "chat/sessions/SessionBindings.h"
#include "core/AppModel.h"
#include "decisions/DecisionDesk.h"
#include "decisions/DecisionNeighbours.h"
#include "decisions/DecisionRequests.h"
#include "decisions/views/ReportDocumentView.h"
#include "decisions/views/ReportViewerServices.h"
#include "prose/views/ProseLinks.h"

namespace orvane::app {

namespace {

// The decisions' reach into the chats, the engine's instances and the viewer.
class AppDecisionNeighbours final : public DecisionNeighbours {
public:
    AppDecisionNeighbours(AppModel& model, QPointer<ChatArea> chats)
        : m_model(model)
        , m_chats(std::move(chats))
    {
    }

    [[nodiscard]] bool ready() const override { return !m_chats.isNull(); }

    Sent sendToChat(const QString& text, const QUuid& productID, const QUuid& chatID, const QUuid& messageID) override
    {
        // Without the sending door there is no chat to reach: the answers stay unsent.
        if (!m_chats)
            return Sent::NoSuchProduct;
        const AddressedSend sent =
            m_chats->sending().sendToChat(text, {}, productID, chatID, messageID, ChatSending::WorkedOn::Mark);
        switch (sent.kind) {
        case AddressedSend::Kind::Sent:
            return Sent::Sent;
        case AddressedSend::Kind::AlreadySent:
            return Sent::AlreadySent;
        case AddressedSend::Kind::NoSuchProduct:
            return Sent::NoSuchProduct;
        case AddressedSend::Kind::Empty:
            break;
        }
        return Sent::Empty;
    }

    std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) override
    {
        return SessionBindings::engineInstance(binding, m_model.snapshot().instances);
    }

    void openReport(const QString& path, const QString& title) override { ReportOpening::open(m_model, path, title); }

private:
    AppModel& m_model;
    QPointer<ChatArea> m_chats;
};

// A report link in chat prose opens the viewer when decisions wait beside the report; every
// other link keeps the default handling.
class DecisionLinkServices final : public ProseLinkServices {
public:
    explicit DecisionLinkServices(DecisionDesk& desk)
        : m_desk(&desk)
    {
    }
    bool openReportWithDecisions(const QString& path) override
    {
        return m_desk && m_desk->requests().reportHasDecisions(path);
    }

private:
    QPointer<DecisionDesk> m_desk;
};

} // namespace

DecisionWiring::DecisionWiring(AppModel& model, QPointer<ChatArea> chats, SurfaceFactory& factory)
    : m_factory(factory)
    , m_desk(std::make_unique<DecisionDesk>(model, std::make_unique<AppDecisionNeighbours>(model, std::move(chats))))
    , m_links(std::make_shared<DecisionLinkServices>(*m_desk))
{
    ProseLinkServices::install(m_links);
    const QPointer<DecisionDesk> desk(m_desk.get());
    factory.setOverlay(SurfaceFactory::Overlay::ReportViewer, [this, desk](AppModel& shown, ShellState&, QWidget* parent) -> QWidget* {
        if (!desk || !shown.reportViewer())
            return SurfaceFactory::emptyPlace(QStringLiteral("reportViewer"), parent);
        auto* view = new ReportDocumentView(*desk, *shown.reportViewer(), nullptr, parent);
        view->setReview(m_review);
        // The overlay stays while a report is shown; another report opened meanwhile replaces
        // its document.
        QObject::connect(&shown, &AppModel::reportViewerChanged, view, [view, &shown] {
            if (shown.reportViewer())
                view->setViewer(*shown.reportViewer());
        });
        return view;
    });
}

DecisionWiring::~DecisionWiring()
{
    m_factory.setOverlay(SurfaceFactory::Overlay::ReportViewer, {});
    if (&ProseLinkServices::current() == m_links.get())
        ProseLinkServices::install(nullptr);
}

} // namespace orvane::app
