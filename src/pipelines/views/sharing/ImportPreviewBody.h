#pragma once

#include "engine/files/PipelineToolResults.h"
#include "kit/Theme.h"

#include <QWidget>

class QLabel;

namespace orvane {

// An audited download as the import sheet shows it: the pipeline's name and origin, the
// audit's verdict and findings, its steps, the skills it needs, what the validator says and
// the files left behind. Read only. Main thread.
class ImportPreviewBody final : public QWidget {
    Q_OBJECT
public:
    explicit ImportPreviewBody(const PipelineImportPreview& preview, QWidget* parent = nullptr);

    // The verdict's tint, box fill and title.
    struct Look {
        kit::ThemeColor tint;
        kit::ThemeColor fill;
        const char* title;
    };
    [[nodiscard]] static Look verdictLook(const QString& verdict);

    // The audit box, for its fill.
    [[nodiscard]] QWidget* auditBox() const { return m_auditBox; }

private:
    QWidget* m_auditBox = nullptr;
};

} // namespace orvane
