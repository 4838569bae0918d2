/*
 * Shows the worker and reviewer settings, and its handlers pass the user's choices to m_services
 * as live changes, with no draft in between. refresh() rebuilds the menus from the current
 * settings and catalogues, and fills m_claudeLevels, m_codexModels and m_codexLevels in the same
 * order as the menu entries. The handlers turn a chosen index back into a value through those
 * lists, so a list and its menu must change together. No handler calls refresh() itself; it has to
 * run again when settings or catalogues change.
 */
#include "settings/views/AgentsSection.h"

#include "kit/PlainLabel.h"
#include "kit/StatusMarks.h"
#include "kit/Switch.h"
#include "model/common/UiText.h"
#include "settings/NextRunPreview.h"
#include "settings/SettingsOptions.h"
#include "settings/views/SettingRow.h"
#include "settings/views/SettingsControls.h"
#include "settings/views/SettingsViewServices.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

AgentsSection::AgentsSection(SettingsViewServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Puts a line above each row but the first, and returns the row so that a caller can keep it,
    // as the effort row does.
    const auto add = [&](SettingRow* row, bool first) {
        if (!first)
            column->addWidget(new kit::Hairline(kit::colors::line(), this));
        column->addWidget(SettingRow::padded(row, this));
        return row;
    };

    // This menu comes from the services: nothing here connects to it, and refresh() does not
    // refill it.
    QWidget* claudeModel = m_services.claudeModelMenu(190, this);
    claudeModel->setObjectName(QStringLiteral("claude.model"));
    add(new SettingRow(uiText("Worker model"),
                       uiText("Read from the Claude CLI's own catalogue. A family follows the newest release of itself; a "
                              "fixed version stays where it is."),
                       claudeModel),
        true);
    m_claudeEffort = settingsMenu({}, 190, QStringLiteral("claude.depth"), this);
    // The help is empty only until refresh() sets it, since its text depends on the chosen effort.
    m_effortRow = add(new SettingRow(uiText("How deeply the worker thinks"), QString(), m_claudeEffort), false);
    m_codexModel = settingsMenu({}, 190, QStringLiteral("codex.model"), this);
    add(new SettingRow(uiText("Reviewer model"),
                       uiText("Read from the Codex CLI's own catalogue, so a new model appears here on its own. Automatic = "
                              "the CLI's default."),
                       m_codexModel),
        false);
    m_codexEffort = settingsMenu({}, 190, QStringLiteral("codex.depth"), this);
    add(new SettingRow(uiText("How deeply the reviewer thinks"),
                       uiText("The reviewer is what refuses work that is not right. Lower settings save quota and refuse "
                              "less."),
                       m_codexEffort),
        false);
    m_drive = SettingRow::settingSwitch(QStringLiteral("workers.drive"), this);
    add(new SettingRow(uiText("Workers may drive apps through Orvane"),
                       uiText("A worker holds no macOS permission of its own, so Orvane clicks and types on its behalf — "
                              "one Accessibility grant, given to Orvane once, instead of one per project. Every action is "
                              "written to ui-actions.log beside the state directory. System Settings, Keychain and "
                              "terminals are refused whatever it asks."),
                       m_drive),
        false);
    // Verbatim command lines: the only looked-up part is the per-task note.
    m_nextRun = kit::plainLabel(QString(), 10.5, QFont::Normal, kit::colors::textFaint(), this);
    QFont mono = m_nextRun->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    m_nextRun->setFont(mono);
    m_nextRun->setObjectName(QStringLiteral("next.run"));
    m_nextRun->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // With a fixed width and word wrap, a long command line grows downwards instead of widening
    // the row.
    m_nextRun->setFixedWidth(268);
    m_nextRun->setWordWrap(true);
    add(new SettingRow(uiText("Next run"), std::nullopt, m_nextRun), false);

    // activated fires only when the user picks an entry, so refilling the menu in refresh() does
    // not write a setting.
    connect(m_claudeEffort, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= int(m_claudeLevels.size()))
            return;
        // Copied out first, so the closure holds the value itself and not a position in a list
        // that refresh() replaces.
        const ClaudeEffortChoice value = m_claudeLevels.at(size_t(index));
        m_services.writeLive([value](AppSettings& s) { s.claudeEffort = value; });
    });
    connect(m_codexModel, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= m_codexModels.size())
            return;
        const QString slug = m_codexModels.at(index);
        // m_codexLevels still belongs to the model shown before, so the levels of the new one are
        // looked up and passed along with its slug.
        const std::vector<CodexEffortChoice> levels = m_services.codexModels().levels(slug);
        m_services.setCodexModel(slug, QList<CodexEffortChoice>(levels.cbegin(), levels.cend()));
    });
    connect(m_codexEffort, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= int(m_codexLevels.size()))
            return;
        const CodexEffortChoice value = m_codexLevels.at(size_t(index));
        m_services.writeLive([value](AppSettings& s) { s.codexEffort = value; });
    });
    connect(m_drive, &QAbstractButton::toggled, this, [this](bool on) {
        m_services.writeLive([on](AppSettings& s) { s.workersMayDriveApps = on; });
    });
    refresh();
}

void AgentsSection::refresh()
{
    const AppSettings& s = m_services.settings();
    const ClaudeModelCatalog& claude = m_services.claudeModels();
    const CodexModelCatalog& codex = m_services.codexModels();
    const QString model = s.claudeModel.rawValue;

    m_claudeLevels = claude.effortLevels(model);
    {
        // Clearing and filling a combo box moves its current index; the blocker keeps those
        // passing states from listeners.
        const QSignalBlocker quiet(m_claudeEffort);
        m_claudeEffort->clear();
        for (ClaudeEffortChoice level : m_claudeLevels)
            m_claudeEffort->addItem(claude.levelName(level, model));
        const auto at = std::find(m_claudeLevels.cbegin(), m_claudeLevels.cend(), s.claudeEffort);
        // An effort the model does not offer shows as the first level, and the stored setting is
        // left as it is. With three levels and the last one stored, the index is 2; with no
        // levels, -1 leaves the menu blank.
        m_claudeEffort->setCurrentIndex(at == m_claudeLevels.cend() ? (m_claudeLevels.empty() ? -1 : 0)
                                                                     : int(at - m_claudeLevels.cbegin()));
    }
    const std::optional<ClaudeModel> resolved = claude.resolveModel(model);
    // A model the catalogue cannot resolve keeps the menu usable; only one known not to think
    // disables it.
    m_claudeEffort->setEnabled(!resolved || resolved->thinks);
    m_effortRow->setHelp(SettingsOptions::claudeEffortHelp(s.claudeEffort));

    // Index 0 is Automatic, stored as an empty string. With two models in the catalogue the list
    // has three entries, and picking index 2 gives the second model's slug.
    m_codexModels = {QString()};
    QStringList names{uiText("Automatic")};
    for (const CodexModel& m : codex.models) {
        m_codexModels.append(m.slug);
        names.append(m.menuName());
    }
    // A stored model the catalogue does not list stays visible and chosen, as it was written.
    if (!s.codexModel.isEmpty() && !codex.model(s.codexModel)) {
        // Appended to both lists, and at the end, so the catalogue's entries keep their indexes.
        m_codexModels.append(s.codexModel);
        names.append(s.codexModel);
    }
    {
        const QSignalBlocker quiet(m_codexModel);
        m_codexModel->clear();
        m_codexModel->addItems(names);
        // indexOf() gives -1 for a value that is not in the list; the menu then falls back to
        // Automatic.
        m_codexModel->setCurrentIndex(std::max<int>(0, int(m_codexModels.indexOf(s.codexModel))));
    }

    m_codexLevels = codex.levels(s.codexModel);
    {
        const QSignalBlocker quiet(m_codexEffort);
        m_codexEffort->clear();
        for (CodexEffortChoice level : m_codexLevels)
            m_codexEffort->addItem(title(level));
        const auto at = std::find(m_codexLevels.cbegin(), m_codexLevels.cend(), s.codexEffort);
        // As with the worker's menu, an effort missing from the list shows as the first entry
        // without being rewritten.
        m_codexEffort->setCurrentIndex(at == m_codexLevels.cend() ? 0 : int(at - m_codexLevels.cbegin()));
    }

    m_drive->showValue(s.workersMayDriveApps);
    // Built from the same settings and catalogue as the menus above, so the preview agrees with
    // them after each refresh.
    m_nextRun->setText(NextRunPreview::text(s, claude));
}

} // namespace orvane
