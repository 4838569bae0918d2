#pragma once

#include "agents/AutomationNeed.h"
#include "model/run/AutomationTrigger.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orvane {

// Which needs an automation has of this computer, read from what the editor holds. Pure:
// nothing is asked of the file system. Safe from any thread.
class AutomationNeedDetection final {
public:
    // In this order: the trigger's need (a web-page watch the browser, a mail event mail, a
    // meeting event the calendar, a folder event its trimmed folder when protected); then each
    // trimmed read folder that is protected and not listed yet; then the browser when the brief
    // names web work and no browser need is listed; last the screen when the brief names it.
    // The brief is lower-cased with Unicode rules, so "БРАУЗЕР" counts as "браузер".
    [[nodiscard]] static std::vector<AutomationNeed> detect(const AutomationTrigger& trigger, const QString& brief,
                                                            const QStringList& readFolders, const QString& home);

    // A folder whose listing can be refused or can vanish: the home folder's Desktop, Documents
    // and Downloads (and what lies under them), and removable or network mounts (under
    // /media/, /run/media/ or /mnt/). A leading "~" is the home folder; "." and ".." are
    // removed first, so "~/Documents/../Music" is not protected.
    [[nodiscard]] static bool isProtectedFolder(const QString& path, const QString& home);

    // The words of the brief that call for a browser or the screen, lower case.
    [[nodiscard]] static const QStringList& browserWords();
    [[nodiscard]] static const QStringList& screenWords();
};

} // namespace orvane
