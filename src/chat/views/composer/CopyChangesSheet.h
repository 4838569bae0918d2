#pragma once

#include "model/work/WorkCopy.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPlainTextEdit;

namespace orvane {

class WorkCopyBarServices;

// The changes of a work copy: its difference from its base, read in the background and
// bounded; the sheet says when the difference was cut. Window-modal; main thread.
class CopyChangesSheet final : public QDialog {
    Q_OBJECT
public:
    CopyChangesSheet(WorkCopyBarServices& services, std::optional<WorkCopy> copy, QWidget* parent = nullptr);

    [[nodiscard]] QString diffText() const;
    [[nodiscard]] QString noteText() const;
    [[nodiscard]] bool loaded() const { return m_loaded; }

private:
    QPlainTextEdit* m_diff;
    QLabel* m_note;
    bool m_loaded = false;
};

} // namespace orvane
