#pragma once

#include "model/common/RawEnum.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

// The choices that the settings and a chat's run choices take. Each is stored as its raw
// word; parsing a word is exact and case-sensitive (enumFromRaw), and the case order of
// each table is the order pickers show.
namespace orvane {

enum class AppAppearance { System, Light, Dark };

enum class AppLanguage { System, En, Uk, Ru };

// Its own order, not that of AppLanguage.
enum class DictationLanguage { Interface, Uk, Ru, En };

enum class ReportWriter { Codex, Claude };

enum class ChatEngineMode { ClaudeAndCodex, Claude, Codex };

enum class ClaudeEffortChoice { Auto, Low, Medium, High, Xhigh, Max, Ultracode };

enum class CodexEffortChoice { Auto, Low, Medium, High, Xhigh, Max, Ultra };

// The two-letter code of the dictation language; "interface" follows the interface
// language, and a system interface language counts as English.
[[nodiscard]] QString code(DictationLanguage dictation, AppLanguage interfaceLanguage);

// The writer's line in the settings screen (looked up by its English text).
[[nodiscard]] QString label(ReportWriter writer);

// The effort word handed to the engine: empty for auto (no effort is set).
[[nodiscard]] QString engineValue(ClaudeEffortChoice effort);
// The effort word handed to the engine: auto runs at "medium".
[[nodiscard]] QString engineValue(CodexEffortChoice effort);
// Localized title; auto reads "Automatic · Medium" with both parts looked up.
[[nodiscard]] QString title(CodexEffortChoice effort);

// A model name fit for a command line or an environment value: trimmed, not empty, and
// made only of a-z, A-Z, 0-9, ".", "_" and "-", not starting with "-". Anything else gives
// nothing.
[[nodiscard]] std::optional<QString> checkedModelName(QStringView name);

// The Claude model of the settings or of a chat: "auto", a family word that follows its
// newest release ("fable", "opus", "sonnet", "haiku"), or one pinned model id.
struct ClaudeModelChoice {
    QString rawValue = QStringLiteral("auto");

    [[nodiscard]] static ClaudeModelChoice automatic() { return {}; }
    [[nodiscard]] bool isAutomatic() const { return rawValue == QLatin1StringView("auto"); }

    // English texts, not looked up.
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString summary() const;

    // Reads one JSON string. Old family words map to the current ones; a name that is not a
    // clean model name gives "auto", and a clean one is kept trimmed, so no stray white
    // space ever reaches an engine's command line. Anything but a string gives nothing.
    [[nodiscard]] static std::optional<ClaudeModelChoice> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonValue toJson() const { return rawValue; }

    bool operator==(const ClaudeModelChoice&) const = default;
};

// Why Claude answers a chat turn in Codex's place. Only the record is kept here; the
// wording and the recognition of refusals belong to the Codex runner.
struct CodexStandInReason {
    struct WeeklyQuotaSpent {
        double percent = 0;
        std::optional<QDateTime> resetsAt;
        // Compares the percentages as numbers: not-a-number never equals itself.
        bool operator==(const WeeklyQuotaSpent&) const = default;
    };
    struct RefusedMidTurn {
        QString text;
        bool operator==(const RefusedMidTurn&) const = default;
    };

    std::variant<WeeklyQuotaSpent, RefusedMidTurn> value;

    bool operator==(const CodexStandInReason&) const = default;
};

// The agent a chat turn goes to.
struct ChatRoute {
    struct Claude {
        // Present: Claude answers in Codex's place.
        std::optional<CodexStandInReason> standIn;
        bool operator==(const Claude&) const = default;
    };
    struct Codex {
        bool operator==(const Codex&) const = default;
    };

    std::variant<Claude, Codex> value;

    [[nodiscard]] bool isCodex() const { return std::holds_alternative<Codex>(value); }

    // Codex mode goes to Codex unless a stand-in reason is given, which sends the turn to
    // Claude with that reason; the other modes go to Claude and drop any reason.
    [[nodiscard]] static ChatRoute forMode(ChatEngineMode mode, const std::optional<CodexStandInReason>& reason);

    bool operator==(const ChatRoute&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::AppAppearance> {
    using E = orvane::AppAppearance;
    static constexpr std::array table{
        EnumEntry<E>{E::System, "system"},
        EnumEntry<E>{E::Light, "light"},
        EnumEntry<E>{E::Dark, "dark"},
    };
};

template <>
struct orvane::EnumTraits<orvane::AppLanguage> {
    using E = orvane::AppLanguage;
    static constexpr std::array table{
        EnumEntry<E>{E::System, "system"},
        EnumEntry<E>{E::En, "en"},
        EnumEntry<E>{E::Uk, "uk"},
        EnumEntry<E>{E::Ru, "ru"},
    };
};

template <>
struct orvane::EnumTraits<orvane::DictationLanguage> {
    using E = orvane::DictationLanguage;
    static constexpr std::array table{
        EnumEntry<E>{E::Interface, "interface"},
        EnumEntry<E>{E::Uk, "uk"},
        EnumEntry<E>{E::Ru, "ru"},
        EnumEntry<E>{E::En, "en"},
    };
};

template <>
struct orvane::EnumTraits<orvane::ReportWriter> {
    using E = orvane::ReportWriter;
    static constexpr std::array table{
        EnumEntry<E>{E::Codex, "codex"},
        EnumEntry<E>{E::Claude, "claude"},
    };
};

template <>
struct orvane::EnumTraits<orvane::ChatEngineMode> {
    using E = orvane::ChatEngineMode;
    static constexpr std::array table{
        EnumEntry<E>{E::ClaudeAndCodex, "claudeAndCodex"},
        EnumEntry<E>{E::Claude, "claude"},
        EnumEntry<E>{E::Codex, "codex"},
    };
};

template <>
struct orvane::EnumTraits<orvane::ClaudeEffortChoice> {
    using E = orvane::ClaudeEffortChoice;
    static constexpr std::array table{
        EnumEntry<E>{E::Auto, "auto"},
        EnumEntry<E>{E::Low, "low"},
        EnumEntry<E>{E::Medium, "medium"},
        EnumEntry<E>{E::High, "high"},
        EnumEntry<E>{E::Xhigh, "xhigh"},
        EnumEntry<E>{E::Max, "max"},
        EnumEntry<E>{E::Ultracode, "ultracode"},
    };
};

template <>
struct orvane::EnumTraits<orvane::CodexEffortChoice> {
    using E = orvane::CodexEffortChoice;
    static constexpr std::array table{
        EnumEntry<E>{E::Auto, "auto"},
        EnumEntry<E>{E::Low, "low"},
        EnumEntry<E>{E::Medium, "medium"},
        EnumEntry<E>{E::High, "high"},
        EnumEntry<E>{E::Xhigh, "xhigh"},
        EnumEntry<E>{E::Max, "max"},
        EnumEntry<E>{E::Ultra, "ultra"},
    };
};
