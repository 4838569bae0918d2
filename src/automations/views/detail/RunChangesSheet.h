#pragma once

#include "automations/views/detail/AutomationDetailNeighbours.h"
#include "model/run/AutomationRun.h"
#include "model/work/WorkCopy.h"
#include "model/work/WorkCopyStatus.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace orvane {

namespace kit {
class OrvaneButton;
class Spinner;
} // namespace kit

// What the copy-changes sheet says, without a display.
class CopyChangesRules final {
public:
    // Lines (split at "\n", empty ones left out) that begin with "diff --git ".
    [[nodiscard]] static int changedFiles(const QString& diff);
    // "Branch %@, started from %@ (%@)" with the first 8 characters of the base commit.
    [[nodiscard]] static QString branchLine(const WorkCopy& copy);
    // Nothing but white space and line breaks.
    [[nodiscard]] static bool isBlank(const QString& diff);

    static constexpr int kMaxLines = 4000;
};

// The read-only sheet of what changed in a work copy: its branch and base, the number of
// changed files once git answered, and the diff against its base (at most 4,000 lines, as
// plain text). It loads the status, then the diff, once; a load that answers after the sheet
// closed shows nothing. Done and Escape close it. Window-modal; main thread only.
class RunChangesSheet final : public QDialog {
    Q_OBJECT
public:
    RunChangesSheet(WorkCopy copy, std::optional<AutomationRun> run, AutomationDetailNeighbours& neighbours,
                     QWidget* parent = nullptr);

    [[nodiscard]] const std::optional<WorkCopyStatus>& status() const { return m_status; }
    [[nodiscard]] const std::optional<QString>& diff() const { return m_diff; }
    // The diff panel's text view, once a non-blank diff arrived.
    [[nodiscard]] QPlainTextEdit* diffView() const { return m_diffView; }

    static constexpr int kWidth = 820;
    static constexpr int kHeight = 620;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void showStatus();
    void showDiff();

    WorkCopy m_copy;
    std::optional<AutomationRun> m_run;
    AutomationDetailNeighbours& m_neighbours;
    std::optional<WorkCopyStatus> m_status;
    std::optional<QString> m_diff;
    bool m_loading = false;
    QLabel* m_count;
    QStackedWidget* m_body;
    kit::Spinner* m_spinner;
    QPlainTextEdit* m_diffView = nullptr;
};

} // namespace orvane
