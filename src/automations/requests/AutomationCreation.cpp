/*
 * Turns an agent's JSON request into a stored automation and holds the rules for names, tools and
 * approval that go with it. Creation checks the request step by step and returns a refusal at the
 * first failure, so nothing is stored before the checks have passed. It then fills in the
 * automation, decides whether it must start switched off, adds it to the store, and afterwards
 * writes the chat note, posts the toast and builds the reply. Updating a brief uses the same name
 * cleaning, approval test and refusal shape, so a change here affects both requests.
 */
#include "automations/requests/AutomationCreation.h"

#include "automations/requests/AutomationWhen.h"
#include "base/UserCharacters.h"
#include "model/common/UiText.h"
#include "model/run/Automation.h"
#include "persistence/AutomationStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>

namespace orvane {

namespace {

// Used while a request is handled; it becomes an AutomationWorkMode in the stored automation and
// one of the words "job", "check" or "branch" in the reply.
enum class WorkMode { Branch, CheckOnly, Job };

// A value of another JSON type than asked counts as absent.
QString creationString(const QJsonObject& request, const char* key)
{
    const QJsonValue value = request.value(QLatin1StringView(key));
    return value.isString() ? value.toString() : QString();
}

// Only an array of strings counts; anything else is the empty list.
QStringList creationStrings(const QJsonObject& request, const char* key)
{
    const QJsonValue value = request.value(QLatin1StringView(key));
    if (!value.isArray())
        return {};
    QStringList list;
    for (const QJsonValue element : value.toArray()) {
        // One wrong element drops the whole list: ["a", 3] gives the empty list, not ["a"].
        if (!element.isString())
            return {};
        list << element.toString();
    }
    return list;
}

// Expands only "~" and a leading "~/": with the home folder "/Users/x", "~/notes" becomes
// "/Users/x/notes", since mid(1) keeps the slash. "~other/notes" comes back unchanged and then
// fails the leading slash test in create.
QString creationHome(const QString& path, const QString& home)
{
    if (path == u"~")
        return home;
    if (path.startsWith(QStringLiteral("~/")))
        return home + path.mid(1);
    return path;
}

} // namespace

QJsonObject AutomationCreation::refusal(const QString& error)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

// Gives the key form of a tool server's name, or the empty string if none can be made: " my
// server.v2 " becomes "my_server_v2".
QString AutomationCreation::serverName(const QString& text)
{
    // Character by character as a reader sees them, so an accented letter written with a
    // combining mark, an emoji and a written line break ("\r\n") each give one "_": the editor
    // keeps its allowed keys by this same rule, and the two must agree.
    const auto ruleCharacter = [](char16_t u) {
        // Spelled out as ASCII ranges, because Qt's own letter test would also let "é" through.
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
    };
    QString name;
    for (const QString& character : UserCharacters::split(text.trimmed())) {
        // One character as a reader sees it can span several UTF-16 units. Without the size test,
        // "e" followed by a combining accent would pass on its first unit alone.
        if (character.size() == 1 && ruleCharacter(character.front().unicode()))
            name += character;
        else
            name += u'_';
    }
    if (name.isEmpty())
        return {};
    // A first character that was not allowed is "_" by now, so this one test turns away both ".x"
    // and "_x".
    const char16_t first = name.front().unicode();
    const bool startsWell = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z')
                            || (first >= u'0' && first <= u'9');
    return startsWell ? name : QString();
}

// Control characters and line separators become blanks first, since simplified() only deals with
// whitespace and would leave a NUL in the name. It then trims the ends and joins runs of blanks,
// so "a", NUL, blank, "b" gives "a b".
QString AutomationCreation::oneLineName(const QString& text)
{
    QString name = text;
    for (QChar& c : name) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            c = u' ';
    }
    return name.simplified();
}

// True as soon as one tool is allowed or one read folder lies outside the product's folders; an
// unset list counts as empty. A product folder that does not exist has no canonical path and is
// dropped, so with no folder left any read folder needs approval.
bool AutomationCreation::needsApproval(const Automation& automation, const QStringList& productFolders)
{
    if (!automation.allowedTools.value_or(QStringList()).isEmpty())
        return true;
    QStringList roots;
    for (const QString& folder : productFolders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty())
            roots << canonical;
    }
    for (const QString& read : automation.readFolders.value_or(QStringList())) {
        // Links resolved: a link inside the product to a folder outside it is outside.
        const QString canonical = QFileInfo(read).canonicalFilePath();
        // The added slash keeps siblings apart: root "/work/app" covers "/work/app/docs" but not
        // "/work/app2". Root "/" already ends in one, and "//" would match nothing. A read folder
        // that cannot be resolved counts as outside.
        const bool inside = !canonical.isEmpty() && std::any_of(roots.cbegin(), roots.cend(), [&](const QString& root) {
            return canonical == root || canonical.startsWith(root == u"/" ? root : root + u'/');
        });
        if (!inside)
            return true;
    }
    return false;
}

QString AutomationCreation::approvalReason()
{
    return uiText("Made or changed by an agent: it reads folders outside the product or uses tools without asking. "
                  "Turn it on to allow that.");
}

// Looks in the folder and then in each parent up to the root, so a subfolder of a repository
// counts. It tests for existence and not for a folder, because ".git" is a plain file in a linked
// worktree or a submodule.
bool AutomationCreation::hasGit(const QString& folder)
{
    QDir dir(QDir::cleanPath(folder));
    while (true) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral(".git"))))
            return true;
        if (dir.isRoot() || !dir.cdUp())
            return false;
    }
}

QJsonObject AutomationCreation::create(const QJsonObject& request, const Chat& chat, const Product& product,
                                       AutomationCreationNeighbours& neighbours)
{
    // Without this, a scheduled run could make further automations with nobody asking for them.
    if (chat.isAutomationChat())
        return refusal(uiText("An automation's own run does not make automations. Ask him in one of his chats."));

    // The name goes into chat titles, notices and the agent's lists: one line, no NUL.
    const QString name = oneLineName(creationString(request, "name"));
    const QString brief = creationString(request, "brief").trimmed();
    // Measured after cleaning, so surplus blanks do not count towards the limit.
    if (name.isEmpty() || UserCharacters::exceeds(name, kNameLimit))
        return refusal(QStringLiteral("--name: 1–80 characters"));
    if (brief.isEmpty() || UserCharacters::exceeds(brief, kBriefLimit))
        return refusal(QStringLiteral("--brief-file: the brief is empty or longer than 20000 characters"));

    const auto trigger = AutomationWhen::parse(creationString(request, "when"), neighbours.timeZoneID());
    if (!trigger)
        return refusal(QStringLiteral("--when: manual | hourly N | daily HH:MM | weekdays HH:MM | weekly mon,thu HH:MM "
                                      "| monthly D HH:MM, optionally ending in “away”"));

    AutomationStore& store = neighbours.automations();
    // Names must be unique within the product, ignoring case, because an update finds its
    // automation by name alone and refuses when two match.
    for (const Automation& other : store.automationsOfProduct(product.id)) {
        if (other.name.compare(name, Qt::CaseInsensitive) == 0)
            return refusal(uiText("“%@” already has an automation called “%@”.", {product.name, name}));
    }

    const std::optional<Project> project = neighbours.resolveChatFolder(product, chat.id);
    if (!project)
        return refusal(uiText("The product has no folder for an automation to work in."));

    const QString modeWord = creationString(request, "mode");
    // Any other word, or none, means a branch: "jobs" is taken as a branch and then needs git.
    const WorkMode mode = modeWord == u"job"     ? WorkMode::Job
                          : modeWord == u"check" ? WorkMode::CheckOnly
                                                 : WorkMode::Branch;
    if (mode != WorkMode::Job && !hasGit(project->path))
        return refusal(uiText("“%@” has no git, so an automation cannot work on its code. If the job is not about code, "
                              "make it with --job.",
                              {project->name}));

    QStringList reads;
    for (const QString& entry : creationStrings(request, "reads")) {
        const QString path = creationHome(entry, neighbours.homeFolder());
        // The slash test comes first because isDir() would resolve a relative path against the
        // application's current folder.
        if (!path.startsWith(u'/') || !QFileInfo(path).isDir())
            return refusal(uiText("--reads: “%@” is not a folder on this Mac.", {path}));
        reads << path;
    }
    const QStringList rawTools = creationStrings(request, "tools");
    // Tests the tools as they were sent, not the cleaned list, so a request outside job mode is
    // refused even if its entries would all clean to nothing.
    if (mode != WorkMode::Job && (!reads.isEmpty() || !rawTools.isEmpty()))
        return refusal(QStringLiteral("--reads and --tools are for a job (--job)"));

    QStringList tools;
    for (const QString& entry : rawTools) {
        const QString server = serverName(entry);
        // Duplicates are judged after cleaning: "my server" and "my_server" give one entry. An
        // entry that cleans to nothing is dropped without a refusal.
        if (!server.isEmpty() && !tools.contains(server))
            tools << server;
    }
    // Sorted, so the stored list does not depend on the order in the request.
    std::sort(tools.begin(), tools.end());

    // The clock is read once, so the three times set below are equal.
    const QDateTime now = neighbours.now();
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = product.id;
    automation.projectID = project->id;
    automation.createdAt = now;
    automation.updatedAt = now;
    automation.evaluatedThrough = now;
    automation.enabled = true;
    automation.name = name;
    automation.brief = brief;
    automation.briefRevision = 1;
    // Its first run waits for the user to read the brief the agent wrote.
    automation.agentBriefRevision = automation.briefRevision;
    automation.trigger = AutomationTrigger::fromJson(*trigger).value_or(AutomationTrigger{});
    // Absent or not a boolean means false here, whereas "report" below leaves the automation's own
    // default in place in those cases.
    automation.confirmFirst = request.value(QStringLiteral("confirmFirst")).toBool(false);
    automation.workMode = mode == WorkMode::Job         ? AutomationWorkMode::Job
                          : mode == WorkMode::CheckOnly ? AutomationWorkMode::CheckOnly
                                                        : AutomationWorkMode::Branch;
    // Empty lists stay unset instead of being stored as empty; needsApproval reads both the same
    // way.
    if (mode == WorkMode::Job && !reads.isEmpty())
        automation.readFolders = reads;
    if (mode == WorkMode::Job && !tools.isEmpty())
        automation.allowedTools = tools;
    const QJsonValue report = request.value(QStringLiteral("report"));
    if (report.isBool())
        automation.writesReport = report.toBool();
    // Has to follow the folders and tools, which it judges, and come before the add, so that an
    // automation needing approval is already off when it enters the store.
    const bool waits = needsApproval(automation, neighbours.productFolders(product));
    if (waits) {
        automation.enabled = false;
        automation.pausedReason = approvalReason();
    }
    store.add(automation);

    // Worded from the parsed trigger and not from the request's text; the chat note, the toast and
    // the reply share this wording.
    const QString when = neighbours.triggerText(automation.trigger);
    const QString note = uiText("Automation “%@” made: %@.", {name, when});
    neighbours.noteInChat(note, product.id, chat.id);

    const QString id = automation.id.toString(QUuid::WithoutBraces).toUpper();
    ToastMessage toast;
    toast.kind = ToastMessage::Kind::Success;
    toast.title = note;
    toast.text = waits ? uiText("Made at your request in this chat. It reads folders outside the product or uses tools "
                                "without asking, so it stays off until you turn it on.")
                 : mode == WorkMode::Job
                     ? uiText("Made at your request in this chat. Its first run waits for you to read its brief and "
                              "start it; then each run is a new chat in a folder of its own, and your folders are only "
                              "read.")
                     : uiText("Made at your request in this chat. Its first run waits for you to read its brief and "
                              "start it; then each run is a new chat in a copy of the folder.");
    toast.key = QStringLiteral("automation-made-") + id;
    const QUuid automationID = automation.id;
    ToastAction open;
    open.title = uiText("Open");
    open.primary = true;
    open.perform = [&neighbours, automationID] { neighbours.openAutomation(automationID); };
    ToastAction off;
    off.title = waits ? uiText("Turn on") : uiText("Turn off");
    // The second button reverses the starting state, which is why waits itself is the value
    // passed: one that starts off gets "Turn on" and true, one that starts on gets "Turn off" and
    // false.
    off.perform = [&neighbours, automationID, waits] { neighbours.automations().setEnabled(automationID, waits); };
    toast.actions = {open, off};
    neighbours.postToast(std::move(toast));

    const QString replyMode = mode == WorkMode::Job         ? QStringLiteral("job")
                              : mode == WorkMode::CheckOnly ? QStringLiteral("check")
                                                            : QStringLiteral("branch");
    QJsonObject reply{{QStringLiteral("ok"), true},          {QStringLiteral("id"), id},
                      {QStringLiteral("name"), name},        {QStringLiteral("when"), when},
                      {QStringLiteral("folder"), project->name}, {QStringLiteral("mode"), replyMode}};
    if (waits)
        reply.insert(QStringLiteral("waitsForApproval"), true);
    return reply;
}

} // namespace orvane
