#pragma once

#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/library/NamingRequest.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace orvane {

class PipelineEditorScreenNeighbours;

// The editor screen apart from its widgets: the one editing state of one pipeline id, the tab
// the inspector shows, the header's texts and actions, the banner, and the view state the
// header's flows use (naming, sharing, the delete question, switching on). Main thread only.
class PipelineEditorScreenState final : public QObject {
    Q_OBJECT
public:
    enum class Tab { Step, Checks, Chat };
    Q_ENUM(Tab)

    // What the actions menu offers, in its order; a divider stands before Delete.
    enum class MenuItem { UseForNewChats, MakeCopy, Share, Delete };

    struct Banner {
        enum class Kind { Conflict, SwitchedOff };
        Kind kind = Kind::Conflict;
        QString text;
        bool operator==(const Banner&) const = default;
    };

    // What a `changed` signal is about, beside the editing state's own changes.
    enum class Aspect { Tab, Naming, Sharing, ConfirmDelete, Arming };
    Q_ENUM(Aspect)

    PipelineEditorScreenState(QString pipelineID, PipelineEditorScreenNeighbours& neighbours, QObject* parent = nullptr);
    PipelineEditorScreenState(QString pipelineID, PipelineEditorScreenNeighbours& neighbours, PipelineEditorClock& clock,
                              QObject* parent = nullptr);
    // Leaving: the window's undo history forgets the pipeline and waiting edits are written
    // at once; the editing state lives on until that write has ended, and beyond it when the
    // write could not store them: the next screen of this pipeline takes it back.
    ~PipelineEditorScreenState() override;

    [[nodiscard]] const QString& pipelineID() const { return m_id; }
    [[nodiscard]] PipelineEditorState& editing() const { return *m_state; }
    [[nodiscard]] PipelineEditorScreenNeighbours& neighbours() const { return m_neighbours; }
    [[nodiscard]] bool isReadOnly() const { return m_state->isReadOnly(); }

    // The screen is shown: a waiting wish opens the chat, then the pipeline is read.
    void start();

    [[nodiscard]] Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    [[nodiscard]] const std::optional<NamingRequest>& naming() const { return m_naming; }
    [[nodiscard]] bool sharing() const { return m_sharing; }
    [[nodiscard]] bool confirmingDelete() const { return m_confirmDelete; }
    [[nodiscard]] bool arming() const { return m_arming; }

    // Header.
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString statusText() const;
    // The status line is red for a conflict or a refused save.
    [[nodiscard]] bool statusAlarms() const;
    [[nodiscard]] QString checksTabTitle() const;
    [[nodiscard]] QString deleteQuestion() const;
    [[nodiscard]] std::optional<Banner> banner() const;
    [[nodiscard]] bool canSwitchOn() const;
    [[nodiscard]] std::vector<MenuItem> menuItems() const;

    // The name field: every change of its text is one keyed edit.
    void rename(const QString& name);
    // Through the window's undo history when there is one, so it and the header agree.
    void undo();
    void redo();

    void activate(MenuItem item);
    // "Duplicate to change it".
    void askCopy();
    void cancelNaming();
    // The name sheet's answer; the wish is not used for a copy.
    void finishNaming(const QString& name);
    void closeSharing();
    void confirmDelete();
    void keepPipeline();
    void takeTheirs();
    void keepMine();
    void switchOn();

signals:
    void changed(orvane::PipelineEditorScreenState::Aspect aspect);

private:
    void setNaming(std::optional<NamingRequest> naming);
    void setSharing(bool sharing);
    void setConfirmDelete(bool confirm);
    void setArming(bool arming);
    [[nodiscard]] PipelineSummary summaryOr(const QString& kind) const;
    void duplicate(const QString& name);
    void followSelection();
    // The state an editor of this pipeline left with edits it could not store, if any.
    void takeBackLeftState();

    const QString m_id;
    PipelineEditorScreenNeighbours& m_neighbours;
    std::unique_ptr<PipelineEditorState> m_state;
    Tab m_tab = Tab::Step;
    std::optional<NamingRequest> m_naming;
    bool m_sharing = false;
    bool m_confirmDelete = false;
    bool m_arming = false;
    bool m_tookBack = false;
};

} // namespace orvane
