#pragma once

#include "model/chat/Chat.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "model/work/WorkCopy.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>

namespace orvane {

class AutomationStore;
class ProductsStore;
class ProjectsStore;

// What the chat sessions need to know about the automation run or work copy behind a chat:
// the run and its automation, the chat's copy, the folders a run may read, and the run
// section of the chat's context. Reads the stores as they are now. Main thread.
class ChatRunLookup final {
public:
    struct RunOfChat {
        AutomationRun run;
        Automation automation;
    };
    // The run section of a chat's context: empty, or two line breaks and the run brief or the
    // copy's section. Automation runs fill it in; empty when none is given.
    using RunBrief = std::function<QString(const Chat&, const std::optional<WorkCopy>&)>;

    ChatRunLookup(const AutomationStore& automations, const ProductsStore& products, const ProjectsStore& projects,
                  RunBrief runBrief = {});

    // The job run the chat belongs to, with its automation: job runs share their automation's
    // folder, which is what the sessions ask this for. None for an ordinary chat, for a run on
    // a copy, or when either record is gone.
    [[nodiscard]] std::optional<RunOfChat> automationRunOfChat(const Chat& chat) const;
    // The chat's own copy, else the copy of its automation run.
    [[nodiscard]] std::optional<WorkCopy> copyForChat(const Chat& chat) const;
    // The folders of the projects of the automation's product, in resource order, then its
    // own non-empty read folders; a folder whose canonical form was listed already is left out.
    [[nodiscard]] QStringList runFolderPolicy(const Automation& automation) const;
    // The engine variables of the job run behind the chat: none for an ordinary chat or a run
    // on a copy; for a job's chat a plain folder, and the tool servers the automation allows
    // (names joined by ",").
    [[nodiscard]] std::map<QString, QString> runEnvironment(const Chat& chat) const;
    [[nodiscard]] QString runBriefContext(const Chat& chat, const std::optional<WorkCopy>& copy) const;

private:
    // The run of any work mode the chat belongs to.
    [[nodiscard]] std::optional<RunOfChat> anyRunOfChat(const Chat& chat) const;

    const AutomationStore& m_automations;
    const ProductsStore& m_products;
    const ProjectsStore& m_projects;
    RunBrief m_runBrief;
};

} // namespace orvane
