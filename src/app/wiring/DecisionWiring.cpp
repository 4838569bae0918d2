/*
 * Joins the decision desk to the chats, the engine's instances, the report viewer and the variant
 * gallery. Answers travel from the desk through the neighbours to the chats' sending door, whose
 * result is translated back into the desk's own terms. Two overlay makers are registered with the
 * surface factory, and each decides at the time it is called whether there is something to show or
 * only an empty place. A link service installed for the whole application lets chat prose ask
 * whether a report has decisions. The destructor withdraws the makers and the link service, so the
 * factory must still exist then.
 */
#include "app/wiring/DecisionWiring.h"

#include "app/wiring/AskingChats.h"
#include "app/ShellState.h"
#include "app/root/SurfaceFactory.h"
#include "chat/ChatArea.h"
#include "chat/sending/ChatSending.h"
#include "chat/sessions/ReportOpening.h"
#include "chat/sessions/SessionBindings.h"
#include "core/AppModel.h"
#include "core/EngineInstanceViews.h"
#include "core/TaskReports.h"
#include "core/services/AutomationDoor.h"
#include "decisions/DecisionCenter.h"
#include "decisions/DecisionDesk.h"
#include "decisions/DecisionNeighbours.h"
#include "decisions/DecisionRequests.h"
#include "decisions/views/ReportDocumentView.h"
#include "decisions/views/ReportViewerServices.h"
#include "decisions/views/VariantGallery.h"
#include "engine/process/Background.h"
#include "model/work/WorkProgress.h"
#include "persistence/BacklogStore.h"
#include "persistence/WorkItemStore.h"
#include "products/ProductLookups.h"
#include "prose/views/ProseLinks.h"

#include <QVBoxLayout>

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

    // Readiness follows the chat area's life: it turns false by itself when the area is destroyed,
    // because the pointer is weak.
    [[nodiscard]] bool ready() const override { return !m_chats.isNull(); }

    Sent sendToChat(const QString& text, const QUuid& productID, const QUuid& chatID, const QUuid& messageID) override
    {
        // Without the sending door there is no chat to reach: the answers stay unsent.
        if (!m_chats)
            return Sent::NoSuchProduct;
        // The caller's message ID goes along with the text. The door can answer that the message
        // was already sent, and that answer is kept apart from a fresh send below.
        const AddressedSend sent =
            m_chats->sending().sendToChat(text, {}, productID, chatID, messageID, ChatSending::WorkedOn::Mark);
        // There is no default case, so a compiler that warns about switches can point out a kind
        // added later. At run time such a kind would end as Empty, like the two listed last.
        switch (sent.kind) {
        case AddressedSend::Kind::Sent:
            return Sent::Sent;
        case AddressedSend::Kind::AlreadySent:
            return Sent::AlreadySent;
        case AddressedSend::Kind::NoSuchProduct:
            return Sent::NoSuchProduct;
        case AddressedSend::Kind::Empty:
        case AddressedSend::Kind::Refused:
            break;
        }
        // A refused send is reported in the same way as an empty one; the desk cannot tell the two
        // apart from this answer.
        return Sent::Empty;
    }

    std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) override
    {
        return SessionBindings::engineInstance(binding, m_model.snapshot().instances);
    }

    std::optional<QString> chatFolder(const Chat& chat) override { return AskingChats::folderOf(m_model, chat); }

    void openReport(const QString& path, const QString& title) override { ReportOpening::open(m_model, path, title); }

    void closeReport() override { m_model.setReportViewer(std::nullopt); }

    std::optional<QUuid> chatOfTurn(const QString& turn) const override
    {
        return m_model.automationDoor().chatOfToken(turn);
    }

    std::function<RequestPass::Rules::Proof(const QString& id, const QByteArray& bytes)>
    requestProver(RequestProof::Refusals refusals) override
    {
        // The prover gets the model's time at the moment it is made. A prover that is kept for
        // long goes on with that time.
        return m_model.automationDoor().prover(std::move(refusals), m_model.now());
    }

    std::vector<SupervisorInstance> engineInstances() const override { return m_model.snapshot().instances; }

    void postToast(ToastMessage toast) override { m_model.postToast(std::move(toast)); }

private:
    AppModel& m_model;
    QPointer<ChatArea> m_chats;
};

// A report link in chat prose opens the viewer when decisions wait beside the report; every
// other link keeps the default handling.
class DecisionLinkServices final : public ProseLinkServices {
public:
    // The service is shared and may be held elsewhere after the wiring lets go of it, so it keeps
    // the desk weakly and answers false once the desk is gone.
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

// The variant gallery's reach into the model: the work item, its tasks and their state, the
// tasks' reports, and the shell's gallery and task detail.
class AppGalleryNeighbours final : public VariantGalleryNeighbours {
public:
    AppGalleryNeighbours(AppModel& model, ShellState& shell)
        : m_model(model)
        , m_shell(&shell)
    {
        // The two signals can share one loop because their member pointers have the same type. A
        // signal with other parameters needs its own connect, as the stores' signals below have.
        // All four end in the one changed signal, which does not say what changed.
        for (auto signal : {&AppModel::snapshotChanged, &AppModel::workerActivityChanged})
            QObject::connect(&model, signal, &m_changes, &VariantGalleryChanges::changed);
        QObject::connect(&model.backlog(), &BacklogStore::tasksChanged, &m_changes, &VariantGalleryChanges::changed);
        QObject::connect(&model.workItems(), &WorkItemStore::itemsChanged, &m_changes, &VariantGalleryChanges::changed);
    }

    std::optional<WorkItem> item(const QUuid& itemID) const override { return m_model.workItems().item(itemID); }
    std::optional<BacklogTask> task(const QUuid& taskID) const override { return m_model.backlog().task(taskID); }
    WorkState taskState(const BacklogTask& task) const override
    {
        // The instance is null for a task without one, and the state is then worked out from the
        // task alone, with whether it needs the user and the current time.
        const SupervisorInstance* instance = EngineInstanceViews(m_model.snapshot(), m_model.backlog().tasks()).taskInstance(task);
        return WorkProgress::taskState(task, instance, ProductLookupNeighbours().taskNeedsYou(m_model, task), m_model.now());
    }
    void loadTaskReportManifest(const BacklogTask& task, QObject* context,
                                std::function<void(std::optional<ReportManifest>)> done) override
    {
        // The manifest is a file the engine writes: read off the GUI thread.
        runInBackground(nullptr, context, m_model.taskReports().manifestReader(task), std::move(done));
    }
    void prepareTaskReport(const BacklogTask& task) override { m_model.taskReports().prepareTaskReport(task); }
    void showTaskDetail(const QUuid& taskID) override
    {
        if (m_shell)
            m_shell->setTaskDetailID(taskID);
    }
    void closeGallery() override
    {
        // Clearing the ID is how the gallery is closed; the widget is not deleted here.
        if (m_shell)
            m_shell->setVariantGalleryItemID(std::nullopt);
    }
    VariantGalleryChanges& changes() override { return m_changes; }

private:
    AppModel& m_model;
    QPointer<ShellState> m_shell;
    VariantGalleryChanges m_changes;
};

// The gallery owns its neighbours: they go with it.
class AppVariantGallery final : public QWidget {
public:
    AppVariantGallery(AppModel& model, ShellState& shell, const QUuid& itemID, QWidget* parent)
        : QWidget(parent)
        , m_neighbours(model, shell)
    {
        setObjectName(QStringLiteral("variantGallery"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new VariantGallery(m_neighbours, itemID, this));
    }

private:
    AppGalleryNeighbours m_neighbours;
};

} // namespace

// The desk is made first because the link service takes a reference to it. Both overlay makers run
// later, whenever the factory needs the widget, so they check the state they find then.
DecisionWiring::DecisionWiring(AppModel& model, QPointer<ChatArea> chats, SurfaceFactory& factory)
    : m_factory(factory)
    , m_desk(std::make_unique<DecisionDesk>(model.decisions(), model.conversations(),
                                            std::make_unique<AppDecisionNeighbours>(model, std::move(chats))))
    , m_links(std::make_shared<DecisionLinkServices>(*m_desk))
{
    ProseLinkServices::install(m_links);
    const QPointer<DecisionDesk> desk(m_desk.get());
    factory.setOverlay(SurfaceFactory::Overlay::ReportViewer, [this, desk](AppModel& shown, ShellState&, QWidget* parent) -> QWidget* {
        // The desk is tested before anything else: the maker also captures this wiring, and its
        // review pointer may be read only while the wiring lives.
        if (!desk || !shown.reportViewer())
            return SurfaceFactory::emptyPlace(QStringLiteral("reportViewer"), parent);
        auto* view = new ReportDocumentView(*desk, *shown.reportViewer(), nullptr, parent);
        // The review is read when the view is made, so a review set later reaches only the viewers
        // made after it.
        view->setReview(m_review);
        // The overlay stays while a report is shown; another report opened meanwhile replaces
        // its document.
        QObject::connect(&shown, &AppModel::reportViewerChanged, view, [view, &shown] {
            // The signal also comes when the viewer is closed and the value is empty. The view
            // then keeps its last document until the overlay itself goes.
            if (shown.reportViewer())
                view->setViewer(*shown.reportViewer());
        });
        return view;
    });
    factory.setOverlay(SurfaceFactory::Overlay::VariantGallery, [](AppModel& shown, ShellState& shell, QWidget* parent) -> QWidget* {
        const std::optional<QUuid> itemID = shell.variantGalleryItemID();
        // The item can be removed while its ID is still set in the shell, so the ID alone is not
        // enough to build a gallery.
        if (!itemID || !shown.workItems().item(*itemID))
            return SurfaceFactory::emptyPlace(QStringLiteral("variantGallery"), parent);
        return new AppVariantGallery(shown, shell, *itemID, parent);
    });
}

// The makers go first, so that the factory cannot call back into an object being taken apart. The
// link service is uninstalled only if it is still this one; a service installed later by someone
// else stays in place.
DecisionWiring::~DecisionWiring()
{
    m_factory.setOverlay(SurfaceFactory::Overlay::ReportViewer, {});
    m_factory.setOverlay(SurfaceFactory::Overlay::VariantGallery, {});
    if (&ProseLinkServices::current() == m_links.get())
        ProseLinkServices::install(nullptr);
}

} // namespace orvane::app
