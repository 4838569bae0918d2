/*
 * Edits what a run may do: its work mode, the local files or folders it gets, the services it may
 * use unasked, and whether it writes a report. Handlers write the shared draft and then emit
 * edited, with needsChanged where the needs of a run may differ. sync redraws from the draft and
 * ends in rebuildChips, which makes new chips only when the known servers have changed. The folder
 * rows are apart from that: fill and the handlers that change the list rebuild them. Both fill and
 * sync must be called from outside before the section shows the draft.
 */
#include "automations/views/editor/AutomationWorkSection.h"

#include "automations/views/editor/EditorViewServices.h"
#include "automations/views/editor/EditorWidgets.h"
#include "automations/views/editor/FittingPicker.h"
#include "kit/Buttons.h"
#include "kit/Theme.h"
#include "kit/Transitions.h"
#include "kit/WrappingHStack.h"
#include "model/common/UiText.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

using namespace editorwidgets;

AutomationWorkSection::AutomationWorkSection(AutomationEditing& editing, EditorViewServices& services, QWidget* parent)
    : QWidget(parent)
    , m_editing(editing)
    , m_services(services)
{
    setObjectName(QStringLiteral("editor.work"));
    auto* c = column(this, 8);
    c->addWidget(new kit::Eyebrow(uiText("What a run may do"), kit::colors::textSecondary(), this));
    m_workMode = new FittingPicker(
        {uiText("Change code on a branch"), uiText("Only check and report"), uiText("Do a job outside the code")}, this);
    m_workMode->setObjectName(QStringLiteral("editor.workMode"));
    connect(m_workMode, &FittingPicker::chosen, this, [this](int index) {
        // The table turns the picker's index into a mode, so the labels above must keep this
        // order: 0 branch, 1 check only, 2 job. sync holds the reverse mapping.
        const AutomationWorkMode modes[] = {AutomationWorkMode::Branch, AutomationWorkMode::CheckOnly, AutomationWorkMode::Job};
        m_editing.draft().workMode = modes[index];
        // Called once the new mode is in the draft and before the signals, so slots find mode and
        // allowed tools already updated together.
        m_editing.draft().refreshAllowedTools();
        emit edited();
        emit needsChanged();
    });
    c->addWidget(m_workMode);
    m_workExplanation = caption(QString(), this);
    m_workExplanation->setObjectName(QStringLiteral("editor.workExplanation"));
    c->addWidget(m_workExplanation);

    m_codeRows = new QWidget(this);
    auto* code = column(m_codeRows, 4);
    code->addWidget(caption(uiText("The folder stays between runs, so the next build is quick. Your own folder is never touched."),
                            m_codeRows));
    // Sits inside the code rows, so it disappears with them in job mode; sync also hides it when
    // the draft lists no local files.
    m_filesBlock = new QWidget(m_codeRows);
    auto* files = column(m_filesBlock, 2);
    files->setContentsMargins(0, 4, 0, 0);
    m_bringFiles = new QCheckBox(uiText("Bring my local files into each run"), m_filesBlock);
    m_bringFiles->setObjectName(QStringLiteral("editor.bringFiles"));
    // toggled fires for changes made by code too, so sync blocks this box while setting it.
    connect(m_bringFiles, &QCheckBox::toggled, this, [this](bool on) {
        m_editing.draft().setBringLocalFiles(on);
        emit edited();
    });
    files->addWidget(m_bringFiles);
    m_fileNames = plainLabel(QString(), 11, QFont::Normal, kit::colors::textSecondary(), m_filesBlock);
    m_fileNames->setObjectName(QStringLiteral("editor.fileNames"));
    m_fileNames->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_fileNames->setContentsMargins(20, 0, 0, 0);
    m_fileNames->setWordWrap(true);
    files->addWidget(m_fileNames);
    QLabel* filesNote = caption(uiText("git ignores them, so a run has none of them unless they are brought in. They are "
                                       "copied fresh from your folder when each run starts."),
                                m_filesBlock);
    filesNote->setContentsMargins(20, 0, 0, 0);
    files->addWidget(filesNote);
    code->addWidget(m_filesBlock);
    c->addWidget(m_codeRows);

    m_jobRows = new QWidget(this);
    auto* job = column(m_jobRows, 6);
    job->addWidget(plainLabel(uiText("Folders it reads"), 13, QFont::Medium, kit::colors::textPrimary(), m_jobRows));
    // Has no parent yet; addLayout below hands it over. Its rows come from rebuildReadFolders.
    m_readFolderRows = new QVBoxLayout;
    m_readFolderRows->setSpacing(4);
    job->addLayout(m_readFolderRows);
    auto* add = new kit::OrvaneButton(uiText("Add a folder…"), kit::ButtonRole::Secondary, m_jobRows);
    add->setObjectName(QStringLiteral("editor.addFolder"));
    connect(add, &QAbstractButton::clicked, this, [this] {
        const QStringList chosen = m_services.chooseFolders(window());
        for (const QString& path : chosen) {
            // Paths are compared as exact strings. With /a in the list, choosing /a and /b adds
            // just /b.
            if (!m_editing.draft().readFolders.contains(path))
                m_editing.draft().readFolders.append(path);
        }
        // An empty answer changes nothing and stays silent. Any other answer is reported as an
        // edit, even if every folder in it was already listed.
        if (!chosen.isEmpty()) {
            rebuildReadFolders();
            emit edited();
            emit needsChanged();
        }
    });
    auto* addRow = row(0);
    addRow->addWidget(add);
    addRow->addStretch(1);
    job->addLayout(addRow);
    job->addWidget(caption(uiText("It can always read the product's own folders. Add any others it needs, like the folder "
                                  "your meeting notes land in."),
                           m_jobRows));
    job->addSpacing(4);
    job->addWidget(plainLabel(uiText("Services it may use without asking"), 13, QFont::Medium, kit::colors::textPrimary(),
                              m_jobRows));
    m_chips = new QWidget(m_jobRows);
    m_chips->setObjectName(QStringLiteral("editor.chips"));
    // The parent passed here makes it the layout of m_chips, which owns it from then on.
    // rebuildChips fetches it through layout(), so no pointer is kept.
    new kit::WrappingHStack(6, 6, 328, m_chips);
    job->addWidget(m_chips);
    // This note and the clash note below start without text; rebuildChips fills them and decides
    // whether they show.
    m_shadowedNote = plainLabel(QString(), 11, QFont::Normal, kit::colors::attention(), m_jobRows);
    m_shadowedNote->setObjectName(QStringLiteral("editor.shadowedNote"));
    m_shadowedNote->setWordWrap(true);
    job->addWidget(m_shadowedNote);
    m_clashNote = plainLabel(QString(), 11, QFont::Normal, kit::colors::attention(), m_jobRows);
    m_clashNote->setObjectName(QStringLiteral("editor.clashNote"));
    m_clashNote->setWordWrap(true);
    job->addWidget(m_clashNote);
    m_chipsNote = caption(uiText("A run uses these without asking anyone, so pick only what the job needs. Any other tool "
                                 "that would need your approval is declined."),
                          m_jobRows);
    job->addWidget(m_chipsNote);
    m_noServers = caption(uiText("No MCP servers are set up in Claude Code on this Mac. A run can still read and write "
                                 "files, but it cannot reach any service."),
                          m_jobRows);
    m_noServers->setObjectName(QStringLiteral("editor.noServers"));
    job->addWidget(m_noServers);
    c->addWidget(m_jobRows);

    c->addSpacing(4);
    m_writesReport = new QCheckBox(uiText("Write a report after a run that did something"), this);
    m_writesReport->setObjectName(QStringLiteral("editor.writesReport"));
    connect(m_writesReport, &QCheckBox::toggled, this, [this](bool on) {
        // Until the user presses this box the draft may hold no value, and sync derives one from
        // the work mode. Storing a choice ends that: it then holds in whatever mode is picked.
        m_editing.draft().writesReport = on;
        emit edited();
    });
    c->addWidget(m_writesReport);
    m_reportNote = caption(QString(), this);
    m_reportNote->setContentsMargins(20, 0, 0, 0);
    c->addWidget(m_reportNote);
}

// Covers just the folder rows, because sync does not rebuild them. Without this call a newly
// loaded draft would show the previous folders.
void AutomationWorkSection::fill()
{
    rebuildReadFolders();
}

void AutomationWorkSection::sync()
{
    const AutomationDraft& d = m_editing.draft();
    // Needed for more than saving signals: setChecked emits toggled, whose handler would store the
    // derived report default as the user's own choice, and it would no longer follow the work
    // mode.
    const QSignalBlocker b1(m_bringFiles), b2(m_writesReport);
    const bool job = d.workMode == AutomationWorkMode::Job;
    m_workMode->setCurrent(d.workMode == AutomationWorkMode::Branch ? 0 : d.workMode == AutomationWorkMode::CheckOnly ? 1 : 2);
    switch (d.workMode) {
    case AutomationWorkMode::Branch:
        m_workExplanation->setText(uiText("Each run works in this automation's own folder, on a new branch from the start "
                                          "branch. What it changes waits for you to merge or throw away."));
        break;
    case AutomationWorkMode::CheckOnly:
        m_workExplanation->setText(uiText("Each run reads, builds and tests the code in this automation's own folder and "
                                          "writes a report. Nothing is left to merge; whatever it changes is thrown away."));
        break;
    case AutomationWorkMode::Job:
        m_workExplanation->setText(uiText("For work that is not about code, like turning meeting notes into tasks. Each run "
                                          "works in a folder of its own, without git: there is nothing to review or merge, "
                                          "and your folders are only read."));
        break;
    }
    // Another work mode's rows: the section eases to its new height over 0.25 s.
    const bool modeChanged = m_shownWorkMode && *m_shownWorkMode != d.workMode;
    // Overwritten after the comparison above. The first sync finds no earlier mode, so the section
    // opens at its height without easing.
    m_shownWorkMode = d.workMode;
    // Height and visibility are read before the rows switch, because the easing has to start from
    // the old height.
    const int workFrom = height();
    const bool workShown = isVisible();
    m_codeRows->setVisible(!job);
    m_jobRows->setVisible(job);
    if (modeChanged)
        kit::easeHeightFrom(this, workFrom, workShown, kit::Animation::standard());
    // Without local files there is nothing to bring along, so the question is not put at all.
    m_filesBlock->setVisible(!d.localFiles.isEmpty());
    m_bringFiles->setChecked(d.bringLocalFiles);
    m_fileNames->setText(d.localFiles.join(QStringLiteral(", ")));
    // An unset choice means a report for the two code modes and none for a job: unset gives true
    // on a branch and false in a job, while a stored false stays false in both.
    const bool report = d.writesReport.value_or(!job);
    m_writesReport->setChecked(report);
    m_reportNote->setText(report ? uiText("After such a run Orvane asks it for a written report and lets you know it finished.")
                                 : uiText("A run that went well stays quiet: what it did is one line in its chat. Failures "
                                          "and questions always reach you."));
    rebuildChips();
}

void AutomationWorkSection::rebuildReadFolders()
{
    // A row's own button may be what asked: its row goes once the press is over.
    clearLayout(m_readFolderRows);
    // One row per folder, in the draft's order. The rows hold no state of their own, so after a
    // change to the list they are simply made again.
    for (const QString& path : m_editing.draft().readFolders) {
        auto* r = new QWidget(m_jobRows);
        r->setObjectName(QStringLiteral("readFolder"));
        auto* h = new QHBoxLayout(r);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        // The label shows the shortened path, while the remove button below works with the full
        // one.
        QLabel* text =
            plainLabel(tildePath(path, m_services.homeFolder()), 11, QFont::Normal, kit::colors::textSecondary(), r);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        h->addWidget(text, 1);
        auto* remove = new kit::IconButton(kit::Symbol::XMark, 18, 8, kit::colors::textSecondary(), r);
        remove->setObjectName(QStringLiteral("removeFolder"));
        remove->setToolTip(plainTip(uiText("Remove this folder")));
        remove->setAccessibleName(uiText("Remove"));
        // The path is captured by value: the loop's reference points into the very list that the
        // handler changes.
        connect(remove, &QAbstractButton::clicked, this, [this, path] {
            m_editing.draft().readFolders.removeAll(path);
            rebuildReadFolders();
            emit needsChanged();
            emit edited();
        });
        h->addWidget(remove);
        m_readFolderRows->addWidget(r);
    }
}

// Works in two steps: make the chips if the servers differ from those shown, then set the state of
// each chip from the draft. The second step runs on every call, since allowed tools can change
// while the servers stay the same.
void AutomationWorkSection::rebuildChips()
{
    QLayout* stack = m_chips->layout();
    const AutomationDraft& d = m_editing.draft();
    // Keeping the chips for an unchanged list also means that a sync set off by pressing a chip
    // does not remove that chip during its own click.
    if (d.knownTools != m_chipServers) {
        clearLayout(stack);
        m_chipServers = d.knownTools;
        const QString home = m_services.homeFolder();
        for (const AutomationToolServer& server : d.knownTools) {
            auto* chip = new DayChip(server.name, m_chips);
            chip->setObjectName(QStringLiteral("tool:") + server.name);
            QString origin;
            // Two of the origins belong to a folder and name it, so that equal server names from
            // different places can be told apart in the tooltip.
            switch (server.origin) {
            case AutomationToolServer::Origin::UserSettings: origin = uiText("Your Claude Code settings"); break;
            case AutomationToolServer::Origin::ProjectSettings:
                origin = uiText("Your Claude Code settings for %@", {tildePath(server.folder, home)});
                break;
            case AutomationToolServer::Origin::FolderFile:
                origin = uiText("The repository's .mcp.json in %@", {tildePath(server.folder, home)});
                break;
            }
            // The origin comes first and the command the server runs on a second line, so the user
            // can see what would be started before allowing it.
            chip->setToolTip(plainTip(origin + u'\n' + server.command));
            // The server is copied into the handler, which stays valid when the draft's list is
            // replaced before the chips are rebuilt.
            connect(chip, &QAbstractButton::clicked, this, [this, server] {
                m_editing.draft().toggleTool(server);
                emit edited();
            });
            stack->addWidget(chip);
        }
    }
    // Chip i belongs to server i, because the chips were added in the list's order after the
    // layout was cleared. A change that sorts or skips servers above must keep this pairing.
    for (int i = 0; i < stack->count(); ++i) {
        auto* chip = qobject_cast<DayChip*>(stack->itemAt(i)->widget());
        // Passes over an item that is no chip or has no server at its index, so the lookup below
        // stays within the list.
        if (!chip || size_t(i) >= d.knownTools.size())
            continue;
        const AutomationToolServer& server = d.knownTools[size_t(i)];
        // Permission hangs on the server's rule, not on its name. If a shadowed server's rule is
        // still allowed, its chip is checked and can be pressed; once the rule is dropped, the
        // next pass disables it.
        chip->setChecked(d.allowedTools.contains(server.rule));
        // An allowed rule can always be dropped; a shadowed name cannot be allowed.
        chip->setEnabled(d.toolChoosable(server) || chip->isChecked());
    }
    // With no known servers but some clashing names, the chips, their note and the "no servers"
    // text are all hidden, and the clash note alone explains the empty place.
    m_chips->setVisible(!d.knownTools.empty());
    m_chipsNote->setVisible(!d.knownTools.empty());
    // Servers left out for their names are not "no servers": the note below says why.
    m_noServers->setVisible(d.knownTools.empty() && d.clashingTools.isEmpty());
    // Gathers the servers the draft says cannot be chosen, including one whose rule is still
    // allowed, so the reason stays readable beside its chip.
    QStringList shadowed;
    for (const AutomationToolServer& server : d.knownTools) {
        if (!d.toolChoosable(server))
            shadowed.append(server.name);
    }
    m_shadowedNote->setText(shadowed.isEmpty()
                                ? QString()
                                : uiText("A repository's .mcp.json also defines %@, so Claude Code could start the "
                                         "repository's command under that name. It cannot be allowed here.",
                                         {shadowed.join(QStringLiteral(", "))}));
    m_shadowedNote->setVisible(!shadowed.isEmpty());
    // The text is emptied as well as hidden, so no names from an earlier draft linger in the
    // label.
    m_clashNote->setText(d.clashingTools.isEmpty()
                             ? QString()
                             : uiText("%@ give Claude Code the same key, so allowing one would allow all of them. Give "
                                      "them names that differ in letters or digits to offer them here.",
                                      {d.clashingTools.join(QStringLiteral(", "))}));
    m_clashNote->setVisible(!d.clashingTools.isEmpty());
}

} // namespace orvane
