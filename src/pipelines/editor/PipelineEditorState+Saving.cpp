#include "pipelines/editor/PipelineEditorState.h"

#include "base/TypedText.h"
#include "model/common/UiText.h"
#include "pipelines/editor/PipelineEditorBackend.h"
#include "pipelines/editor/PipelineEditorClock.h"
#include "pipelines/editor/PipelineEdits.h"
#include "platform/UndoManager.h"

namespace orvane {

// One write to the engine in flight, and who waits for its end.
struct PipelineEditorState::Write {
    std::vector<std::function<void()>> waiters;

    void finish()
    {
        // A waiter may start the next write, which has waiters of its own.
        for (std::function<void()>& waiter : std::exchange(waiters, {}))
            waiter();
    }
};

namespace {

void finished(const std::function<void()>& done)
{
    if (done)
        done();
}

} // namespace

void PipelineEditorState::load(PipelineEditorBackend& backend, std::function<void()> done)
{
    // An editor of this pipeline closed a moment ago may still be writing its last edits
    // (it waits on the backend until then): read the pipeline once it has, or this copy would
    // miss them and its first save would meet them as a change made elsewhere.
    const auto leaving = backend.lifetime().findChildren<PipelineEditorState*>(QString(), Qt::FindDirectChildrenOnly);
    for (PipelineEditorState* other : leaving) {
        if (other == this || other->id() != m_id || !other->m_writing)
            continue;
        QPointer<PipelineEditorState> self(this);
        QPointer<QObject> life(&backend.lifetime());
        PipelineEditorBackend* model = &backend;
        other->afterWrites([self, life, model, done = std::move(done)]() mutable {
            if (self && life)
                self->load(*model, std::move(done));
        });
        return;
    }
    if (m_backend != &backend || !m_registryFollow) {
        // The registry may arrive with this load or any later reload: the views redraw then.
        m_registryFollow = std::make_unique<QObject>();
        QPointer<PipelineEditorState> follower(this);
        backend.followRegistry(m_registryFollow.get(), [follower] {
            if (follower)
                emit follower->changed(Aspect::Registry);
        });
    }
    m_backend = &backend;
    m_backendLife = &backend.lifetime();
    QPointer<PipelineEditorState> self(this);
    backend.loadPipelineRegistryIfNeeded(m_id, this, [self, done = std::move(done)](const std::optional<PipelineDetail>& detail) {
        if (!self)
            return;
        if (!detail) {
            self->setLoadFailed(true);
            finished(done);
            return;
        }
        self->setLoadFailed(false);
        // A validation asked for the copy being replaced must not land on the stored one.
        self->m_validateTask.reset();
        self->setKind(detail->kind);
        if (self->m_undoManager)
            self->m_undoManager->removeAllActions(self);
        PipelineDocument document = pipelineedits::laidOut(detail->document);
        const qint64 revision = document.revision;
        self->setDoc(std::move(document));
        self->setBaseRevision(revision);
        self->setValidation(detail->validation);
        self->setSaveState({SaveState::Clean{}});
        self->m_savedGeneration = self->m_editGeneration;
        if (!self->m_undoStack.empty() || !self->m_redoStack.empty()) {
            self->m_undoStack.clear();
            self->m_redoStack.clear();
            self->tellHistory();
        }
        finished(done);
    });
}

void PipelineEditorState::reload(std::function<void()> done)
{
    if (!backend()) {
        finished(done);
        return;
    }
    cancelWaitingSave();
    QPointer<PipelineEditorState> self(this);
    afterWrites([self, done = std::move(done)]() mutable {
        if (!self)
            return;
        PipelineEditorBackend* model = self->backend();
        if (!model) {
            finished(done);
            return;
        }
        self->load(*model, std::move(done));
    });
}

void PipelineEditorState::cancelWaitingSave()
{
    m_saveTask.reset();
}

bool PipelineEditorState::isStored() const
{
    return !hasUnsavedChanges() && (m_saveState.is<SaveState::Saved>() || m_saveState.is<SaveState::Clean>());
}

void PipelineEditorState::stopSaving(std::function<void()> then)
{
    m_savesStopped = true;
    cancelWaitingSave();
    afterWrites(std::move(then));
}

void PipelineEditorState::resumeSaving()
{
    if (!std::exchange(m_savesStopped, false))
        return;
    if (hasUnsavedChanges())
        scheduleSave();
}

void PipelineEditorState::scheduleSave()
{
    if (isReadOnly() || m_savesStopped || m_saveState.is<SaveState::Stale>())
        return;
    if (!m_saveState.is<SaveState::Saving>())
        setSaveState({SaveState::Pending{}});
    m_saveTask = std::make_unique<QObject>();
    QPointer<PipelineEditorState> self(this);
    m_clock.after(kSaveDelay, m_saveTask.get(), [self] {
        if (self)
            self->save();
    });
}

void PipelineEditorState::scheduleValidation()
{
    m_validateTask = std::make_unique<QObject>();
    QObject* task = m_validateTask.get();
    QPointer<PipelineEditorState> self(this);
    m_clock.after(kValidationDelay, task, [self, task] {
        if (!self || !self->m_doc)
            return;
        PipelineEditorBackend* model = self->backend();
        if (!model)
            return;
        const qint64 generation = self->m_editGeneration;
        // Answered on the task: a newer change drops it, and with it this answer.
        model->validatePipeline(*self->m_doc, task, [self, generation](const std::optional<PipelineValidation>& answer) {
            if (self && answer && self->m_editGeneration == generation)
                self->setValidation(*answer);
        });
    });
}

void PipelineEditorState::afterWrites(std::function<void()> then)
{
    if (!m_writing) {
        then();
        return;
    }
    const std::shared_ptr<Write> write = m_writing;
    QPointer<PipelineEditorState> self(this);
    // Held weakly: a write whose answer never comes must not keep itself alive.
    const std::weak_ptr<Write> mine = write;
    write->waiters.push_back([self, mine, then = std::move(then)]() mutable {
        if (!self)
            return;
        if (self->m_writing == mine.lock())
            self->m_writing.reset();
        self->afterWrites(std::move(then));
    });
}

void PipelineEditorState::save(std::function<void()> done)
{
    if (isReadOnly()) {
        finished(done);
        return;
    }
    QPointer<PipelineEditorState> self(this);
    afterWrites([self, done = std::move(done)]() mutable {
        if (self)
            self->startWrite(std::move(done));
    });
}

void PipelineEditorState::startWrite(std::function<void()> done)
{
    PipelineEditorBackend* model = backend();
    if (m_editGeneration == m_savedGeneration || !m_doc || !model || m_savesStopped || m_saveState.is<SaveState::Stale>()) {
        finished(done);
        return;
    }
    cancelWaitingSave();
    // Typed into an agent's terminal, a control character would act as a key: such a document
    // is never stored (the engine refuses it as well), and the user learns which field holds it.
    if (const std::optional<QString> field = m_doc->controlCharacterField()) {
        setSaveState({SaveState::Failed{uiText("the field %1 holds a control character (an invisible key such as Escape); remove it").arg(*field)}});
        finished(done);
        return;
    }
    // Nor one whose text shows the user other words than the agent reads.
    if (const std::optional<PipelineDocument::Invisible> hidden = m_doc->invisibleCharacterField()) {
        setSaveState({SaveState::Failed{uiText("the field %1 holds an invisible character (%2) that changes what a reader sees; remove it")
                                            .arg(hidden->field, TypedText::codeName(hidden->character))}});
        finished(done);
        return;
    }
    const qint64 generation = m_editGeneration;
    const qint64 expected = m_baseRevision;
    setSaveState({SaveState::Saving{}});

    auto write = std::make_shared<Write>();
    m_writing = write;
    QPointer<PipelineEditorState> self(this);
    // The save's own end, first to hear of the write's: changes that came in meanwhile are
    // written at once.
    const std::weak_ptr<Write> mine = write;
    write->waiters.push_back([self, mine, done = std::move(done)]() mutable {
        if (!self)
            return;
        if (self->m_writing == mine.lock())
            self->m_writing.reset();
        if (self->hasUnsavedChanges() && self->m_saveState.is<SaveState::Pending>()) {
            self->save(std::move(done));
            return;
        }
        finished(done);
    });
    // Answered on the model, not the state: a write outlives a closed editor and still
    // refreshes the library.
    QObject* life = &model->lifetime();
    QPointer<QObject> lifeGuard(life);
    model->savePipeline(*m_doc, expected, life, [self, write, generation, model, lifeGuard](const PipelineWriteResult& result) {
        const auto answer = [self, write, generation, result] {
            if (self)
                self->finishSave(result, generation);
            write->finish();
        };
        if (std::holds_alternative<PipelineWriteResult::Saved>(result.value) && lifeGuard) {
            model->reloadPipelines(lifeGuard, answer);
            return;
        }
        answer();
    });
}

void PipelineEditorState::finishSave(const PipelineWriteResult& result, qint64 generation)
{
    if (const auto* saved = std::get_if<PipelineWriteResult::Saved>(&result.value)) {
        setBaseRevision(saved->revision);
        if (m_doc && m_doc->revision != saved->revision) {
            m_doc->revision = saved->revision;
            emit changed(Aspect::Document);
        }
        m_savedGeneration = generation;
        if (generation == m_editGeneration) {
            setValidation(saved->validation);
            setSaveState({SaveState::Saved{m_clock.wallTime()}});
        } else {
            setSaveState({SaveState::Pending{}});
        }
    } else if (const auto* stale = std::get_if<PipelineWriteResult::Stale>(&result.value)) {
        setSaveState({SaveState::Stale{stale->revision}});
    } else if (const auto* refused = std::get_if<PipelineWriteResult::Refused>(&result.value)) {
        setSaveState({SaveState::Failed{refused->text}});
    }
}

void PipelineEditorState::saveNow(std::function<void()> done)
{
    cancelWaitingSave();
    if (m_saveState.is<SaveState::Failed>())
        setSaveState({SaveState::Pending{}});
    save(std::move(done));
}

void PipelineEditorState::keepMine(std::function<void()> done)
{
    const auto* stale = std::get_if<SaveState::Stale>(&m_saveState.value);
    if (!stale) {
        finished(done);
        return;
    }
    if (stale->revision > 0) {
        writeOver(stale->revision, std::move(done));
        return;
    }
    // Expecting revision 0 would be refused for ever: ask the engine which one it holds.
    PipelineEditorBackend* model = backend();
    if (!model) {
        finished(done);
        return;
    }
    QPointer<PipelineEditorState> self(this);
    model->loadPipelineRegistryIfNeeded(m_id, this, [self, done = std::move(done)](const std::optional<PipelineDetail>& detail) mutable {
        if (!self)
            return;
        if (!detail || detail->document.revision <= 0 || !self->m_saveState.is<SaveState::Stale>()) {
            finished(done);
            return;
        }
        self->writeOver(detail->document.revision, std::move(done));
    });
}

void PipelineEditorState::writeOver(qint64 revision, std::function<void()> done)
{
    setBaseRevision(revision);
    setSaveState({SaveState::Pending{}});
    save(std::move(done));
}

} // namespace orvane
