/*
 * Derives everything the folder control shows or offers from one WhereItWorksFacts snapshot,
 * holding no state of its own. offersFolders() and offersCopy() are the base rules, and the menu's
 * visibility and help text follow from them, so the three cannot disagree. choose() only names the
 * next step and the folder concerned; carrying out the move is left to the caller.
 */
#include "chat/controls/WhereItWorks.h"

#include "model/common/UiText.h"

#include <algorithm>

namespace orvane {

bool WhereItWorks::inCopy(const WhereItWorksFacts& f)
{
    // A wanted copy counts before it has been made, so the label already says so.
    return f.chatExists && (f.wantsCopy || f.hasWorkCopy);
}

QString WhereItWorks::folderName(const WhereItWorksFacts& f)
{
    if (!f.currentFolder)
        return uiText("Choose a project folder");
    // The name from the choices list is preferred to the project's own; the latter serves when the
    // current folder is not listed.
    for (const ChatFolderChoice& c : f.choices)
        if (c.project.id == f.currentFolder->id)
            return c.name;
    return f.currentFolder->name;
}

bool WhereItWorks::offersFolders(const WhereItWorksFacts& f)
{
    using L = WhereItWorksFacts::Lock;
    // One folder leaves nothing to choose. A Busy lock does not withdraw the offer; only InCopy
    // and Automation do.
    return f.choices.size() > 1 && f.lock != L::InCopy && f.lock != L::Automation;
}

bool WhereItWorks::offersCopy(const WhereItWorksFacts& f)
{
    if (f.chatID && f.hasEntries)
        return false;
    // A chat that is not stored yet can still start in a copy, so automationChat matters only for
    // one that exists.
    if (!f.chatID || !f.chatExists)
        return true;
    return !f.automationChat;
}

bool WhereItWorks::showsMenu(const WhereItWorksFacts& f)
{
    return (offersFolders(f) || offersCopy(f)) && !f.moving;
}

QString WhereItWorks::helpText(const WhereItWorksFacts& f)
{
    const bool folders = offersFolders(f);
    const bool copy = offersCopy(f);
    if (folders && copy)
        return uiText("Choose the folder this chat works in, or a separate copy of it. The check after each answer runs "
                      "in that folder.");
    if (folders)
        return uiText("Choose the folder this chat works in. The check after each answer runs in that folder.");
    if (copy)
        return uiText("A separate copy keeps this chat's changes off your folder until you merge them");
    return {};
}

QString WhereItWorks::label(const WhereItWorksFacts& f)
{
    if (inCopy(f))
        return uiText("%@ · separate copy", {folderName(f)});
    return folderName(f);
}

std::vector<ChatFolderChoice> WhereItWorks::pickable(const WhereItWorksFacts& f)
{
    std::vector<ChatFolderChoice> out;
    // pickable() and locked() test the same flag in opposite senses, so each choice lands in
    // exactly one list, in its original order.
    std::copy_if(f.choices.begin(), f.choices.end(), std::back_inserter(out),
                 [](const ChatFolderChoice& c) { return !c.asksBeforeEditing; });
    return out;
}

std::vector<ChatFolderChoice> WhereItWorks::locked(const WhereItWorksFacts& f)
{
    std::vector<ChatFolderChoice> out;
    std::copy_if(f.choices.begin(), f.choices.end(), std::back_inserter(out),
                 [](const ChatFolderChoice& c) { return c.asksBeforeEditing; });
    return out;
}

WhereItWorks::Choice WhereItWorks::choose(const WhereItWorksFacts& f, const std::optional<QUuid>& projectID)
{
    // The missing id is tested first because the comparison after it dereferences projectID.
    if (!projectID || (f.currentFolder && f.currentFolder->id == *projectID))
        return {};
    const auto found = std::find_if(f.choices.begin(), f.choices.end(),
                                    [&](const ChatFolderChoice& c) { return c.project.id == *projectID; });
    if (found == f.choices.end())
        return {};
    if (!found->asksBeforeEditing && f.hasUserMessages)
        return {Step::Confirm, *found};
    return {Step::Move, *found};
}

QString WhereItWorks::confirmTitle(const QString& target)
{
    return uiText("Move this chat to “%@”?", {target});
}

QString WhereItWorks::confirmMessage(const QString& target, const QString& leaving)
{
    return uiText("The conversation stays here. The agent starts a new session in “%@” and gets the last messages of "
                  "this chat. Its session in “%@” ends, along with anything it left running there.",
                  {target, leaving});
}

} // namespace orvane
