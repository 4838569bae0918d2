#include "pipelines/editor/chat/PipelineChatPrompt.h"

#include "base/UserCharacters.h"
#include "model/common/Json.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringConverter>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kChatPromptCutNote = u" …[truncated; keep it unless asked to change it]"_s;

QString chatPromptInstructions(qint64 revision, qint64 reviewCeiling)
{
    const QString rounds = reviewCeiling >= 1 ? u"N from 1 to "_s + QString::number(reviewCeiling) : u"N from 1 up"_s;
    const QStringList lines = {
        u"You edit a Orvane pipeline for the user. A pipeline is a graph of steps (nodes) wired by"_s,
        u"typed ports: what a message goes through before a coding agent gets it, who does the work,"_s,
        u"what checks the result. Answer with ONE JSON object and nothing else — no prose around it,"_s,
        u"no code fences:"_s,
        QString(),
        uR"({"say": "<one to three sentences, in the language of the user's request: what you changed and why, or one question if the request is unclear>",)"_s,
        uR"( "patch": [<RFC 6902 operations against the CURRENT description below>]})"_s,
        QString(),
        u"Rules for the patch:"_s,
        uR"(- The first operation is {"op":"test","path":"/revision","value":)"_s + QString::number(revision) + u"}."_s,
        uR"(- Use only modules from PALETTE. A node is {"id","module","title","params"?,"prompt"?,"x","y"};)"_s,
        uR"(  module is "orvane/<key>@1". Ids: lowercase latin letters, digits and hyphens, unique.)"_s,
        uR"(- An edge is {"from":"<node>.<outPort>","to":"<node>.<inPort>"}. The out type must be one the)"_s,
        u"  in port accepts. Exactly one trigger and one worker (agent.*) per pipeline."_s,
        uR"(- Sending work back is an edge from a check's "fail" port to the worker's "feedback" port with)"_s,
        uR"(  "loop":{"max":N}, )"_s + rounds + u", or 0 for no limit on rounds."_s,
        uR"(- A prompt is plain text in the node's "prompt". Never put keys, tokens or passwords anywhere.)"_s,
        uR"(- Give new nodes "x","y" near the steps they connect to: about 220 apart left to right,)"_s,
        u"  120 apart top to bottom."_s,
        u"- Removing a node: also remove every edge that touches it. Remove array items from the"_s,
        u"  highest index down, so earlier indexes stay valid."_s,
        uR"(- Change only what the request asks for. If nothing should change, return "patch": [].)"_s,
        u"- Write titles of new steps in the language of the request."_s,
        QString(),
        u"PALETTE:"_s,
    };
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    return text;
}

// Only what the engine can run is offered; the map is already in key order.
QString chatPromptCatalogue(const std::map<QString, PipelineModuleSpec>& modules)
{
    QJsonArray entries;
    for (const auto& [key, module] : modules) {
        if (module.exec)
            entries.append(PipelineChatPrompt::paletteEntry(key, module));
    }
    const auto bytes = json::write(entries);
    if (!bytes)
        return u"[]"_s;
    auto toText = QStringDecoder(QStringDecoder::Utf8);
    const QString text = toText(*bytes);
    return toText.hasError() ? u"[]"_s : text;
}

// The agent needs neither the translations nor the whole of a long step prompt; the document
// itself keeps both.
QString chatPromptDocument(PipelineDocument document)
{
    document.i18n.reset();
    // An unreadable "i18n" kept for writing back would otherwise take the place of the one removed.
    document.unread.remove(u"i18n"_s);
    for (PipelineNode& node : document.nodes) {
        if (node.prompt)
            node.prompt = UserCharacters::capped(*node.prompt, PipelineChatPrompt::kPromptCharacters, kChatPromptCutNote);
    }
    const auto bytes = document.encoded();
    return bytes ? QString::fromUtf8(*bytes) : u"{}"_s;
}

QString chatPromptProblems(const std::vector<PipelineIssue>& issues)
{
    if (issues.empty())
        return u"none"_s;
    QStringList lines;
    for (const PipelineIssue& issue : issues)
        lines << u"- ["_s + issue.level + u"] "_s + issue.code + u' ' + issue.node.value_or(QString()) + u": "_s + issue.msg.en;
    return lines.join(u'\n');
}

QString chatPromptConversation(const std::vector<PipelineChatLine>& earlier)
{
    const auto recent = std::min<qsizetype>(qsizetype(earlier.size()), PipelineChatPrompt::kConversationLines);
    QStringList lines;
    for (auto it = earlier.end() - recent; it != earlier.end(); ++it) {
        switch (it->role) {
        case PipelineChatLine::Role::You: lines << u"USER: "_s + it->text; break;
        case PipelineChatLine::Role::Orvane: lines << u"YOU: "_s + it->text; break;
        case PipelineChatLine::Role::Note: break;
        }
    }
    return lines.isEmpty() ? u"none"_s : lines.join(u'\n');
}

bool chatPromptIsTestOf(const QJsonValue& operation, const QString* path)
{
    const QJsonObject object = operation.toObject();
    const QJsonValue op = object.value(u"op"_s);
    if (!op.isString() || op.toString() != u"test"_s)
        return false;
    if (!path)
        return true;
    const QJsonValue at = object.value(u"path"_s);
    return at.isString() && at.toString() == *path;
}

} // namespace

const QString& PipelineChatPrompt::cutNote()
{
    return kChatPromptCutNote;
}

QJsonObject PipelineChatPrompt::paletteEntry(const QString& key, const PipelineModuleSpec& module)
{
    QJsonArray in;
    for (const PipelinePortSpec& port : module.inPorts) {
        QStringList accepted;
        for (const QString& type : port.acceptedTypes())
            accepted << type;
        in.append(port.id + u':' + accepted.join(u'|'));
    }
    QJsonArray out;
    for (const PipelinePortSpec& port : module.outPorts)
        out.append(port.id + u':' + port.producedType());
    QJsonObject entry{
        {u"key"_s, key}, {u"title"_s, module.t.en}, {u"category"_s, module.cat},
        {u"does"_s, module.d.en}, {u"in"_s, in}, {u"out"_s, out},
    };
    if (module.p && !module.p->empty()) {
        QJsonArray params;
        for (const PipelineParamSpec& param : *module.p) {
            QString text = param.k + u" ("_s + param.type;
            if (param.options) {
                QStringList options;
                for (const QString& option : *param.options)
                    options << option;
                text += u": "_s + options.join(u'|');
            }
            params.append(text + u')');
        }
        entry.insert(u"params"_s, params);
    }
    if (module.prompt.value_or(false))
        entry.insert(u"prompt"_s, u"editable"_s);
    return entry;
}

QString PipelineChatPrompt::build(const std::map<QString, PipelineModuleSpec>& modules, qint64 reviewCeiling,
                                  const PipelineDocument& document, const std::vector<PipelineIssue>& issues,
                                  const std::vector<PipelineChatLine>& earlier, const QString& request)
{
    const QString revision = QString::number(document.revision);
    return chatPromptInstructions(document.revision, reviewCeiling)
        + chatPromptCatalogue(modules) + u"\n\n"_s
        + u"CURRENT DESCRIPTION (revision "_s + revision + u"):\n"_s + chatPromptDocument(document) + u"\n\n"_s
        + u"CURRENT PROBLEMS:\n"_s + chatPromptProblems(issues) + u"\n\n"_s
        + u"CONVERSATION SO FAR:\n"_s + chatPromptConversation(earlier) + u"\n\n"_s
        + u"REQUEST:\n"_s + request;
}

std::optional<PipelineChatPrompt::Answer> PipelineChatPrompt::Answer::parse(const QString& reply)
{
    const qsizetype open = reply.indexOf(u'{');
    const qsizetype close = reply.lastIndexOf(u'}');
    if (open < 0 || close < open)
        return std::nullopt;
    const auto object = json::parseObject(reply.sliced(open, close - open + 1).toUtf8());
    if (!object)
        return std::nullopt;
    const QJsonValue say = object->value(u"say"_s);
    if (!say.isString())
        return std::nullopt;
    const QJsonArray operations = json::objectList(object->value(u"patch"_s)).value_or(QJsonArray());
    Answer answer;
    answer.say = say.toString();
    answer.isEmpty = std::all_of(operations.begin(), operations.end(),
                                 [](const QJsonValue& operation) { return chatPromptIsTestOf(operation, nullptr); });
    answer.patch = json::write(operations).value_or(QByteArray("[]"));
    return answer;
}

std::optional<QByteArray> PipelineChatPrompt::pinRevision(const QByteArray& patch, qint64 revision)
{
    const auto value = json::parse(patch);
    if (!value)
        return std::nullopt;
    auto operations = json::objectList(*value);
    if (!operations)
        return std::nullopt;
    static const QString kRevisionPath = u"/revision"_s;
    const QJsonObject pin{{u"op"_s, u"test"_s}, {u"path"_s, kRevisionPath}, {u"value"_s, revision}};
    if (!operations->isEmpty() && chatPromptIsTestOf(operations->first(), &kRevisionPath))
        operations->replace(0, pin);
    else
        operations->prepend(pin);
    auto bytes = json::write(*operations);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

bool PipelineChatPrompt::replacesWholeDocument(const QByteArray& patch)
{
    const auto value = json::parse(patch);
    if (!value || !value->isArray())
        return false;
    const QJsonArray operations = value->toArray();
    return std::any_of(operations.begin(), operations.end(), [](const QJsonValue& operation) {
        const QJsonValue path = operation.toObject().value(u"path"_s);
        return path.isString() && path.toString().isEmpty() && !chatPromptIsTestOf(operation, nullptr);
    });
}

} // namespace orvane
