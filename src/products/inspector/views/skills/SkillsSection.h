#pragma once

#include "kit/Motion.h"
#include "products/inspector/views/InspectorSections.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;


namespace orvane {

namespace kit {
class IconButton;
class PanelCard;
class Spinner;
} // namespace kit
class InspectorSkillNeighbours;
class InspectorSkills;
class SkillIconButton;
class SkillsPanelBody;

// The inspector's last section, "Skills": a header with the loading mark or the count, the
// way to every skill on the machine and the chevron that opens the list of the product's own
// skills, read only once opened. Deleting a skill asks first. The panel leaving the screen
// brings the section back to its first state.
class SkillsSection final : public QWidget {
    Q_OBJECT
public:
    // Over the model's own skill actions.
    SkillsSection(const InspectorSectionContext& context, QWidget* parent = nullptr);
    // Over the given neighbours, which outlive the section.
    SkillsSection(const InspectorSectionContext& context, InspectorSkillNeighbours& skills, QWidget* parent = nullptr);
    ~SkillsSection() override;

    [[nodiscard]] InspectorSkills& state() const { return *m_state; }
    [[nodiscard]] SkillsPanelBody* body() const { return m_body; }
    // The card around the body, shown while the section is open.
    [[nodiscard]] QWidget* bodyFrame() const;
    [[nodiscard]] kit::Spinner* loadingMark() const { return m_spinner; }
    [[nodiscard]] QLabel* countLabel() const { return m_count; }
    [[nodiscard]] SkillIconButton* allSkillsButton() const { return m_allSkills; }
    [[nodiscard]] kit::IconButton* chevron() const { return m_chevron; }
    // The removal question while it is open.
    [[nodiscard]] QMessageBox* removalQuestion() const { return m_question; }
    // How the section opens and closes.
    [[nodiscard]] static kit::Animation openingMotion();

private:
    void build();
    void sync();
    void syncQuestion();

    ProductInspector& m_inspector;
    InspectorViewNeighbours& m_neighbours;
    std::unique_ptr<InspectorSkillNeighbours> m_ownSkills;
    InspectorSkills* m_state = nullptr;
    QWidget* m_spinnerFrame = nullptr;
    kit::Spinner* m_spinner = nullptr;
    QLabel* m_count = nullptr;
    SkillIconButton* m_allSkills = nullptr;
    kit::IconButton* m_chevron = nullptr;
    bool m_shownOpen = false;
    QWidget* m_gap = nullptr;
    kit::PanelCard* m_card = nullptr;
    SkillsPanelBody* m_body = nullptr;
    QPointer<QMessageBox> m_question;
};

} // namespace orvane
