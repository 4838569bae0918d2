/*
 * Builds the reading view of a downloaded pipeline from one PipelineImportPreview, top to bottom,
 * in a single pass of the constructor. The importpreview helpers choose most of the wording and
 * classify the verdict, the review and the issues, while the code here picks colours, order and
 * which parts appear. Parts with nothing to say are left out together with their heading. There is
 * no update path: another preview needs another widget. The child widgets carry object names so
 * that they can be found from outside.
 */
#include "pipelines/views/sharing/ImportPreviewBody.h"

#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "pipelines/views/sharing/SharingLabels.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/sharing/ImportPreviewReading.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvane {

using sharing::textLabel;

namespace {

// The audit box: its content on a rounded fill of the verdict's colour.
class AuditBox final : public QWidget {
public:
    // The ThemeColor itself is kept, not a QColor taken from it. Both paintEvent() and fill() ask
    // now() when they run, so a colour that has changed since the last paint is picked up by the
    // next one.
    AuditBox(kit::ThemeColor fill, QWidget* parent) : QWidget(parent), m_fill(std::move(fill)) {}
    [[nodiscard]] QColor fill() const { return m_fill.now(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the painter's default pen would draw an outline around the fill.
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill.now());
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    kit::ThemeColor m_fill;
};

// One validator issue: its level's symbol and its text, both in the level's colour.
QWidget* issueRow(kit::Symbol symbol, const kit::ThemeColor& color, const QString& text, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Top alignment keeps the symbol beside the first line when the text wraps, and the text's
    // stretch of 1 gives it the width the symbol leaves.
    row->addWidget(new sharing::SymbolMark(symbol, 12, color, widget), 0, Qt::AlignTop);
    row->addWidget(textLabel(text, 11, QFont::Normal, color, widget), 1);
    return widget;
}

// Puts a small heading above content that the caller has already built. The heading is passed as
// the raw key, because uiText is applied here, so callers must not translate it first.
QWidget* section(const char* eyebrow, QWidget* content, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new kit::Eyebrow(uiText(eyebrow), kit::colors::textFaint(), box));
    // Callers create the content under another parent. From here the box owns it, so the two are
    // shown, hidden and destroyed together.
    content->setParent(box);
    column->addWidget(content);
    return box;
}

} // namespace

// Turns the audit's verdict text into colours and a title. The title is still a raw key: the
// constructor passes it through uiText when it makes the label.
ImportPreviewBody::Look ImportPreviewBody::verdictLook(const QString& verdict)
{
    // The qualified name matters: this is the helper that maps text to an enum, not a call back
    // into this method.
    const auto look = importpreview::verdictLook(verdict);
    switch (look) {
    case importpreview::VerdictLook::Passed:
        return {kit::colors::good(), kit::colors::goodWash(), importpreview::verdictTitle(look)};
    case importpreview::VerdictLook::Rejected:
        return {kit::colors::problem(), kit::colors::problemWash(), importpreview::verdictTitle(look)};
    case importpreview::VerdictLook::Caution:
        // Caution leaves the switch and shares the return below it, so a value outside the named
        // cases would also get the attention colours and not those of a pass.
        break;
    }
    return {kit::colors::attention(), kit::colors::attentionWash(), importpreview::verdictTitle(look)};
}

// The preview is read during construction and no reference to it is kept as a member. Later
// changes to it do not reach the labels.
ImportPreviewBody::ImportPreviewBody(const PipelineImportPreview& preview, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pipelines.import.preview"));
    const bool ukrainian = pipelinelayout::ukrainian();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    auto* name = textLabel(preview.document.name, 13, QFont::Medium, kit::colors::textPrimary(), this);
    name->setObjectName(QStringLiteral("pipelines.import.name"));
    header->addWidget(name);
    // The description depends on the interface language. An empty one adds no label, so the header
    // has no extra 4 pixel gap between the name and the origin.
    if (const QString description = importpreview::shownDescription(preview.document, ukrainian); !description.isEmpty()) {
        auto* label = textLabel(description, 11, QFont::Normal, kit::colors::textSecondary(), this);
        label->setObjectName(QStringLiteral("pipelines.import.description"));
        header->addWidget(label);
    }
    auto* origin = textLabel(importpreview::originLine(preview), 10.5, QFont::Normal, kit::colors::textFaint(), this);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(10);
    // This replaces the font textLabel set, so the line shows in the system's fixed-width font at
    // 10 pixels and the 10.5 passed above no longer counts. It has to come after textLabel for
    // that reason.
    origin->setFont(mono);
    origin->setTextInteractionFlags(Qt::TextSelectableByMouse);
    origin->setObjectName(QStringLiteral("pipelines.import.origin"));
    header->addWidget(origin);
    column->addLayout(header);

    const Look look = verdictLook(preview.verdict);
    // The look's fill colours the box and its tint colours the title inside, so both come from the
    // same verdict. Everything up to the end of the review switch is parented to this box and sits
    // on its fill.
    auto* audit = new AuditBox(look.fill, this);
    audit->setObjectName(QStringLiteral("pipelines.import.audit"));
    m_auditBox = audit;
    auto* auditColumn = new QVBoxLayout(audit);
    auditColumn->setContentsMargins(10, 10, 10, 10);
    auditColumn->setSpacing(5);
    auto* title = textLabel(uiText(look.title), 11.5, QFont::Medium, look.tint, audit);
    title->setObjectName(QStringLiteral("pipelines.import.verdict"));
    auditColumn->addWidget(title);
    for (const QString& finding : preview.findings)
        auditColumn->addWidget(textLabel(QStringLiteral("\u00B7 ") + finding, 11, QFont::Normal, kit::colors::textSecondary(), audit));
    // At most one line about the review follows the findings. NotRead says openly that just the
    // static audit ran, so a missing review is not taken for a silent approval; Nothing adds no
    // label.
    switch (importpreview::reviewLine(preview)) {
    case importpreview::ReviewLine::NotRead:
        auditColumn->addWidget(textLabel(uiText("Codex did not read it: it is not available here. Only the static audit ran."), 11,
                                         QFont::Normal, kit::colors::textTertiary(), audit));
        break;
    case importpreview::ReviewLine::Notes:
        auditColumn->addWidget(textLabel(preview.reviewNotes, 11, QFont::Normal, kit::colors::textSecondary(), audit));
        break;
    case importpreview::ReviewLine::Nothing:
        break;
    }
    column->addWidget(audit);

    // The emptiness test comes before the label is made, so a pipeline without nodes shows no
    // "Steps" heading over a blank line. Skills and files below follow the same rule.
    if (!preview.document.nodes.empty()) {
        auto* steps = textLabel(importpreview::stepLine(preview.document), 11, QFont::Normal, kit::colors::textSecondary(), this);
        steps->setObjectName(QStringLiteral("pipelines.import.steps"));
        column->addWidget(section("Steps", steps, this));
    }
    if (!preview.skills.empty()) {
        // The names are copied into a QStringList because join() is needed. Two skills "a" and "b"
        // show as "a, b" on one wrapping line.
        QStringList skills(preview.skills.begin(), preview.skills.end());
        auto* line = textLabel(skills.join(QStringLiteral(", ")), 11, QFont::Normal, kit::colors::textSecondary(), this);
        line->setObjectName(QStringLiteral("pipelines.import.skills"));
        column->addWidget(section("Skills it requires", line, this));
    }
    if (!preview.files.empty()) {
        QStringList files(preview.files.begin(), preview.files.end());
        auto* line = textLabel(files.join(QStringLiteral(", ")), 11, QFont::Normal, kit::colors::textSecondary(), this);
        line->setObjectName(QStringLiteral("pipelines.import.files"));
        column->addWidget(section("Files in its folder", line, this));
    }
    // Three outcomes are kept apart. An unreadable answer gives the notice, a readable one with
    // issues gives the list, and a readable one without issues gives no section. The flag must be
    // tested first, since an empty issue list alone cannot tell the first case from the last.
    if (!preview.validated) {
        // The stand-in validation is empty: saying nothing would read as "no issues".
        auto* line = textLabel(uiText("Not validated: the validator’s answer could not be read."), 11, QFont::Normal,
                               kit::colors::attention(), this);
        line->setObjectName(QStringLiteral("pipelines.import.notValidated"));
        column->addWidget(section("What the validator says", line, this));
    } else if (!preview.validation.issues.empty()) {
        auto* issues = new QWidget(this);
        issues->setObjectName(QStringLiteral("pipelines.import.issues"));
        auto* list = new QVBoxLayout(issues);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(4);
        for (const PipelineIssue& issue : preview.validation.issues) {
            const bool error = importpreview::isError(issue);
            auto* row = issueRow(error ? kit::Symbol::XMark : kit::Symbol::ExclamationTriangleFill,
                                     error ? kit::colors::problem() : kit::colors::attention(),
                                     importpreview::issueText(issue, ukrainian), issues);
            // Rows of one level share an object name. Two errors and one warning give two children
            // named with "issue.error" and one with "issue.warning", so a lookup by name has to
            // ask for a list.
            row->setObjectName(error ? QStringLiteral("pipelines.import.issue.error") : QStringLiteral("pipelines.import.issue.warning"));
            list->addWidget(row);
        }
        column->addWidget(section("What the validator says", issues, this));
    }
    if (!preview.ignored.empty()) {
        QStringList ignored(preview.ignored.begin(), preview.ignored.end());
        auto* line = textLabel(uiText("Left behind, because a pipeline is only data: ") + ignored.join(QStringLiteral(", ")), 11,
                               QFont::Normal, kit::colors::textTertiary(), this);
        line->setObjectName(QStringLiteral("pipelines.import.ignored"));
        column->addWidget(line);
    }
}

} // namespace orvane
