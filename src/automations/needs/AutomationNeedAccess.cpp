/*
 * Judges one need at a time against this machine: met now, not to be met, or left for the run to
 * find out. NeedMachine::current gathers the session and browser facts once, and currentState
 * reads them from the value it is handed, so many needs can be judged against one snapshot.
 * Folders are the exception: each call lists the folder anew.
 */
#include "automations/needs/AutomationNeedAccess.h"

#include "automations/draft/EditorNeeds.h"
#include "browser/ChromePipe.h"
#include "capture/X11Desktop.h"

namespace orvane {

NeedMachine NeedMachine::current()
{
    return {screenOf(QProcessEnvironment::systemEnvironment()), AutomationNeedAccess::chromeInstalled()};
}

NeedMachine::Screen NeedMachine::screenOf(const QProcessEnvironment& environment)
{
    const X11Desktop::Session session = X11Desktop::sessionOf(environment);
    // Wayland is tested before the display name, so a session that has both counts as Wayland, not
    // as Available.
    if (session.wayland)
        return Screen::Wayland;
    return session.display.isEmpty() ? Screen::NoDisplay : Screen::Available;
}

NeedState AutomationNeedAccess::currentState(const AutomationNeed& need, const NeedMachine& machine)
{
    // The alternatives are tried one after another; a need that no branch takes, such as the
    // calendar, falls through to AtRunTime at the end.
    if (const auto* folder = std::get_if<AutomationNeed::Folder>(&need.value))
        return EditorNeeds::stateOf(EditorNeeds::listFolder(folder->path));
    if (const auto* read = std::get_if<AutomationNeed::ReadFolder>(&need.value))
        return EditorNeeds::stateOf(EditorNeeds::listFolder(read->path));
    if (std::holds_alternative<AutomationNeed::Mail>(need.value))
        return automationPermission(false);
    if (std::holds_alternative<AutomationNeed::Browser>(need.value))
        return machine.chromeInstalled ? NeedState::Ready : NeedState::Missing;
    if (std::holds_alternative<AutomationNeed::Screen>(need.value)) {
        switch (machine.screen) {
        case NeedMachine::Screen::Available: return NeedState::Ready;
        // The capture service answers "not available under Wayland": only another session helps.
        case NeedMachine::Screen::Wayland: return NeedState::Blocked;
        // The application shows nothing itself; the run's own session decides.
        case NeedMachine::Screen::NoDisplay: return NeedState::AtRunTime;
        }
    }
    // The calendar is the folder of calendar files the watches read, chosen where they are.
    return NeedState::AtRunTime;
}

NeedState AutomationNeedAccess::requestAccess(const AutomationNeed& need, const NeedMachine& machine)
{
    // Mail is the one need where asking and looking take different arguments; the rest go through
    // the plain check.
    if (std::holds_alternative<AutomationNeed::Mail>(need.value))
        return automationPermission(true);
    return currentState(need, machine);
}

NeedState AutomationNeedAccess::automationPermission(bool)
{
    return NeedState::AtRunTime;
}

bool AutomationNeedAccess::chromeInstalled(const QStringList& candidates)
{
    return ChromePipe::locateChrome(candidates).has_value();
}

bool AutomationNeedAccess::chromeInstalled()
{
    return chromeInstalled(ChromePipe::defaultCandidates());
}

} // namespace orvane
