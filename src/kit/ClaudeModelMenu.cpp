/*
 * Turns the model catalogue and the stored value into menu rows, and passes the user's pick back
 * through the neighbours' callbacks. Each choice row shows a title and keeps its value under
 * Qt::UserRole; headers carry no value, which is how a pick tells them apart. The stored value
 * stays with the neighbours: rebuild reads it anew on construction and whenever the watch callback
 * reports a change.
 */
#include "kit/ClaudeModelMenu.h"

#include "kit/AccessibleName.h"

#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace orvane::kit {

// The order here is the order in the menu. The list also tells moving names from pinned versions
// in itemTitle and items.
const QStringList& ClaudeModelMenu::families()
{
    static const QStringList names{QStringLiteral("fable"), QStringLiteral("opus"), QStringLiteral("sonnet"),
                                   QStringLiteral("haiku")};
    return names;
}

QString ClaudeModelMenu::itemTitle(const QString& value, const ClaudeModelCatalog& catalog)
{
    const QString english = ClaudeModelChoice{value}.title();
    const QString title = QCoreApplication::translate("orvane", english.toUtf8().constData());
    // Only these values stand for whichever model the catalogue resolves them to; a pinned value,
    // or one that does not resolve, keeps its plain title.
    if (value == u"auto" || families().contains(value)) {
        if (const auto resolved = catalog.resolveModel(value))
            return title + QStringLiteral(" \u00B7 ") + resolved->name;
    }
    return title;
}

std::vector<ClaudeModelMenuItem> ClaudeModelMenu::items(const QString& current, const ClaudeModelCatalog& catalog)
{
    using Kind = ClaudeModelMenuItem::Kind;
    std::vector<ClaudeModelMenuItem> out;
    out.push_back({Kind::Choice, itemTitle(QStringLiteral("auto"), catalog), QStringLiteral("auto")});
    out.push_back({Kind::Header, uiText("Newest of each"), QString()});
    for (const QString& family : families())
        out.push_back({Kind::Choice, itemTitle(family, catalog), family});
    if (!catalog.models.empty()) {
        out.push_back({Kind::Header, uiText("A fixed version"), QString()});
        for (const ClaudeModel& model : catalog.models)
            out.push_back({Kind::Choice, model.name, model.id});
    }
    // Without this row a stored version that has left the catalogue would have nothing to select.
    // Its raw value serves as the title, as there is no catalogue name for it.
    if (current != u"auto" && !families().contains(current) && !catalog.model(current))
        out.push_back({Kind::Choice, current, current});
    return out;
}

ClaudeModelMenu::ClaudeModelMenu(ClaudeModelMenuNeighbours neighbours, std::optional<QUuid> chatID,
                                 std::optional<int> width, QWidget* parent)
    : QComboBox(parent)
    , m_neighbours(std::move(neighbours))
    , m_chatID(std::move(chatID))
{
    setObjectName(QStringLiteral("claude.model"));
    // Heard by the name its place gives it (a setting's row names it by the setting), its
    // choice as its value: a menu on Linux is otherwise heard by its value alone.
    nameByLabel(this);
    // rebuild casts the model to this type without a check, so it must be in place before the
    // first rebuild.
    setModel(new QStandardItemModel(this));
    if (width)
        setFixedWidth(*width);
    // Only the user's own pick writes; `activated` is not sent for programmatic changes.
    connect(this, &QComboBox::activated, this, &ClaudeModelMenu::chosen);
    if (m_neighbours.watch)
        m_neighbours.watch(this, [this] { rebuild(); });
    rebuild();
}

QString ClaudeModelMenu::currentChoice() const
{
    return m_neighbours.current ? m_neighbours.current(m_chatID) : QStringLiteral("auto");
}

void ClaudeModelMenu::rebuild()
{
    const QString current = currentChoice();
    const std::vector<ClaudeModelMenuItem> wanted =
        items(current, m_neighbours.catalog ? m_neighbours.catalog() : ClaudeModelCatalog{});
    auto* rows = static_cast<QStandardItemModel*>(model());
    // Clearing and refilling moves the current index, and listeners must not take that for a
    // change of choice.
    const QSignalBlocker quiet(this);
    rows->clear();
    int selected = -1;
    for (const ClaudeModelMenuItem& item : wanted) {
        auto* row = new QStandardItem(item.title);
        if (item.kind == ClaudeModelMenuItem::Kind::Header) {
            row->setFlags(Qt::NoItemFlags);
            QFont font = row->font();
            font.setBold(true);
            row->setFont(font);
        } else {
            row->setData(item.value, Qt::UserRole);
            // The count is read before the row is appended, so it is the row's own index: for
            // "opus" the rows automatic, header and "fable" come first, giving 3. The first match
            // wins, and with no match -1 leaves nothing selected.
            if (item.value == current && selected < 0)
                selected = rows->rowCount();
        }
        rows->appendRow(row);
    }
    setCurrentIndex(selected);
}

void ClaudeModelMenu::chosen(int index)
{
    const QVariant data = itemData(index, Qt::UserRole);
    if (!data.isValid())
        return;
    const QString value = data.toString();
    // The box already shows the picked row by now, so the comparison asks the neighbours for the
    // stored value instead.
    if (value == currentChoice() || !m_neighbours.choose)
        return;
    // The effort levels are those of the newly picked model, read from the catalogue at this
    // moment, so that the receiver can judge the stored effort against them.
    const ClaudeModelCatalog catalog = m_neighbours.catalog ? m_neighbours.catalog() : ClaudeModelCatalog{};
    const std::vector<ClaudeEffortChoice> levels = catalog.effortLevels(value);
    m_neighbours.choose(m_chatID, ClaudeModelChoice{value}, QList<ClaudeEffortChoice>(levels.begin(), levels.end()));
}

} // namespace orvane::kit
