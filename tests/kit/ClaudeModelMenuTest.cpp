/*
 * Checks the Claude model picker at two levels: the item list that a static function builds from a
 * stored value and a catalogue, and the live combo box wired to an AppModel. The fixture opens a
 * model, creates one product with one chat and loads a two-model catalogue before a test body
 * runs. The tests then emit activated by hand and read the stored choice back, or change the model
 * and read what the box shows. Rows are found by the value under Qt::UserRole, since titles carry
 * catalogue names and are translated.
 */
#include "kit/ClaudeModelMenu.h"

#include "chat/controls/ModelMenuNeighbours.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/RunChoiceSettings.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Item = kit::ClaudeModelMenuItem;
using K = Item::Kind;

// Aliases exist for opus and sonnet but not for fable or haiku, so the lists show both titles with
// a resolved name and bare ones. Every call returns an equal value, which the step that sets an
// equal catalogue again relies on. Sonnet stands last, so pop_back() on the models removes it.
ClaudeModelCatalog menuCatalogue()
{
    ClaudeModelCatalog c;
    ClaudeModel opus;
    opus.id = QStringLiteral("claude-opus-4-1");
    opus.name = QStringLiteral("Opus 4.1");
    opus.levels = {QStringLiteral("low"), QStringLiteral("high")};
    ClaudeModel sonnet;
    sonnet.id = QStringLiteral("claude-sonnet-4-5");
    sonnet.name = QStringLiteral("Sonnet 4.5");
    c.models = {opus, sonnet};
    c.aliases = {{QStringLiteral("opus"), opus.id}, {QStringLiteral("sonnet"), sonnet.id}};
    // Gives the first row its suffix: "Automatic · Sonnet 4.5".
    c.automaticID = sonnet.id;
    c.loaded = true;
    return c;
}

std::vector<QString> titles(const std::vector<Item>& items)
{
    std::vector<QString> out;
    for (const Item& i : items)
        out.push_back(i.title);
    return out;
}

TEST(ClaudeModelMenuItems, BeforeTheCatalogueLoads)
{
    // With no models there is nothing to name after a title and no section of fixed versions,
    // which leaves one automatic row, one header and four families.
    const auto items = kit::ClaudeModelMenu::items(QStringLiteral("auto"), ClaudeModelCatalog{});
    EXPECT_EQ(titles(items), (std::vector<QString>{QStringLiteral("Automatic"), QStringLiteral("Newest of each"),
                                                   QStringLiteral("Fable"), QStringLiteral("Opus"),
                                                   QStringLiteral("Sonnet"), QStringLiteral("Haiku")}));
    EXPECT_EQ(items[1].kind, K::Header);
    EXPECT_EQ(items[2].value, QStringLiteral("fable"));
}

TEST(ClaudeModelMenuItems, WithACatalogueAndPinnedVersions)
{
    const ClaudeModelCatalog c = menuCatalogue();
    const auto listed = kit::ClaudeModelMenu::items(QStringLiteral("claude-opus-4-1"), c);
    EXPECT_EQ(titles(listed),
              (std::vector<QString>{QStringLiteral("Automatic \u00B7 Sonnet 4.5"), QStringLiteral("Newest of each"),
                                    QStringLiteral("Fable"), QStringLiteral("Opus \u00B7 Opus 4.1"),
                                    QStringLiteral("Sonnet \u00B7 Sonnet 4.5"), QStringLiteral("Haiku"),
                                    QStringLiteral("A fixed version"), QStringLiteral("Opus 4.1"),
                                    QStringLiteral("Sonnet 4.5")}));
    // Row 7 follows the automatic row, a header, four families and a second header. Its value is
    // the full id, while the family row for Opus stands for the newest one.
    EXPECT_EQ(listed[7].value, QStringLiteral("claude-opus-4-1"));

    // A stored id that the catalogue lacks still gets a row, last in the list and titled with the
    // id itself, so the box can show the current choice.
    const auto pinned = kit::ClaudeModelMenu::items(QStringLiteral("claude-3-old"), c);
    EXPECT_EQ(pinned.back(), (Item{K::Choice, QStringLiteral("claude-3-old"), QStringLiteral("claude-3-old")}));
    // Only an unknown id adds a row. Haiku and fable have no model in this catalogue, yet their
    // family rows already hold those values, so the list stays at nine.
    for (const char* value : {"auto", "haiku", "fable"})
        EXPECT_EQ(kit::ClaudeModelMenu::items(QString::fromUtf8(value), c).size(), listed.size()) << value;
}

// The item titles are looked up by their English words, so each has its wording.
TEST(ClaudeModelMenuItems, TitlesAreTranslated)
{
    const QStringList keys{QStringLiteral("Automatic"), QStringLiteral("Fable"), QStringLiteral("Opus"),
                           QStringLiteral("Sonnet"), QStringLiteral("Haiku")};
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/kit_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

class ClaudeModelMenuTest : public ::testing::Test {
protected:
    ClaudeModelMenuTest()
        : m_fixture(QStringLiteral("claude-menu"))
        , m_model(m_fixture.open())
    {
        const QUuid product = m_model.products().createProduct(QStringLiteral("Shop"), {}, {}).id;
        m_chat = m_model.conversations().createChat(product).id;
        m_model.setClaudeModels(menuCatalogue());
    }

    // Gives -1 when no row holds the value, which the tests use to show that a model has left the
    // menu.
    int rowOf(const kit::ClaudeModelMenu& menu, const QString& value)
    {
        return menu.findData(value, Qt::UserRole);
    }

    // Must stay declared before m_model: members are initialised in this order, and the reference
    // is bound to what open() returns.
    ModelFixture m_fixture;
    AppModel& m_model;
    QUuid m_chat;
};

TEST_F(ClaudeModelMenuTest, WritesOnlyTheUsersChoiceOfAnotherValue)
{
    // The chat's effort is high; rebuilding or re-picking must never reset it.
    m_model.runChoices().setClaudeModel(m_chat, ClaudeModelChoice{QStringLiteral("claude-3-old")}, {});
    m_model.runChoices().setClaudeEffort(m_chat, ClaudeEffortChoice::High);
    kit::ClaudeModelMenu menu(claudeModelMenuNeighbours(m_model), m_chat);
    EXPECT_EQ(menu.objectName(), QStringLiteral("claude.model"));
    EXPECT_EQ(menu.itemData(menu.currentIndex(), Qt::UserRole).toString(), QStringLiteral("claude-3-old"));
    // The id is not in the catalogue, so the extra row at the end is the one selected.
    EXPECT_EQ(menu.currentIndex(), menu.count() - 1);
    const auto* rows = static_cast<QStandardItemModel*>(menu.model());
    // A header has no flags at all, so it can be neither selected nor enabled. The cast holds only
    // while the box keeps a QStandardItemModel.
    EXPECT_EQ(rows->item(1)->flags(), Qt::NoItemFlags);

    // Created after the setup writes, so that the count below covers only the two catalogue
    // changes and the repeated pick.
    QSignalSpy chats(&m_model.conversations(), &ConversationStore::chatsChanged);
    m_model.setClaudeModels(menuCatalogue()); // equal: nothing
    ClaudeModelCatalog grown = menuCatalogue();
    // Without Sonnet the catalogue differs from the one held, which makes the next call a real
    // change.
    grown.models.pop_back();
    m_model.setClaudeModels(grown);           // a rebuild
    // QComboBox also sends activated when the user picks the item already current, so the menu has
    // to compare values before it writes.
    emit menu.activated(menu.currentIndex()); // the current item picked again
    EXPECT_EQ(chats.count(), 0);
    EXPECT_EQ(m_model.runChoices().of(m_chat).claudeEffort, ClaudeEffortChoice::High);

    emit menu.activated(rowOf(menu, QStringLiteral("claude-opus-4-1")));
    EXPECT_EQ(m_model.runChoices().of(m_chat).claudeModel.rawValue, QStringLiteral("claude-opus-4-1"));
    EXPECT_EQ(m_model.runChoices().of(m_chat).claudeEffort, ClaudeEffortChoice::High);
    // Headers write nothing.
    emit menu.activated(1);
    EXPECT_EQ(m_model.runChoices().of(m_chat).claudeModel.rawValue, QStringLiteral("claude-opus-4-1"));
    // The defaults stay untouched by a chat's menu.
    EXPECT_EQ(m_model.runChoices().defaults().claudeModel.rawValue, QStringLiteral("auto"));
}

TEST_F(ClaudeModelMenuTest, WithoutAChatItWritesTheDefaults)
{
    kit::ClaudeModelMenu menu(claudeModelMenuNeighbours(m_model), std::nullopt, 190);
    EXPECT_EQ(menu.width(), 190);
    // The family row writes the alias "opus" and not the id it resolves to, so the choice is not
    // tied to one version.
    emit menu.activated(rowOf(menu, QStringLiteral("opus")));
    EXPECT_EQ(m_model.runChoices().defaults().claudeModel.rawValue, QStringLiteral("opus"));
    // Emitting the signal by hand does not move the current index, so the row shown here comes
    // from the menu following the default it has just written.
    EXPECT_EQ(menu.itemData(menu.currentIndex(), Qt::UserRole).toString(), QStringLiteral("opus"));
}

// The menus rebuild on each change they show, made elsewhere: the catalogue, the defaults in
// the settings and the chat's own choice.
TEST_F(ClaudeModelMenuTest, FollowsTheCatalogueTheDefaultsAndTheChat)
{
    kit::ClaudeModelMenu chatMenu(claudeModelMenuNeighbours(m_model), m_chat);
    kit::ClaudeModelMenu defaultsMenu(claudeModelMenuNeighbours(m_model), std::nullopt);
    const auto shown = [](const kit::ClaudeModelMenu& menu) {
        return menu.itemData(menu.currentIndex(), Qt::UserRole).toString();
    };
    ASSERT_EQ(shown(chatMenu), QStringLiteral("auto"));
    // Guards the checks for -1 below, which would prove nothing had the row never been there.
    ASSERT_GE(rowOf(chatMenu, QStringLiteral("claude-sonnet-4-5")), 0);

    ClaudeModelCatalog smaller = menuCatalogue();
    smaller.models.pop_back();
    m_model.setClaudeModels(smaller);
    EXPECT_EQ(rowOf(chatMenu, QStringLiteral("claude-sonnet-4-5")), -1);
    EXPECT_EQ(rowOf(defaultsMenu, QStringLiteral("claude-sonnet-4-5")), -1);

    // No chat is given, so this writes the defaults, which the second menu shows.
    m_model.runChoices().setClaudeModel(std::nullopt, ClaudeModelChoice{QStringLiteral("haiku")}, {});
    EXPECT_EQ(shown(defaultsMenu), QStringLiteral("haiku"));

    m_model.runChoices().setClaudeModel(m_chat, ClaudeModelChoice{QStringLiteral("opus")}, {});
    EXPECT_EQ(shown(chatMenu), QStringLiteral("opus"));
}

} // namespace
} // namespace orvane::test
