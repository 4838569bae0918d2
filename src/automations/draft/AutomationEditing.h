#pragma once

#include "automations/draft/AutomationDraft.h"
#include "automations/draft/AutomationEditorRequest.h"
#include "model/chat/Chat.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/product/Product.h"
#include "model/product/Project.h"

#include <QDateTime>
#include <QObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class AutomationStore;
struct AutomationTemplate;

// What the editor asks of the rest of the application.
class AutomationEditorNeighbours {
public:
    virtual ~AutomationEditorNeighbours() = default;
    // Pinned products first.
    [[nodiscard]] virtual std::vector<Product> orderedProducts() const = 0;
    [[nodiscard]] virtual std::optional<Product> product(const QUuid& id) const = 0;
    [[nodiscard]] virtual std::optional<Project> project(const QUuid& id) const = 0;
    [[nodiscard]] virtual std::optional<Chat> chat(const QUuid& id) const = 0;
    // The text of the chat's first user message, none when it has none.
    [[nodiscard]] virtual std::optional<QString> firstUserText(const QUuid& chatID) const = 0;
    [[nodiscard]] virtual AutomationStore& automations() const = 0;
    // Shows a new automation's screen in the main window.
    virtual void showAutomation(const QUuid& id) = 0;
    [[nodiscard]] virtual QDateTime now() const = 0;
    // The machine's zone: a new schedule's.
    [[nodiscard]] virtual QString timeZoneID() const = 0;

    // The pipeline library as the application holds it; empty until it was read.
    [[nodiscard]] virtual QList<PipelineSummary> pipelineLibrary() const = 0;
    // The pipeline new chats get, which an automation without one of its own runs through.
    [[nodiscard]] virtual QString pipelineForNewChats() const = 0;
    // Reads the library again; `done` runs on the main thread once the answer is in, never
    // after `context` is gone. A failed read leaves the library as it was.
    virtual void reloadPipelines(QObject* context, std::function<void()> done) = 0;
};

// The automation editor without its widgets: the load step, the gallery's moves, the folder
// check's hand-over points, validation, saving and the brief changed elsewhere. Main thread only.
class AutomationEditing final {
public:
    enum class Save {
        // A problem stands; nothing stored.
        Refused,
        // Stored: the sheet closes.
        Saved,
        // The brief changed elsewhere and in the form: nothing stored, the conflict bar shows.
        Conflict,
        // The store could not write: nothing changed, the sheet stays with its message.
        Failed,
    };

    AutomationEditing(AutomationEditorRequest request, AutomationEditorNeighbours& neighbours);

    [[nodiscard]] const AutomationEditorRequest& request() const { return m_request; }
    [[nodiscard]] AutomationEditorNeighbours& neighbours() const { return m_n; }
    [[nodiscard]] bool editing() const { return m_request.kind == AutomationEditorRequest::Kind::Edit; }
    [[nodiscard]] bool newAutomation() const { return !editing(); }

    // Builds the starting draft once; later calls do nothing.
    void load();
    [[nodiscard]] bool loaded() const { return m_loaded; }

    [[nodiscard]] const AutomationDraft& draft() const { return m_draft; }
    // The form's fields write here.
    [[nodiscard]] AutomationDraft& draft() { return m_draft; }

    // ---- gallery ----
    [[nodiscard]] bool choosingTemplate() const { return m_choosingTemplate; }
    [[nodiscard]] bool galleryOverForm() const { return m_galleryOverForm; }
    void showTemplates();
    void chooseTemplate(const AutomationTemplate& t);
    void backToForm();
    void startFromScratch();
    [[nodiscard]] AutomationDraft::Field focusWhenShown() const { return m_focusWhenShown; }

    // ---- where ----
    // The products the picker offers, pinned first.
    [[nodiscard]] std::vector<Product> products() const { return m_n.orderedProducts(); }
    // The product's folders that still exist, in the product's order.
    [[nodiscard]] std::vector<Project> productProjects() const;
    [[nodiscard]] std::vector<QUuid> productProjectIDs() const;
    // A product picked in the form: its main folder becomes the draft's.
    void chooseProduct(const std::optional<QUuid>& productID);
    // The folder's path, none when the folder is not one of the product's.
    [[nodiscard]] std::optional<QString> projectPath() const;
    // The folder check: begins (files fall back to those carried before) and ends; a result
    // for another folder than the draft's is dropped (false).
    void beginFolderCheck();
    bool finishFolderCheck(const QUuid& projectID, bool isRepository, const QStringList& candidates);
    // The known servers, read for the product's folders.
    void takeKnownTools(const KnownToolServers& known);
    // A watched repository's check; dropped when the path changed meanwhile.
    bool finishWatchedCheck(const QString& trimmedPath, bool isRepository);

    // ---- saving ----
    void setNeedsBlocking(bool blocking) { m_needsBlocking = blocking; }
    [[nodiscard]] bool needsBlocking() const { return m_needsBlocking; }
    // The draft's problem, else the unmet needs' text, else none.
    [[nodiscard]] std::optional<QString> problem() const;
    Save save();
    [[nodiscard]] bool saveFailed() const { return m_saveFailed; }
    [[nodiscard]] const std::optional<QString>& newerBrief() const { return m_newerBrief; }
    [[nodiscard]] int openedRevision() const { return m_openedRevision; }
    // The stored brief replaces the draft's; nothing is stored.
    void useNewerBrief();
    // The draft's brief replaces the stored one: saves.
    Save keepMyBrief();
    // The footer's note on the work mode.
    [[nodiscard]] static QString workModeNote(AutomationWorkMode mode);

    // An edited copy applied to the stored automation (the request door's rule too): a new
    // brief text raises the revision by one, so the first unattended run of it waits for the
    // user; a new trigger starts afresh from `now` (its watch state and what was owed); the
    // editable fields are taken; identity, switch, pause, template and dates stay.
    static void applyEdit(Automation& stored, const Automation& edited, const QDateTime& now);
    // A three-way merge of an edit: a field the form left as it was at opening but that
    // changed in the store since (product adoption rewrites `productID`) keeps the stored
    // value; a field changed in the form wins. The brief is the conflict flow's, not this.
    [[nodiscard]] static Automation keepChangesMadeElsewhere(Automation edited, const Automation& opened,
                                                             const Automation& stored);

private:
    void loadNew();
    void loadEdit();
    void loadFromChat();
    [[nodiscard]] std::optional<QUuid> primaryProject(const std::optional<QUuid>& productID) const;
    void refocusAfterTemplate();
    [[nodiscard]] std::vector<QUuid> projectIDsOf(const std::optional<QUuid>& productID) const;
    // The draft with the product and folder the store moved the automation to while the form
    // kept those it opened with: what validation and saving work on.
    [[nodiscard]] AutomationDraft draftWithChangesElsewhere() const;

    AutomationEditorRequest m_request;
    AutomationEditorNeighbours& m_n;
    AutomationDraft m_draft;
    bool m_loaded = false;
    bool m_choosingTemplate = false;
    bool m_galleryOverForm = false;
    AutomationDraft::Field m_focusWhenShown = AutomationDraft::Field::Name;
    bool m_needsBlocking = false;
    // The stored automation as the editor opened it: the base of the merge on save.
    std::optional<Automation> m_opened;
    QString m_openedBrief;
    int m_openedRevision = 0;
    std::optional<QString> m_newerBrief;
    bool m_saveFailed = false;
};

} // namespace orvane
