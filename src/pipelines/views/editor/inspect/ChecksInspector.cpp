#include "pipelines/views/editor/inspect/ChecksInspector.h"

#include "kit/Buttons.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/inspect/ChecksReading.h"
#include "pipelines/views/editor/inspect/GuaranteeList.h"
#include "pipelines/views/editor/inspect/InspectorParts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

// A finding as a row button: a click on one that names a step selects it.
kit::RowButton* checksIssueRow(PipelineEditorState& state, const IssueLine& issue, QWidget* parent)
{
    auto* row = new kit::RowButton(false, 7, parent);
    row->setObjectName(QStringLiteral("checks.issue"));
    auto* padded = new QVBoxLayout(row);
    padded->setContentsMargins(6, 6, 6, 6);
    padded->addWidget(inspectorparts::issueText(issue, kit::colors::textPrimary(), row));
    row->setEnabled(issue.node.has_value());
    QObject::connect(row, &QAbstractButton::clicked, row, [&state, issue] { checksreading::selectIssue(state, issue); });
    return row;
}

QWidget* checksSection(const QString& heading, const char* name, QWidget* parent)
{
    QWidget* section = inspectorparts::column(6, parent);
    section->setObjectName(QString::fromLatin1(name));
    inspectorparts::columnOf(section)->addWidget(new kit::Eyebrow(heading, kit::colors::textFaint(), section));
    return section;
}

} // namespace

ChecksInspector::ChecksInspector(PipelineEditorState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->addStretch(1);
    connect(&m_state, &PipelineEditorState::changed, this, [this](PipelineEditorState::Aspect aspect) {
        if (aspect == PipelineEditorState::Aspect::Validation)
            rebuild();
    });
    rebuild();
}

void ChecksInspector::rebuild()
{
    const ChecksContent content = checksreading::checksContent(m_state.validation(), pipelinelayout::ukrainian());
    inspectorparts::retire(m_body);
    m_body = inspectorparts::column(14, this);
    QVBoxLayout* body = inspectorparts::columnOf(m_body);
    if (content.allClear()) {
        QWidget* clear = inspectorparts::markedText(kit::Symbol::CheckmarkCircleFill, kit::colors::good(),
                                                    uiText("Nothing to fix. It can run."), 11, m_body);
        clear->setObjectName(QStringLiteral("checks.allClear"));
        body->addWidget(clear);
    } else {
        QWidget* blocking = checksSection(uiText("To fix before it can run"), "checks.blocking", m_body);
        for (const IssueLine& issue : content.errors)
            inspectorparts::columnOf(blocking)->addWidget(checksIssueRow(m_state, issue, blocking));
        if (content.errors.empty()) {
            QLabel* none = inspectorparts::wrappingText(uiText("Nothing blocks it."), 11, kit::colors::good(), blocking);
            none->setObjectName(QStringLiteral("checks.nothingBlocks"));
            inspectorparts::columnOf(blocking)->addWidget(none);
        }
        body->addWidget(blocking);
        if (!content.warnings.empty()) {
            QWidget* warnings = checksSection(uiText("Worth a look"), "checks.warnings", m_body);
            for (const IssueLine& issue : content.warnings)
                inspectorparts::columnOf(warnings)->addWidget(checksIssueRow(m_state, issue, warnings));
            body->addWidget(warnings);
        }
    }
    body->addWidget(new GuaranteeList(content.guarantees, m_body));
    if (content.needs) {
        QWidget* needs = inspectorparts::column(4, m_body);
        needs->setObjectName(QStringLiteral("checks.needs"));
        inspectorparts::columnOf(needs)->addWidget(new kit::Eyebrow(uiText("Needs"), kit::colors::textFaint(), needs));
        QLabel* line = inspectorparts::wrappingText(*content.needs, 11, kit::colors::textSecondary(), needs);
        line->setObjectName(QStringLiteral("checks.needsLine"));
        inspectorparts::columnOf(needs)->addWidget(line);
        body->addWidget(needs);
    }
    m_column->insertWidget(0, m_body);
}

} // namespace orvane
