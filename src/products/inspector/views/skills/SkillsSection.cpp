/*
 * Ties the skill state to the widgets: clicks call the state, its change signal comes back, and
 * sync copies the state onto the header and the list. The removal question has its own path
 * through syncQuestion, and its answer again goes to the state. build needs m_state, so both
 * constructors create the state first. A new route or colour scheme also leads to a sync, and the
 * panel going off screen resets the state.
 */
#include "products/inspector/views/skills/SkillsSection.h"

#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Spinner.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"
#include "products/inspector/ProductInspector.h"
#include "products/inspector/skills/InspectorSkillNeighbours.h"
#include "products/inspector/skills/InspectorSkills.h"
#include "products/views/skills/SkillGlyphs.h"
#include "products/views/skills/SkillRemovalQuestion.h"
#include "products/views/skills/SkillPalette.h"
#include "products/inspector/views/skills/SkillsPanelBody.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

SkillsSection::SkillsSection(const InspectorSectionContext& context, QWidget* parent)
    : QWidget(parent)
    , m_inspector(context.inspector)
    , m_neighbours(context.neighbours)
    , m_ownSkills(std::make_unique<ModelInspectorSkillNeighbours>(context.inspector.model()))
{
    // The state works through m_ownSkills, so that has to exist first; the other constructor
    // leaves it null.
    m_state = new InspectorSkills(m_inspector, *m_ownSkills, this);
    build();
}

SkillsSection::SkillsSection(const InspectorSectionContext& context, InspectorSkillNeighbours& skills, QWidget* parent)
    : QWidget(parent)
    , m_inspector(context.inspector)
    , m_neighbours(context.neighbours)
{
    m_state = new InspectorSkills(m_inspector, skills, this);
    build();
}

// The state is a child object, and QWidget deletes its children only after this class's members,
// m_ownSkills among them, are destroyed. Deleting it here keeps the neighbours alive until the
// state is gone.
SkillsSection::~SkillsSection()
{
    // The state answers through the neighbours this section may own: it goes first.
    delete m_state;
    m_state = nullptr;
}

QWidget* SkillsSection::bodyFrame() const
{
    // Defined here and not in the header, where PanelCard is only declared and cannot be converted
    // to QWidget.
    return m_card;
}

void SkillsSection::build()
{
    setObjectName(QStringLiteral("inspector.skills"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* trailing = new QWidget;
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(2);
    m_spinnerFrame = new QWidget(trailing);
    m_spinnerFrame->setFixedSize(20, 20);
    auto* spinnerLayout = new QHBoxLayout(m_spinnerFrame);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new kit::Spinner(kit::Spinner::kMini, m_spinnerFrame);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    trailingRow->addWidget(m_spinnerFrame);
    m_count = skillpalette::label(QString(), skillpalette::kSmall, QFont::Normal, skillpalette::quietGrey(), trailing);
    m_count->setObjectName(QStringLiteral("skills.count"));
    trailingRow->addWidget(m_count);
    trailingRow->addSpacing(2);
    m_allSkills = new SkillIconButton(SkillGlyph::SquareGrid, 20, 10, skillpalette::textGrey(), trailing);
    m_allSkills->setToolTip(uiText("All skills on this machine"));
    m_allSkills->setAccessibleName(m_allSkills->toolTip());
    connect(m_allSkills, &QAbstractButton::clicked, this, [this] {
        // Asked again at the click, as the button's visibility dates from the last sync.
        if (m_neighbours.canShowAllSkills())
            m_neighbours.showAllSkills();
    });
    trailingRow->addWidget(m_allSkills);
    m_chevron = new kit::IconButton(kit::Symbol::ChevronRight, 20, 9, skillpalette::textGrey(), trailing);
    m_chevron->setObjectName(QStringLiteral("skills.chevron"));
    connect(m_chevron, &QAbstractButton::clicked, this, [this] {
        m_state->toggle();
    });
    trailingRow->addWidget(m_chevron);
    column->addWidget(new kit::PanelTitle(uiText("Skills"), trailing, this));

    m_gap = new QWidget(this);
    m_gap->setFixedHeight(6);
    column->addWidget(m_gap);
    m_card = new kit::PanelCard(this);
    m_body = new SkillsPanelBody([this](const InstalledSkill& skill) { m_state->askRemoval(skill); },
                                 [this](const InstalledSkill& skill) { m_state->update(skill); });
    m_card->setContent(m_body);
    column->addWidget(m_card);

    // A pending removal touches only the question; every other aspect refreshes the whole section.
    connect(m_state, &InspectorSkills::changed, this, [this](InspectorSkills::Aspect aspect) {
        if (aspect == InspectorSkills::Aspect::PendingRemoval)
            syncQuestion();
        else
            sync();
    });
    // The product's skills follow the route and its folders.
    connect(&m_inspector, &ProductInspector::routedChanged, this, [this] { sync(); });
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] {
        // setInputs skips equal inputs, so without this blank set in between, sync would not make
        // the rows again for the new scheme. While the section is closed sync does not fill the
        // body, which stays blank until it opens.
        m_body->setInputs({});
        sync();
    });
    // When the shell takes the panel away, the section starts afresh; a window minimised or
    // hidden keeps it as it is.
    connect(&m_inspector, &ProductInspector::onScreenChanged, this, [this](bool onScreen) {
        if (!onScreen)
            m_state->reset();
    });
    // The widgets are fresh and no signal has come yet, so this first sync sets the header and
    // hides the gap and the card of a closed section.
    sync();
}

void SkillsSection::sync()
{
    const InspectorSkills& state = *m_state;
    const bool open = state.expanded();
    // Opening and closing ease the section's height, whatever flipped it; the height it has
    // now is the old one, as its layout follows the change later.
    const bool flips = open != m_shownOpen;
    const int from = height();
    const bool wasShown = isVisible();
    m_shownOpen = open;
    m_spinnerFrame->setVisible(state.loading());
    const auto count = state.countText();
    m_count->setVisible(count.has_value());
    // Without a count the label keeps its old text but is hidden.
    if (count) {
        m_count->setText(*count);
        kit::ThemeInk::apply(m_count, {{QPalette::WindowText, (state.hasUnused() ? skillpalette::amber() : skillpalette::quietGrey())}});
    }
    m_allSkills->setVisible(m_neighbours.canShowAllSkills());
    m_chevron->setGlyph(open ? kit::Symbol::ChevronDown : kit::Symbol::ChevronRight);
    m_chevron->setToolTip(open ? uiText("Hide skills") : uiText("Show skills"));
    // Read back from the tooltip, so it has to follow setToolTip.
    m_chevron->setAccessibleName(m_chevron->toolTip());
    m_gap->setVisible(open);
    m_card->setVisible(open);
    // A closed section leaves the body with its last inputs, and the sync that opens it brings
    // them up to date. Syncs while open make no new rows when nothing differs, as the body
    // compares first.
    if (open) {
        SkillsPanelInputs inputs;
        inputs.inventory = state.productSkills();
        inputs.showsScope = false;
        inputs.loading = state.loading();
        inputs.busySkills = state.busySkills();
        inputs.failure = state.failure();
        m_body->setInputs(inputs);
    }
    // Comes last, so the gap and the card already have their new visibility when the motion
    // starts.
    if (flips)
        kit::easeHeightFrom(this, from, wasShown, openingMotion());
}

kit::Animation SkillsSection::openingMotion()
{
    return kit::Animation::standard();
}

void SkillsSection::syncQuestion()
{
    const auto& pending = m_state->pendingRemoval();
    // Runs both when a removal is asked for and when it is no longer pending; in the second case
    // the question is dropped.
    if (!pending) {
        dropSkillRemovalQuestion(this, m_question);
        return;
    }
    // Either answer is only passed on to the state; the section removes nothing itself.
    askSkillRemoval(this, m_question, pending->name, QStringLiteral("skills."), [this](bool deleting) {
        if (deleting)
            m_state->confirmRemoval();
        else
            m_state->keep();
    });
}

namespace inspectorsections {

// Makes the section that owns its neighbours. As with any QWidget the parent deletes it; without a
// parent the caller has to.
QWidget* skills(const InspectorSectionContext& context, QWidget* parent)
{
    return new SkillsSection(context, parent);
}

} // namespace inspectorsections

} // namespace orvane
