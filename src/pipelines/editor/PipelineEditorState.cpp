/*
 * Keeps the working copy of a pipeline and turns each accepted change into an undo entry, a new
 * edit generation and a delayed validation and save. `edit` and `apply` build a new document,
 * compare it with the current one, and only then go through `recordUndo`, `setDoc` and
 * `didChange`, in that order. A drag writes in place and joins the same path at its end, while
 * undo and redo move whole documents between two stacks. The private setters signal only when a
 * value really differs, so views can react to a signal without comparing. A list of living states
 * lets quitting save them together.
 */
#include "pipelines/editor/PipelineEditorState.h"

#include "model/common/UiText.h"
#include "pipelines/editor/PipelineEditorBackend.h"
#include "pipelines/editor/PipelineEditorClock.h"
#include "pipelines/editor/PipelineEdits.h"
#include "platform/UndoManager.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace orvane {

namespace {

const QString kBuiltinKind = QStringLiteral("builtin");
constexpr qint64 kReviewRoundsWithoutRegistry = 3;

// Every editing state alive, shown or leaving, so that quitting can save them all.
std::vector<PipelineEditorState*>& liveEditingStates()
{
    // The pointers are not owned: the constructor adds the state and the destructor erases it, so
    // no entry outlives its object.
    static std::vector<PipelineEditorState*> states;
    return states;
}

} // namespace

PipelineEditorState::PipelineEditorState(QString pipelineID, QObject* parent)
    : PipelineEditorState(std::move(pipelineID), PipelineEditorClock::system(), parent)
{
}

PipelineEditorState::PipelineEditorState(QString pipelineID, PipelineEditorClock& clock, QObject* parent)
    : QObject(parent)
    , m_id(std::move(pipelineID))
    , m_clock(clock)
{
    liveEditingStates().push_back(this);
}

// The waits are dropped with their objects; a write in flight answers on the backend and
// finds the state gone.
PipelineEditorState::~PipelineEditorState()
{
    std::erase(liveEditingStates(), this);
}

void PipelineEditorState::saveEveryEditor(std::function<void()> done)
{
    // A snapshot with guarded pointers, since a save can run callbacks at once, and those may
    // destroy another state or change the live list.
    std::vector<QPointer<PipelineEditorState>> waiting;
    for (PipelineEditorState* state : liveEditingStates()) {
        if (state->hasUnsavedChanges() && !state->m_savesStopped && state->backend())
            waiting.emplace_back(state);
    }
    // The full count is set before the first save starts, because a save may end inside the call.
    // With two states, a first one ending at once leaves 1, so `done` still waits for the second.
    auto left = std::make_shared<size_t>(waiting.size());
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    if (waiting.empty()) {
        if (*finish)
            (*finish)();
        return;
    }
    for (const QPointer<PipelineEditorState>& state : waiting) {
        // A state destroyed before its turn has nothing left to write and counts as ended;
        // otherwise the count would never reach zero.
        if (!state) {
            if (--*left == 0 && *finish)
                (*finish)();
            continue;
        }
        state->saveNow([left, finish] {
            if (--*left == 0 && *finish)
                (*finish)();
        });
    }
}

bool PipelineEditorState::saveEveryEditorAndWait(std::chrono::milliseconds deadline)
{
    // Shared, and the loop guarded, because a save may end after the deadline, when this function
    // and its loop are gone.
    auto ended = std::make_shared<bool>(false);
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    saveEveryEditor([ended, waiting] {
        *ended = true;
        if (waiting)
            waiting->quit();
    });
    // The saves may already have ended inside the call. Quitting a loop that does not run yet has
    // no effect, so entering it now would wait out the whole deadline.
    if (*ended)
        return true;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(deadline);
    loop.exec();
    return *ended;
}

void PipelineEditorState::rejoinUndoManager(UndoManager* manager)
{
    m_undoManager = manager;
    if (!m_undoManager)
        return;
    // Actions registered earlier for this state go first, or the window would hold more undo steps
    // than the stack has entries.
    m_undoManager->removeAllActions(this);
    // The window keeps no redo of a history it did not hold; the undo side is whole again.
    if (!m_redoStack.empty()) {
        m_redoStack.clear();
        tellHistory();
    }
    // The actions carry no document: each one calls `undo`, which takes the newest entry itself.
    // Three entries therefore need three identical actions.
    for (size_t i = 0; i < m_undoStack.size(); ++i) {
        registerWithUndoManager(&PipelineEditorState::undo);
        m_undoManager->setActionName(uiText("Change Pipeline"));
    }
}

bool PipelineEditorState::isReadOnly() const
{
    // Before a load sets the kind it is "user", yet changes are still refused then, because there
    // is no document.
    return m_kind == kBuiltinKind;
}

pipelinelayout::Titles PipelineEditorState::titles() const
{
    return isReadOnly() ? pipelinelayout::Titles::BuiltIn : pipelinelayout::Titles::AsTyped;
}

PipelineEditorBackend* PipelineEditorState::backend() const
{
    // The raw pointer is usable only while the backend's lifetime object exists; the guarded
    // pointer turns null with it.
    return m_backendLife ? m_backend : nullptr;
}

std::vector<PipelineIssue> PipelineEditorState::issuesForNode(const QString& nodeID) const
{
    std::vector<PipelineIssue> out;
    for (const PipelineIssue& issue : m_validation.issues) {
        if (issue.node == nodeID)
            out.push_back(issue);
    }
    return out;
}

void PipelineEditorState::setKind(QString kind)
{
    if (m_kind == kind)
        return;
    m_kind = std::move(kind);
    emit changed(Aspect::Kind);
}

void PipelineEditorState::setDoc(std::optional<PipelineDocument> doc)
{
    if (m_doc == doc)
        return;
    m_doc = std::move(doc);
    emit changed(Aspect::Document);
}

void PipelineEditorState::setValidation(PipelineValidation validation)
{
    if (m_validation == validation)
        return;
    m_validation = std::move(validation);
    emit changed(Aspect::Validation);
}

void PipelineEditorState::setSelection(std::optional<QString> nodeID)
{
    if (m_selection == nodeID)
        return;
    m_selection = std::move(nodeID);
    emit changed(Aspect::Selection);
}

void PipelineEditorState::setSelectedEdge(std::optional<QString> edgeKey)
{
    if (m_selectedEdge == edgeKey)
        return;
    m_selectedEdge = std::move(edgeKey);
    emit changed(Aspect::SelectedEdge);
}

void PipelineEditorState::setSaveState(SaveState state)
{
    if (m_saveState == state)
        return;
    m_saveState = std::move(state);
    emit changed(Aspect::SaveState);
}

void PipelineEditorState::setLoadFailed(bool failed)
{
    if (m_loadFailed == failed)
        return;
    m_loadFailed = failed;
    emit changed(Aspect::LoadFailed);
}

void PipelineEditorState::setBaseRevision(qint64 revision)
{
    if (m_baseRevision == revision)
        return;
    m_baseRevision = revision;
    emit changed(Aspect::BaseRevision);
}

void PipelineEditorState::setUndoManager(UndoManager* manager)
{
    // Only later changes reach this manager; entries already on the stack are registered by
    // `rejoinUndoManager`.
    m_undoManager = manager;
}

UndoManager* PipelineEditorState::undoManager() const
{
    return m_undoManager;
}

void PipelineEditorState::edit(const std::optional<QString>& key, const Change& change)
{
    if (isReadOnly() || !m_doc)
        return;
    // Working on a copy lets a change that alters nothing leave no undo entry, no new generation
    // and no save.
    PipelineDocument copy = *m_doc;
    change(copy);
    if (copy == *m_doc)
        return;
    if (key) {
        const std::chrono::nanoseconds now = m_clock.now();
        // The gap runs from the latest keyed change, not the first. Changes under one key at 0,
        // 1000 and 2000 ms are one step; the next at 3500 ms starts another, as 1500 is not below
        // the limit. Inside a burst nothing is recorded, since its first change already stored the
        // document from before it.
        const bool sameBurst = m_lastBurst && m_lastBurst->first == *key && now - m_lastBurst->second < kBurstGap;
        if (!sameBurst)
            recordUndo(*m_doc);
        m_lastBurst = std::make_pair(*key, now);
    } else {
        recordUndo(*m_doc);
        m_lastBurst.reset();
    }
    setDoc(std::move(copy));
    didChange();
}

void PipelineEditorState::apply(PipelineDocument document)
{
    if (isReadOnly() || !m_doc)
        return;
    // Layout and translations are settled before the comparison, so a proposal that ends up equal
    // to the working copy changes nothing.
    PipelineDocument proposed = pipelineedits::laidOut(document);
    pipelineedits::dropStaleTranslations(proposed, *m_doc);
    if (proposed == *m_doc)
        return;
    m_lastBurst.reset();
    recordUndo(*m_doc);
    setDoc(std::move(proposed));
    didChange();
}

void PipelineEditorState::addStep(PipelineNode node)
{
    // Copied first, because the edit moves the node away. Capturing it by reference is fine as
    // `edit` runs the change before returning, and at most once.
    const QString nodeID = node.id;
    edit([&node](PipelineDocument& document) { document.nodes.push_back(std::move(node)); });
    // When the edit was refused the step is absent, and the selection stays as it was.
    if (m_doc && m_doc->nodeWithID(nodeID))
        setSelection(nodeID);
}

void PipelineEditorState::connectPorts(const QString& fromNode, const QString& fromPort, const QString& toNode,
                                       const QString& toPort)
{
    PipelineEdge edge{fromNode + QLatin1Char('.') + fromPort, toNode + QLatin1Char('.') + toPort, std::nullopt};
    if (fromPort == QLatin1String("fail") && toPort == QLatin1String("feedback")) {
        const PipelineEditorBackend* model = backend();
        const PipelineRegistry* registry = model ? model->pipelineRegistry() : nullptr;
        edge.loop = PipelineLoop{registry ? registry->reviewDefault : kReviewRoundsWithoutRegistry};
    }
    const QString key = edge.id();
    edit([&edge](PipelineDocument& document) {
        // Only the two ends are compared, so an existing connection keeps its own loop setting.
        const bool connected = std::ranges::any_of(document.edges, [&](const PipelineEdge& e) {
            return e.from == edge.from && e.to == edge.to;
        });
        if (!connected)
            document.edges.push_back(edge);
    });
    // A repeat or a refused edit selects the connection all the same.
    setSelectedEdge(key);
    // Selecting a connection does not clear the selected step, so that is done here.
    setSelection(std::nullopt);
}

void PipelineEditorState::recordUndo(PipelineDocument before)
{
    m_undoStack.push_back(std::move(before));
    // The 201st entry pushes out the oldest one.
    if (m_undoStack.size() > static_cast<size_t>(kUndoLimit))
        m_undoStack.erase(m_undoStack.begin());
    // The undone documents followed from a state that this change now departs from, so they can no
    // longer be redone.
    m_redoStack.clear();
    tellHistory();
    if (m_undoManager) {
        registerWithUndoManager(&PipelineEditorState::undo);
        m_undoManager->setActionName(uiText("Change Pipeline"));
    }
}

void PipelineEditorState::registerWithUndoManager(void (PipelineEditorState::*step)())
{
    if (!m_undoManager)
        return;
    QPointer<PipelineEditorState> self(this);
    m_undoManager->registerUndo(this, [self, step] {
        if (self)
            (self.data()->*step)();
    });
}

void PipelineEditorState::didChange()
{
    // Counted for undo and redo too: going back to an earlier document is still a change to store.
    // A save remembers the generation it wrote, so edits made during the write remain visible as
    // unsaved.
    ++m_editGeneration;
    // The change may have removed what was selected, so this check needs the new document to be in
    // place already.
    if (m_selection && (!m_doc || !m_doc->nodeWithID(*m_selection)))
        setSelection(std::nullopt);
    if (m_selectedEdge) {
        const bool present = m_doc && std::ranges::any_of(m_doc->edges, [this](const PipelineEdge& edge) {
                                          return edge.id() == *m_selectedEdge;
                                      });
        if (!present)
            setSelectedEdge(std::nullopt);
    }
    // A new wait replaces the one before it, so the pauses of 350 and 700 ms count from the last
    // change.
    scheduleValidation();
    scheduleSave();
}

bool PipelineEditorState::canUndo() const
{
    return !m_undoStack.empty() && !isReadOnly();
}

bool PipelineEditorState::canRedo() const
{
    return !m_redoStack.empty() && !isReadOnly();
}

void PipelineEditorState::undo()
{
    if (!canUndo() || !m_doc)
        return;
    // With A and B on the undo stack and C current, one undo leaves A on it, makes B current and
    // puts C on the redo stack.
    PipelineDocument previous = std::move(m_undoStack.back());
    m_undoStack.pop_back();
    m_redoStack.push_back(*m_doc);
    tellHistory();
    setDoc(std::move(previous));
    // Without this, typing on in the same field within the gap would join the old burst: no undo
    // entry would be made and the redo stack would survive.
    m_lastBurst.reset();
    didChange();
    registerWithUndoManager(&PipelineEditorState::redo);
}

void PipelineEditorState::redo()
{
    if (!canRedo() || !m_doc)
        return;
    PipelineDocument next = std::move(m_redoStack.back());
    m_redoStack.pop_back();
    // Pushed directly, since `recordUndo` would clear the documents still waiting to be redone.
    m_undoStack.push_back(*m_doc);
    tellHistory();
    setDoc(std::move(next));
    m_lastBurst.reset();
    didChange();
    registerWithUndoManager(&PipelineEditorState::undo);
}

void PipelineEditorState::beginGesture()
{
    // A second call during a drag keeps the first starting document.
    if (!m_gestureStart)
        m_gestureStart = m_doc;
}

std::optional<QPointF> PipelineEditorState::startPosition(const QString& nodeID) const
{
    // During a drag this reads the untouched starting document, so an offset from the drag's
    // origin is not added to a position already moved.
    const std::optional<PipelineDocument>& from = m_gestureStart ? m_gestureStart : m_doc;
    if (!from)
        return std::nullopt;
    const PipelineNode* node = from->nodeWithID(nodeID);
    if (!node)
        return std::nullopt;
    return QPointF(node->x.value_or(0), node->y.value_or(0));
}

void PipelineEditorState::placeStep(const QString& nodeID, QPointF position)
{
    if (isReadOnly() || !m_doc)
        return;
    // In place: a drag writes many times a second, and a copy of the document each time
    // would cost more than the drag.
    const auto node = std::ranges::find(m_doc->nodes, nodeID, &PipelineNode::id);
    // A missing coordinate equals no number, so placing such a step at (0, 0) still writes it.
    if (node == m_doc->nodes.end() || (node->x == position.x() && node->y == position.y()))
        return;
    node->x = position.x();
    node->y = position.y();
    // Signalled here because the write bypasses `setDoc`; the generation and the waits are left to
    // `endGesture`.
    emit changed(Aspect::Document);
}

void PipelineEditorState::endGesture()
{
    // The start is cleared even when nothing moved, so the next drag takes a fresh one. A step
    // dragged back to its old place records nothing.
    std::optional<PipelineDocument> start = std::exchange(m_gestureStart, std::nullopt);
    if (!start || !m_doc || *start == *m_doc)
        return;
    m_lastBurst.reset();
    // The current document already holds the new positions, so the undo entry must be the one kept
    // from the start.
    recordUndo(std::move(*start));
    didChange();
}

} // namespace orvane
