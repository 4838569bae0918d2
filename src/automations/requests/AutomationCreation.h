#pragma once

#include "core/ToastMessage.h"
#include "model/chat/Chat.h"
#include "model/product/Product.h"
#include "model/product/Project.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvane {

class AutomationStore;
struct Automation;
struct AutomationTrigger;

// What making an automation by request asks of the application around it. It outlives the
// notices it is handed, whose buttons call back into it.
class AutomationCreationNeighbours {
public:
    virtual ~AutomationCreationNeighbours() = default;
    [[nodiscard]] virtual AutomationStore& automations() = 0;
    // The folder the chat works in (it may bind the chat to the product's main folder).
    [[nodiscard]] virtual std::optional<Project> resolveChatFolder(const Product& product, const QUuid& chatID) = 0;
    virtual void noteInChat(const QString& text, const QUuid& productID, const QUuid& chatID) = 0;
    virtual void postToast(ToastMessage toast) = 0;
    virtual void openAutomation(const QUuid& automationID) = 0;
    [[nodiscard]] virtual QString homeFolder() const = 0;
    [[nodiscard]] virtual QString timeZoneID() const = 0;
    [[nodiscard]] virtual QDateTime now() const = 0;
    // A trigger's one line for people, worded as every screen words it.
    [[nodiscard]] virtual QString triggerText(const AutomationTrigger& trigger) const = 0;
    // The folders of the product's projects: what its automations may read without asking.
    [[nodiscard]] virtual QStringList productFolders(const Product& product) const
    {
        Q_UNUSED(product);
        return {};
    }
};

// The "create" request of the automation request folder: an agent in a product chat makes
// a new automation of that product on the user's word. The request is checked in a fixed
// order and the first refusal is the reply; nothing is stored on a refusal. Several
// refusals name the options of the engine's request command, since the agent reads them
// and corrects its call. Main thread only.
class AutomationCreation final {
public:
    static constexpr qsizetype kNameLimit = 80;
    static constexpr qsizetype kBriefLimit = 20000;

    [[nodiscard]] static QJsonObject create(const QJsonObject& request, const Chat& chat, const Product& product,
                                            AutomationCreationNeighbours& neighbours);

    // A tool-server name made from a text: trimmed, every character (as a reader sees it: a
    // letter with its marks, an emoji, "\r\n") other than an ASCII letter, digit, "-" or "_"
    // made one "_"; empty when it does not begin with a letter or digit. The key an automation
    // allows a server under, for the door and the editor alike.
    [[nodiscard]] static QString serverName(const QString& text);
    // A name kept on one line: line breaks, tabs, NUL and the other control characters are
    // spaces, runs of white space one space, and none at either end.
    [[nodiscard]] static QString oneLineName(const QString& text);
    // Whether the folder or one above it holds ".git".
    [[nodiscard]] static bool hasGit(const QString& folder);
    // The refusal reply.
    [[nodiscard]] static QJsonObject refusal(const QString& error);

    // Whether an agent's automation runs unattended beyond the product: it reads a folder
    // outside the product's folders, or uses tools without asking. Such an automation, and
    // an agent's change of its brief, waits switched off until the user turns it on.
    [[nodiscard]] static bool needsApproval(const Automation& automation, const QStringList& productFolders);
    // Why it is off meanwhile, as the automation shows it.
    [[nodiscard]] static QString approvalReason();
};

} // namespace orvane
