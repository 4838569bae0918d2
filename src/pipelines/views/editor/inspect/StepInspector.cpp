#include "pipelines/views/editor/inspect/StepInspector.h"

#include "kit/Buttons.h"
#include "kit/ElidedLabel.h"
#include "kit/PlainLabel.h"
#include "kit/Switch.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/views/editor/inspect/GuaranteeList.h"
#include "pipelines/views/editor/inspect/InspectorParts.h"
#include "pipelines/views/sharing/SharingLabels.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace orvane {

namespace {

using inspectorparts::column;
using inspectorparts::columnOf;
using inspectorparts::wrappingText;

// The content with every value a control or label refreshes in place taken out: two contents
// of one shape show the same widgets.
void blankRow(ConnectionRowContent& row)
{
    row.text.clear();
    if (row.rounds) {
        row.rounds->value = 0;
        row.rounds->label.clear();
    }
}

StepTabContent shapeOf(StepTabContent content)
{
    if (auto* overview = std::get_if<PipelineOverview>(&content.shows)) {
        overview->description.clear();
        overview->guarantees.clear();
    } else if (auto* step = std::get_if<StepContent>(&content.shows)) {
        step->name.clear();
        step->problems.clear();
        for (ParamRowContent& param : step->params) {
            param.text.clear();
            param.on = false;
            param.chosen.clear();
        }
        if (step->prompt)
            step->prompt->text.clear();
        for (ConnectionRowContent& row : step->connections)
            blankRow(row);
    } else if (auto* connection = std::get_if<ConnectionContent>(&content.shows)) {
        blankRow(connection->row);
    }
    return content;
}

QFont monospaced(qreal pixels)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pixels * 0.75);
    return font;
}

QLabel* fieldCaption(const QString& text, QWidget* parent)
{
    return kit::plainLabel(text, 10.5, QFont::Normal, kit::colors::textTertiary(), parent);
}

// Sets a field's text unless it already shows it, so typing keeps its cursor.
void showText(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

void showText(QPlainTextEdit* editor, const QString& text)
{
    if (editor->toPlainText() != text) {
        const QSignalBlocker quiet(editor);
        editor->setPlainText(text);
    }
}

QPlainTextEdit* textEditor(const QString& text, const QFont& font, QWidget* parent)
{
    auto* editor = new QPlainTextEdit(parent);
    editor->setFont(font);
    editor->setPlainText(text);
    editor->setTabChangesFocus(true);
    return editor;
}

// The problems of a step, refilled in place.
void fillProblems(QWidget* box, const std::vector<IssueLine>& problems)
{
    QVBoxLayout* layout = columnOf(box);
    while (QLayoutItem* item = layout->takeAt(0)) {
        inspectorparts::retire(item->widget());
        delete item;
    }
    for (const IssueLine& issue : problems) {
        QWidget* line = inspectorparts::issueText(issue, issue.error ? kit::colors::problem() : kit::colors::attention(), box);
        line->setObjectName(QStringLiteral("step.problem"));
        layout->addWidget(line);
    }
    box->setVisible(!problems.empty());
}

const StepContent& stepOf(const StepTabContent& content)
{
    return std::get<StepContent>(content.shows);
}

} // namespace

StepInspector::StepInspector(PipelineEditorState& state, QWidget* parent)
    : QWidget(parent)
    , m_inspection(new StepInspection(state, this))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->addStretch(1);
    connect(m_inspection, &StepInspection::changed, this, &StepInspector::refresh);
    refresh();
}

void StepInspector::refresh()
{
    const StepTabContent content = m_inspection->content(pipelinelayout::ukrainian());
    if (const auto* step = std::get_if<StepContent>(&content.shows); step && step->prompt)
        m_inspection->fetchDefaultPrompt(step->prompt->moduleKey);
    StepTabContent shape = shapeOf(content);
    if (m_body && m_shape == shape) {
        for (const Updater& update : m_updaters)
            update(content);
        return;
    }
    m_shape = std::move(shape);
    rebuild(content);
}

void StepInspector::rebuild(const StepTabContent& content)
{
    // A field that keeps its place keeps the focus across the rebuild.
    QString focused;
    if (QWidget* focus = focusWidget(); focus && m_body && m_body->isAncestorOf(focus))
        focused = focus->objectName();
    m_updaters.clear();
    inspectorparts::retire(m_body);
    m_body = nullptr;
    if (const auto* step = std::get_if<StepContent>(&content.shows))
        m_body = stepSection(*step, content.readOnly, this);
    else if (const auto* connection = std::get_if<ConnectionContent>(&content.shows))
        m_body = connectionInspector(*connection, content.readOnly, this);
    else if (const auto* overview = std::get_if<PipelineOverview>(&content.shows))
        m_body = overviewSection(*overview, content.readOnly, this);
    if (!m_body)
        return;
    m_column->insertWidget(0, m_body);
    for (const Updater& update : m_updaters)
        update(content);
    if (!focused.isEmpty()) {
        if (auto* again = m_body->findChild<QWidget*>(focused))
            again->setFocus();
    }
}

QWidget* StepInspector::overviewSection(const PipelineOverview& overview, bool readOnly, QWidget* parent)
{
    QWidget* section = column(12, parent);
    section->setObjectName(QStringLiteral("step.overview"));
    QVBoxLayout* layout = columnOf(section);
    layout->addWidget(new kit::Eyebrow(uiText("About this pipeline"), kit::colors::textFaint(), section));
    if (readOnly) {
        QLabel* description = wrappingText(overview.description, 13, kit::colors::textSecondary(), section);
        description->setObjectName(QStringLiteral("step.overview.descriptionText"));
        layout->addWidget(description);
    } else {
        QWidget* field = column(5, section);
        columnOf(field)->addWidget(fieldCaption(uiText("Description"), field));
        QPlainTextEdit* editor = textEditor(overview.description, kit::fonts::themeFont(13, QFont::Normal), field);
        editor->setObjectName(QStringLiteral("step.overview.description"));
        editor->setAccessibleName(uiText("Description"));
        editor->setMinimumHeight(80);
        columnOf(field)->addWidget(inspectorparts::textBox(editor, kit::colors::raisedPanel(), inspectorparts::noBorder(), field));
        connect(editor, &QPlainTextEdit::textChanged, editor,
                [this, editor] { m_inspection->setDescription(editor->toPlainText()); });
        m_updaters.push_back([editor](const StepTabContent& content) {
            showText(editor, std::get<PipelineOverview>(content.shows).description);
        });
        layout->addWidget(field);
    }
    QLabel* note = wrappingText(overview.note, 11, kit::colors::textTertiary(), section);
    note->setObjectName(QStringLiteral("step.overview.note"));
    layout->addWidget(note);
    // The guarantees come with each validation: the list is replaced where it stands.
    QWidget* guarantees = column(0, section);
    layout->addWidget(guarantees);
    auto shown = std::make_shared<std::vector<GuaranteeLine>>();
    m_updaters.push_back([guarantees, shown](const StepTabContent& content) {
        const std::vector<GuaranteeLine>& lines = std::get<PipelineOverview>(content.shows).guarantees;
        if (columnOf(guarantees)->count() > 0 && *shown == lines)
            return;
        *shown = lines;
        if (QLayoutItem* old = columnOf(guarantees)->takeAt(0)) {
            inspectorparts::retire(old->widget());
            delete old;
        }
        columnOf(guarantees)->addWidget(new GuaranteeList(lines, guarantees));
    });
    return section;
}

QWidget* StepInspector::stepSection(const StepContent& step, bool readOnly, QWidget* parent)
{
    QWidget* section = column(14, parent);
    section->setObjectName(QStringLiteral("step.section"));
    QVBoxLayout* layout = columnOf(section);
    const QString nodeID = step.nodeID;

    QWidget* header = column(4, section);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    if (const std::optional<kit::Symbol> symbol = inspectorparts::categorySymbol(step.category))
        titleLine->addWidget(new sharing::SymbolMark(*symbol, 12, kit::colors::textSecondary(), header));
    QLabel* heading = kit::plainLabel(step.heading, 11.5, QFont::Medium, kit::colors::textPrimary(), header);
    heading->setObjectName(QStringLiteral("step.heading"));
    titleLine->addWidget(heading, 1);
    columnOf(header)->addLayout(titleLine);
    if (!step.description.isEmpty()) {
        QLabel* description = wrappingText(step.description, 11, kit::colors::textTertiary(), header);
        description->setObjectName(QStringLiteral("step.description"));
        columnOf(header)->addWidget(description);
    }
    layout->addWidget(header);

    QWidget* title = column(5, section);
    columnOf(title)->addWidget(fieldCaption(uiText("Name"), title));
    auto* name = new QLineEdit(step.name, title);
    name->setObjectName(QStringLiteral("step.name"));
    name->setAccessibleName(uiText("Name"));
    name->setPlaceholderText(step.namePlaceholder);
    name->setEnabled(!readOnly);
    connect(name, &QLineEdit::textEdited, name, [this, nodeID](const QString& text) { m_inspection->setName(nodeID, text); });
    m_updaters.push_back([name](const StepTabContent& content) { showText(name, stepOf(content).name); });
    columnOf(title)->addWidget(name);
    layout->addWidget(title);

    for (size_t index = 0; index < step.params.size(); ++index)
        layout->addWidget(paramRow(step, index, readOnly, section));

    QWidget* problems = column(4, section);
    problems->setObjectName(QStringLiteral("step.problems"));
    auto shownProblems = std::make_shared<std::optional<std::vector<IssueLine>>>();
    m_updaters.push_back([problems, shownProblems](const StepTabContent& content) {
        const std::vector<IssueLine>& lines = stepOf(content).problems;
        if (*shownProblems == lines)
            return;
        *shownProblems = lines;
        fillProblems(problems, lines);
    });
    layout->addWidget(problems);

    if (step.prompt)
        layout->addWidget(promptSection(step, readOnly, section));
    layout->addWidget(connectionsSection(step, readOnly, section));

    if (!readOnly) {
        auto* remove = new kit::OrvaneButton(uiText("Remove this step"), kit::ButtonRole::Danger, section);
        remove->setObjectName(QStringLiteral("step.remove"));
        remove->setSymbol(kit::Symbol::Trash);
        connect(remove, &QAbstractButton::clicked, remove, [this, nodeID] { m_inspection->removeStep(nodeID); });
        layout->addWidget(remove, 0, Qt::AlignLeft);
    }
    return section;
}

QWidget* StepInspector::paramRow(const StepContent& step, size_t index, bool readOnly, QWidget* parent)
{
    const ParamRowContent& param = step.params[index];
    const QString nodeID = step.nodeID;
    const QString key = param.key;
    const QString name = QStringLiteral("param.") + key;
    switch (param.kind) {
    case ParamRowContent::Kind::Toggle: {
        auto* toggle = new kit::Switch(parent);
        toggle->setObjectName(name);
        toggle->setText(param.label);
        toggle->setFont(kit::fonts::themeFont(11, QFont::Normal));
        toggle->setEnabled(!readOnly);
        connect(toggle, &QAbstractButton::clicked, toggle,
                [this, nodeID, key](bool on) { m_inspection->setParamSwitch(nodeID, key, on); });
        m_updaters.push_back([toggle, index](const StepTabContent& content) {
            const bool on = stepOf(content).params[index].on;
            if (toggle->isChecked() != on)
                toggle->showValue(on);
        });
        return toggle;
    }
    case ParamRowContent::Kind::Choice: {
        QWidget* row = column(5, parent);
        columnOf(row)->addWidget(fieldCaption(param.label, row));
        auto* picker = new QComboBox(row);
        picker->setObjectName(name);
        picker->setAccessibleName(param.label);
        for (const ParamRowContent::Option& option : param.options)
            picker->addItem(option.label, option.value);
        picker->setEnabled(!readOnly);
        // Only a choice the user makes writes: showing the default or the first option does not.
        connect(picker, &QComboBox::activated, picker, [this, picker, nodeID, key](int chosen) {
            m_inspection->chooseOption(nodeID, key, picker->itemData(chosen).toString());
        });
        m_updaters.push_back([picker, index](const StepTabContent& content) {
            const ParamRowContent& now = stepOf(content).params[index];
            const int at = now.chosen.isEmpty() ? -1 : picker->findData(now.chosen);
            if (picker->currentIndex() != at) {
                const QSignalBlocker quiet(picker);
                picker->setCurrentIndex(at);
            }
        });
        columnOf(row)->addWidget(picker);
        return row;
    }
    case ParamRowContent::Kind::Text:
        break;
    }
    QWidget* row = column(5, parent);
    columnOf(row)->addWidget(fieldCaption(param.label, row));
    auto* field = new QLineEdit(param.text, row);
    field->setObjectName(name);
    field->setAccessibleName(param.label);
    field->setEnabled(!readOnly);
    connect(field, &QLineEdit::textEdited, field,
            [this, nodeID, key](const QString& text) { m_inspection->setParamText(nodeID, key, text); });
    m_updaters.push_back([field, index](const StepTabContent& content) { showText(field, stepOf(content).params[index].text); });
    columnOf(row)->addWidget(field);
    return row;
}

QWidget* StepInspector::promptSection(const StepContent& step, bool readOnly, QWidget* parent)
{
    const PromptContent& prompt = *step.prompt;
    const QString nodeID = step.nodeID;
    QWidget* section = column(6, parent);
    section->setObjectName(QStringLiteral("step.prompt"));
    QVBoxLayout* layout = columnOf(section);

    auto* header = new QHBoxLayout;
    header->addWidget(new kit::Eyebrow(uiText("Prompt"), kit::colors::textFaint(), section));
    header->addStretch(1);
    if (prompt.button) {
        auto* button = new QPushButton(*prompt.button, section);
        button->setObjectName(QStringLiteral("step.prompt.button"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(kit::fonts::themeFont(11, QFont::Normal));
        kit::ThemeInk::apply(button, {{QPalette::ButtonText, kit::colors::accent()}});
        const bool own = prompt.own;
        connect(button, &QAbstractButton::clicked, button, [this, nodeID, own] {
            if (own)
                m_inspection->useBuiltInPrompt(nodeID);
            else
                m_inspection->writeOwnPrompt(nodeID);
        });
        header->addWidget(button);
    }
    layout->addLayout(header);

    if (prompt.own) {
        QPlainTextEdit* editor = textEditor(prompt.text, monospaced(11.5), section);
        editor->setObjectName(QStringLiteral("step.prompt.editor"));
        editor->setAccessibleName(uiText("Prompt"));
        editor->setMinimumHeight(200);
        editor->setReadOnly(readOnly);
        editor->setEnabled(!readOnly);
        layout->addWidget(inspectorparts::textBox(editor, kit::colors::raisedPanel(), kit::colors::line(), section));
        connect(editor, &QPlainTextEdit::textChanged, editor,
                [this, editor, nodeID] { m_inspection->setPromptText(nodeID, editor->toPlainText()); });
        m_updaters.push_back([editor](const StepTabContent& content) { showText(editor, stepOf(content).prompt->text); });
        QLabel* note = wrappingText(prompt.note, 10.5, kit::colors::textFaint(), section);
        note->setObjectName(QStringLiteral("step.prompt.note"));
        layout->addWidget(note);
        return section;
    }
    QLabel* uses = wrappingText(uiText("Uses the built-in prompt."), 11, kit::colors::textTertiary(), section);
    uses->setObjectName(QStringLiteral("step.prompt.usesBuiltIn"));
    layout->addWidget(uses);
    if (!prompt.builtIn.isEmpty()) {
        QPlainTextEdit* shown = textEditor(prompt.builtIn, monospaced(11), section);
        shown->setObjectName(QStringLiteral("step.prompt.builtIn"));
        shown->setAccessibleName(uiText("Prompt"));
        shown->setReadOnly(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        kit::ThemeInk::apply(shown, {{QPalette::Text, kit::colors::textSecondary()}});
        kit::Card* box = inspectorparts::textBox(shown, kit::colors::neutralWash(), inspectorparts::noBorder(), section);
        box->setFixedHeight(160);
        layout->addWidget(box);
    }
    return section;
}

QWidget* StepInspector::connectionsSection(const StepContent& step, bool readOnly, QWidget* parent)
{
    QWidget* section = column(6, parent);
    section->setObjectName(QStringLiteral("step.connections"));
    QVBoxLayout* layout = columnOf(section);
    layout->addWidget(new kit::Eyebrow(uiText("Connections"), kit::colors::textFaint(), section));
    if (step.connections.empty()) {
        QLabel* none = kit::plainLabel(uiText("Not connected yet."), 11, QFont::Normal, kit::colors::textTertiary(), section);
        none->setObjectName(QStringLiteral("step.connections.none"));
        layout->addWidget(none);
    }
    for (size_t index = 0; index < step.connections.size(); ++index) {
        layout->addWidget(connectionRow(step.connections[index], readOnly, [index](const StepTabContent& content)
                                                                               -> const ConnectionRowContent& {
            return stepOf(content).connections[index];
        }, section));
    }
    return section;
}

QWidget* StepInspector::connectionInspector(const ConnectionContent& connection, bool readOnly, QWidget* parent)
{
    QWidget* section = column(10, parent);
    section->setObjectName(QStringLiteral("step.connection"));
    QVBoxLayout* layout = columnOf(section);
    layout->addWidget(new kit::Eyebrow(uiText("Connection"), kit::colors::textFaint(), section));
    layout->addWidget(connectionRow(connection.row, readOnly, [](const StepTabContent& content) -> const ConnectionRowContent& {
        return std::get<ConnectionContent>(content.shows).row;
    }, section));
    QLabel* explanation = wrappingText(connection.explanation, 11, kit::colors::textTertiary(), section);
    explanation->setObjectName(QStringLiteral("step.connection.explanation"));
    layout->addWidget(explanation);
    return section;
}

QWidget* StepInspector::connectionRow(const ConnectionRowContent& row, bool readOnly,
                                      std::function<const ConnectionRowContent&(const StepTabContent&)> pick, QWidget* parent)
{
    PipelineEditorState& state = m_inspection->state();
    const QString key = row.key;
    QWidget* box = column(4, parent);
    box->setObjectName(QStringLiteral("connection.row"));
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    auto* arrow = new sharing::SymbolMark(row.loop ? kit::Symbol::ArrowUturnBackward : kit::Symbol::ArrowRight, 10,
                                          row.loop ? kit::colors::attention() : kit::colors::textFaint(), box);
    arrow->setObjectName(row.loop ? QStringLiteral("connection.loopArrow") : QStringLiteral("connection.arrow"));
    line->addWidget(arrow);
    auto* text = new kit::ElidedLabel(row.text, Qt::ElideRight, box);
    text->setObjectName(QStringLiteral("connection.text"));
    text->setFont(kit::fonts::themeFont(11, QFont::Normal));
    text->setColor(kit::colors::textSecondary());
    line->addWidget(text, 1);
    line->addSpacing(4);
    if (!readOnly) {
        auto* disconnect = new kit::IconButton(kit::Symbol::XMark, 20, 9, kit::colors::textSecondary(), box);
        disconnect->setObjectName(QStringLiteral("connection.disconnect"));
        disconnect->setToolTip(uiText("Disconnect"));
        connect(disconnect, &QAbstractButton::clicked, disconnect,
                [&state, key] { connectionreading::disconnect(state, key); });
        line->addWidget(disconnect);
    }
    columnOf(box)->addLayout(line);
    m_updaters.push_back([text, pick](const StepTabContent& content) {
        const QString& now = pick(content).text;
        if (text->text() != now)
            text->setText(now);
    });
    if (!row.rounds)
        return box;

    auto* rounds = new QHBoxLayout;
    rounds->setContentsMargins(15, 0, 0, 0);
    rounds->setSpacing(6);
    QLabel* label = kit::plainLabel(row.rounds->label, 11, QFont::Normal, kit::colors::textSecondary(), box);
    label->setObjectName(QStringLiteral("connection.roundsLabel"));
    rounds->addWidget(label);
    auto* stepper = new QSpinBox(box);
    stepper->setObjectName(QStringLiteral("connection.rounds"));
    stepper->setAccessibleName(row.rounds->label);
    const auto toInt = [](qint64 value) { return static_cast<int>(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max())); };
    const int lower = toInt(row.rounds->lower);
    const int upper = std::max(lower, toInt(row.rounds->upper));
    // No number stands for "no limit": stepping down ends at one round.
    stepper->setRange(lower, upper);
    stepper->setSingleStep(1);
    stepper->setFont(kit::fonts::themeFont(11, QFont::Normal));
    stepper->setEnabled(!readOnly);
    stepper->setKeyboardTracking(false);
    const auto showRounds = [stepper, lower, upper](qint64 value) {
        // A loop without limit has no number to show.
        stepper->setVisible(value != 0);
        const int shown = std::clamp(static_cast<int>(std::clamp<qint64>(value, lower, upper)), lower, upper);
        if (stepper->value() != shown) {
            const QSignalBlocker quiet(stepper);
            stepper->setValue(shown);
        }
    };
    showRounds(row.rounds->value);
    connect(stepper, &QSpinBox::valueChanged, stepper, [&state, key](int value) { connectionreading::setRounds(state, key, value); });
    rounds->addWidget(stepper);
    kit::Switch* unlimited = nullptr;
    if (row.rounds->offersNoLimit) {
        unlimited = new kit::Switch(box);
        unlimited->setObjectName(QStringLiteral("connection.noLimit"));
        unlimited->setText(uiText("No limit"));
        unlimited->setFont(kit::fonts::themeFont(11, QFont::Normal));
        unlimited->setEnabled(!readOnly);
        unlimited->showValue(row.rounds->value == 0);
        const qint64 limited = row.rounds->whenLimited;
        connect(unlimited, &QAbstractButton::clicked, unlimited, [&state, key, limited](bool on) {
            connectionreading::setRounds(state, key, on ? 0 : limited);
        });
        rounds->addWidget(unlimited);
    }
    rounds->addStretch(1);
    columnOf(box)->addLayout(rounds);
    m_updaters.push_back([label, showRounds, unlimited, pick](const StepTabContent& content) {
        const RoundsControl& now = *pick(content).rounds;
        if (label->text() != now.label)
            label->setText(now.label);
        showRounds(now.value);
        if (unlimited && unlimited->isChecked() != (now.value == 0))
            unlimited->showValue(now.value == 0);
    });
    return box;
}

} // namespace orvane
