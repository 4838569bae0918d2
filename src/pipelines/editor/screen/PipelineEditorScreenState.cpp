#include "pipelines/editor/screen/PipelineEditorScreenState.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/editor/PipelineEditorBackend.h"
#include "pipelines/editor/screen/PipelineEditorScreenNeighbours.h"
#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QPointer>

namespace orvane {

namespace {

// Texts built from a number or a name are looked up whole, so only their fixed part can
// have a translation of its own; the rest shows as built.
// A text with its number is looked up whole; a table that holds no such text says it from
// the sentence with its number put in, so no number leaves it in English.
QString screenLookupWhole(const QString& text, const char* sentence, const QStringList& values)
{
    const QString whole = QCoreApplication::translate("orvane", text.toUtf8().constData());
    return whole != text ? whole : uiText(sentence, values);
}

} // namespace

PipelineEditorScreenState::PipelineEditorScreenState(QString pipelineID, PipelineEditorScreenNeighbours& neighbours,
                                                     QObject* parent)
    : QObject(parent)
    , m_id(std::move(pipelineID))
    , m_neighbours(neighbours)
    , m_state(std::make_unique<PipelineEditorState>(m_id))
{
    takeBackLeftState();
    followSelection();
}

PipelineEditorScreenState::PipelineEditorScreenState(QString pipelineID, PipelineEditorScreenNeighbours& neighbours,
                                                     PipelineEditorClock& clock, QObject* parent)
    : QObject(parent)
    , m_id(std::move(pipelineID))
    , m_neighbours(neighbours)
    , m_state(std::make_unique<PipelineEditorState>(m_id, clock))
{
    takeBackLeftState();
    followSelection();
}

PipelineEditorScreenState::~PipelineEditorScreenState()
{
    // The history the state was handed: asking the neighbours could make one as the window goes.
    if (UndoManager* undo = m_state->undoManager())
        undo->removeAllActions(m_state.get());
    m_state->setUndoManager(nullptr);
    // The write goes on after the screen: the model keeps the state until it has ended.
    PipelineEditorState* leaving = m_state.release();
    // Nobody shows it any longer.
    QObject::disconnect(leaving, nullptr, nullptr, nullptr);
    QObject* life = &m_neighbours.editorBackend().lifetime();
    leaving->setParent(life);
    leaving->saveNow([leaving, life] {
        // Taken back by a new editor of the pipeline meanwhile: it is that editor's now.
        if (leaving->parent() != life)
            return;
        // Edits the write could not store (a change made elsewhere, a refusal) stay with the
        // model, with their history, for the next editor of this pipeline: leaving never
        // throws typed work away.
        if (leaving->hasUnsavedChanges() && !leaving->savesStopped())
            return;
        leaving->deleteLater();
    });
}

void PipelineEditorScreenState::takeBackLeftState()
{
    QObject& life = m_neighbours.editorBackend().lifetime();
    for (PipelineEditorState* left : life.findChildren<PipelineEditorState*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A state with nothing unsaved is on its way out; the load waits for its last write.
        if (left->id() != m_id || !left->doc() || !left->hasUnsavedChanges() || left->savesStopped())
            continue;
        left->setParent(nullptr);
        m_state.reset(left);
        m_tookBack = true;
        return;
    }
}

void PipelineEditorScreenState::followSelection()
{
    connect(m_state.get(), &PipelineEditorState::changed, this, [this](PipelineEditorState::Aspect aspect) {
        // A step picked anywhere brings up its inspector, unless the chat is being read.
        if (aspect == PipelineEditorState::Aspect::Selection && m_state->selection() && m_tab != Tab::Chat)
            setTab(Tab::Step);
    });
}

void PipelineEditorScreenState::start()
{
    if (m_neighbours.hasPendingRequest(m_id))
        setTab(Tab::Chat);
    if (m_tookBack) {
        // The working copy the last editor could not store, as it was left: reading the
        // stored pipeline would replace it.
        m_state->rejoinUndoManager(m_neighbours.undoManager());
        if (m_state->saveState().is<PipelineEditorState::SaveState::Failed>())
            m_state->saveNow();
        return;
    }
    m_state->setUndoManager(m_neighbours.undoManager());
    m_state->load(m_neighbours.editorBackend());
}

void PipelineEditorScreenState::setTab(Tab tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit changed(Aspect::Tab);
}

QString PipelineEditorScreenState::title() const
{
    const std::optional<PipelineDocument>& doc = m_state->doc();
    if (!isReadOnly())
        return doc ? doc->name : QString();
    return doc ? pipelinelayout::displayName(*doc, pipelinelayout::ukrainian()) : m_id;
}

QString PipelineEditorScreenState::statusText() const
{
    if (isReadOnly())
        return uiText("Built in · read only");
    const qint64 revision = m_state->doc() ? m_state->doc()->revision : 0;
    const PipelineEditorState::SaveState& save = m_state->saveState();
    using SaveState = PipelineEditorState::SaveState;
    if (save.is<SaveState::Saved>())
        return screenLookupWhole(QStringLiteral("Saved · revision %1").arg(revision), "Saved · revision %@", {QString::number(revision)});
    if (save.is<SaveState::Stale>())
        return uiText("Changed elsewhere");
    if (const auto* failed = std::get_if<SaveState::Failed>(&save.value))
        return uiText("Not saved: %1").arg(failed->text);
    if (save.is<SaveState::Clean>())
        return screenLookupWhole(QStringLiteral("Revision %1").arg(revision), "Revision %@", {QString::number(revision)});
    return uiText("Saving…");
}

bool PipelineEditorScreenState::statusAlarms() const
{
    using SaveState = PipelineEditorState::SaveState;
    const SaveState& save = m_state->saveState();
    return save.is<SaveState::Stale>() || save.is<SaveState::Failed>();
}

QString PipelineEditorScreenState::checksTabTitle() const
{
    const size_t errors = m_state->validation().errors().size();
    if (errors == 0)
        return uiText("Checks");
    return screenLookupWhole(QStringLiteral("Checks · %1").arg(errors), "Checks · %@", {QString::number(errors)});
}

QString PipelineEditorScreenState::deleteQuestion() const
{
    const std::optional<PipelineDocument>& doc = m_state->doc();
    return uiText("Delete “%@”?", {doc ? doc->name : m_id});
}

std::optional<PipelineEditorScreenState::Banner> PipelineEditorScreenState::banner() const
{
    if (m_state->saveState().is<PipelineEditorState::SaveState::Stale>())
        return Banner{Banner::Kind::Conflict,
                      uiText("Somebody else changed this pipeline while it was open: the chat or another window. Your last "
                             "change is not saved.")};
    const std::optional<PipelineDocument>& doc = m_state->doc();
    if (!doc || doc->armed.value_or(true))
        return std::nullopt;
    QStringList parts;
    QString suffix;
    if (doc->origin) {
        for (const std::optional<QString>& part : {doc->origin->repo, doc->origin->path}) {
            if (part && !part->isEmpty())
                parts << *part;
        }
        if (doc->origin->sha)
            suffix = QStringLiteral(" @") + doc->origin->sha->left(10);
    }
    const QString source = parts.join(u'/');
    if (source.isEmpty())
        return Banner{Banner::Kind::SwitchedOff,
                      uiText("Switched off. Read its steps and prompts; messages can go through it once you switch it on.")};
    return Banner{Banner::Kind::SwitchedOff,
                  screenLookupWhole(QStringLiteral("Imported from ") + source + suffix
                                        + QStringLiteral(" and switched off. Read its steps and prompts; messages can go "
                                                         "through it once you switch it on."),
                                    "Imported from %@ and switched off. Read its steps and prompts; messages can go through it "
                                    "once you switch it on.",
                                    {source + suffix})};
}

bool PipelineEditorScreenState::canSwitchOn() const
{
    return !m_arming && m_state->validation().errors().empty();
}

std::vector<PipelineEditorScreenState::MenuItem> PipelineEditorScreenState::menuItems() const
{
    std::vector<MenuItem> items;
    if (m_neighbours.pipelineForNewChats() != m_id)
        items.push_back(MenuItem::UseForNewChats);
    if (!isReadOnly()) {
        items.push_back(MenuItem::MakeCopy);
        // The export sheet works on the library's row: without one there is nothing to share.
        if (m_neighbours.pipelineSummary(m_id))
            items.push_back(MenuItem::Share);
        items.push_back(MenuItem::Delete);
    }
    return items;
}

void PipelineEditorScreenState::rename(const QString& name)
{
    if (m_state->doc() && m_state->doc()->name == name)
        return;
    m_state->edit(QStringLiteral("name"), [name](PipelineDocument& doc) { doc.name = name; });
}

void PipelineEditorScreenState::undo()
{
    if (UndoManager* manager = m_state->undoManager())
        manager->undo();
    else
        m_state->undo();
}

void PipelineEditorScreenState::redo()
{
    if (UndoManager* manager = m_state->undoManager())
        manager->redo();
    else
        m_state->redo();
}

PipelineSummary PipelineEditorScreenState::summaryOr(const QString& kind) const
{
    if (std::optional<PipelineSummary> listed = m_neighbours.pipelineSummary(m_id))
        return *listed;
    PipelineSummary fallback;
    fallback.id = m_id;
    fallback.kind = kind;
    if (m_state->doc())
        fallback.name = m_state->doc()->name;
    return fallback;
}

void PipelineEditorScreenState::activate(MenuItem item)
{
    switch (item) {
    case MenuItem::UseForNewChats: m_neighbours.useForNewChats(m_id); return;
    case MenuItem::MakeCopy: setNaming(NamingRequest::duplicate(summaryOr(QStringLiteral("user")))); return;
    case MenuItem::Share:
        // The editing state's answers can outlive this object (a save ends after leaving).
        m_state->saveNow([self = QPointer(this)] {
            if (self)
                self->setSharing(true);
        });
        return;
    case MenuItem::Delete: setConfirmDelete(true); return;
    }
}

void PipelineEditorScreenState::askCopy()
{
    setNaming(NamingRequest::duplicate(summaryOr(QStringLiteral("builtin"))));
}

void PipelineEditorScreenState::cancelNaming()
{
    setNaming(std::nullopt);
}

void PipelineEditorScreenState::finishNaming(const QString& name)
{
    if (!m_naming)
        return;
    setNaming(std::nullopt);
    // The copy is made of the stored pipeline: the edits go there first, and while some are
    // not stored (refused, or another change met) no copy is made; the status line says why.
    m_state->saveNow([self = QPointer(this), name] {
        if (!self || (!self->isReadOnly() && !self->m_state->isStored()))
            return;
        self->duplicate(name);
    });
}

void PipelineEditorScreenState::duplicate(const QString& name)
{
    const QString newID = m_neighbours.uniquePipelineID(name);
    m_neighbours.duplicatePipeline(m_id, newID, name, this,
                                   [this](const std::expected<QString, PipelineToolError>& copy) {
                                       m_neighbours.reloadPipelines(this, [this, copy] {
                                           if (copy)
                                               m_neighbours.openPipeline(*copy);
                                       });
                                   });
}

void PipelineEditorScreenState::closeSharing()
{
    setSharing(false);
}

void PipelineEditorScreenState::confirmDelete()
{
    if (!m_confirmDelete)
        return;
    setConfirmDelete(false);
    // No write may reach the pipeline once it is gone: that would make it again.
    m_state->stopSaving([self = QPointer(this)] {
        if (!self)
            return;
        self->m_neighbours.deletePipeline(self->m_id, self, [self](bool deleted) {
            if (deleted) {
                self->m_neighbours.showLibrary();
                return;
            }
            self->m_state->resumeSaving();
        });
    });
}

void PipelineEditorScreenState::keepPipeline()
{
    setConfirmDelete(false);
}

void PipelineEditorScreenState::takeTheirs()
{
    m_state->reload();
}

void PipelineEditorScreenState::keepMine()
{
    m_state->keepMine();
}

void PipelineEditorScreenState::switchOn()
{
    if (!canSwitchOn())
        return;
    setArming(true);
    m_state->saveNow([self = QPointer(this)] {
        if (!self)
            return;
        // Only the version on screen may be switched on, and only once the engine holds it:
        // otherwise the engine would switch on a version nobody has read here.
        if (!self->m_state->isStored()) {
            self->setArming(false);
            return;
        }
        self->m_neighbours.armPipeline(self->m_id, self, [self](bool armed) {
            if (!armed) {
                self->setArming(false);
                return;
            }
            self->m_state->reload([self] {
                if (self)
                    self->setArming(false);
            });
        });
    });
}

void PipelineEditorScreenState::setNaming(std::optional<NamingRequest> naming)
{
    if (m_naming == naming)
        return;
    m_naming = std::move(naming);
    emit changed(Aspect::Naming);
}

void PipelineEditorScreenState::setSharing(bool sharing)
{
    if (m_sharing == sharing)
        return;
    m_sharing = sharing;
    emit changed(Aspect::Sharing);
}

void PipelineEditorScreenState::setConfirmDelete(bool confirm)
{
    if (m_confirmDelete == confirm)
        return;
    m_confirmDelete = confirm;
    emit changed(Aspect::ConfirmDelete);
}

void PipelineEditorScreenState::setArming(bool arming)
{
    if (m_arming == arming)
        return;
    m_arming = arming;
    emit changed(Aspect::Arming);
}

} // namespace orvane
