#pragma once

#include "engine/files/PipelineToolResults.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineLayout.h"
#include "model/pipeline/PipelineValidation.h"

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

class PipelineEditorBackend;
class PipelineEditorClock;
class UndoManager;

// One pipeline open in the editor: the working copy of its document, what the validator
// last said of it, the selection, the undo history, and where saving stands. Every change of
// the document goes through `edit`, `apply`, a drag (`beginGesture` ... `endGesture`) or
// undo and redo, which refuse a built-in pipeline, record the document as it was for undo,
// count the change, and have it validated and saved a short pause later, one write at a
// time, against the revision it was based on. Main thread only.
class PipelineEditorState final : public QObject {
    Q_OBJECT
public:
    struct SaveState {
        // The last write succeeded and covered every change.
        struct Saved {
            QDateTime at;
            bool operator==(const Saved&) const = default;
        };
        // The engine holds another revision than the one the copy is based on.
        struct Stale {
            qint64 revision = 0;
            bool operator==(const Stale&) const = default;
        };
        // The engine refused the write for another reason.
        struct Failed {
            QString text;
            bool operator==(const Failed&) const = default;
        };
        // The copy is what was loaded.
        struct Clean {
            bool operator==(const Clean&) const = default;
        };
        // Changes wait for their save.
        struct Pending {
            bool operator==(const Pending&) const = default;
        };
        // A write is in flight.
        struct Saving {
            bool operator==(const Saving&) const = default;
        };

        std::variant<Saved, Stale, Failed, Clean, Pending, Saving> value = Clean{};

        template <class Case> [[nodiscard]] bool is() const { return std::holds_alternative<Case>(value); }
        bool operator==(const SaveState&) const = default;
    };

    // What a `changed` signal is about.
    // `Registry`: the model came to hold another module registry (the backend's).
    enum class Aspect { Kind, Document, Validation, Selection, SelectedEdge, SaveState, LoadFailed, BaseRevision, History, Registry };
    Q_ENUM(Aspect)

    // A change of the document, made on a copy.
    using Change = std::function<void(PipelineDocument&)>;

    static constexpr std::chrono::milliseconds kSaveDelay{700};
    static constexpr std::chrono::milliseconds kValidationDelay{350};
    // Keyed edits closer together than this are one undo step.
    static constexpr std::chrono::milliseconds kBurstGap{1500};
    static constexpr int kUndoLimit = 200;

    explicit PipelineEditorState(QString pipelineID, QObject* parent = nullptr);
    PipelineEditorState(QString pipelineID, PipelineEditorClock& clock, QObject* parent = nullptr);
    ~PipelineEditorState() override;

    [[nodiscard]] const QString& id() const { return m_id; }
    // The library kind the engine reports; "builtin" makes the pipeline read only.
    [[nodiscard]] const QString& kind() const { return m_kind; }
    [[nodiscard]] bool isReadOnly() const;
    // A built-in's step titles are the engine's, shown in the interface language.
    [[nodiscard]] pipelinelayout::Titles titles() const;
    [[nodiscard]] const std::optional<PipelineDocument>& doc() const { return m_doc; }
    [[nodiscard]] const PipelineValidation& validation() const { return m_validation; }
    [[nodiscard]] const std::optional<QString>& selection() const { return m_selection; }
    // The edge key of the selected connection.
    [[nodiscard]] const std::optional<QString>& selectedEdge() const { return m_selectedEdge; }
    [[nodiscard]] const SaveState& saveState() const { return m_saveState; }
    // The last load found no pipeline.
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    // The stored revision the copy is based on: the next save expects it.
    [[nodiscard]] qint64 baseRevision() const { return m_baseRevision; }
    // Whole documents as they were before each recorded change, oldest first.
    [[nodiscard]] const std::vector<PipelineDocument>& undoStack() const { return m_undoStack; }
    // Whole documents undone, most recent last.
    [[nodiscard]] const std::vector<PipelineDocument>& redoStack() const { return m_redoStack; }
    [[nodiscard]] qint64 editGeneration() const { return m_editGeneration; }
    [[nodiscard]] qint64 savedGeneration() const { return m_savedGeneration; }
    [[nodiscard]] bool hasUnsavedChanges() const { return m_editGeneration != m_savedGeneration; }
    // The engine holds every change: none waits, none was refused or met another change.
    [[nodiscard]] bool isStored() const;
    [[nodiscard]] bool savesStopped() const { return m_savesStopped; }
    // The model the last load was given, while it lives.
    [[nodiscard]] PipelineEditorBackend* backend() const;
    // The validator's findings on that step, in order.
    [[nodiscard]] std::vector<PipelineIssue> issuesForNode(const QString& nodeID) const;

    // The views pick a step or a connection.
    void setSelection(std::optional<QString> nodeID);
    void setSelectedEdge(std::optional<QString> edgeKey);
    // The window's undo manager, fed with one action per recorded change.
    void setUndoManager(UndoManager* manager);
    [[nodiscard]] UndoManager* undoManager() const;
    // A state kept with its history (a screen left it unsaved) joins a window's history
    // again: one step of the window per undo entry; the redo side starts empty.
    void rejoinUndoManager(UndoManager* manager);

    // Quitting: every editing state alive writes what it holds unsaved at once; `done` runs
    // once each of those writes has ended (at once when nothing waits).
    static void saveEveryEditor(std::function<void()> done);
    // The same for the application's last moments, when no event loop runs any more: runs one
    // until those writes have ended or `deadline` has passed; true when they all ended.
    static bool saveEveryEditorAndWait(std::chrono::milliseconds deadline);

    // The one way views change the document. Changes with the same key (a text field's)
    // closer together than `kBurstGap` are one undo step.
    void edit(const std::optional<QString>& key, const Change& change);
    void edit(const Change& change) { edit(std::nullopt, change); }
    // Replaces the document with one proposed from outside, laid out, as one undoable change.
    void apply(PipelineDocument document);
    // Appends the step and selects it.
    void addStep(PipelineNode node);
    // Connects two ports unless they are connected, then selects that connection. From
    // "fail" to "feedback" the connection loops, as often as the registry's default.
    void connectPorts(const QString& fromNode, const QString& fromPort, const QString& toNode, const QString& toPort);

    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] bool canRedo() const;
    void undo();
    void redo();

    // A drag: positions go straight into the document while it lasts (`placeStep`: no undo
    // entry, no save); its end records the whole drag as one change, when it changed anything.
    void beginGesture();
    // The step's position when the drag began; (0, 0) for a missing coordinate.
    [[nodiscard]] std::optional<QPointF> startPosition(const QString& nodeID) const;
    void placeStep(const QString& nodeID, QPointF position);
    void endGesture();

    // Reads the pipeline through `backend`, which the state keeps (weakly) for saving.
    // `done` runs once it has ended; none of these callbacks runs once the state is gone.
    void load(PipelineEditorBackend& backend, std::function<void()> done = {});
    // "Take theirs": drops the copy, its unsaved changes and its history for the stored one.
    void reload(std::function<void()> done = {});
    // Writes the copy when there is something to write, after any write in flight.
    void save(std::function<void()> done = {});
    // Saves without waiting for the pause, and tries a refused save again.
    void saveNow(std::function<void()> done = {});
    // "Keep mine": writes the copy over the change made elsewhere; when the engine did not
    // say which revision it holds, it is read first.
    void keepMine(std::function<void()> done = {});
    // The pipeline is about to be deleted: no write starts from now on, the waiting one and
    // the one on leaving included; `then` runs once no write is in flight.
    void stopSaving(std::function<void()> then);
    // The deletion was refused: changes are written again.
    void resumeSaving();

signals:
    void changed(orvane::PipelineEditorState::Aspect aspect);

private:
    struct Write;

    void setKind(QString kind);
    void setDoc(std::optional<PipelineDocument> doc);
    void setValidation(PipelineValidation validation);
    void setSaveState(SaveState state);
    void setLoadFailed(bool failed);
    void setBaseRevision(qint64 revision);
    void tellHistory() { emit changed(Aspect::History); }

    void recordUndo(PipelineDocument before);
    void didChange();
    void registerWithUndoManager(void (PipelineEditorState::*step)());
    void scheduleSave();
    void scheduleValidation();
    void cancelWaitingSave();
    // Runs `then` once no write is in flight.
    void afterWrites(std::function<void()> then);
    void startWrite(std::function<void()> done);
    void finishSave(const PipelineWriteResult& result, qint64 generation);
    void writeOver(qint64 revision, std::function<void()> done);

    const QString m_id;
    PipelineEditorClock& m_clock;
    QString m_kind = QStringLiteral("user");
    std::optional<PipelineDocument> m_doc;
    PipelineValidation m_validation;
    std::optional<QString> m_selection;
    std::optional<QString> m_selectedEdge;
    SaveState m_saveState;
    bool m_loadFailed = false;
    bool m_savesStopped = false;
    qint64 m_baseRevision = 0;
    std::vector<PipelineDocument> m_undoStack;
    std::vector<PipelineDocument> m_redoStack;
    qint64 m_editGeneration = 0;
    qint64 m_savedGeneration = 0;
    std::shared_ptr<Write> m_writing;
    // A waiting save or validation lasts as long as its object: dropping it cancels the wait
    // and drops the answer of a validation already asked for.
    std::unique_ptr<QObject> m_saveTask;
    std::unique_ptr<QObject> m_validateTask;
    std::optional<PipelineDocument> m_gestureStart;
    PipelineEditorBackend* m_backend = nullptr;
    // Lives while the backend's registry is followed; a load with another backend replaces it.
    std::unique_ptr<QObject> m_registryFollow;
    QPointer<QObject> m_backendLife;
    QPointer<UndoManager> m_undoManager;
    std::optional<std::pair<QString, std::chrono::nanoseconds>> m_lastBurst;
};

} // namespace orvane
