/*
 * Runs two independent jobs, the tool check and the engine's status command, and shows their
 * results beside two switches. Each job has a busy flag and a stored result: its start method sets
 * the flag and redraws, and its callback stores the result, clears the flag and redraws again.
 * showTools() and showStatus() derive the widgets from that state alone, so a change to the state
 * has to be followed by the matching call. The switches stand apart from this: they write the live
 * settings, and refresh() reads them back.
 */
#include "settings/views/DiagnosticsSection.h"

#include "kit/Buttons.h"
#include "kit/PlainLabel.h"
#include "kit/StatusMarks.h"
#include "kit/Switch.h"
#include "kit/Symbols.h"
#include "model/common/UiText.h"
#include "settings/views/SettingRow.h"
#include "settings/views/SettingsControls.h"
#include "settings/views/SettingsViewServices.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// A tool's mark: a filled circle with a check or a cross.
class ToolMark final : public QWidget {
public:
    ToolMark(bool ok, QWidget* parent)
        : QWidget(parent)
        , m_ok(ok)
    {
        // A plain widget with no layout has no size hint, so this fixed size is what gives the
        // mark its place in the row.
        setFixedSize(12, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is resolved with now() at each paint instead of being kept in the widget.
        kit::paintSymbol(painter, m_ok ? kit::Symbol::CheckmarkCircleFill : kit::Symbol::XMarkOctagon, QRectF(rect()),
                         (m_ok ? kit::colors::good() : kit::colors::problem()).now());
    }

private:
    bool m_ok;
};

// Builds one cell of the grid, owned by the parent. A missing tool's name takes the primary text
// colour, so it stands out from the secondary colour of those found.
QWidget* toolRow(const ToolStatus& tool, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new ToolMark(tool.ok, row));
    auto* name = kit::plainLabel(tool.name, 11, QFont::Normal,
                                 tool.ok ? kit::colors::textSecondary() : kit::colors::textPrimary(), row);
    QFont mono = name->font();
    mono.setFamily(QStringLiteral("monospace"));
    // Where no family has the name monospace, the hint steers Qt's font matching to a fixed-width
    // face.
    mono.setStyleHint(QFont::Monospace);
    name->setFont(mono);
    layout->addWidget(name);
    layout->addStretch(1);
    row->setObjectName(QStringLiteral("tool.") + tool.name);
    // The mark is only painted, so its meaning is put into words here, as in "git: missing".
    row->setAccessibleName(tool.name + (tool.ok ? QStringLiteral(": ") + uiText("found") : QStringLiteral(": ") + uiText("missing")));
    return row;
}

} // namespace

DiagnosticsSection::DiagnosticsSection(SettingsViewServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    // The button belongs to this widget but is not added to the column below; checkAgain() hands
    // it out to be placed in the heading.
    m_checkAgain = new kit::OrvaneButton(uiText("Check again"), kit::ButtonRole::Quiet, this);
    m_checkAgain->setObjectName(QStringLiteral("tools.check"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(13);

    // The hint and the grid share this place: showTools() shows one and hides the other, depending
    // on whether there are results.
    auto* toolsBox = new QVBoxLayout;
    toolsBox->setSpacing(8);
    m_hint = kit::plainLabel(uiText("Run a check to confirm corvathane, pelquist, tmux, git, codex and claude are on PATH."),
                             11, QFont::Normal, kit::colors::textTertiary(), this);
    m_hint->setWordWrap(true);
    toolsBox->addWidget(m_hint);
    m_grid = new QWidget(this);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(8);
    m_gridLayout->setVerticalSpacing(7);
    toolsBox->addWidget(m_grid);
    m_missing = kit::plainLabel(
        uiText("A missing tool means PATH is not finding it — often because a broken install shadows the real binary."), 9.5,
        QFont::Normal, kit::colors::attention(), this);
    m_missing->setWordWrap(true);
    toolsBox->addWidget(m_missing);
    column->addLayout(toolsBox);
    column->addWidget(new kit::Hairline(kit::colors::line(), this));

    auto* statusBox = new QVBoxLayout;
    statusBox->setSpacing(9);
    auto* testRow = new QHBoxLayout;
    testRow->setSpacing(10);
    m_test = new kit::OrvaneButton(uiText("Test connection"), kit::ButtonRole::Secondary, this);
    m_test->setSymbol(kit::Symbol::Bolt);
    m_test->setObjectName(QStringLiteral("engine.test"));
    testRow->addWidget(m_test, 0, Qt::AlignTop);
    auto* note = kit::plainLabel(uiText("Runs corvathane status and shows exactly what it printed."), 9.5, QFont::Normal,
                                 kit::colors::textFaint(), this);
    note->setWordWrap(true);
    testRow->addWidget(note, 1);
    statusBox->addLayout(testRow);
    m_output = new OutputBox(10.5, this);
    m_output->setObjectName(QStringLiteral("engine.output"));
    statusBox->addWidget(m_output);
    column->addLayout(statusBox);
    column->addWidget(new kit::Hairline(kit::colors::line(), this));

    m_repair = SettingRow::settingSwitch(QStringLiteral("repair.auto"), this);
    column->addWidget(new SettingRow(
        uiText("Fix what stops a message by itself"),
        uiText("When a message cannot go because something broke, Codex looks for the cause in that project's folder, fixes "
               "it there and Orvane sends the message again. It can change files only in that folder and in Orvane's notes "
               "about it, never the app or its engine. Off, the same repair waits for a button."),
        m_repair, this));
    column->addWidget(new kit::Hairline(kit::colors::line(), this));
    m_reports = SettingRow::settingSwitch(QStringLiteral("reports.share"), this);
    column->addWidget(new SettingRow(
        uiText("Send anonymous error reports"),
        uiText("What broke and how the repair went: Orvane's own error code, the message with every name, path, address and "
               "key taken out, and the app, engine and macOS versions. No project, file, chat or account. Turning it off "
               "drops reports that have not gone yet."),
        m_reports, this));

    connect(m_checkAgain, &QAbstractButton::clicked, this, &DiagnosticsSection::startToolCheck);
    connect(m_test, &QAbstractButton::clicked, this, &DiagnosticsSection::startEngineStatus);
    connect(m_repair, &QAbstractButton::toggled, this, [this](bool on) {
        m_services.writeLive([on](AppSettings& s) { s.autoRepair = on; });
    });
    // The outbox follows the switch through the settings change: it sends what waits when the
    // switch goes on and drops it when it goes off.
    connect(m_reports, &QAbstractButton::toggled, this, [this](bool on) {
        m_services.writeLive([on](AppSettings& s) { s.shareErrorReports = on; });
    });
    // With no results and no output yet, these two calls leave the hint up and hide the grid, the
    // missing-tool note and the output box.
    showTools();
    showStatus();
    refresh();
}

// Only the switches mirror the settings. The tool results and the engine's output are this view's
// own state and stay as they are.
void DiagnosticsSection::refresh()
{
    m_repair->showValue(m_services.settings().autoRepair);
    m_reports->showValue(m_services.settings().shareErrorReports);
}

// A show event comes each time the section reappears, so both conditions are needed: the flag
// stops a second start while a check is running, and a filled list stops a repeat afterwards. A
// check that ended with an empty list counts as no result, and the next show starts another.
void DiagnosticsSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_tools.isEmpty() && !m_checking)
        startToolCheck();
}

// A call during a running check is dropped, not queued. The earlier results stay on the grid
// during a repeat, because m_tools is replaced only when the new list arrives.
void DiagnosticsSection::startToolCheck()
{
    if (m_checking)
        return;
    // Set before run(), so that the callback's reset comes last whenever it is called, and before
    // showTools(), which reads the flag for the button's text and state.
    m_checking = true;
    showTools();
    ToolCheck::run(this, [this](const QList<ToolStatus>& tools) {
        // Both members change before the redraw, which reads them together; the other order would
        // leave the button disabled.
        m_tools = tools;
        m_checking = false;
        showTools();
    });
}

// Follows the same pattern as startToolCheck(), with a flag of its own, so the two jobs can
// overlap.
void DiagnosticsSection::startEngineStatus()
{
    if (m_testing)
        return;
    m_testing = true;
    // The output text doubles as the progress message: being non-empty, it makes the box visible
    // at once, and the command's output then replaces it.
    m_testOutput = uiText("Running corvathane status…");
    showStatus();
    ToolCheck::engineStatus(this, [this](const QString& output) {
        m_testOutput = output;
        m_testing = false;
        showStatus();
    });
}

// Rebuilds the grid from m_tools on each call, so pointers to the old rows must not be kept across
// it.
void DiagnosticsSection::showTools()
{
    m_checkAgain->setText(m_checking ? uiText("Checking…") : uiText("Check again"));
    m_checkAgain->setEnabled(!m_checking);
    m_hint->setVisible(m_tools.isEmpty());
    m_grid->setVisible(!m_tools.isEmpty());
    // takeAt() only detaches an item from the layout. The row would remain a visible child of
    // m_grid, so the widget and its layout item are deleted separately. An emptied layout returns
    // null, which ends the loop.
    while (QLayoutItem* item = m_gridLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Three columns of at least 148 in the window's width.
    constexpr int kColumns = 3;
    for (int i = 0; i < m_tools.size(); ++i) {
        QWidget* row = toolRow(m_tools.at(i), m_grid);
        row->setMinimumWidth(148);
        // The cells fill row by row: the fifth tool has index 4 and lands in row 1, column 1.
        // Three cells of 148 with two gaps of 8 need a width of at least 460.
        m_gridLayout->addWidget(row, i / kColumns, i % kColumns);
    }
    // For an empty list any_of is false, so the note stays hidden before the first results.
    m_missing->setVisible(std::any_of(m_tools.cbegin(), m_tools.cend(), [](const ToolStatus& t) { return !t.ok; }));
}

// The box takes room only while there is text, so a command that printed nothing leaves it hidden
// once the progress message is replaced.
void DiagnosticsSection::showStatus()
{
    m_test->setText(m_testing ? uiText("Testing…") : uiText("Test connection"));
    m_test->setEnabled(!m_testing);
    m_output->setVisible(!m_testOutput.isEmpty());
    m_output->setText(m_testOutput);
}

} // namespace orvane
