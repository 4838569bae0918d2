#pragma once

#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineValidation.h"
#include "pipelines/editor/chat/PipelineChatLine.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace orvane {

// What the pipeline editing agent is told and what its reply is taken to mean. The agent is a
// one-shot Claude Code call: it sees one prompt text and answers with one JSON object
// {"say", "patch"}, the patch a list of JSON Patch (RFC 6902) operations on the document.
// Pure: no files, settings or shared state, safe from any thread, and nothing here fails
// outright (what cannot be read gives an empty or absent result).
class PipelineChatPrompt final {
public:
    PipelineChatPrompt() = delete;

    // The agent's reply, once read.
    struct Answer {
        // One to three sentences for the user, or one question.
        QString say;
        // Compact JSON of every operation the agent sent, in order, "test" ones included.
        QByteArray patch;
        // True when the patch holds nothing but "test" operations (or nothing at all).
        bool isEmpty = true;

        // The object between the reply's first "{" and its last "}"; prose and code fences
        // around it are ignored. None unless that is a JSON object with a text "say". A
        // "patch" that is not a list of objects reads as no operations.
        [[nodiscard]] static std::optional<Answer> parse(const QString& reply);

        bool operator==(const Answer&) const = default;
    };

    // The whole prompt: fixed instructions, the runnable modules, the document (translations
    // left out, long step prompts cut), its issues, the last lines of the conversation and the
    // request, which ends the text. `earlier` is oldest first and excludes the request's own
    // line; a `reviewCeiling` of 0 or less means loops have no ceiling.
    [[nodiscard]] static QString build(const std::map<QString, PipelineModuleSpec>& modules, qint64 reviewCeiling,
                                       const PipelineDocument& document, const std::vector<PipelineIssue>& issues,
                                       const std::vector<PipelineChatLine>& earlier, const QString& request);

    // One module as the catalogue describes it to the agent.
    [[nodiscard]] static QJsonObject paletteEntry(const QString& key, const PipelineModuleSpec& module);

    // `patch` starting with a test that "/revision" is `revision`: an existing revision test in
    // first place is replaced, otherwise one is put in front. None when the patch is not a JSON
    // list of objects.
    [[nodiscard]] static std::optional<QByteArray> pinRevision(const QByteArray& patch, qint64 revision);

    // An operation other than a test that writes at the document's root (path ""): it would
    // put a document of the agent's own in place of the whole pipeline, past every check made
    // on what a patch may change.
    [[nodiscard]] static bool replacesWholeDocument(const QByteArray& patch);

    // A step prompt longer than this many characters reaches the agent cut, with a note.
    static constexpr qsizetype kPromptCharacters = 600;
    // What ends a step's prompt the agent was shown cut to `kPromptCharacters`.
    [[nodiscard]] static const QString& cutNote();
    // How many of the latest chat lines are looked at for the conversation.
    static constexpr qsizetype kConversationLines = 8;
};

} // namespace orvane
