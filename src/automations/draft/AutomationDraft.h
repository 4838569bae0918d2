#pragma once

#include "automations/tools/AutomationTools.h"
#include "model/run/Automation.h"
#include "model/run/AutomationTrigger.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

struct AutomationTemplate;

// The automation editor's content: everything the form shows, in the form's shape (texts that
// may be empty, every trigger kind's settings at once, remembered choices), never stored on disk.
// `record` turns it back into an `Automation`. A plain value; safe from any thread.
struct AutomationDraft {
    enum class When { Schedule, Watch, Event, Manual };
    enum class Cadence { Hourly, Daily, Weekdays, Weekly, Biweekly, Monthly };
    enum class WatchKind { Commits, Feed, HuggingFace, WebPage };
    enum class EventKind { Mail, Folder, Meeting };
    // The form's fields that take the keyboard focus, in the form's order.
    enum class Field { Name, RepoPath, FeedURL, HfAuthor, PageURL, MailFrom, WatchFolder };

    QString name;
    std::optional<QUuid> productID;
    std::optional<QUuid> projectID;
    QString brief;
    QString baseBranch;
    bool confirmFirst = false;
    AutomationWorkMode workMode = AutomationWorkMode::Branch;
    std::optional<QString> pipelineID;
    QStringList readFolders;
    QSet<QString> allowedTools;
    // Found on this computer for the product's folders; never stored.
    std::vector<AutomationToolServer> knownTools;
    // Names a folder's ".mcp.json" also defines: the user's own server stands under each.
    QStringList shadowedTools;
    // Names left out because they make one key: allowing it would allow each of them.
    QStringList clashingTools;
    bool toolsTouched = false;
    std::optional<bool> writesReport;
    QStringList localFiles;
    bool bringLocalFiles = false;
    // True while `bringLocalFiles` is the automatic choice, not the user's (a stored
    // automation's choice counts as the user's).
    bool bringLocalFilesByDefault = true;
    QStringList carriedBefore;
    std::optional<QString> templateID;
    std::optional<QString> appliedName;
    std::optional<QString> appliedBrief;

    When when = When::Schedule;
    Cadence cadence = Cadence::Weekly;
    int everyHours = 6;
    // Day numbers as the calendar counts them: 1 Sunday ... 7 Saturday.
    QSet<int> weekdays{1};
    int biweeklyDay = 1;
    int monthDay = 1;
    // A wall-clock time: only its hour and minute count.
    QTime time{3, 0};
    bool waitUntilAway = false;
    QString timeZoneID;
    QDateTime biweeklyAnchor;
    WatchKind watchKind = WatchKind::Commits;
    QString repoPath;
    QString watchBranch;
    QString feedURL;
    QString hfAuthor;
    QString hfSearch;
    QString pageURL;
    int everyMinutes = 60;
    EventKind eventKind = EventKind::Mail;
    QString mailFrom;
    QString mailSubject;
    QString watchFolder;
    QString meetingTitle;
    // None until the folder's check has finished.
    std::optional<bool> folderIsRepository;
    std::optional<bool> watchedIsRepository;

    // The blank draft; its schedule in `timeZoneID` and anchored at `now`.
    [[nodiscard]] static AutomationDraft blank(const QString& timeZoneID, const QDateTime& now);
    // The blank draft in the machine's zone of this moment.
    [[nodiscard]] static AutomationDraft blank();
    // The draft of a stored automation: its choices count as the user's (services, files).
    [[nodiscard]] static AutomationDraft fromAutomation(const Automation& automation, const QString& timeZoneID,
                                                        const QDateTime& now);

    // A template's name and brief only while the field is empty or still the last template's;
    // its id and its trigger always.
    void applyTemplate(const AutomationTemplate& t);
    // Only the fields of the trigger's kind change; the other kinds keep theirs.
    void applyTrigger(const AutomationTrigger& trigger);
    // Switching the kind of trigger; a new automation's files follow the kind while the user
    // has not chosen (see `takeLocalFiles`).
    void setWhen(When kind);
    // The user's own choice of carrying the local files.
    void setBringLocalFiles(bool on);

    // The first field the trigger still needs, or none.
    [[nodiscard]] std::optional<Field> fieldNeedingInput() const;
    // "http" or "https" (any case) and a host.
    [[nodiscard]] static bool isWebAddress(const QString& text);

    // A job's services from the words of its brief while the user has not chosen by hand.
    // Only the user's own servers are ever chosen this way (see `AutomationTools`).
    void refreshAllowedTools();
    // Choosing or dropping a service by hand; it ends the choice from the brief. A name a
    // repository's ".mcp.json" also defines cannot be chosen: Claude Code may start the
    // repository's command under it (returns false, nothing changes).
    bool toggleTool(const AutomationToolServer& server);
    // Whether the server may be chosen at all.
    [[nodiscard]] bool toolChoosable(const AutomationToolServer& server) const;
    // The known servers and the shadowed and clashing names, as the folder check read them.
    void setKnownTools(const KnownToolServers& known);

    // The folder check starts: whether it is a repository is unknown again, and the files on
    // offer fall back to those carried before, never below them: a save before the check ends
    // keeps what the automation carried.
    void beginFolderCheck();
    // The files found in the folder, with those carried before. A new automation that carried
    // nothing carries them by default only for a schedule or a start by hand: watch and event
    // runs are fed outside text, so their agent gets the user's secrets only when asked to.
    void takeLocalFiles(const QStringList& candidates, bool newAutomation);

    // What the draft's trigger controls describe; texts trimmed.
    [[nodiscard]] AutomationTrigger trigger() const;
    // None unless `when` is a schedule.
    [[nodiscard]] std::optional<AutomationSchedule> schedule() const;

    // The first reason the draft cannot be saved, in the user's words, or none. The folder must
    // be one of `productProjects` (the product's folders that still exist).
    [[nodiscard]] std::optional<QString> problem(const std::vector<QUuid>& productProjects) const;
    // The record of a new automation; none while there is a problem.
    [[nodiscard]] std::optional<Automation> record(const std::vector<QUuid>& productProjects, const QDateTime& now) const;

    bool operator==(const AutomationDraft&) const = default;
};

// Trimmed of white space and line breaks at both ends.
[[nodiscard]] QString draftTrimmed(const QString& text);

} // namespace orvane
