/*
 * Checks which folders supply a chat's slash commands. The test makes real folders, registers them
 * under several spellings, puts them in one product and asks ModelComposerServices for the roots.
 * Real folders are needed because the expected paths are canonical, with symbolic links resolved
 * on disk.
 */
#include <QPointer>

#include "chat/folders/FoldersTestSupport.h"
#include "chat/sending/ChatSending.h"
#include "chat/controls/ModelComposerServices.h"
#include "persistence/CanonicalPaths.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace {

// The composer's neighbours with the chats' folders of the fixture.
struct FolderNeighbours final : ModelComposerNeighbours {
    explicit FolderNeighbours(ChatFolders& folders)
        : m_folders(folders)
    {
    }
    ChatFolders* folders() const override { return &m_folders; }
    // Held by reference and not owned: the fixture's ChatFolders must outlive this object. The
    // reference also lets the const folders() hand out a non-const pointer.
    ChatFolders& m_folders;
};

} // namespace

TEST(SlashCommandRoots, TheChatsFolderFirstThenTheProductsOtherFoldersOnceEachSortedByPath)
{
    FoldersFixture f(QStringLiteral("slash-roots"));
    const QString base = makeTempDir(QStringLiteral("slash-roots-folders"));
    // Makes the folder on disk before registering it, so the path exists by the time it is
    // resolved.
    const auto registered = [&](const QString& name) {
        QDir().mkpath(base + QLatin1Char('/') + name);
        return f.model->projects().addProject(base + QLatin1Char('/') + name);
    };
    const Project zeta = registered(QStringLiteral("zeta"));
    const Project alpha = registered(QStringLiteral("alpha"));
    const Project mid = registered(QStringLiteral("mid"));
    // The link gives the alpha folder a second path. If it could not be made, the check for
    // repeated folders would prove nothing, so the test stops here.
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/alpha"), base + QStringLiteral("/alpha-link")));
    const Project alphaLinked = f.model->projects().addProject(base + QStringLiteral("/alpha-link"));
    const Project midSlash = f.model->projects().addProject(base + QStringLiteral("/mid/"));
    // Zeta is listed first and becomes the primary folder although it sorts last. Mid stands
    // before Alpha so that the sorted result cannot come from the listing order.
    const Product product = f.model->products().createProduct(
        QStringLiteral("Mill"),
        {FoldersFixture::resource(QStringLiteral("Zeta"), zeta.id), FoldersFixture::resource(QStringLiteral("Mid"), mid.id),
         FoldersFixture::resource(QStringLiteral("Alpha"), alpha.id),
         FoldersFixture::resource(QStringLiteral("Alpha again"), alphaLinked.id),
         FoldersFixture::resource(QStringLiteral("Mid again"), midSlash.id),
         FoldersFixture::resource(QStringLiteral("Nothing"), std::nullopt)},
        {});

    FolderNeighbours neighbours(*f.folders);
    ModelComposerServices composer(*f.model, f.state, nullptr, neighbours);
    // The temporary folder may itself lie behind a link, so expected paths are built from its
    // resolved form.
    const QString canonical = CanonicalPaths::resolve(base);
    const SlashCommandCatalog::Roots roots = composer.slashCommandRoots(product.id, std::nullopt);
    EXPECT_EQ(roots.primaryProject, canonical + QStringLiteral("/zeta"));
    // Six resources leave two added folders: Zeta is already the primary one, "Nothing" has no
    // project, and the second spellings of alpha and mid fall together with the first.
    EXPECT_EQ(roots.addedProjects, (QStringList{canonical + QStringLiteral("/alpha"), canonical + QStringLiteral("/mid")}));
    EXPECT_EQ(roots.homeDirectory, QDir::homePath());

    // A product with nothing and no chat: the home folder alone.
    const Product empty = f.model->products().createProduct(QStringLiteral("Empty"), {}, {});
    const SlashCommandCatalog::Roots none = composer.slashCommandRoots(empty.id, std::nullopt);
    EXPECT_FALSE(none.primaryProject.has_value());
    EXPECT_TRUE(none.addedProjects.isEmpty());
    EXPECT_EQ(none.homeDirectory, QDir::homePath());
}
