/*
 * Checks the prompt and the folder lists that ChatContextFiles prepares for a chat, both as values
 * and as files on disk. folderPolicy turns a product's resources, the main project and the kind of
 * chat into readable lines plus a list of extra folders; write puts those into context.md and two
 * directory lists under the state folder; productBrief words the product section. The tests call
 * folderPolicy first where the rules matter, then write, and compare the files with the same
 * values. Expected texts are spelled out in full, so a change of wording in the prompt has to be
 * made here as well.
 */
#include "SessionsTestSupport.h"

#include "chat/sessions/ChatContextFiles.h"
#include "persistence/CanonicalPaths.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The whole prompt for a product "Атлас" without resources, summary or owner's text, whose
// main project "atlas" lies at /work/atlas.
const char* kBareContext = R"ctx(Ты работаешь в обычном долгоживущем диалоге Corvathane, который показан через приложение Orvane.
Это не задача бригадира: не классифицируй сообщения, не создавай внутренние карточки и не считай
уточнение новой задачей. Продолжай тот же разговор ровно как в интерактивном терминале.

## Orvane — где ты работаешь
Orvane — приложение на Mac, через которое владелец работает с агентами. В нём его продукты, у каждого
свои папки и сайты, а каждый чат — это ты, Claude Code в папке продукта; Codex проверяет сделанное.
Что ещё в ней есть:
- автоматизации — работа, которую Orvane запускает сама по расписанию: каждый раз новый чат, только
  с текстом задания — в свежей копии папки, а задание не про код — в своей папке без git;
- ночные прогоны и очередь задач;
- приложение на телефоне (iPhone и Android): те же чаты, вопросы, решения и пуши, виджеты недели;
- правая панель чата: изменения, проверки, отчёты;
- свой браузер Orvane, в котором владелец вошёл на нужные сайты.

Что ты можешь сделать через Orvane сам (подробности — в правилах выше):
- `$IDIR/automation list`, `$IDIR/automation create …` и `$IDIR/automation update …` — автоматизации
  продукта: посмотреть, создать, когда он просит что-то делать регулярно или по расписанию, и дать
  существующей новый текст задания;
- `$IDIR/decide <отчёт>` — несколько решений сразу, с вариантами на Mac и телефоне;
- `$IDIR/phone-link <файл или папка>` — показать результат на его телефоне;
- `$IDIR/capture` — снимок экрана; `$IDIR/ui` — нажать в интерфейсе другого приложения;
- браузеры `browser` и `accounts` (им пользуются несколько чатов сразу, каждый в своих вкладках); `$IDIR/browser` — твои вкладки там, и вход на сайт;
- `$IDIR/history` — что он уже говорил в прошлых разговорах;
- `$IDIR/consult-codex --patch "что написать"` — когда он просит, чтобы часть сделал Codex
  (дизайн, вёрстку): Codex пишет её патчем, ты применяешь, проверяешь и отвечаешь за результат.
Настройки продукта, папки, пайплайны и навыки он меняет в приложении сам. Если о Orvane спрашивают
то, чего здесь нет, скажи, что не знаешь, — не выдумывай.

## Продукт
- Название: Атлас
- Кратко: не указано
- Что владелец написал о продукте: ничего

## Папки и политика
- atlas — основная папка, можно изменять: `/work/atlas`

Политика «сначала спросить» — договорённость, а не физическое ограничение. Читай такую папку
свободно. До первого изменения объясни, что именно нужно поменять, и попроси разрешение. Если
пользователь явно разрешил изменение в этом диалоге, продолжай без изменения настроек продукта.

Отчёт не создавай автоматически. В конце кратко подведи итог обычным сообщением; приложение само
предложит подготовить отдельный отчёт в правой панели. Если отчёт запрошен, он должен лежать в `artifacts/` основной
папки, а `artifacts/` должен быть в `.gitignore`.

Обычная проверка Codex оценивает только текущую просьбу пользователя. Полный аудит всего продукта
никогда не запускается автоматически. Если пользователь прямо попросил полный аудит — словами на любом
языке или через `/deep-audit` — запусти `deep-audit "$PWD" "<контекст запроса>"`, дождись отчёта и покажи
выводы. Не начинай исправлять найденный общепродуктовый backlog без отдельного согласия пользователя.)ctx";

// Splits the file into lines so that a policy line can be looked up as a whole line; a match
// inside a longer line would not count.
QStringList contextLinesOf(const QString& path)
{
    return QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'));
}

// Gives an empty string past the end, so a missing line shows up as a failed comparison and not as
// an out-of-range access.
QString contextFolderLine(const ChatContextFiles::FolderPolicy& policy, qsizetype index)
{
    return index < policy.lines.size() ? policy.lines.at(index) : QString();
}

TEST(ChatContextFiles, BareProductGivesTheExactPromptAndEmptyLists)
{
    SessionsFixture f(QStringLiteral("ctx-bare"));
    ChatContextFiles files(*f.runs, f.model.projects(), f.fixture.stateFolder);
    Product product;
    product.id = QUuid::createUuid();
    product.name = QStringLiteral("Атлас");
    Project main;
    main.id = QUuid::createUuid();
    main.name = QStringLiteral("atlas");
    // The path need not exist: the main folder is quoted in the prompt as it is stored and stays
    // out of both directory lists.
    main.path = QStringLiteral("/work/atlas");
    const Chat chat = SessionsFixture::chat(product.id);

    const auto written = files.write(chat, product, main);
    ASSERT_TRUE(written);
    // The chat's folder is named by its ID in upper case without braces, and the expected path has
    // to follow that spelling exactly on a case-sensitive disk.
    const QString folder = f.fixture.stateFolder + QStringLiteral("/chats/") + chat.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(written->contextFile, folder + QStringLiteral("/context.md"));
    EXPECT_EQ(written->extraFoldersFile, folder + QStringLiteral("/additional-directories.txt"));
    // Compared byte for byte, including the end: the text closes without a final line break.
    EXPECT_EQ(readFile(written->contextFile), QByteArray(kBareContext));
    EXPECT_EQ(readFile(written->extraFoldersFile), QByteArray());
    // The file must be there even with nothing to list, and the check on its content alone would
    // not state that. Its path is built by hand because the tests know it just by its place beside
    // context.md.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/writable-directories.txt")));
    EXPECT_EQ(readFile(folder + QStringLiteral("/writable-directories.txt")), QByteArray());
    // The prompt holds the owner's own texts, so neither the group nor other users may read it.
    // The mask looks at the two read bits and ignores the rest.
    EXPECT_EQ(QFileInfo(written->contextFile).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST(ChatContextFiles, ExtraFoldersAreCanonicalUniqueSortedAndWritableForAnOrdinaryChat)
{
    SessionsFixture f(QStringLiteral("ctx-extra"));
    ChatContextFiles files(*f.runs, f.model.projects(), f.fixture.stateFolder);
    const Project main = f.project(QStringLiteral("main"));
    const Project zed = f.project(QStringLiteral("zzz-docs"));
    const Project alpha = f.project(QStringLiteral("aaa-lib"));

    Product product;
    product.id = QUuid::createUuid();
    product.name = QStringLiteral("P");
    // Docs comes before Lib although its folder sorts after it, which shows that the extra folders
    // are sorted and not kept in resource order. The aaa-lib folder appears twice with different
    // access, so it gives two policy lines but a single extra folder.
    product.resources = {SessionsFixture::resource(QStringLiteral("App"), main.id),
                         SessionsFixture::resource(QStringLiteral("Docs"), zed.id, ResourceAccess::Source),
                         SessionsFixture::resource(QStringLiteral("Lib"), alpha.id, ResourceAccess::Source),
                         SessionsFixture::resource(QStringLiteral("Lib again"), alpha.id)};
    product.resources[1].note = QStringLiteral("только документация");

    const Chat chat = SessionsFixture::chat(product.id);
    const ChatContextFiles::FolderPolicy policy = files.folderPolicy(product, main, chat);
    ASSERT_EQ(policy.lines.size(), 4);
    EXPECT_EQ(policy.lines.at(0), QStringLiteral("- App — основная папка, можно изменять: `") + main.path + QStringLiteral("`"));
    // Source access becomes "ask first" in the wording, and the resource's note follows the path
    // after a dash.
    EXPECT_EQ(policy.lines.at(1), QStringLiteral("- Docs — дополнительная папка, сначала спросить перед изменением: `") + zed.path
                                      + QStringLiteral("` — только документация"));
    EXPECT_EQ(policy.lines.at(2), QStringLiteral("- Lib — дополнительная папка, сначала спросить перед изменением: `") + alpha.path + QStringLiteral("`"));
    EXPECT_EQ(policy.lines.at(3), QStringLiteral("- Lib again — дополнительная папка, можно изменять: `") + alpha.path + QStringLiteral("`"));

    // The lists use canonical paths while the policy lines quote the stored ones. The two can
    // differ when a temporary folder lies behind a symlink, so they must not be swapped in the
    // comparisons.
    const QString a = CanonicalPaths::canonicalPath(alpha.path);
    const QString z = CanonicalPaths::canonicalPath(zed.path);
    EXPECT_EQ(policy.extraFolders, (QStringList{a, z}));

    const auto written = files.write(chat, product, main);
    ASSERT_TRUE(written);
    // One path per line, with a line break after the last one too.
    const QByteArray expected = (a + QStringLiteral("\n") + z + QStringLiteral("\n")).toUtf8();
    EXPECT_EQ(readFile(written->extraFoldersFile), expected);
    // Both lists are equal although two of the resources say to ask first: in an ordinary chat
    // that rule is an agreement written in the prompt, and the folder stays in the writable list.
    EXPECT_EQ(readFile(QFileInfo(written->contextFile).path() + QStringLiteral("/writable-directories.txt")), expected);
    EXPECT_TRUE(contextLinesOf(written->contextFile).contains(policy.lines.at(1)));
}

TEST(ChatContextFiles, FallbackLineWhenNoResourcePointsAtTheMainProjectAndLinksKeepTheirNotes)
{
    SessionsFixture f(QStringLiteral("ctx-fallback"));
    ChatContextFiles files(*f.runs, f.model.projects(), f.fixture.stateFolder);
    const Project main = f.project(QStringLiteral("fallback-main"));
    Product product;
    product.id = QUuid::createUuid();
    ProductResource site = SessionsFixture::resource(QStringLiteral("Site"), std::nullopt);
    site.urlString = QStringLiteral("https://example.org");
    site.note = QStringLiteral("прод");
    // A project that is gone counts as none, and with no address the resource is skipped.
    ProductResource gone = SessionsFixture::resource(QStringLiteral("Gone"), QUuid::createUuid());
    // Neither resource leads to the main project, so its line has to be made from the project's
    // own name. Without it the prompt would not say where the work is done.
    product.resources = {site, gone};

    const auto policy = files.folderPolicy(product, main, SessionsFixture::chat(product.id));
    EXPECT_EQ(policy.lines, (QStringList{QStringLiteral("- ") + main.name + QStringLiteral(" — основная папка, можно изменять: `") + main.path + QStringLiteral("`"),
                                         QStringLiteral("- Site — ссылка: https://example.org — прод")}));
    // A link gives a line for the prompt but no folder to open.
    EXPECT_TRUE(policy.extraFolders.isEmpty());
}

TEST(ChatContextFiles, UsersFolderLineFollowsTheCopysMerge)
{
    struct Case {
        std::optional<QDateTime> integrating;
        const char* ending;
    };
    // The presence of a merge time is what changes the ending: without one the user's folder is
    // not to be touched, with one it may be changed to bring the copy in.
    for (const Case& c : {Case{std::nullopt, " — НЕ изменять, работа идёт в копии"},
                          Case{kNow, " — изменять только чтобы влить копию (см. «Отдельная копия»)"}}) {
        SessionsFixture f(QStringLiteral("ctx-copy"));
        ChatContextFiles files(*f.runs, f.model.projects(), f.fixture.stateFolder);
        const Project source = f.project(QStringLiteral("source"));
        Product product;
        product.id = QUuid::createUuid();
        product.resources = {SessionsFixture::resource(QStringLiteral("App"), source.id)};
        Chat chat = SessionsFixture::chat(product.id);
        const WorkCopy copy = f.copy(makeTempDir(QStringLiteral("copy")), source.path,
                                     WorkCopy::Owner{WorkCopy::Owner::Kind::Chat, chat.id}, c.integrating);
        // The chat has to name the copy, and the copy names the chat as its owner; the user's
        // folder in the second line comes from the copy's source.
        chat.workCopyID = copy.id;
        // Keeps the project's ID and changes its path alone. The resource therefore still counts
        // as the main one and lends its name "App" to the copy's line, although the folder is
        // different.
        Project inCopy = source;
        inCopy.path = copy.path;

        const auto policy = files.folderPolicy(product, inCopy, chat);
        // The count is asserted first because the second line is the point of this test, and a
        // third one would mean that the source was listed twice.
        ASSERT_EQ(policy.lines.size(), 2);
        EXPECT_EQ(contextFolderLine(policy, 0), QStringLiteral("- App — основная папка, можно изменять: `") + copy.path + QStringLiteral("`"));
        EXPECT_EQ(contextFolderLine(policy, 1), QStringLiteral("- Папка пользователя для «App»: `") + source.path + QStringLiteral("`")
                                                    + QString::fromUtf8(c.ending));
    }
}

TEST(ChatContextFiles, AutomationChatReadsOnlyAndWritesNothingExtra)
{
    SessionsFixture f(QStringLiteral("ctx-auto"));
    ChatContextFiles files(*f.runs, f.model.projects(), f.fixture.stateFolder);
    const Project app = f.project(QStringLiteral("auto-app"));
    const Project docs = f.project(QStringLiteral("auto-docs"));
    // With both a project and an address, this resource gives two lines: a read-only folder among
    // the folders and a link at the end.
    ProductResource site = SessionsFixture::resource(QStringLiteral("Site"), docs.id);
    site.urlString = QStringLiteral("https://docs.example.org");
    const Product product = f.model.products().createProduct(
        QStringLiteral("Auto"), {SessionsFixture::resource(QStringLiteral("App"), app.id), site}, QString());
    // This folder belongs to no resource, so its line has no name in front of the rule.
    const QString extra = makeTempDir(QStringLiteral("auto-extra"));
    // The app's folder again, written with a trailing "/": listed once, the first way.
    const Chat chat = f.automationChat(product, app.id, {extra, app.path + QStringLiteral("/")});
    // The run works in a copy at another path under the same project ID. That makes the original
    // app folder an extra one, to be read but not changed.
    Project copyProject = app;
    copyProject.path = QStringLiteral("/work/copies/run-1");

    const auto policy = files.folderPolicy(product, copyProject, chat);
    // The order is part of the check: the folder of the run, then the automation's folder, the
    // other resources, the unnamed extra folders and last the links.
    EXPECT_EQ(policy.lines, (QStringList{
        QStringLiteral("- Папка этой автоматизации — здесь идёт работа, можно изменять: `/work/copies/run-1`"),
        QStringLiteral("- App — только читать, ничего в ней не изменять: `") + app.path + QStringLiteral("`"),
        QStringLiteral("- Site — только читать, ничего в ней не изменять: `") + docs.path + QStringLiteral("`"),
        QStringLiteral("- только читать, ничего в ней не изменять: `") + extra + QStringLiteral("`"),
        QStringLiteral("- Site — ссылка: https://docs.example.org"),
    }));
    QStringList expected{CanonicalPaths::canonicalPath(app.path), CanonicalPaths::canonicalPath(docs.path),
                         CanonicalPaths::canonicalPath(extra)};
    // Sorted here because the names of temporary folders vary from run to run, so their order
    // cannot be written down in advance. The run's own copy is not among them.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(policy.extraFolders, expected);

    const auto written = files.write(chat, product, copyProject);
    ASSERT_TRUE(written);
    EXPECT_EQ(readFile(written->extraFoldersFile), (expected.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    // The same folders that fill the reading list are missing here. For an automation the
    // read-only rule is carried by this empty list as well as by the prompt.
    EXPECT_EQ(readFile(QFileInfo(written->contextFile).path() + QStringLiteral("/writable-directories.txt")), QByteArray());
}

TEST(ChatContextFiles, ProductSectionWordsMissingTexts)
{
    Product product;
    product.name = QStringLiteral("N");
    Project main;
    // The folder lines are passed in ready-made and copied as they are, so an empty main project
    // is enough. Missing texts get words of their own, which keeps the headings from standing over
    // blanks.
    const QString empty = ChatContextFiles::productBrief(product, main, {QStringLiteral("- x")});
    EXPECT_TRUE(empty.startsWith(QStringLiteral("## Продукт\n- Название: N\n- Кратко: не указано\n- Что владелец написал о продукте: ничего\n\n## Папки и политика\n- x\n\n")));
    product.summary = QStringLiteral("S");
    product.brief = QStringLiteral("B");
    // Once the summary and brief are filled in, they take the place of those words in the same two
    // lines.
    EXPECT_TRUE(ChatContextFiles::productBrief(product, main, {}).contains(QStringLiteral("- Кратко: S\n- Что владелец написал о продукте: B\n")));
}

TEST(ChatContextFiles, UnwritableStateFolderGivesNothing)
{
    SessionsFixture f(QStringLiteral("ctx-fail"));
    const QString state = makeTempDir(QStringLiteral("ctx-blocked"));
    // A plain file sits where the chats folder belongs, so no folder can be created beneath it.
    // This blocks the write whatever rights the test runs with.
    writeFile(state + QStringLiteral("/chats"), "not a folder");
    ChatContextFiles files(*f.runs, f.model.projects(), state);
    Product product;
    product.id = QUuid::createUuid();
    Project main;
    main.path = QStringLiteral("/work/x");
    // The failure comes back as an empty result, and the blocking file must survive: write may not
    // clear the way by replacing it.
    EXPECT_FALSE(files.write(SessionsFixture::chat(product.id), product, main));
    EXPECT_EQ(readFile(state + QStringLiteral("/chats")), QByteArray("not a folder"));
}

} // namespace
} // namespace orvane::test
