#pragma once

#include "agents/catalogue/SlashCommandCatalog.h"
#include "chat/controls/ComposerAutocompleteKey.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// The slash-command menu's state and geometry, without widgets: the highlighted row, the
// Escape dismissal that lasts until the next text change, the keys it takes and its size.
class ComposerMenu final {
public:
    static constexpr int kRowHeight = 46;
    static constexpr int kRowSpacing = 2;
    static constexpr int kInnerMargin = 6;
    static constexpr int kVisibleRows = 7;
    static constexpr int kGapAboveCard = 8;

    // Up to seven rows with their spacing and the inner margins; 0 for no rows.
    [[nodiscard]] static int height(qsizetype rows);
    // How far above the card's top edge the menu's top lies.
    [[nodiscard]] static int offsetUp(qsizetype rows) { return rows > 0 ? kGapAboveCard + height(rows) : 0; }
    // The draft a chosen command leaves: "/", its name and one space.
    [[nodiscard]] static QString chosenDraft(const ClaudeSlashCommand& command);
    // The commands the draft asks for: none unless it is a command word.
    [[nodiscard]] static std::vector<ClaudeSlashCommand> matching(const std::vector<ClaudeSlashCommand>& commands,
                                                                  const QString& draft);
    // The folders slash commands come from, written as one text: it changes exactly when they do.
    [[nodiscard]] static QString rootsKey(const SlashCommandCatalog::Roots& roots);

    [[nodiscard]] int selection() const { return m_selection; }
    [[nodiscard]] bool dismissed() const { return m_dismissed; }
    // Whether the composer's editor has the keyboard focus.
    enum class Focus { Elsewhere, Editor };
    [[nodiscard]] bool shown(Focus focus, qsizetype matchingCount) const
    {
        return focus == Focus::Editor && !m_dismissed && matchingCount > 0;
    }

    struct KeyUse {
        bool used = false;
        // The row to choose (Return or Tab).
        std::optional<int> choose;
        bool operator==(const KeyUse&) const = default;
    };
    [[nodiscard]] KeyUse handleKey(ComposerAutocompleteKey key, Focus focus, qsizetype matchingCount);

    // A change of the draft puts the highlight back on the first row and ends a dismissal;
    // true when a listing should start (the user has just typed the leading "/").
    [[nodiscard]] bool draftChanged(const QString& oldText, const QString& newText);
    void highlight(int index) { m_selection = index; }
    // After a listing: the highlight stays inside the new matching list.
    void clamp(qsizetype matchingCount);

private:
    int m_selection = 0;
    bool m_dismissed = false;
};

// The send button's face and the rule for what can be sent.
struct SendButtonFace {
    enum class Kind { Stop, Send, Nothing };
    Kind kind = Kind::Nothing;
    bool enabled = false;
    QString help;

    // The chat answering or not, a draft worth sending, a stop under way, a send held back.
    enum class Activity { Idle, Busy };
    enum class Draft { Empty, Sendable };
    enum class Stop { None, Underway };
    enum class Sending { Allowed, Blocked };

    // Something visible in the draft, or an attachment.
    [[nodiscard]] static bool canSend(const QString& draft, qsizetype attachmentCount);
    [[nodiscard]] static SendButtonFace of(Activity activity, Draft draft, Stop stop, Sending sending);
    bool operator==(const SendButtonFace&) const = default;
};

} // namespace orvane
