#pragma once

#include "model/product/ClaudeModelCatalog.h"

#include <QComboBox>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {
class ChatModel;
}

namespace orvane::kit {

// One row of the Claude model menu: a choice, or a section header that cannot be chosen.
struct ClaudeModelMenuItem {
    enum class Kind { Choice, Header };
    Kind kind = Kind::Choice;
    QString title;
    QString value;
    bool operator==(const ClaudeModelMenuItem&) const = default;
};

// The one menu that picks the Claude model of a chat (with a chat id) or of the defaults
// (without): automatic, the newest of each family, the catalogue's fixed versions, and the
// current value itself when it is a pinned version the catalogue no longer lists. It writes
// only when the user picks a different value: rebuilding and re-picking the current item
// write nothing, so the chat's effort is never reset behind the user's back. Main thread only.
class ClaudeModelMenu final : public QComboBox {
    Q_OBJECT
public:
    ClaudeModelMenu(ChatModel& model, std::optional<QUuid> chatID, std::optional<int> width = std::nullopt,
                    QWidget* parent = nullptr);

    [[nodiscard]] static const QStringList& families();
    // "Automatic · Claude Opus 4" when the value stands for a model of the catalogue, else
    // the value's own title.
    [[nodiscard]] static QString itemTitle(const QString& value, const ClaudeModelCatalog& catalog);
    [[nodiscard]] static std::vector<ClaudeModelMenuItem> items(const QString& current, const ClaudeModelCatalog& catalog);

    // The value the chat (or the defaults) holds now.
    [[nodiscard]] QString currentChoice() const;
    void rebuild();

private:
    void chosen(int index);

    ChatModel& m_model;
    std::optional<QUuid> m_chatID;
};

} // namespace orvane::kit
