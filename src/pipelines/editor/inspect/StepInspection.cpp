/*
 * Builds what the inspector tab shows for the current selection and carries the user's changes
 * back into the editing state. content reads everything afresh on each call, and `changed` tells
 * the view when to call it again. Changes go through PipelineEditorState::edit, whose closures
 * look the step up by id in the document being edited. Two things live here and not in the
 * document: m_writingOwn, the step whose own prompt has been opened but is still empty, and the
 * built-in prompts fetched so far. Those prompts arrive asynchronously, with callers for the same
 * module sharing one request.
 */
#include "pipelines/editor/inspect/StepInspection.h"

#include "model/common/UiText.h"
#include "model/pipeline/JsonValue.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/editor/PipelineEditorBackend.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/PipelineEdits.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace orvane {

namespace {

using checksreading::shownText;

// Setting labels of choices and text rows are keys of the string table as well.
QString tableText(const QString& text)
{
    // Kept in a variable so that the pointer handed to translate stays valid during the call.
    const QByteArray key = text.toUtf8();
    return QCoreApplication::translate("orvane", key.constData());
}

// Gives a pointer for changing the step in place, or null when the document has no such step. It
// leads into document.nodes and must not be kept once that list changes.
PipelineNode* inspectedNode(PipelineDocument& document, const QString& nodeID)
{
    const auto found = std::ranges::find_if(document.nodes, [&](const PipelineNode& n) { return n.id == nodeID; });
    return found == document.nodes.end() ? nullptr : &*found;
}

// Names the field a text edit belongs to, as in "title:" and "n1" giving "title:n1". Edits of
// typed text pass such a key; switches, choices and removals pass none.
QString burstKey(const char* prefix, const QString& rest)
{
    return QString::fromLatin1(prefix) + rest;
}

} // namespace

// One open request for a module's built-in prompt and those waiting for it. The answer callback
// owns it and m_asking refers to it weakly, so a request whose callback is dropped unanswered
// expires by itself and can be made again.
struct StepInspection::Asking {
    struct Waiter {
        // A waiter whose context has been destroyed by the time the answer comes is skipped.
        QPointer<QObject> context;
        std::function<void(const QString&)> done;
    };
    std::vector<Waiter> waiters;
};

StepInspection::StepInspection(PipelineEditorState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
    connect(&m_state, &PipelineEditorState::changed, this, [this](PipelineEditorState::Aspect aspect) {
        using Aspect = PipelineEditorState::Aspect;
        // Just the aspects that content reads lead to a refresh; other changes of the editing
        // state leave the tab alone.
        if (aspect == Aspect::Kind || aspect == Aspect::Document || aspect == Aspect::Validation
            || aspect == Aspect::Selection || aspect == Aspect::SelectedEdge || aspect == Aspect::Registry)
            emit changed();
    });
}

StepInspection::~StepInspection() = default;

// Null without a backend or while the backend has no registry; the functions using it have to cope
// with both.
const PipelineRegistry* StepInspection::registry() const
{
    const PipelineEditorBackend* model = m_state.backend();
    return model ? model->pipelineRegistry() : nullptr;
}

StepTabContent StepInspection::content(bool ukrainian) const
{
    StepTabContent tab;
    tab.readOnly = m_state.isReadOnly();
    const std::optional<PipelineDocument>& document = m_state.doc();
    if (!document)
        return tab;
    // The selected ids are looked up anew because they may name something the document no longer
    // has. A step wins over a connection, and when neither is found the overview shows.
    const PipelineNode* node = m_state.selection() ? document->nodeWithID(*m_state.selection()) : nullptr;
    const PipelineEdge* edge = m_state.selectedEdge() ? connectionreading::edgeWithKey(*document, *m_state.selectedEdge()) : nullptr;
    if (node)
        tab.shows = stepContent(*node, ukrainian);
    else if (edge)
        tab.shows = ConnectionContent{connectionreading::connectionRow(*edge, *document, registry(), ukrainian, m_state.titles()),
                                      connectionreading::explanation(edge->loop.has_value())};
    else
        tab.shows = overview(ukrainian);
    return tab;
}

StepContent StepInspection::stepContent(const PipelineNode& node, bool ukrainian) const
{
    const PipelineRegistry* modules = registry();
    // Stays null while the registry is missing or does not know the module. The step then shows
    // its module key as heading, with no description, settings or prompt, but still with its
    // problems and connections.
    const PipelineModuleSpec* registered = nullptr;
    if (modules) {
        const auto found = modules->modules.find(node.moduleKey());
        if (found != modules->modules.end())
            registered = &found->second;
    }
    StepContent step;
    step.nodeID = node.id;
    step.category = registered ? registered->cat : QString();
    step.heading = registered ? shownText(registered->t, ukrainian) : node.moduleKey();
    step.description = registered ? shownText(registered->d, ukrainian) : QString();
    // The field holds just a title the user gave; the module's own title goes into the
    // placeholder, so that it is not mistaken for typed text.
    step.name = node.title.value_or(QString());
    step.namePlaceholder = registered ? shownText(registered->t, ukrainian) : QString();
    if (registered && registered->p) {
        for (const PipelineParamSpec& param : *registered->p)
            step.params.push_back(stepreading::paramRow(param, node, ukrainian));
    }
    step.problems = checksreading::issueLines(m_state.issuesForNode(node.id), ukrainian);
    if (registered && registered->prompt.value_or(false)) {
        PromptContent prompt;
        prompt.moduleKey = node.moduleKey();
        // m_writingOwn counts as well, since an own prompt that is still empty cannot be seen in
        // the document.
        prompt.own = stepreading::hasOwnPrompt(node) || m_writingOwn == node.id;
        prompt.text = node.prompt.value_or(QString());
        prompt.note = stepreading::promptNote(prompt.moduleKey);
        if (!m_state.isReadOnly())
            prompt.button = prompt.own ? uiText("Use the built-in one") : uiText("Write my own");
        // Unset until the prompt has been fetched. Nothing is requested from here;
        // fetchDefaultPrompt does that, and its answer emits `changed`, which brings the view back
        // to this point.
        if (const auto known = m_defaultPrompts.find(prompt.moduleKey); known != m_defaultPrompts.end())
            prompt.builtIn = known->second;
        step.prompt = std::move(prompt);
    }
    // Requires a loaded document, which content has checked before calling; the same holds for
    // overview.
    const PipelineDocument& document = *m_state.doc();
    for (const PipelineEdge& edge : connectionreading::stepConnections(document, node.id))
        step.connections.push_back(connectionreading::connectionRow(edge, document, modules, ukrainian, m_state.titles()));
    return step;
}

PipelineOverview StepInspection::overview(bool ukrainian) const
{
    const PipelineDocument& document = *m_state.doc();
    PipelineOverview shown;
    if (m_state.isReadOnly()) {
        shown.description = pipelinelayout::displayDescription(document, ukrainian);
        shown.note = uiText("Select a step to see what it does and the prompt it uses. To change anything, duplicate the pipeline.");
    } else {
        shown.description = document.description;
        shown.note = uiText("Select a step on the canvas to change it, or drag from an output dot to an input dot to connect two steps.");
    }
    shown.guarantees = checksreading::guaranteeLines(m_state.validation().guarantees, ukrainian);
    return shown;
}

void StepInspection::setDescription(const QString& text)
{
    m_state.edit(QStringLiteral("description"), [&text](PipelineDocument& document) { document.description = text; });
}

void StepInspection::setName(const QString& nodeID, const QString& text)
{
    m_state.edit(burstKey("title:", nodeID),
                 [&](PipelineDocument& document) { pipelineedits::setTitle(document, text, nodeID); });
}

void StepInspection::setParamText(const QString& nodeID, const QString& key, const QString& text)
{
    // For step "n1" and setting "model" the key is "param:n1.model", so typing in two settings of
    // one step goes under two keys.
    m_state.edit(burstKey("param:", nodeID + QLatin1Char('.') + key),
                 [&](PipelineDocument& document) { setParam(document, nodeID, key, QJsonValue(text)); });
}

void StepInspection::setParamSwitch(const QString& nodeID, const QString& key, bool on)
{
    m_state.edit([&](PipelineDocument& document) { setParam(document, nodeID, key, QJsonValue(on)); });
}

void StepInspection::chooseOption(const QString& nodeID, const QString& key, const QString& option)
{
    m_state.edit([&](PipelineDocument& document) { setParam(document, nodeID, key, QJsonValue(option)); });
}

void StepInspection::setPromptText(const QString& nodeID, const QString& text)
{
    // Saved, a blank prompt would run the step with nothing where the built-in prompt was.
    const bool blank = text.trimmed().isEmpty();
    // Read before the reset below, because the last step needs to know the former state.
    const bool wasWriting = m_writingOwn == nodeID;
    if (!blank && wasWriting)
        m_writingOwn.reset();
    m_state.edit(burstKey("prompt:", nodeID), [&](PipelineDocument& document) {
        if (PipelineNode* node = inspectedNode(document, nodeID)) {
            if (blank)
                node->prompt.reset();
            else
                node->prompt = text;
        }
    });
    // m_writingOwn is not part of the editing state, so a change to it has to be announced from
    // here.
    if (!blank && wasWriting)
        emit changed();
}

void StepInspection::writeOwnPrompt(const QString& nodeID)
{
    const std::optional<PipelineDocument>& document = m_state.doc();
    const PipelineNode* node = document ? document->nodeWithID(nodeID) : nullptr;
    if (!node || m_state.isReadOnly())
        return;
    // Waits on the editing state, not on this tab: the step may still take the text after
    // the tab has gone.
    PipelineEditorState* state = &m_state;
    // The two are captured differently on purpose: the edit needs just the editing state, while
    // the empty editor needs this object and is skipped once it has gone.
    QPointer<StepInspection> self(this);
    loadDefaultPrompt(node->moduleKey(), state, [state, self, nodeID](const QString& text) {
        if (text.trimmed().isEmpty()) {
            // Nothing to start from: an empty editor, and the step keeps the built-in prompt
            // until the user writes one.
            const std::optional<PipelineDocument>& now = state->doc();
            // The step may have been removed while the prompt was on its way.
            if (self && now && now->nodeWithID(nodeID)) {
                self->m_writingOwn = nodeID;
                emit self->changed();
            }
            return;
        }
        // The step is found again by id, as the node looked up before the wait may no longer
        // exist.
        state->edit([&](PipelineDocument& changed) {
            if (PipelineNode* target = inspectedNode(changed, nodeID))
                target->prompt = text;
        });
    });
}

void StepInspection::useBuiltInPrompt(const QString& nodeID)
{
    // Both signs of an own prompt have to go. With m_writingOwn left set, stepContent would go on
    // showing the own editor although the document has no prompt.
    if (m_writingOwn == nodeID) {
        m_writingOwn.reset();
        emit changed();
    }
    m_state.edit([&](PipelineDocument& document) {
        if (PipelineNode* node = inspectedNode(document, nodeID))
            node->prompt.reset();
    });
}

void StepInspection::removeStep(const QString& nodeID)
{
    m_state.edit([&](PipelineDocument& document) { pipelineedits::removeNode(document, nodeID); });
}

// Hands the module's built-in prompt to `done`: at once, before returning, when it is already
// known, otherwise with the answer to a request that is open or started here. Callers must be
// ready for either timing.
void StepInspection::loadDefaultPrompt(const QString& moduleKey, QObject* context, std::function<void(const QString&)> done)
{
    if (const auto known = m_defaultPrompts.find(moduleKey); known != m_defaultPrompts.end()) {
        done(known->second);
        return;
    }
    // Looking up an unknown key adds an empty weak pointer, which locks to null and is replaced
    // below.
    if (const std::shared_ptr<Asking> asking = m_asking[moduleKey].lock()) {
        asking->waiters.push_back({context, std::move(done)});
        return;
    }
    auto asking = std::make_shared<Asking>();
    asking->waiters.push_back({context, std::move(done)});
    // Entered before the request is made, because the answer may come during the call and store
    // erases the entry; entering it afterwards would leave a stale one behind.
    m_asking[moduleKey] = asking;
    QPointer<StepInspection> self(this);
    auto answer = [self, moduleKey, asking](const QString& text) {
        // Stored first, so a waiter that asks for the same prompt again gets the known text and
        // does not join a finished request.
        if (self)
            self->store(moduleKey, text);
        // Moved into a local list, so the loop does not depend on the shared one while waiters run
        // code of their own.
        const std::vector<Asking::Waiter> waiters = std::move(asking->waiters);
        for (const Asking::Waiter& waiter : waiters) {
            if (waiter.context)
                waiter.done(text);
        }
    };
    PipelineEditorBackend* model = m_state.backend();
    // Without a backend the answer is an empty text, sent the same way so that waiters still hear
    // back.
    if (!model) {
        answer(QString());
        return;
    }
    // Answered on the editing state, which outlives this tab.
    model->defaultPrompt(moduleKey, &m_state, std::move(answer));
}

void StepInspection::fetchDefaultPrompt(const QString& moduleKey)
{
    if (m_defaultPrompts.contains(moduleKey))
        return;
    // An expired entry belongs to a request that ended unanswered and does not stop a new one.
    if (const auto asking = m_asking.find(moduleKey); asking != m_asking.end() && !asking->second.expired())
        return;
    // The callback is empty because the result reaches the view through store and `changed`.
    loadDefaultPrompt(moduleKey, this, [](const QString&) {});
}

void StepInspection::store(const QString& moduleKey, const QString& text)
{
    m_asking.erase(moduleKey);
    // Put in place before the signal, since listeners may read content again straight away.
    m_defaultPrompts[moduleKey] = text;
    emit changed();
}

void StepInspection::setParam(PipelineDocument& document, const QString& nodeID, const QString& key, const QJsonValue& value)
{
    PipelineNode* node = inspectedNode(document, nodeID);
    if (!node)
        return;
    // A step may come without any settings; the object is made for the first one set. Inserting
    // under an existing key replaces its value.
    if (!node->params)
        node->params = QJsonObject();
    node->params->insert(key, value);
}

namespace stepreading {

ParamRowContent paramRow(const PipelineParamSpec& setting, const PipelineNode& node, bool ukrainian)
{
    // The step's own value wins, then the registry's default; with neither, a switch is off and a
    // text field is empty.
    std::optional<QJsonValue> current = node.param(setting.k);
    if (!current)
        current = setting.defaultValue;
    ParamRowContent row;
    row.key = setting.k;
    const QString label = shownText(setting.label, ukrainian);
    if (setting.type == QLatin1StringView("bool")) {
        row.kind = ParamRowContent::Kind::Toggle;
        row.label = label;
        // Both the boolean true and the text "true" count as on; anything else, such as "True" or
        // 1, is off.
        row.on = current && ((current->isString() && current->toString() == QLatin1StringView("true"))
                             || (current->isBool() && current->toBool()));
        return row;
    }
    row.label = tableText(label);
    if (setting.type == QLatin1StringView("select")) {
        row.kind = ParamRowContent::Kind::Choice;
        for (const QString& option : setting.options.value_or(std::vector<QString>{})) {
            QString shown = option;
            // An option without a name of its own shows as its stored value. The row keeps both,
            // so that choosing one can store the value and not the shown text.
            if (setting.ol) {
                if (const auto named = setting.ol->find(option); named != setting.ol->end())
                    shown = shownText(named->second, ukrainian);
            }
            row.options.push_back({option, shown});
        }
        const std::optional<QString> text = current ? jsonvalue::text(*current) : std::nullopt;
        // Neither set nor defaulted: nothing shows as chosen, so that picking the first option
        // stores it instead of seeming to change nothing.
        if (text)
            row.chosen = *text;
        return row;
    }
    row.kind = ParamRowContent::Kind::Text;
    row.text = current ? jsonvalue::text(*current).value_or(QString()) : QString();
    return row;
}

QString promptNote(const QString& moduleKey)
{
    // "prep.plan" gets the first note, while "prep.compose" and a key like "work.code" get the
    // second.
    if (moduleKey.startsWith(QLatin1StringView("prep.")) && moduleKey != QLatin1StringView("prep.compose"))
        return uiText("This text replaces the built-in prompt for this step. {{TASK}}, {{CONTEXT}} and the other names in "
                      "double braces are filled in when it runs.");
    return uiText("Your text is added to what the engine always sends; the parts that keep a run safe stay in place.");
}

bool hasOwnPrompt(const PipelineNode& node)
{
    // Blanks are not trimmed here, so a document whose prompt is a single space counts as having
    // its own.
    return node.prompt && !node.prompt->isEmpty();
}

} // namespace stepreading

} // namespace orvane
