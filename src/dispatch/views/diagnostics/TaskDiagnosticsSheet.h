#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/ReviewPackage.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvane {

class DiffView;
class LiveWorkerPane;
class TaskDiagnosticsServices;

namespace kit {
class IconButton;
class OrvaneButton;
} // namespace kit

// One task looked into: what was asked, the scope the foreman chose, the worker's live
// terminal while an engine instance runs the task, and the changes of its review package. The
// content of the shell's sheet: it closes the dialog it sits in (or hides itself) on its close
// button or Escape. The package is loaded each time the sheet comes on screen, never twice at
// once; it is not refreshed while the sheet stays open. Main thread only.
class TaskDiagnosticsSheet final : public QWidget {
    Q_OBJECT
public:
    TaskDiagnosticsSheet(BacklogTask task, std::unique_ptr<TaskDiagnosticsServices> services, QWidget* parent = nullptr);
    ~TaskDiagnosticsSheet() override;

    // What the shell's sheet shows for a task gone since it was asked for.
    [[nodiscard]] static QWidget* gone(QWidget* parent);

    // Asks again whether an engine instance runs the task: the "Live output" section and the
    // terminal button come, go or follow a new session.
    void syncInstance();

    [[nodiscard]] const BacklogTask& task() const { return m_task; }
    [[nodiscard]] const std::optional<ReviewPackage>& package() const { return m_package; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] LiveWorkerPane* livePane() const { return m_pane; }
    [[nodiscard]] DiffView* diffView() const { return m_diff; }

    static constexpr int kWidth = 720;
    static constexpr int kHeight = 620;
    static constexpr int kPaneHeight = 260;
    static constexpr int kPaneLines = 200;
    static constexpr int kDiffHeight = 300;
    static constexpr int kDiffLines = 400;

signals:
    void dismissed();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void loadPackage();
    void showChanges();
    void close();
    void applyColors();

    BacklogTask m_task;
    std::unique_ptr<TaskDiagnosticsServices> m_services;
    std::optional<ReviewPackage> m_package;
    bool m_loading = false;
    std::optional<QString> m_session;

    kit::OrvaneButton* m_openTerminal = nullptr;
    kit::IconButton* m_close = nullptr;
    QWidget* m_liveSection = nullptr;
    QVBoxLayout* m_liveLayout = nullptr;
    LiveWorkerPane* m_pane = nullptr;
    QWidget* m_changesSection = nullptr;
    QVBoxLayout* m_changesLayout = nullptr;
    QWidget* m_changesContent = nullptr;
    QLabel* m_summary = nullptr;
    DiffView* m_diff = nullptr;
};

} // namespace orvane
