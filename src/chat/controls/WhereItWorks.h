#pragma once

#include "chat/folders/ChatFolderChoice.h"
#include "model/product/Project.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// What the where-it-works control knows of a chat, read from the model on every redraw.
struct WhereItWorksFacts {
    // Why the folder may not change now; Free also for no chat.
    enum class Lock { Free, Busy, InCopy, Automation };

    std::optional<QUuid> chatID;
    bool chatExists = false;
    bool wantsCopy = false;
    bool hasWorkCopy = false;
    bool automationChat = false;
    bool hasEntries = false;
    bool hasUserMessages = false;
    // A folder move of this chat is running.
    bool moving = false;
    Lock lock = Lock::Free;
    std::optional<Project> currentFolder;
    std::vector<ChatFolderChoice> choices;
};

// The rules of the control that shows and changes where a chat's agent works: one of the
// product's folders, or a separate copy. Pure.
class WhereItWorks final {
public:
    [[nodiscard]] static bool inCopy(const WhereItWorksFacts& f);
    [[nodiscard]] static QString folderName(const WhereItWorksFacts& f);
    [[nodiscard]] static bool offersFolders(const WhereItWorksFacts& f);
    // A separate copy can only be chosen before the chat's first entry, never for a run's chat.
    [[nodiscard]] static bool offersCopy(const WhereItWorksFacts& f);
    // A plain label without a menu otherwise.
    [[nodiscard]] static bool showsMenu(const WhereItWorksFacts& f);
    [[nodiscard]] static QString helpText(const WhereItWorksFacts& f);
    // "<folder> · separate copy" in a copy, else the folder's name.
    [[nodiscard]] static QString label(const WhereItWorksFacts& f);

    // The choices of the folder picker and the locked ones listed after it, disabled.
    [[nodiscard]] static std::vector<ChatFolderChoice> pickable(const WhereItWorksFacts& f);
    [[nodiscard]] static std::vector<ChatFolderChoice> locked(const WhereItWorksFacts& f);

    enum class Step { Nothing, Confirm, Move };
    struct Choice {
        Step step = Step::Nothing;
        std::optional<ChatFolderChoice> entry;
    };
    // What choosing the folder of that project does: nothing for the current folder or an
    // unknown one; a confirmation first when the chat has user messages.
    [[nodiscard]] static Choice choose(const WhereItWorksFacts& f, const std::optional<QUuid>& projectID);
    [[nodiscard]] static QString confirmTitle(const QString& target);
    [[nodiscard]] static QString confirmMessage(const QString& target, const QString& leaving);
};

} // namespace orvane
