#pragma once

#include "model/work/Evidence.h"
#include "products/inspector/reports/ReportDecisions.h"
#include "products/inspector/views/reports/ReportRows.h"
#include "products/inspector/views/InspectorSections.h"
#include "products/inspector/views/reports/ReportsLook.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace orvane {

class ChatReportPort;
class TimeWords;

namespace kit {
class CounterBadge;
class RowButton;
class Spinner;
class StatusDot;
} // namespace kit

// "Verification": the engine's verdict over the checks of the shown chat's work and one line
// per check, from the inspector's latest read. Nothing in it can be pressed.
class VerificationSection final : public QWidget {
    Q_OBJECT
public:
    VerificationSection(const InspectorSectionContext& context, QWidget* parent = nullptr);

    [[nodiscard]] const std::optional<Evidence>& shown() const { return m_shown; }
    [[nodiscard]] QString headerText() const;
    [[nodiscard]] reportslook::Glyph headerGlyph() const;
    [[nodiscard]] QColor dotColor() const;
    // Each criterion row's name and note (empty when it has none).
    [[nodiscard]] std::vector<std::pair<reportslook::ClampedText*, reportslook::ClampedText*>> criterionTexts() const;

    [[nodiscard]] static reportslook::Glyph glyphOf(CriterionStatus status);
    [[nodiscard]] static const kit::ThemeColor& colorOf(CriterionStatus status);

private:
    void sync();

    ProductInspector& m_inspector;
    std::optional<Evidence> m_shown;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    kit::StatusDot* m_dot = nullptr;
    reportslook::GlyphMark* m_headerGlyph = nullptr;
    reportslook::ClampedText* m_header = nullptr;
    std::vector<std::pair<reportslook::ClampedText*, reportslook::ClampedText*>> m_criteria;
};

// One report of the chat, newest first: opens it under its title.
class ReportRow final : public QWidget {
    Q_OBJECT
public:
    ReportRow(const ReportRowFacts& facts, QWidget* parent = nullptr);
    [[nodiscard]] const ReportRowFacts& facts() const { return m_facts; }
    [[nodiscard]] kit::RowButton* button() const { return m_button; }
    [[nodiscard]] reportslook::Glyph glyph() const { return m_glyph->glyph(); }

signals:
    void pressed(const orvane::ReportRowFacts& facts);

private:
    ReportRowFacts m_facts;
    kit::RowButton* m_button;
    reportslook::GlyphMark* m_glyph;
};

// "Reports": the button that asks the engine for a report of the shown chat's work and the
// chat's reports, newest first; a report left with questions for the user says so. The
// decisions beside the reports are looked at off the main thread (ReportDecisions).
class ReportsSection final : public QWidget {
    Q_OBJECT
public:
    // `decisions` and `words` stand in for the section's own in tests.
    ReportsSection(const InspectorSectionContext& context, ChatReportPort& port, QWidget* parent = nullptr,
                   ReportDecisions* decisions = nullptr, const TimeWords* words = nullptr);

    [[nodiscard]] kit::RowButton* createButton() const { return m_create; }
    [[nodiscard]] QString createText() const;
    [[nodiscard]] bool showsProgress() const;
    [[nodiscard]] std::vector<ReportRow*> rows() const;
    // The count badge's text, empty without one.
    [[nodiscard]] QString countText() const;
    [[nodiscard]] bool showsStaleDot() const;
    [[nodiscard]] ReportDecisions& decisions() const { return *m_decisions; }

private:
    void sync();
    void look();

    ProductInspector& m_inspector;
    ChatReportPort& m_port;
    ReportDecisions* m_decisions;
    const TimeWords& m_words;
    QWidget* m_trailing;
    kit::StatusDot* m_stale;
    kit::CounterBadge* m_count;
    kit::RowButton* m_create;
    QWidget* m_createMark;
    kit::Spinner* m_spinner;
    reportslook::GlyphMark* m_createGlyph;
    reportslook::ClampedText* m_createTitle;
    QVBoxLayout* m_list;
    std::vector<ReportRowFacts> m_shownRows;
    bool m_built = false;
};

// "Instructions": the product's one-line summary and its longer brief, in full.
class InstructionsSection final : public QWidget {
    Q_OBJECT
public:
    InstructionsSection(const InspectorSectionContext& context, QWidget* parent = nullptr);

    [[nodiscard]] reportslook::ClampedText* summaryText() const { return m_summary; }
    [[nodiscard]] reportslook::ClampedText* briefText() const { return m_brief; }
    [[nodiscard]] bool showsHairline() const;

private:
    void sync();

    ProductInspector& m_inspector;
    QVBoxLayout* m_column;
    QString m_shownSummary;
    QString m_shownBrief;
    bool m_built = false;
    reportslook::ClampedText* m_summary = nullptr;
    reportslook::ClampedText* m_brief = nullptr;
    QWidget* m_hairline = nullptr;
};

} // namespace orvane
