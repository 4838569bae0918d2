#include "core/SettingsChange.h"

#include "core/AnsweredDecisions.h"
#include "core/AppModel.h"
#include "base/FolderLock.h"
#include "core/ModelCreation.h"
#include "core/services/AutomationDoor.h"
#include "core/services/ModelService.h"
#include "engine/client/AnswerHandshake.h"
#include "engine/client/SupervisorClient.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/Persistence.h"
#include "persistence/SaveTrouble.h"
#include "persistence/Trace.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"

#include <QDir>

#include <algorithm>
#include <limits>

namespace orvane {

SettingsChange::SettingsChange(AppModel& model, SettingsChangeNeighbours& neighbours)
    : m_model(model)
    , m_neighbours(neighbours)
{
}

void SettingsChange::apply(const AppSettings& previous)
{
    const AppSettings& now = m_model.settings();
    // Written off the GUI thread: a busy disk holds the settings file's sync for a second.
    m_model.settingsStore().saveLater(now, &m_model, [this, save = ++m_asked](bool saved) { noteSaved(save, saved); });
    if (now.appearance != previous.appearance)
        m_neighbours.applyAppearance(now.appearance);
    if (ModelService* shares = m_model.sharesService())
        shares->followSettings(now, &previous);
    if (ModelService* browser = m_model.browserService())
        browser->followSettings(now, &previous);
    if (now.interfaceLanguage != previous.interfaceLanguage) {
        // A relaunch ends this process here.
        m_neighbours.applyLanguage(now.interfaceLanguage);
    }

    const QString folder = QDir::cleanPath(now.stateDirURL().toLocalFile());
    if (folder != QDir::cleanPath(m_model.client().paths().stateDir))
        moveEngineState(folder);

    // The engine another copy drives keeps that copy's answers.
    if (m_model.engineLock().last() == FolderLock::Hold::HeldElsewhere)
        return;
    const auto asking = now.askUserEnabled ? AnswerHandshake::AskUser::Allowed : AnswerHandshake::AskUser::NotAllowed;
    // A wait too long for the engine's seconds is the longest it can hold.
    const qint64 seconds = std::min<qint64>(qint64(now.askUserWaitMinutes) * 60, std::numeric_limits<int>::max());
    m_model.client().perform(
        &m_model, [folder, asking, seconds] { AnswerHandshake::writeAskUserSetting(folder, asking, seconds); }, [] {});
}

void SettingsChange::whenSaved(QObject* context, std::function<void(bool)> landed)
{
    if (m_asked == 0 || !landed)
        return;
    m_waiters.push_back(Waiter{m_asked, context, std::move(landed)});
}

bool SettingsChange::settingsWait()
{
    const std::vector<SaveTrouble::Failing> failing = SaveTrouble::shared().failing();
    return std::any_of(failing.cbegin(), failing.cend(),
                       [](const SaveTrouble::Failing& f) { return f.data == SaveTrouble::Data::Settings; });
}

void SettingsChange::noteSaved(quint64 save, bool saved)
{
    m_saved = saved;
    if (saved) {
        m_model.dismissToasts(QString::fromLatin1(kNotSavedKey));
    } else if (SaveTrouble::shared().told() && settingsWait()) {
        // The change waits for the disk and lands by itself: the notice of what cannot be
        // saved says so once, for the settings with the rest.
        qCCritical(lcState, "the settings could not be written; the change waits and is tried again");
    } else {
        qCCritical(lcState, "the settings could not be written; the stored ones are kept");
        ToastMessage toast;
        toast.text = uiText("Orvane could not write its settings file, so this change is not saved: it holds until "
                            "Orvane quits, and the file keeps the settings it had.");
        toast.kind = ToastMessage::Kind::Error;
        toast.key = QString::fromLatin1(kNotSavedKey);
        m_model.postToast(std::move(toast));
    }
    // Taken out first: a waiter may assign the settings again.
    std::vector<Waiter> due;
    std::erase_if(m_waiters, [&due, save](Waiter& waiter) {
        if (waiter.save > save)
            return false;
        due.push_back(std::move(waiter));
        return true;
    });
    for (const Waiter& waiter : due) {
        if (waiter.context)
            waiter.landed(saved);
    }
}

void SettingsChange::moveEngineState(const QString& folder)
{
    // The lock first: a folder another copy drives gets none of this copy's services, whose
    // heartbeats and answers would stand beside that copy's.
    const bool elsewhere = !m_model.takeEngineLock(folder);
    m_model.client().setPaths(SupervisorPaths{folder});
    Trace::setDirectory(folder);

    // The run's own services (screenshots, driving applications) follow it themselves.
    RequestFolderService* services[] = {m_model.decisionsService(), &m_model.automationDoor(), m_model.browserService(),
                                        m_model.sharesService()};
    for (RequestFolderService* service : services) {
        if (!service)
            continue;
        // Only what start brought up follows; an idle service starts on the new folder anyway.
        if (service->running()) {
            service->stop();
            if (!elsewhere)
                service->start(folder);
        }
    }
    if (!elsewhere)
        m_model.answeredDecisions().publishKey(folder);
    emit m_model.engineFolderMoved();
}

} // namespace orvane
