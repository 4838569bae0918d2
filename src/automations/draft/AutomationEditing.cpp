/*
 * Turns an editor request into a draft, lets the form work on it, and writes the result to the
 * automation store. `load` fills the draft once from a product, a stored automation or a chat. For
 * an edit it also keeps the stored automation, its brief and its revision as the base for later
 * comparison. Folder, service and repository checks hand their results in between, and stale ones
 * are dropped. `save` validates the draft, builds a record, merges it with what changed in the
 * store since opening, and applies it. A brief changed on both sides stops the save until
 * `useNewerBrief` or `keepMyBrief` settles it.
 */
#include "automations/draft/AutomationEditing.h"

#include "automations/catalogue/AutomationTemplate.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"

#include <algorithm>

namespace orvane {

// Only a reference to `neighbours` is kept, so it must outlive this object. The draft is a blank
// one until `load` runs.
AutomationEditing::AutomationEditing(AutomationEditorRequest request, AutomationEditorNeighbours& neighbours)
    : m_request(std::move(request))
    , m_n(neighbours)
    , m_draft(AutomationDraft::blank(neighbours.timeZoneID(), neighbours.now()))
{
}

void AutomationEditing::load()
{
    if (m_loaded)
        return;
    // Set before the loading itself, so a request whose automation or chat is not found is not
    // tried again; the draft then stays blank.
    m_loaded = true;
    switch (m_request.kind) {
    case AutomationEditorRequest::Kind::New: loadNew(); break;
    case AutomationEditorRequest::Kind::Edit: loadEdit(); break;
    case AutomationEditorRequest::Kind::FromChat: loadFromChat(); break;
    }
}

std::optional<QUuid> AutomationEditing::primaryProject(const std::optional<QUuid>& productID) const
{
    if (!productID)
        return std::nullopt;
    const std::optional<Product> product = m_n.product(*productID);
    return product ? product->primaryProjectID() : std::nullopt;
}

void AutomationEditing::loadNew()
{
    // The request's id means something different for each kind: a product here, an automation in
    // `loadEdit`, a chat in `loadFromChat`. Without one, the first of the ordered products is
    // taken, and with no products the draft has neither product nor folder.
    std::optional<QUuid> product = m_request.id;
    if (!product) {
        const std::vector<Product> products = m_n.orderedProducts();
        if (!products.empty())
            product = products.front().id;
    }
    m_draft.productID = product;
    m_draft.projectID = primaryProject(product);
    const std::optional<AutomationTemplate> t =
        m_request.templateID ? AutomationTemplate::find(*m_request.templateID) : std::nullopt;
    // No template asked for, or an id that `find` does not know: the gallery opens first.
    if (!t) {
        m_choosingTemplate = true;
        return;
    }
    m_draft.applyTemplate(*t);
    refocusAfterTemplate();
}

void AutomationEditing::loadEdit()
{
    if (!m_request.id)
        return;
    const std::optional<Automation> stored = m_n.automations().automation(*m_request.id);
    if (!stored)
        return;
    m_draft = AutomationDraft::fromAutomation(*stored, m_n.timeZoneID(), m_n.now());
    // `m_opened` is the base of the three-way merge, and the brief and revision are the base of
    // the conflict check. All three must come from the same read of the store, or an unrelated
    // change would look like the user's.
    m_opened = stored;
    m_openedBrief = stored->brief;
    m_openedRevision = stored->briefRevision;
}

void AutomationEditing::loadFromChat()
{
    if (!m_request.id)
        return;
    const std::optional<Chat> chat = m_n.chat(*m_request.id);
    if (!chat)
        return;
    m_draft.productID = chat->productID;
    // The folder the chat's session worked in goes before the product's primary one.
    if (chat->session && chat->session->primaryProjectID)
        m_draft.projectID = chat->session->primaryProjectID;
    else
        m_draft.projectID = primaryProject(chat->productID);
    m_draft.name = chat->title;
    const std::optional<QString> first = m_n.firstUserText(chat->id);
    m_draft.brief = draftTrimmed(first.value_or(chat->firstMessage));
    m_draft.setWhen(AutomationDraft::When::Schedule);
}

void AutomationEditing::refocusAfterTemplate()
{
    // The cursor goes to the first field the trigger still needs, such as a feed's address, and to
    // the name when nothing is missing.
    m_focusWhenShown = m_draft.fieldNeedingInput().value_or(AutomationDraft::Field::Name);
}

void AutomationEditing::showTemplates()
{
    // A stored automation is not started over from a template, so the gallery stays shut while
    // editing.
    if (editing())
        return;
    m_galleryOverForm = true;
    m_choosingTemplate = true;
}

void AutomationEditing::chooseTemplate(const AutomationTemplate& t)
{
    m_draft.applyTemplate(t);
    refocusAfterTemplate();
    m_choosingTemplate = false;
}

void AutomationEditing::backToForm()
{
    m_choosingTemplate = false;
}

// Texts, trigger and choices go back to blank, but the product, the folder and what the folder
// check found are carried over, because they depend on the folder and not on what was typed.
void AutomationEditing::startFromScratch()
{
    AutomationDraft fresh = AutomationDraft::blank(m_n.timeZoneID(), m_n.now());
    fresh.productID = m_draft.productID;
    fresh.projectID = m_draft.projectID;
    fresh.folderIsRepository = m_draft.folderIsRepository;
    fresh.localFiles = m_draft.localFiles;
    fresh.carriedBefore = m_draft.carriedBefore;
    fresh.knownTools = m_draft.knownTools;
    fresh.shadowedTools = m_draft.shadowedTools;
    // The blank draft is a schedule, so its files follow the folder's.
    fresh.setWhen(AutomationDraft::When::Schedule);
    m_draft = fresh;
    m_focusWhenShown = AutomationDraft::Field::Name;
    m_choosingTemplate = false;
}

namespace {

std::vector<Project> editorProductFolders(const AutomationEditorNeighbours& n, const std::optional<QUuid>& productID)
{
    std::vector<Project> projects;
    if (!productID)
        return projects;
    const std::optional<Product> product = n.product(*productID);
    if (!product)
        return projects;
    // An id whose project no longer resolves is skipped, so validation sees only folders that
    // exist. The product's order is kept.
    for (const QUuid& id : product->projectIDs()) {
        if (std::optional<Project> p = n.project(id))
            projects.push_back(std::move(*p));
    }
    return projects;
}

// The stored value when the form kept the opening one and the store moved on.
template <class T>
void keepIfChangedElsewhere(T& edited, const T& opened, const T& stored)
{
    // With "A" at opening and "B" now in the store, a form still at "A" gives "B", while a form
    // changed to "C" keeps "C".
    if (edited == opened && !(stored == opened))
        edited = stored;
}

} // namespace

std::vector<Project> AutomationEditing::productProjects() const
{
    return editorProductFolders(m_n, m_draft.productID);
}

std::vector<QUuid> AutomationEditing::productProjectIDs() const
{
    return projectIDsOf(m_draft.productID);
}

std::vector<QUuid> AutomationEditing::projectIDsOf(const std::optional<QUuid>& productID) const
{
    std::vector<QUuid> ids;
    for (const Project& p : editorProductFolders(m_n, productID))
        ids.push_back(p.id);
    return ids;
}

// Works on a copy, so the form's own draft does not change under the user. `problem` and `save`
// both go through here, so the product and folder that are checked are the pair that is stored.
AutomationDraft AutomationEditing::draftWithChangesElsewhere() const
{
    AutomationDraft d = m_draft;
    if (!editing() || !m_opened || !m_request.id)
        return d;
    const std::optional<Automation> stored = m_n.automations().automation(*m_request.id);
    if (!stored)
        return d;
    std::optional<QUuid> opened = m_opened->productID;
    // The stored id is wrapped in an optional because the three arguments must have one type for
    // the template to be deduced.
    keepIfChangedElsewhere(d.productID, opened, std::optional<QUuid>(stored->productID));
    opened = m_opened->projectID;
    keepIfChangedElsewhere(d.projectID, opened, std::optional<QUuid>(stored->projectID));
    return d;
}

void AutomationEditing::chooseProduct(const std::optional<QUuid>& productID)
{
    // Picking the same product again must not put a folder the user chose back to the primary one.
    if (productID == m_draft.productID)
        return;
    m_draft.productID = productID;
    m_draft.projectID = primaryProject(productID);
}

std::optional<QString> AutomationEditing::projectPath() const
{
    if (!m_draft.projectID)
        return std::nullopt;
    for (const Project& p : productProjects()) {
        if (p.id == *m_draft.projectID)
            return p.path;
    }
    return std::nullopt;
}

void AutomationEditing::beginFolderCheck()
{
    m_draft.beginFolderCheck();
}

bool AutomationEditing::finishFolderCheck(const QUuid& projectID, bool isRepository, const QStringList& candidates)
{
    // If the user moves from folder A to folder B while A is being checked, A's answer arrives
    // with the wrong id and must not describe B.
    if (m_draft.projectID != projectID)
        return false;
    m_draft.folderIsRepository = isRepository;
    m_draft.takeLocalFiles(candidates, newAutomation());
    return true;
}

void AutomationEditing::takeKnownTools(const KnownToolServers& known)
{
    m_draft.setKnownTools(known);
    // The choice from the brief draws on the known servers, so they have to be set first.
    m_draft.refreshAllowedTools();
}

bool AutomationEditing::finishWatchedCheck(const QString& trimmedPath, bool isRepository)
{
    // The caller passes the path already trimmed; only the draft's side is trimmed here.
    if (draftTrimmed(m_draft.repoPath) != trimmedPath)
        return false;
    m_draft.watchedIsRepository = isRepository;
    return true;
}

std::optional<QString> AutomationEditing::problem() const
{
    const AutomationDraft d = draftWithChangesElsewhere();
    if (std::optional<QString> p = d.problem(projectIDsOf(d.productID)))
        return p;
    if (m_needsBlocking)
        return uiText("Allow what is marked above first: without it this automation cannot start.");
    return std::nullopt;
}

void AutomationEditing::applyEdit(Automation& stored, const Automation& edited, const QDateTime& now)
{
    // Both comparisons need the old values, so they must stay ahead of the assignments below. Once
    // `stored.brief` or `stored.trigger` is overwritten, a change can no longer be seen, and
    // neither the revision nor the watch state would move.
    if (edited.brief != stored.brief)
        stored.briefRevision += 1;
    if (!(edited.trigger == stored.trigger)) {
        // A trigger that keeps watch state gets an empty one, since what the old trigger had seen
        // says nothing about the new one; other triggers carry none.
        stored.watch = edited.trigger.keepsWatchState() ? std::optional<WatchState>(WatchState{}) : std::nullopt;
        stored.evaluatedThrough = now;
    }
    stored.name = edited.name;
    stored.brief = edited.brief;
    stored.trigger = edited.trigger;
    stored.projectID = edited.projectID;
    stored.productID = edited.productID;
    stored.baseBranch = edited.baseBranch;
    stored.confirmFirst = edited.confirmFirst;
    stored.workMode = edited.workMode;
    stored.carryFiles = edited.carryFiles;
    stored.pipelineID = edited.pipelineID;
    stored.readFolders = edited.readFolders;
    stored.allowedTools = edited.allowedTools;
    stored.writesReport = edited.writesReport;
}

Automation AutomationEditing::keepChangesMadeElsewhere(Automation edited, const Automation& opened,
                                                       const Automation& stored)
{
    // The fields `applyEdit` takes from the form, but the brief, and the product and folder,
    // which the draft took before the record was built (`draftWithChangesElsewhere`), so that
    // the pair is checked as it is saved.
    keepIfChangedElsewhere(edited.name, opened.name, stored.name);
    // The trigger is merged as a whole. If the form changed its hour and the store changed another
    // part of it, the form's entire trigger wins. The lists below behave the same way.
    keepIfChangedElsewhere(edited.trigger, opened.trigger, stored.trigger);
    keepIfChangedElsewhere(edited.baseBranch, opened.baseBranch, stored.baseBranch);
    keepIfChangedElsewhere(edited.confirmFirst, opened.confirmFirst, stored.confirmFirst);
    keepIfChangedElsewhere(edited.workMode, opened.workMode, stored.workMode);
    keepIfChangedElsewhere(edited.carryFiles, opened.carryFiles, stored.carryFiles);
    keepIfChangedElsewhere(edited.pipelineID, opened.pipelineID, stored.pipelineID);
    keepIfChangedElsewhere(edited.readFolders, opened.readFolders, stored.readFolders);
    keepIfChangedElsewhere(edited.allowedTools, opened.allowedTools, stored.allowedTools);
    keepIfChangedElsewhere(edited.writesReport, opened.writesReport, stored.writesReport);
    return edited;
}

AutomationEditing::Save AutomationEditing::save()
{
    if (problem())
        return Save::Refused;
    const QDateTime now = m_n.now();
    const AutomationDraft draft = draftWithChangesElsewhere();
    std::optional<Automation> built = draft.record(projectIDsOf(draft.productID), now);
    if (!built)
        return Save::Refused;
    AutomationStore& store = m_n.automations();
    // This includes an automation made from a chat. There is no stored version to merge with, and
    // its screen is shown only once the write has succeeded.
    if (newAutomation()) {
        if (!store.addIfWritten(*built)) {
            m_saveFailed = true;
            return Save::Failed;
        }
        m_n.showAutomation(built->id);
        return Save::Saved;
    }
    const QUuid id = m_request.id.value_or(QUuid());
    if (const std::optional<Automation> stored = store.automation(id); stored && m_opened)
        built = keepChangesMadeElsewhere(std::move(*built), *m_opened, *stored);
    // Opened at revision 3 with the store now at 4: an untouched brief takes the stored text, so
    // `applyEdit` sees no difference and the revision stays 4. A brief edited in the form returns
    // `Conflict` before anything is written.
    if (const std::optional<Automation> stored = store.automation(id); stored && stored->briefRevision != m_openedRevision) {
        if (draftTrimmed(m_draft.brief) == draftTrimmed(m_openedBrief)) {
            // The user left the brief alone: the newer one stands, with its revision.
            built->brief = stored->brief;
        } else {
            m_newerBrief = stored->brief;
            return Save::Conflict;
        }
    }
    // The edit is applied to the store's own entry rather than replacing it, so fields the form
    // does not cover keep their stored values.
    const bool written = store.updateAutomationIfWritten(
        id, [&built, &now](Automation& s) { applyEdit(s, *built, now); });
    if (written)
        return Save::Saved;
    m_saveFailed = true;
    if (const std::optional<Automation> again = store.automation(id)) {
        m_openedBrief = again->brief;
        m_openedRevision = again->briefRevision;
    }
    return Save::Failed;
}

void AutomationEditing::useNewerBrief()
{
    if (!editing() || !m_request.id)
        return;
    const std::optional<Automation> stored = m_n.automations().automation(*m_request.id);
    if (!stored)
        return;
    // The draft and both base values move together, so the next save finds the revision it
    // expects. Other edits in the form stay.
    m_draft.brief = stored->brief;
    m_openedBrief = stored->brief;
    m_openedRevision = stored->briefRevision;
    m_newerBrief.reset();
}

AutomationEditing::Save AutomationEditing::keepMyBrief()
{
    if (!editing() || !m_request.id)
        return Save::Refused;
    const std::optional<Automation> stored = m_n.automations().automation(*m_request.id);
    if (!stored)
        return Save::Refused;
    // Taking the stored revision as the base lets `save` pass its conflict check. With the store
    // at 4 and a differing text, `applyEdit` then writes the user's brief as revision 5.
    // `m_openedBrief` is left alone, so a further change in the store before the write is still
    // caught as a conflict.
    m_openedRevision = stored->briefRevision;
    m_newerBrief.reset();
    return save();
}

QString AutomationEditing::workModeNote(AutomationWorkMode mode)
{
    switch (mode) {
    case AutomationWorkMode::Branch: return uiText("Nothing reaches your branch until you merge it.");
    case AutomationWorkMode::CheckOnly: return uiText("A check never changes your folder or your branches.");
    case AutomationWorkMode::Job: return uiText("Your folders are only read. Nothing is left to merge.");
    }
    // Reached only by a value outside the listed modes.
    return {};
}

} // namespace orvane
