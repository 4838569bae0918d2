#include "app/wiring/AutomationDetailPlace.h"

#include "app/ProductFolders.h"
#include "app/root/SurfaceFactory.h"
#include "app/sidebar/RowMarks.h"
#include "app/wiring/AutomationScreensWiring.h"
#include "app/wiring/AutomationWiring.h"
#include "app/wiring/ModelEditorNeighbours.h"
#include "automations/AutomationArea.h"
#include "automations/changes/AutomationDeletion.h"
#include "automations/closing/AfterRunWork.h"
#include "automations/closing/RunCopyClosing.h"
#include "automations/merge/RunCopyMerging.h"
#include "automations/reports/RunReports.h"
#include "automations/stopping/RunStop.h"
#include "automations/stopping/RunStopping.h"
#include "automations/views/detail/AutomationDetailScreen.h"
#include "automations/views/detail/StoredCopyLoads.h"
#include "automations/views/editor/AutomationEditorSheet.h"
#include "chat/phase/ChatPhase.h"
#include "core/AppModel.h"
#include "core/Navigation.h"
#include "engine/client/EngineReview.h"
#include "engine/client/SupervisorClient.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>

namespace orvane::app {

namespace {

// The running application's side of the detail screen: starts, approvals and skips through
// the automations area, the run's chat through the sidebar's opener, copies read again by id
// and inspected off the GUI thread. Stopping, merging, discarding, marking done, reports,
// artifacts and deleting are not offered until their operations exist.
class RunningAutomationDetail final : public AutomationDetailNeighbours {
public:
    explicit RunningAutomationDetail(AppModel& model)
        : m_model(&model)
    {
    }

    [[nodiscard]] bool offers(Offer offer) const override
    {
        switch (offer) {
        case Offer::RunNow:
        case Offer::ApproveRun:
        case Offer::PrepareRun:
        case Offer::SkipRun: return AutomationWiring::area() != nullptr;
        case Offer::StopRun: return AutomationWiring::stops() != nullptr;
        case Offer::MergeRunCopy:
        case Offer::DiscardRunCopy:
        case Offer::MarkRunHandled:
        case Offer::OpenRunReport:
        case Offer::OpenRunArtifacts: return AutomationWiring::afterRun() != nullptr;
        case Offer::OpenRunChat:
        case Offer::RevealRunCopy:
        case Offer::CopyChanges:
        case Offer::DeleteAutomation:
        case Offer::ChooseCalendarFolder:
        case Offer::ShowReadiness: return true;
        default: return false;
        }
    }

    void runAutomationNow(const QUuid& automationID) override
    {
        if (AutomationArea* area = AutomationWiring::area())
            area->begin().runAutomationNow(automationID);
    }
    void approveRun(const QUuid& runID) override
    {
        if (AutomationArea* area = AutomationWiring::area())
            area->decisions().approveRun(runID);
    }
    void prepareRun(const QUuid& runID) override
    {
        if (AutomationArea* area = AutomationWiring::area())
            area->startPreparing(runID);
    }
    void skipRun(const QUuid& runID) override
    {
        if (AutomationArea* area = AutomationWiring::area())
            area->decisions().skipRun(runID);
    }
    void stopRun(const QUuid& runID) override
    {
        if (RunStop* stops = AutomationWiring::stops())
            stops->stopAutomationRun(runID);
    }
    void openRunChat(const AutomationRun& run) override
    {
        if (m_model)
            RowMarks::openRunChat(*m_model, run);
    }
    void mergeRunCopy(const AutomationRun& run, Answer answer) override
    {
        const AfterRunWork* after = AutomationWiring::afterRun();
        if (!after || !after->merging)
            return answer(std::nullopt);
        after->merging->mergeRunCopy(run.id, std::move(answer));
    }
    void discardRunCopy(const AutomationRun& run, Answer answer) override
    {
        const AfterRunWork* after = AutomationWiring::afterRun();
        if (!after || !after->closing)
            return answer(std::nullopt);
        after->closing->discardRunCopy(run.id, std::move(answer));
    }
    void markRunHandled(const AutomationRun& run, Answer answer) override
    {
        const AfterRunWork* after = AutomationWiring::afterRun();
        if (!after || !after->closing)
            return answer(std::nullopt);
        after->closing->markRunHandled(run.id, std::move(answer));
    }
    void openRunReport(const AutomationRun& run) override
    {
        if (const AfterRunWork* after = AutomationWiring::afterRun(); after && after->reports)
            after->reports->openRunReport(run);
    }
    void openRunArtifacts(const AutomationRun& run) override
    {
        if (const AfterRunWork* after = AutomationWiring::afterRun(); after && after->reports)
            after->reports->openRunArtifacts(run);
    }
    void revealRunCopy(const WorkCopy& copy) override
    {
        if (!m_model)
            return;
        const std::optional<WorkCopy> current = m_model->automations().workCopy(copy.id);
        if (current && QFileInfo(current->path).isDir())
            ProductFolders::revealTelling(current->path, *m_model, qApp);
    }
    std::optional<QString> deleteAutomation(const QUuid& automationID) override
    {
        if (!m_model)
            return std::nullopt;
        AppModel* m = m_model;
        AutomationDeletion::Neighbours n{
            .chatBusy =
                [m](const QUuid& chatID) {
                    return ChatPhase(*m).directChatPhase(chatID).isBusy() || m->sendingChatIDs().contains(chatID)
                           || AutomationWiring::reportBeingMade(chatID);
                },
            .removePlainFolderMark = [m](const QString& folder) { m->client().review().removePlainFolders(folder); },
            .jobFolder = {},
            .keepArtifacts = {},
            .deleted =
                [m](const QUuid& id) {
                    if (m->route() == Route::automation(id))
                        m->navigation().navigate(Route::of(Route::Kind::Automations));
                },
        };
        return AutomationDeletion::deleteAutomation(m->automations(), m->conversations(), automationID, n);
    }

    [[nodiscard]] bool chatWantsAnswer(const AutomationRun& run) const override
    {
        return m_model && run.chatID && ChatPhase(*m_model).directChatPhase(run.chatID).wantsAttention();
    }
    [[nodiscard]] std::optional<QString> stillWorkingRefusal(const AutomationRun& run) const override
    {
        if (RunStop* stops = AutomationWiring::stops())
            return stops->stillWorkingRefusal(run);
        if (!m_model)
            return std::nullopt;
        const bool working = run.chatID && ChatPhase(*m_model).directChatPhase(run.chatID).isBusy();
        const bool sending = run.chatID && m_model->sendingChatIDs().contains(*run.chatID);
        return RunStopping::stillWorkingRefusal(run.chatID.has_value(), working, sending, run.state);
    }
    [[nodiscard]] bool hasReport(const AutomationRun& run) const override
    {
        const AfterRunWork* after = AutomationWiring::afterRun();
        return after && after->reports && after->reports->runReportFile(run).has_value();
    }
    [[nodiscard]] bool writingReport(const AutomationRun&) const override { return false; }
    [[nodiscard]] bool hasArtifacts(const AutomationRun& run) const override
    {
        const AfterRunWork* after = AutomationWiring::afterRun();
        return after && after->reports && after->reports->artifactsWithoutReport(run).has_value();
    }
    [[nodiscard]] bool heldForReadiness(const AutomationRun& run) const override
    {
        AutomationArea* area = AutomationWiring::area();
        return area && area->state().isMarked(AutomationState::Mark::HeldForReadiness, run.id);
    }
    void whenHeldChange(QObject* context, std::function<void()> then) override
    {
        if (AutomationArea* area = AutomationWiring::area())
            QObject::connect(&area->state(), &AutomationState::busyMarksChanged, context,
                             [then = std::move(then)](AutomationState::Mark mark) {
                                 if (mark == AutomationState::Mark::HeldForReadiness)
                                     then();
                             });
    }
    void showReadiness() override
    {
        if (m_model)
            m_model->navigation().navigate(Route::of(Route::Kind::Preflight));
    }

    void copyState(const WorkCopy& copy, QObject* context, std::function<void(WorkCopyStatus)> done) override
    {
        if (m_model)
            StoredCopyLoads::status(m_model->automations(), copy, context, std::move(done));
    }
    void copyDiff(const WorkCopy& copy, QObject* context, std::function<void(QString)> done) override
    {
        if (m_model)
            StoredCopyLoads::diff(m_model->automations(), copy, context, std::move(done));
    }

    void showAutomations() override
    {
        if (m_model)
            m_model->navigation().navigate(Route::of(Route::Kind::Automations));
    }
    void postToast(ToastMessage toast) override
    {
        if (m_model)
            m_model->postToast(std::move(toast));
    }
    void openAddress(const QUrl& url) override { QDesktopServices::openUrl(url); }
    void chooseCalendarFolder() override
    {
        const QString current = AutomationWiring::calendarFolder();
        const QString folder = QFileDialog::getExistingDirectory(
            QApplication::activeWindow(), uiText("Choose the calendar folder"),
            current.isEmpty() ? QDir::homePath() : current);
        if (!folder.isEmpty())
            AutomationWiring::setCalendarFolder(folder);
    }

private:
    QPointer<AppModel> m_model;
};

} // namespace

std::unique_ptr<AutomationDetailNeighbours> runningAutomationDetail(AppModel& model)
{
    return std::make_unique<RunningAutomationDetail>(model);
}

void registerAutomationDetail(SurfaceFactory& factory)
{
    factory.setScreen(DetailScreen::AutomationDetail,
                      [](AppModel& model, const DetailChoice& choice, QWidget* parent) -> QWidget* {
                          const QUuid automationID = QUuid::fromString(choice.identity);
                          if (automationID.isNull())
                              return SurfaceFactory::emptyPlace(SurfaceFactory::screenName(choice.screen), parent);
                          auto over = std::make_shared<QPointer<QWidget>>();
                          AutomationDetailScreen::Options options;
                          AppModel* m = &model;
                          options.edit = [m, over](const QUuid& id) {
                              if (*over)
                                  openAutomationEditor((*over)->window(), *m, id);
                          };
                          auto* screen = new AutomationDetailScreen(
                              automationScreenSources(model), automationID, std::make_unique<RunningAutomationDetail>(model), std::move(options), parent);
                          *over = screen;
                          return screen;
                      });
}

} // namespace orvane::app
