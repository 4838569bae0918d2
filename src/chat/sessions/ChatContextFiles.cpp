/*
 * Builds the briefing a chat's agent reads, together with its folder lists, and writes them to the
 * chat's own folder below the state folder. write drives it: folderPolicy yields the readable
 * folder lines and the list of extra folders, productBrief wraps the lines in a product section,
 * and prompt joins that with the fixed texts and the run section. Nothing is cached between calls;
 * each write works everything out again from its arguments, the run lookup and the projects store.
 */
#include "chat/sessions/ChatContextFiles.h"

#include "base/WholeFileWrite.h"
#include "chat/sessions/ChatRunLookup.h"
#include "model/common/Log.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/Persistence.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>

namespace orvane {

namespace {

const QString kDash = QStringLiteral(" — ");

QString contextQuoted(const QString& text)
{
    return QLatin1Char('`') + text + QLatin1Char('`');
}

// An empty note gives an empty string, so a line does not end in a dangling dash; the note "API"
// gives " — API".
QString contextNotePart(const QString& note)
{
    return note.isEmpty() ? QString() : kDash + note;
}

// Callers check contextHasURL first, so the empty fallback for a missing address is not reached
// from them.
QString contextLinkLine(const ProductResource& resource)
{
    return QStringLiteral("- ") + resource.name + QStringLiteral(" — ссылка: ") + resource.urlString.value_or(QString())
        + contextNotePart(resource.note);
}

// Stands in for the main folder when no resource of the product points to it, so the agent is
// still told where it works.
QString contextFallbackLine(const Project& mainProject)
{
    return QStringLiteral("- ") + mainProject.name + QStringLiteral(" — основная папка, можно изменять: ")
        + contextQuoted(mainProject.path);
}

// An address that is set but empty counts as no link, the same as a missing one.
bool contextHasURL(const ProductResource& resource)
{
    return resource.urlString && !resource.urlString->isEmpty();
}

// Duplicates are found after canonicalisation, so two spellings that resolve to one folder give
// one entry. Sorting makes the result independent of the order of the resources: "/b", "/a", "/b"
// becomes "/a", "/b".
QStringList contextCanonicalSorted(const QStringList& folders)
{
    QSet<QString> seen;
    QStringList result;
    for (const QString& folder : folders) {
        const QString canonical = CanonicalPaths::canonicalPath(folder);
        if (!seen.contains(canonical)) {
            seen.insert(canonical);
            result.append(canonical);
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

// Atomic, owner-only; the reason on failure.
std::optional<QString> contextWriteFile(const QString& path, const QByteArray& bytes)
{
    if (const auto failure = WholeFileWrite::writeFile(path, bytes, WholeFileWrite::Mode::OwnerOnly))
        return failure->text;
    return std::nullopt;
}

} // namespace

ChatContextFiles::ChatContextFiles(const ChatRunLookup& runs, const ProjectsStore& projects, QString stateFolder)
    : m_runs(runs)
    , m_projects(projects)
    , m_stateFolder(std::move(stateFolder))
{
}

QString ChatContextFiles::chatFolder(const QUuid& chatID) const
{
    // An empty member means the application's usual state folder, looked up at each call.
    const QString state = m_stateFolder.isEmpty() ? Persistence::stateFolder() : m_stateFolder;
    // The id is written in upper case and without braces. Where file names are case-sensitive,
    // another spelling would name a different folder, so code looking for these files should go
    // through this method.
    return QDir(state).filePath(QStringLiteral("chats/") + chatID.toString(QUuid::WithoutBraces).toUpper());
}

std::optional<ChatContextFiles::Written> ChatContextFiles::write(const Chat& chat, const Product& product,
                                                                 const Project& mainProject) const
{
    const FolderPolicy policy = folderPolicy(product, mainProject, chat);
    // In an automation run the extra folders are for reading only, so the writable list is empty
    // while additional-directories.txt still names them. In any other chat both lists are the
    // same.
    const QStringList writable = m_runs.automationRunOfChat(chat) ? QStringList() : policy.extraFolders;
    const QString text = prompt(productBrief(product, mainProject, policy.lines),
                                m_runs.runBriefContext(chat, m_runs.copyForChat(chat)));

    const QString folder = chatFolder(chat.id);
    // Creates the missing parents too, and also succeeds when the folder is already there, so a
    // later write for the same chat reuses it.
    if (!QDir().mkpath(folder)) {
        qCWarning(lcLifecycle, "could not create the context folder of a chat");
        return std::nullopt;
    }
    // mkpath takes no account of privacy, so the shared "chats" folder and then the chat's own are
    // restricted here, before any content is written into them.
    Persistence::makePrivateFolder(QFileInfo(folder).path());
    Persistence::makePrivateFolder(folder);

    const QDir dir(folder);
    // Names only two of the three files; writable-directories.txt is written beside them but not
    // reported to the caller.
    const Written written{dir.filePath(QStringLiteral("context.md")),
                          dir.filePath(QStringLiteral("additional-directories.txt"))};
    const std::pair<QString, QByteArray> files[] = {
        {written.contextFile, text.toUtf8()},
        {written.extraFoldersFile, folderList(policy.extraFolders)},
        {dir.filePath(QStringLiteral("writable-directories.txt")), folderList(writable)},
    };
    // The first failure ends the loop and the caller gets nullopt, while files already written
    // stay in place. A result therefore means that all three were written in this call.
    for (const auto& [path, bytes] : files) {
        if (const auto failure = contextWriteFile(path, bytes)) {
            // Logs the file's name without its folder, which would carry the chat's id.
            qCWarning(lcLifecycle, "could not write %s: %s", qUtf8Printable(QFileInfo(path).fileName()),
                      qUtf8Printable(*failure));
            return std::nullopt;
        }
    }
    return written;
}

// Gathers `lines` for the agent to read and `extraFolders` for the list files in one pass, so both
// describe the same folders. The main folder appears only in the lines. An automation run and an
// ordinary chat follow separate branches with different sources for the extra folders.
ChatContextFiles::FolderPolicy ChatContextFiles::folderPolicy(const Product& product, const Project& mainProject,
                                                              const Chat& chat) const
{
    FolderPolicy policy;
    QStringList extras;

    // In an automation run the extra folders come from the automation, not from the product's
    // resources; those only lend names and links.
    if (const auto owned = m_runs.automationRunOfChat(chat)) {
        policy.lines.append(QStringLiteral("- Папка этой автоматизации — здесь идёт работа, можно изменять: ")
                            + contextQuoted(mainProject.path));
        QHash<QString, QString> names;
        for (const ProductResource& resource : product.resources) {
            if (!resource.projectID)
                continue;
            // A resource may refer to a project the store no longer returns; it then has no path
            // to match and is skipped.
            const std::optional<Project> project = m_projects.project(*resource.projectID);
            if (!project)
                continue;
            const QString canonical = CanonicalPaths::canonicalPath(project->path);
            // When several resources point to one folder, the first in the product's order gives
            // the name.
            if (!names.contains(canonical))
                names.insert(canonical, resource.name);
        }
        // Names are matched by canonical path, but the line shows the folder as the automation
        // gives it. A folder without a matching resource is listed without a name.
        for (const QString& folder : m_runs.runFolderPolicy(owned->automation)) {
            const auto named = names.constFind(CanonicalPaths::canonicalPath(folder));
            policy.lines.append(QStringLiteral("- ") + (named == names.cend() ? QString() : *named + kDash)
                                + QStringLiteral("только читать, ничего в ней не изменять: ") + contextQuoted(folder));
            extras.append(folder);
        }
        // Each resource with an address gets a link line here, even if it also has a project. The
        // ordinary branch below writes the link only when no project was found.
        for (const ProductResource& resource : product.resources) {
            if (contextHasURL(resource))
                policy.lines.append(contextLinkLine(resource));
        }
        policy.extraFolders = contextCanonicalSorted(extras);
        return policy;
    }

    const std::optional<WorkCopy> copy = m_runs.copyForChat(chat);
    bool mainListed = false;
    for (const ProductResource& resource : product.resources) {
        const bool isMain = resource.projectID && *resource.projectID == mainProject.id;
        std::optional<Project> project;
        // Uses the project handed in rather than the store's record, so the path shown is the one
        // the caller chose for this chat.
        if (isMain)
            project = mainProject;
        else if (resource.projectID)
            project = m_projects.project(*resource.projectID);

        // A resource with neither a known project nor an address leaves no line at all.
        if (!project) {
            if (contextHasURL(resource))
                policy.lines.append(contextLinkLine(resource));
            continue;
        }
        const QString role = isMain ? QStringLiteral("основная папка") : QStringLiteral("дополнительная папка");
        // Access changes only the wording. A folder marked to ask first still goes into `extras`,
        // and so into the writable list of an ordinary chat; the limit rests on the agent
        // following the text.
        const QString access = resource.access == ResourceAccess::Workspace
            ? QStringLiteral("можно изменять")
            : QStringLiteral("сначала спросить перед изменением");
        policy.lines.append(QStringLiteral("- ") + resource.name + kDash + role + QStringLiteral(", ") + access
                            + QStringLiteral(": ") + contextQuoted(project->path) + contextNotePart(resource.note));
        if (isMain) {
            mainListed = true;
            // With a separate copy the user's own folder gets a line too, so the agent can tell
            // the two apart. It is told to leave that folder alone, unless the copy is being
            // integrated, when changes are allowed for the merge only.
            if (copy) {
                const QString ending = copy->integrating
                    ? QStringLiteral(" — изменять только чтобы влить копию (см. «Отдельная копия»)")
                    : QStringLiteral(" — НЕ изменять, работа идёт в копии");
                policy.lines.append(QStringLiteral("- Папка пользователя для «") + resource.name + QStringLiteral("»: ")
                                    + contextQuoted(copy->sourcePath) + ending);
            }
        } else {
            extras.append(project->path);
        }
    }
    // Put first, so the main folder leads the list. Either way `lines` is not empty when this
    // method returns.
    if (!mainListed)
        policy.lines.prepend(contextFallbackLine(mainProject));
    policy.extraFolders = contextCanonicalSorted(extras);
    return policy;
}

// Empty fields get a fixed word instead of being left out, so the section keeps the same shape for
// every product. The fallback for empty `lines` matters only to a caller that does not take them
// from folderPolicy, which always supplies at least one.
QString ChatContextFiles::productBrief(const Product& product, const Project& mainProject, const QStringList& lines)
{
    QString text = QStringLiteral("## Продукт\n- Название: ") + product.name;
    text += QStringLiteral("\n- Кратко: ") + (product.summary.isEmpty() ? QStringLiteral("не указано") : product.summary);
    text += QStringLiteral("\n- Что владелец написал о продукте: ")
        + (product.brief.isEmpty() ? QStringLiteral("ничего") : product.brief);
    text += QStringLiteral("\n\n## Папки и политика\n");
    text += lines.isEmpty() ? contextFallbackLine(mainProject) : lines.join(QLatin1Char('\n'));
    text += QStringLiteral(
        "\n\n"
        "Политика «сначала спросить» — договорённость, а не физическое ограничение. Читай такую папку\n"
        "свободно. До первого изменения объясни, что именно нужно поменять, и попроси разрешение. Если\n"
        "пользователь явно разрешил изменение в этом диалоге, продолжай без изменения настроек продукта.");
    return text;
}

// Puts the product section between two fixed texts and the run section at the very end. The
// opening ends with a blank line and the closing begins with one, so the product section needs no
// outer line breaks. The closing ends without any, so a gap before the run section must come from
// `runSection` itself.
QString ChatContextFiles::prompt(const QString& productSection, const QString& runSection)
{
    // Built once and shared by all chats, so nothing that differs between chats may go in here;
    // such values come in through the arguments. Neighbouring literals are joined as they stand: a
    // line ends only where \n is written. `$IDIR` is not replaced here and reaches the agent
    // literally.
    static const QString opening = QStringLiteral(
        "Ты работаешь в обычном долгоживущем диалоге Corvathane, который показан через приложение Orvane.\n"
        "Это не задача бригадира: не классифицируй сообщения, не создавай внутренние карточки и не считай\n"
        "уточнение новой задачей. Продолжай тот же разговор ровно как в интерактивном терминале.\n"
        "\n"
        "## Orvane — где ты работаешь\n"
        "Orvane — приложение на Mac, через которое владелец работает с агентами. В нём его продукты, у каждого\n"
        "свои папки и сайты, а каждый чат — это ты, Claude Code в папке продукта; Codex проверяет сделанное.\n"
        "Что ещё в ней есть:\n"
        "- автоматизации — работа, которую Orvane запускает сама по расписанию: каждый раз новый чат, только\n"
        "  с текстом задания — в свежей копии папки, а задание не про код — в своей папке без git;\n"
        "- ночные прогоны и очередь задач;\n"
        "- приложение на телефоне (iPhone и Android): те же чаты, вопросы, решения и пуши, виджеты недели;\n"
        "- правая панель чата: изменения, проверки, отчёты;\n"
        "- свой браузер Orvane, в котором владелец вошёл на нужные сайты."
        "\n\n"
        "Что ты можешь сделать через Orvane сам (подробности — в правилах выше):\n"
        "- `$IDIR/automation list`, `$IDIR/automation create …` и `$IDIR/automation update …` — автоматизации\n"
        "  продукта: посмотреть, создать, когда он просит что-то делать регулярно или по расписанию, и дать\n"
        "  существующей новый текст задания;\n"
        "- `$IDIR/decide <отчёт>` — несколько решений сразу, с вариантами на Mac и телефоне;\n"
        "- `$IDIR/phone-link <файл или папка>` — показать результат на его телефоне;\n"
        "- `$IDIR/capture` — снимок экрана; `$IDIR/ui` — нажать в интерфейсе другого приложения;\n"
        "- браузеры `browser` и `accounts` (им пользуются несколько чатов сразу, каждый в своих вкладках); "
        "`$IDIR/browser` — твои вкладки там, и вход на сайт;\n"
        "- `$IDIR/history` — что он уже говорил в прошлых разговорах;\n"
        "- `$IDIR/consult-codex --patch \"что написать\"` — когда он просит, чтобы часть сделал Codex\n"
        "  (дизайн, вёрстку): Codex пишет её патчем, ты применяешь, проверяешь и отвечаешь за результат.\n"
        "Настройки продукта, папки, пайплайны и навыки он меняет в приложении сам. Если о Orvane спрашивают\n"
        "то, чего здесь нет, скажи, что не знаешь, — не выдумывай."
        "\n\n");
    static const QString closing = QStringLiteral(
        "\n\n"
        "Отчёт не создавай автоматически. В конце кратко подведи итог обычным сообщением; приложение само\n"
        "предложит подготовить отдельный отчёт в правой панели. Если отчёт запрошен, он должен лежать в `artifacts/` основной\n"
        "папки, а `artifacts/` должен быть в `.gitignore`.\n"
        "\n"
        "Обычная проверка Codex оценивает только текущую просьбу пользователя. Полный аудит всего продукта\n"
        "никогда не запускается автоматически. Если пользователь прямо попросил полный аудит — словами на любом\n"
        "языке или через `/deep-audit` — запусти `deep-audit \"$PWD\" \"<контекст запроса>\"`, дождись отчёта и покажи\n"
        "выводы. Не начинай исправлять найденный общепродуктовый backlog без отдельного согласия пользователя.");
    return opening + productSection + closing + runSection;
}

// Ends each path with a newline, the last one too: "/a" and "/b" give "/a\n/b\n", six bytes. No
// folders give empty content, so write still replaces the file and an earlier list does not
// linger.
QByteArray ChatContextFiles::folderList(const QStringList& folders)
{
    QByteArray bytes;
    for (const QString& folder : folders)
        bytes += folder.toUtf8() + '\n';
    return bytes;
}

} // namespace orvane
