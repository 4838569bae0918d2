/*
 * Works out which needs an automation has from its trigger, read folders and brief, by comparing
 * text alone. detect builds the list in a fixed order and looks back at what it already holds
 * before adding a read folder or the browser, so a need the trigger brought is not repeated by a
 * later step. isProtectedFolder decides for the trigger's folder and the read folders alike.
 */
#include "automations/needs/AutomationNeedDetection.h"

#include <QDir>

#include <algorithm>

namespace orvane {

namespace {

// Matches parts of words, so the entry "сайт" also finds "сайту" and "website" finds "websites".
// The words must be lower case already, since only the brief is folded.
bool containsAny(const QString& lowered, const QStringList& words)
{
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return lowered.contains(word); });
}

bool lies(const QString& path, const QString& folder)
{
    // The added slash keeps siblings out: "/home/u/Documents/a" lies in "/home/u/Documents", but
    // "/home/u/Documents2" does not.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

std::optional<AutomationNeed> triggerNeed(const AutomationTrigger& trigger, const QString& home)
{
    if (const AutomationWatch* watch = trigger.watch()) {
        if (std::holds_alternative<AutomationWatch::WebPage>(watch->source))
            return AutomationNeed::browser();
        return std::nullopt;
    }
    const AutomationEvent* event = trigger.event();
    if (!event)
        return std::nullopt;
    if (std::holds_alternative<AutomationEvent::Mail>(event->kind))
        return AutomationNeed::mail();
    if (std::holds_alternative<AutomationEvent::MeetingEnded>(event->kind))
        return AutomationNeed::calendar();
    // Mail and meeting events have returned by now, so the kind must be Folder. std::get throws on
    // another alternative, so a new kind of event needs its own branch above this line.
    const QString path = std::get<AutomationEvent::Folder>(event->kind).path.trimmed();
    if (AutomationNeedDetection::isProtectedFolder(path, home))
        return AutomationNeed::folder(path);
    return std::nullopt;
}

} // namespace

const QStringList& AutomationNeedDetection::browserWords()
{
    static const QStringList words{
        QStringLiteral("браузер"),      QStringLiteral("сайт"),     QStringLiteral("веб-сторінк"),
        QStringLiteral("вебсторінк"),   QStringLiteral("сторінку"), QStringLiteral("сторінки"),
        QStringLiteral("страниц"),      QStringLiteral("website"),  QStringLiteral("web page"),
        QStringLiteral("webpage"),      QStringLiteral("browser"),  QStringLiteral("http://"),
        QStringLiteral("https://"),
    };
    return words;
}

const QStringList& AutomationNeedDetection::screenWords()
{
    static const QStringList words{
        QStringLiteral("скріншот"), QStringLiteral("знімок екрана"), QStringLiteral("знімки екрана"),
        QStringLiteral("запис екрана"), QStringLiteral("скриншот"), QStringLiteral("снимок экрана"),
        QStringLiteral("screenshot"), QStringLiteral("screen recording"),
    };
    return words;
}

bool AutomationNeedDetection::isProtectedFolder(const QString& path, const QString& home)
{
    if (path.isEmpty())
        return false;
    QString expanded = path;
    // Only "~" and "~/..." are expanded; "~name/x" stays as written. With home "/home/u", mid(1)
    // drops the tilde and "~/Downloads" becomes "/home/u/Downloads".
    if (!home.isEmpty() && (expanded == QLatin1String("~") || expanded.startsWith(QLatin1String("~/"))))
        expanded = home + expanded.mid(1);
    const QString clean = QDir::cleanPath(expanded);
    for (const char* mounts : {"/media", "/run/media", "/mnt"}) {
        // The slash is required, so "/mnt/disk" is protected while "/mnt" itself is not.
        if (clean.startsWith(QLatin1String(mounts) + QLatin1Char('/')))
            return true;
    }
    if (home.isEmpty())
        return false;
    const QString cleanHome = QDir::cleanPath(home);
    for (const char* inside : {"Desktop", "Documents", "Downloads"}) {
        if (lies(clean, cleanHome + QLatin1Char('/') + QLatin1String(inside)))
            return true;
    }
    return false;
}

std::vector<AutomationNeed> AutomationNeedDetection::detect(const AutomationTrigger& trigger, const QString& brief,
                                                            const QStringList& readFolders, const QString& home)
{
    std::vector<AutomationNeed> needs;
    const auto listed = [&](const AutomationNeed& need) { return std::find(needs.begin(), needs.end(), need) != needs.end(); };

    if (auto need = triggerNeed(trigger, home))
        needs.push_back(std::move(*need));

    for (const QString& folder : readFolders) {
        const QString path = folder.trimmed();
        // Both kinds are looked up, so a read folder that is already the trigger's folder does not
        // come back as a second need.
        if (!isProtectedFolder(path, home) || listed(AutomationNeed::folder(path)) || listed(AutomationNeed::readFolder(path)))
            continue;
        needs.push_back(AutomationNeed::readFolder(path));
    }

    // QString::toLower follows Unicode, so Cyrillic capitals fold as Latin ones do.
    const QString lowered = brief.toLower();
    if (!listed(AutomationNeed::browser()) && containsAny(lowered, browserWords()))
        needs.push_back(AutomationNeed::browser());
    // This needs no look at the list: neither the trigger nor the read folders yield a screen
    // need.
    if (containsAny(lowered, screenWords()))
        needs.push_back(AutomationNeed::screen());
    return needs;
}

} // namespace orvane
