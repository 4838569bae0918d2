#pragma once

#include "agents/codex/CodexModelCatalog.h"
#include "model/common/Engine.h"
#include "model/product/ClaudeModelCatalog.h"
#include "model/product/SettingsChoices.h"
#include "model/run/RunChoices.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

class ChatModel;

// The one place that turns a chat's run choices into titles: the run control's button and
// panel and the phone link use it. Pure over its inputs; the model forms read the chat's
// choices and the model's catalogues on the main thread.
class RunTitles final {
public:
    struct Inputs {
        RunChoices choices;
        ClaudeModelCatalog claude;
        CodexModelCatalog codex;
    };
    [[nodiscard]] static Inputs of(const ChatModel& model, const std::optional<QUuid>& chatID);

    // The engines of a chat mode in display order, and the button's tooltip in that mode.
    [[nodiscard]] static std::vector<Engine> engines(ChatEngineMode mode);
    [[nodiscard]] static QString tooltip(ChatEngineMode mode);

    [[nodiscard]] static QString levelTitle(ClaudeEffortChoice level);
    [[nodiscard]] static QString levelTitle(CodexEffortChoice level);

    // The model the chat runs on for the engine.
    [[nodiscard]] static QString modelTitle(Engine engine, const Inputs& in);
    // The depth the chat runs at; empty for a Claude model without a depth setting. Never
    // "Automatic": auto stands for the model's default level.
    [[nodiscard]] static QString effortTitle(Engine engine, const Inputs& in);
    // The text beside the panel's slider: auto reads "Automatic · <default level>".
    [[nodiscard]] static QString depthTitle(Engine engine, const Inputs& in);
    // "Claude Opus 4.1 High": the engine's name, model and depth, the empty ones left out.
    [[nodiscard]] static QString engineSummary(Engine engine, const Inputs& in);
    // Every engine of the mode, joined by ", ".
    [[nodiscard]] static QString summary(ChatEngineMode mode, const Inputs& in);

    // Whether the panel's Claude row has a depth slider.
    [[nodiscard]] static bool claudeHasDepth(const Inputs& in);
    // The levels of each engine's slider and the stop of the chosen one (0 when not listed).
    [[nodiscard]] static QList<ClaudeEffortChoice> claudeLevels(const Inputs& in);
    [[nodiscard]] static QList<CodexEffortChoice> codexLevels(const Inputs& in);
    [[nodiscard]] static int claudeStop(const Inputs& in);
    [[nodiscard]] static int codexStop(const Inputs& in);

    // The Codex model picker's items: "" (automatic), the catalogue's slugs in order, then
    // the chosen slug when the catalogue does not list it.
    [[nodiscard]] static QStringList codexPickerSlugs(const Inputs& in);
};

// The stepped depth slider's geometry and input, for a width and height in pixels.
class EffortSteps final {
public:
    static constexpr double kInset = 6;

    EffortSteps(int count, double width, double height)
        : m_count(count)
        , m_width(width)
        , m_height(height)
    {
    }
    [[nodiscard]] double thumbDiameter() const { return m_height - 6; }
    [[nodiscard]] double step() const;
    [[nodiscard]] double centre(int stop) const;
    // The stop the thumb sits at: the index kept inside 0 … count − 1.
    [[nodiscard]] int shownStop(int index) const;
    // The stop a drag at x asks for (halves away from zero, then kept in range); none while
    // there is no step.
    [[nodiscard]] std::optional<int> stopAt(double x) const;
    // The accessible increment and decrement: the new stop, or none at the ends.
    [[nodiscard]] std::optional<int> increment(int index) const;
    [[nodiscard]] std::optional<int> decrement(int index) const;

private:
    int m_count;
    double m_width;
    double m_height;
};

} // namespace orvane
