#pragma once

#include "pipelines/editor/inspect/ChecksReading.h"
#include "pipelines/editor/inspect/ConnectionReading.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace orvane {

class PipelineEditorState;
struct PipelineParamSpec;

// One setting of the selected step, as its row shows it.
struct ParamRowContent {
    enum class Kind { Toggle, Choice, Text };
    struct Option {
        QString value;
        QString label;
        bool operator==(const Option&) const = default;
    };

    Kind kind = Kind::Text;
    QString key;
    QString label;
    // A toggle's state.
    bool on = false;
    // A choice's options in the module's order, and the value shown as chosen (empty: none).
    std::vector<Option> options;
    QString chosen;
    // A text row's text.
    QString text;
    bool operator==(const ParamRowContent&) const = default;
};

// The prompt of a step whose module takes one.
struct PromptContent {
    QString moduleKey;
    // The step has a prompt of its own (spaces count; an empty one does not).
    bool own = false;
    QString text;
    // What an own prompt does to the module's, said under the editor.
    QString note;
    // "Write my own" or "Use the built-in one"; none when the pipeline is read only.
    std::optional<QString> button;
    // The module's own prompt as far as the engine has told it; empty shows no box.
    QString builtIn;
    bool operator==(const PromptContent&) const = default;
};

// The selected step.
struct StepContent {
    QString nodeID;
    // The module's category; empty when the registry does not know the module.
    QString category;
    // The module's title, else its key.
    QString heading;
    QString description;
    QString name;
    QString namePlaceholder;
    std::vector<ParamRowContent> params;
    std::vector<IssueLine> problems;
    std::optional<PromptContent> prompt;
    std::vector<ConnectionRowContent> connections;
    bool operator==(const StepContent&) const = default;
};

// The selected connection.
struct ConnectionContent {
    ConnectionRowContent row;
    QString explanation;
    bool operator==(const ConnectionContent&) const = default;
};

// Nothing selected: the pipeline as a whole.
struct PipelineOverview {
    // The document's own description when it can be edited, else the one shown.
    QString description;
    QString note;
    std::vector<GuaranteeLine> guarantees;
    bool operator==(const PipelineOverview&) const = default;
};

// What the step tab shows now.
struct StepTabContent {
    bool readOnly = false;
    // Nothing before a document is loaded.
    std::variant<std::monostate, StepContent, ConnectionContent, PipelineOverview> shows;
    bool operator==(const StepTabContent&) const = default;
};

// The step tab's logic: what it shows of the editing state, the changes its controls make
// (every one through the state's `edit`, text fields with their burst keys), and the modules'
// built-in prompts it has fetched, which it keeps as long as it lives and asks the engine for
// at most once per module. Main thread only.
class StepInspection final : public QObject {
    Q_OBJECT
public:
    explicit StepInspection(PipelineEditorState& state, QObject* parent = nullptr);
    ~StepInspection() override;

    [[nodiscard]] PipelineEditorState& state() const { return m_state; }
    [[nodiscard]] StepTabContent content(bool ukrainian) const;
    // Built-in prompts by module key, empty ones included.
    [[nodiscard]] const std::map<QString, QString>& defaultPrompts() const { return m_defaultPrompts; }

    void setDescription(const QString& text);
    void setName(const QString& nodeID, const QString& text);
    void setParamText(const QString& nodeID, const QString& key, const QString& text);
    void setParamSwitch(const QString& nodeID, const QString& key, bool on);
    void chooseOption(const QString& nodeID, const QString& key, const QString& option);
    // A blank text leaves the step without a prompt of its own: it runs the built-in one, as
    // the section says.
    void setPromptText(const QString& nodeID, const QString& text);
    // Gives the step the module's built-in prompt to start from, once the engine has told it.
    // When the engine has none to tell, an empty editor shows and nothing is written until
    // the user types.
    void writeOwnPrompt(const QString& nodeID);
    void useBuiltInPrompt(const QString& nodeID);
    void removeStep(const QString& nodeID);

    // The module's built-in prompt: at once when it is known, else once the engine answers.
    // `done` runs unless `context` is gone.
    void loadDefaultPrompt(const QString& moduleKey, QObject* context, std::function<void(const QString&)> done);
    // Asks for the module's built-in prompt unless it is known or asked for already.
    void fetchDefaultPrompt(const QString& moduleKey);
    // The model loaded another registry: titles, settings and bounds may differ.
    void registryChanged() { emit changed(); }

    // Sets one setting of the first step with that id, making its settings when it has none.
    static void setParam(PipelineDocument& document, const QString& nodeID, const QString& key, const QJsonValue& value);

signals:
    // What `content` gives may have changed.
    void changed();

private:
    struct Asking;

    [[nodiscard]] const PipelineRegistry* registry() const;
    [[nodiscard]] StepContent stepContent(const PipelineNode& node, bool ukrainian) const;
    [[nodiscard]] PipelineOverview overview(bool ukrainian) const;
    void store(const QString& moduleKey, const QString& text);

    PipelineEditorState& m_state;
    std::map<QString, QString> m_defaultPrompts;
    // The step whose empty prompt editor shows though it has no prompt yet ("Write my own"
    // without a built-in prompt to start from).
    std::optional<QString> m_writingOwn;
    // Questions to the engine still open, by module key.
    std::map<QString, std::weak_ptr<Asking>> m_asking;
};

// The pieces of the step tab that need no state.
namespace stepreading {

[[nodiscard]] ParamRowContent paramRow(const PipelineParamSpec& setting, const PipelineNode& node, bool ukrainian);
// What an own prompt does to the module's prompt: replaces it for the preparation steps that
// compose none of their own, and is added to it for every other module.
[[nodiscard]] QString promptNote(const QString& moduleKey);
// A prompt of the step's own: present and not empty.
[[nodiscard]] bool hasOwnPrompt(const PipelineNode& node);

} // namespace stepreading

} // namespace orvane
