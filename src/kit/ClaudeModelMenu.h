#pragma once

#include "model/product/ClaudeModelCatalog.h"
#include "model/run/RunChoices.h"

#include <QComboBox>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane::kit {

// One row of the Claude model menu: a choice, or a section header that cannot be chosen.
struct ClaudeModelMenuItem {
    enum class Kind { Choice, Header };
    Kind kind = Kind::Choice;
    QString title;
    QString value;
    bool operator==(const ClaudeModelMenuItem&) const = default;
};

// What the menu reads and writes; without them it lists the families alone and writes nothing.
struct ClaudeModelMenuNeighbours {
    // The catalogue of the installed Claude Code.
    std::function<ClaudeModelCatalog()> catalog;
    // The value the chat (or the defaults, without a chat) holds now.
    std::function<QString(const std::optional<QUuid>& chatID)> current;
    // Stores the model; the effort is kept when the model offers it among `levels`.
    std::function<void(const std::optional<QUuid>& chatID, const ClaudeModelChoice& model,
                       const QList<ClaudeEffortChoice>& levels)>
        choose;
    // Calls `changed` after every change the menu shows (catalogue, settings, chats) while
    // `receiver` lives.
    std::function<void(QObject* receiver, std::function<void()> changed)> watch;
};

// The one menu that picks the Claude model of a chat (with a chat id) or of the defaults
// (without): automatic, the newest of each family, the catalogue's fixed versions, and the
// current value itself when it is a pinned version the catalogue no longer lists. It writes
// only when the user picks a different value: rebuilding and re-picking the current item
// write nothing, so the chat's effort is never reset behind the user's back. Main thread only.
class ClaudeModelMenu final : public QComboBox {
    Q_OBJECT
public:
    ClaudeModelMenu(ClaudeModelMenuNeighbours neighbours, std::optional<QUuid> chatID, std::optional<int> width = std::nullopt,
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

    ClaudeModelMenuNeighbours m_neighbours;
    std::optional<QUuid> m_chatID;
};

} // namespace orvane::kit
