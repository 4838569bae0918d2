/*
 * Lists installed skills and deletes or updates them through the engine, after working out which
 * folder a command should act in. Both actions go through `run`, which takes the folder from the
 * skill, the product or the registered projects, and refuses when the name or the folder will not
 * do. An engine's answer becomes an entry in the event log, then a notice, then a call to `done`
 * if the caller is still there.
 */
#include "products/skills/SkillActions.h"

#include "base/FilePaths.h"
#include "core/ChatModel.h"
#include "engine/client/EngineSkills.h"
#include "engine/files/EngineNames.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/EngineParts.h"

#include <QDir>
#include <QPointer>

namespace orvane {

namespace {

ToastMessage toast(ToastMessage::Kind kind, const QString& text)
{
    ToastMessage t;
    t.kind = kind;
    t.text = text;
    return t;
}

// The event log's titles are in Ukrainian, as the log's other lines are.
QString eventTitle(bool deleting, bool succeeded, const QString& name)
{
    const QString quoted = QStringLiteral("«") + name + QStringLiteral("»");
    if (deleting)
        return succeeded ? QStringLiteral("Скіл ") + quoted + QStringLiteral(" видалено")
                         : QStringLiteral("Не вдалося видалити скіл ") + quoted;
    return succeeded ? QStringLiteral("Скіл ") + quoted + QStringLiteral(" оновлено")
                     : QStringLiteral("Оновлення скіла ") + quoted + QStringLiteral(" не пройшло");
}

} // namespace

SkillActions::SkillActions(ChatModel& model)
    : m_model(model)
{
}

// The inventory covers the folders of all registered projects, whichever product they belong to.
QStringList SkillActions::knownProjectFolders() const
{
    QStringList folders;
    for (const Project& project : m_model.projects().projects())
        folders.append(project.path);
    return folders;
}

QStringList SkillActions::projectFoldersOf(const QUuid& productID) const
{
    QStringList folders;
    const auto product = m_model.products().product(productID);
    if (!product)
        return folders;
    // The result can be shorter than the resource list. Of three resources, one without a project
    // and one whose project has left the store, a single folder remains, provided its path is not
    // empty.
    for (const ProductResource& resource : product->resources) {
        if (!resource.projectID)
            continue;
        const auto project = m_model.projects().project(*resource.projectID);
        if (project && !project->path.isEmpty())
            folders.append(project->path);
    }
    return folders;
}

std::optional<QString> SkillActions::productFolder(const QUuid& productID) const
{
    const auto product = m_model.products().product(productID);
    if (!product)
        return std::nullopt;
    if (const auto primary = product->primaryProjectID()) {
        if (const auto project = m_model.projects().project(*primary); project && !project->path.isEmpty())
            return project->path;
    }
    // Reached when there is no primary project, when it has left the store or when its path is
    // empty. The first usable folder in resource order then stands in, so a product gets no folder
    // only when none of its resources has one.
    const QStringList folders = projectFoldersOf(productID);
    return folders.isEmpty() ? std::nullopt : std::optional<QString>(folders.first());
}

// The closest folder wins: the skill's own path, then the product's folder, then a general one. A
// skill with no path, outside project scope and asked for without a product, gets `/a` when the
// registered projects are `/a` and `/b`, and the home folder when there are none.
std::optional<QString> SkillActions::skillFolder(const InstalledSkill& skill, const std::optional<QUuid>& productID) const
{
    if (!skill.projectPath.isEmpty())
        return skill.projectPath;
    if (productID) {
        if (auto folder = productFolder(*productID))
            return folder;
    }
    // A project skill must stop here: falling through would run its command in the folder of an
    // unrelated project or in the home.
    if (skill.scope == InstalledSkill::Scope::Project)
        return std::nullopt;
    if (const auto& projects = m_model.projects().projects(); !projects.empty())
        return projects.front().path;
    return QDir::homePath();
}

void SkillActions::loadInventory(EngineSkills::Scan scan, QObject* context,
                                 std::function<void(const SkillInventory&)> done) const
{
    engineSkills(m_model).skillUsage(knownProjectFolders(), scan, context, std::move(done));
}

void SkillActions::deleteSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                               std::function<void(const SkillActionResult&)> done) const
{
    run(Kind::Delete, skill, productID, context, std::move(done));
}

void SkillActions::updateSkill(const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                               std::function<void(const SkillActionResult&)> done) const
{
    run(Kind::Update, skill, productID, context, std::move(done));
}

// Either refuses or sends one command. Both ways end in `done` with a success flag and a text, so
// callers need not tell a refusal from an engine failure. A refusal shows a notice but leaves no
// event, as no command was sent.
void SkillActions::run(Kind kind, const InstalledSkill& skill, const std::optional<QUuid>& productID, QObject* context,
                       std::function<void(const SkillActionResult&)> done) const
{
    // Turns null when the caller is destroyed, which is how the answer later knows to skip `done`.
    QPointer<QObject> caller(context);
    // The name comes from the files of a repository and the resolver joins it into the path it
    // deletes or replaces: only one plain folder name is handed on.
    const bool plainName = EngineNames::isSafeName(skill.name);
    auto folder = plainName ? skillFolder(skill, productID) : std::nullopt;
    // The skill's own folder comes from those files too: only an absolute path is a folder to act in.
    if (folder && !QDir::isAbsolutePath(*folder))
        folder.reset();
    // Three cases arrive here: a name that is not plain, no folder found, and a folder that is not
    // absolute, such as `skills/demo`. The last two share the text about having no project.
    if (!folder) {
        const QString refusal = plainName ? uiText("No project to act on.")
                                          : uiText("“%@” is not a name a skill can have, so nothing was changed.",
                                                   {skill.name});
        m_model.postToast(toast(ToastMessage::Kind::Error, refusal));
        // Told later, as an engine's answer would be.
        QMetaObject::invokeMethod(&m_model.modelObject(), [caller, refusal, done = std::move(done)] {
            // Checked when the call runs, not when it is queued, since the caller can go in
            // between. The queued call belongs to the model object and is dropped along with it.
            if (caller)
                done({false, refusal});
        }, Qt::QueuedConnection);
        return;
    }
    const bool deleting = kind == Kind::Delete;
    // Only an update announces itself up front; a delete shows just its result.
    if (!deleting)
        m_model.postToast(toast(ToastMessage::Kind::Info, uiText("Updating %@ — it is re-audited first", {skill.name})));
    // `finish` captures this pointer instead of `this`, so the SkillActions object may be gone by
    // the time the engine answers. The pointer is used unchecked, which relies on the model
    // object, given as the context below, outliving the answer.
    ChatModel* model = &m_model;
    // The model carries the answer, so the notice and the event come even when the caller went.
    auto finish = [model, deleting, name = skill.name, folder = *folder, caller,
                   done = std::move(done)](const SkillCommandResult& result) {
        // Failures are logged too, with the engine's output as the detail; only the title and the
        // severity tell them apart from successes.
        AppEvent event;
        event.id = QUuid::createUuid();
        event.at = model->now();
        event.kind = AppEvent::Kind::TaskEdited;
        event.origin = AppEvent::Origin::Director;
        event.severity = result.ok ? AppEvent::Severity::Info : AppEvent::Severity::Problem;
        event.title = eventTitle(deleting, result.ok, name);
        event.detail = result.output;
        event.projectName = FilePaths::lastComponent(folder);
        model->events().append(std::move(event));
        if (result.ok)
            model->postToast(toast(ToastMessage::Kind::Success,
                                   deleting ? uiText("Deleted %@", {name}) : uiText("Updated %@", {name})));
        else
            model->postToast(toast(ToastMessage::Kind::Error, result.output));
        if (caller)
            done({result.ok, result.output});
    };
    // `finish` holds its own copies of the name and the folder, so it does not depend on `skill`
    // or `folder` once this method returns.
    if (deleting)
        engineSkills(m_model).removeSkill(skill, *folder, &m_model.modelObject(), std::move(finish));
    else
        engineSkills(m_model).updateSkill(skill, *folder, &m_model.modelObject(), std::move(finish));
}

} // namespace orvane
