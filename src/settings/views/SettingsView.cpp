/*
 * Builds the settings page as a scrolling column of cards with a save bar fixed below it. Edits in
 * the learning and advanced sections go into the shared m_draft and are signalled to
 * draftEdited(), which shows or hides the bar. Saving merges the draft into the live settings and
 * takes the draft anew only when the write has landed; reverting takes it anew at once. The public
 * slots pass changes from elsewhere on to the sections' refresh methods. The sections hold
 * references to members of the view, so they must be destroyed before those members.
 */
#include "settings/views/SettingsView.h"

#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/PlainLabel.h"
#include "kit/StatusMarks.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "settings/views/AdvancedSection.h"
#include "settings/views/AgentsSection.h"
#include "settings/views/AppearanceSection.h"
#include "settings/views/DiagnosticsSection.h"
#include "settings/views/LearningSection.h"
#include "settings/views/SettingsSection.h"
#include "settings/views/SettingsViewServices.h"
#include "settings/views/VuskSettingsSection.h"
#include "settings/views/WeekSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Wraps content in a box that supplies the margins SettingsSection leaves out. The box becomes the
// content's parent and so its owner.
QWidget* paddedBlock(QWidget* content, int horizontal, int vertical, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

} // namespace

SettingsView::SettingsView(SettingsViewServices& services, VuskSettingsState::ScriptLocator vuskScript, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_vuskState(std::move(vuskScript))
{
    setObjectName(QStringLiteral("settings"));
    // The draft is taken when the view appears: each opening of the window makes a new view.
    m_draft.take(m_services.settings());
    setAutoFillBackground(true);
    kit::ThemeInk::apply(this, {{QPalette::Window, kit::colors::field()}});

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent: the scroll area takes ownership in setWidget() below.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("settings.column"));
    auto* sections = new QVBoxLayout(column);
    sections->setContentsMargins(18, 18, 18, 24);
    sections->setSpacing(18);

    // The sections are made without a parent too; the card that receives each one adopts it.
    m_appearance = new AppearanceSection(m_services);
    sections->addWidget(new SettingsSection(uiText("Appearance"), nullptr, m_appearance, column));
    m_learning = new LearningSection(m_services, m_draft);
    sections->addWidget(new SettingsSection(uiText("Learning about the work"), nullptr, m_learning, column));
    m_agents = new AgentsSection(m_services);
    sections->addWidget(new SettingsSection(uiText("What the work runs on"), nullptr, m_agents, column));
    m_vusk = new VuskSettingsSection(m_vuskState);
    sections->addWidget(
        new SettingsSection(uiText("Vusk: task continuity"), nullptr, paddedBlock(m_vusk, 15, 11, column), column));
    m_diagnostics = new DiagnosticsSection(m_services);
    // The button belongs to the diagnostics section's logic but is handed over as the trailing
    // control, so it sits in the card's heading, outside the section's own widget.
    sections->addWidget(new SettingsSection(uiText("Diagnostics"), m_diagnostics->checkAgain(), m_diagnostics, column));
    m_week = new WeekSection(m_services);
    sections->addWidget(new SettingsSection(uiText("The week and its widgets"), nullptr, m_week, column));
    auto* advancedCard = new kit::PanelCard(column);
    m_advanced = new AdvancedSection(m_services, m_draft);
    advancedCard->setContent(m_advanced);
    sections->addWidget(advancedCard);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(5);
    footer->addStretch(1);
    footer->addWidget(kit::plainLabel(QStringLiteral("orvane"), 10.5, QFont::Normal, kit::colors::textTertiary(), column));
    footer->addWidget(kit::plainLabel(QStringLiteral("·"), 10.5, QFont::Normal, kit::colors::textFaint(), column));
    m_version = kit::plainLabel(uiText("Version %@", {m_services.appVersion()}), 10.5, QFont::Normal,
                                kit::colors::textFaint(), column);
    m_version->setObjectName(QStringLiteral("settings.version"));
    footer->addWidget(m_version);
    footer->addStretch(1);
    sections->addLayout(footer);
    sections->addStretch(1);
    m_scroll->setWidget(column);
    // Must follow setWidget(), which turns the widget's background filling on. With it off here
    // and on the viewport, the view's own field colour shows through behind the cards.
    column->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    // The line and the bar are laid out beside the scroll area, not inside it, so they stay in
    // sight at any scroll position.
    m_barLine = new kit::Hairline(kit::colors::line(), this);
    outer->addWidget(m_barLine);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("settings.unsaved"));
    m_bar->setAutoFillBackground(true);
    kit::ThemeInk::apply(m_bar, {{QPalette::Window, kit::colors::sunkenField()}});
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(18, 11, 18, 11);
    bar->setSpacing(8);
    bar->addWidget(kit::plainLabel(uiText("Unsaved advanced changes"), 11, QFont::Normal, kit::colors::textTertiary(), m_bar));
    bar->addStretch(1);
    bar->addSpacing(8);
    m_revert = new kit::OrvaneButton(uiText("Revert"), kit::ButtonRole::Quiet, m_bar);
    m_save = new kit::OrvaneButton(uiText("Save"), kit::ButtonRole::Primary, m_bar);
    m_save->setToolTip(QStringLiteral("Ctrl+Return"));
    bar->addWidget(m_revert);
    bar->addWidget(m_save);
    outer->addWidget(m_bar);

    auto* saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    saveKey->setContext(Qt::WindowShortcut);
    // The shortcut works across the whole window even while the bar is hidden, so it has to check
    // for changes itself; otherwise it would save an unchanged draft and announce it.
    connect(saveKey, &QShortcut::activated, this, [this] {
        if (m_draft.hasUnsavedChanges())
            saveAdvanced();
    });
    // Qt tells the main Return key from the keypad's Enter, so the second needs its own shortcut.
    // It re-emits the first one's signal and thereby shares its check.
    auto* saveEnter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    saveEnter->setContext(Qt::WindowShortcut);
    connect(saveEnter, &QShortcut::activated, saveKey, &QShortcut::activated);

    connect(m_revert, &QAbstractButton::clicked, this, &SettingsView::revertDraft);
    connect(m_save, &QAbstractButton::clicked, this, &SettingsView::saveAdvanced);
    connect(m_learning, &LearningSection::draftEdited, this, &SettingsView::draftEdited);
    connect(m_advanced, &AdvancedSection::draftEdited, this, &SettingsView::draftEdited);
    // Gives the line and the bar their first visibility from the draft just taken.
    draftEdited();
}

// The delegated constructor runs while the parameter still owns the services; moving the pointer
// afterwards leaves the object where it is, so m_services stays valid. `services` must not be
// null, since it is dereferenced first.
SettingsView::SettingsView(std::unique_ptr<SettingsViewServices> services, QWidget* parent)
    : SettingsView(*services, {}, parent)
{
    m_owned = std::move(services);
}

// Members are destroyed after this body but before QWidget deletes its children, so without the
// explicit deletion the sections would briefly outlive what they refer to. Only direct children
// are listed because each deletes its own descendants; a recursive list would delete those twice.
SettingsView::~SettingsView()
{
    // The sections hold the draft, the judge's state and the services: they go first.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// The order matters: the sections redraw from the new draft, and the bar is judged last.
void SettingsView::revertDraft()
{
    m_draft.take(m_services.settings());
    m_learning->showDraft();
    m_advanced->showDraft();
    draftEdited();
}

void SettingsView::saveAdvanced()
{
    // A copy, because the draft can be edited further before the callback below runs.
    const AppSettings saved = m_draft.draft();
    // A second press while this draft's save is under way asks nothing new.
    if (m_saving == saved)
        return;
    // Set before whenSaved() is called, so that the callback finds the marker whenever it runs.
    m_saving = saved;
    m_services.assignSettings(m_draft.merged(m_services.settings()));
    // The press does not wait for the disk: the draft is taken anew once the save has landed.
    m_services.whenSaved(this, [this, saved](bool landed) {
        // A later save may have replaced the marker. If A is saved, the draft is edited to B and B
        // is saved, A's landing leaves B marked, and another press on B is still ignored. On
        // failure the marker is cleared as well, which lets the same draft be saved again.
        if (m_saving == saved)
            m_saving.reset();
        if (!landed)
            return;
        // Passing the copy that was saved lets the draft tell fields edited since then from those
        // that were just written.
        m_draft.takeSaved(m_services.settings(), saved);
        m_learning->showDraft();
        m_advanced->showDraft();
        draftEdited();
        ToastMessage toast;
        toast.text = uiText("Settings saved");
        toast.kind = ToastMessage::Kind::Success;
        m_services.postToast(std::move(toast));
    });
}

// The draft is not taken anew here, so a change made elsewhere does not end an edit in progress.
void SettingsView::liveSettingsChanged()
{
    m_appearance->refresh();
    m_learning->refresh();
    m_agents->refresh();
    m_diagnostics->refresh();
    m_week->refresh();
}

void SettingsView::catalogsChanged()
{
    m_agents->refresh();
}

void SettingsView::weekChanged()
{
    m_week->refresh();
}

void SettingsView::draftEdited()
{
    const bool unsaved = m_draft.hasUnsavedChanges();
    m_barLine->setVisible(unsaved);
    m_bar->setVisible(unsaved);
}

} // namespace orvane
