/*
 * Checks which needs are read out of an automation's trigger, its brief and its read folders, and
 * in what order. Small helpers build a trigger from a folder, an event or a watch, and idsOf
 * reduces the detected needs to their ids, so a comparison covers content, order and duplicates at
 * once. Each input is first tried mostly alone and then combined, where a need found twice must
 * appear once. The last test pins the path rule that decides which folders count as protected.
 */
#include "automations/needs/AutomationNeedDetection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::u;

// Passed to every call, so the results do not depend on the account running the tests. The paths
// are judged as text; nothing has to exist there.
const QString kHome = QStringLiteral("/home/me");

AutomationTrigger folderEvent(const QString& path)
{
    AutomationEvent event;
    event.kind = AutomationEvent::Folder{path};
    return event;
}

AutomationTrigger eventOf(AutomationEvent::Kind kind)
{
    AutomationEvent event;
    event.kind = std::move(kind);
    return event;
}

AutomationTrigger watchOf(AutomationWatch::Source source)
{
    AutomationWatch watch;
    watch.source = std::move(source);
    return watch;
}

// Keeps the order and any repeats, so a need listed twice makes the comparison fail.
QStringList idsOf(const std::vector<AutomationNeed>& needs)
{
    QStringList ids;
    for (const AutomationNeed& need : needs)
        ids << need.id();
    return ids;
}

TEST(AutomationNeedDetection, TheTriggerGivesItsNeed)
{
    // A path matters only where the trigger watches the folder itself: the commits watch points
    // below Documents and still gives no need. For the folder event the outer blanks and the
    // newline go, but the space inside "In box" stays. A path made of blanks counts as no folder.
    const struct {
        const char* what;
        AutomationTrigger trigger;
        QStringList ids;
    } cases[] = {
        {"hand", AutomationTrigger(), {}},
        {"schedule", AutomationSchedule(), {}},
        {"web page watch", watchOf(AutomationWatch::WebPage{QStringLiteral("https://example.org")}), {"browser"}},
        {"feed watch", watchOf(AutomationWatch::Feed{QStringLiteral("https://example.org/feed")}), {}},
        {"commits watch", watchOf(AutomationWatch::Commits{QStringLiteral("/home/me/Documents/repo"), {}}), {}},
        {"mail event", eventOf(AutomationEvent::Mail{}), {"mail"}},
        {"meeting event", eventOf(AutomationEvent::MeetingEnded{}), {"calendar"}},
        {"protected folder, trimmed", folderEvent(QStringLiteral("  /home/me/Documents/In box \n")),
         {"folder:/home/me/Documents/In box"}},
        {"folder elsewhere", folderEvent(QStringLiteral("/home/me/work")), {}},
        {"empty folder", folderEvent(QStringLiteral("   ")), {}},
    };
    // The brief and the read folders are empty, so whatever is found comes from the trigger.
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(AutomationNeedDetection::detect(c.trigger, {}, {}, kHome)), c.ids) << c.what;
}

TEST(AutomationNeedDetection, ReadFoldersFollowTrimmedAndOnce)
{
    // Five entries give two read needs. The first, once trimmed, equals the watched folder, src is
    // not protected, and the second Downloads differs from the first only by a tab.
    const QStringList readFolders{
        QStringLiteral(" /home/me/Documents/In box"), // the watched folder already
        QStringLiteral("/home/me/Downloads"),
        QStringLiteral("/home/me/src"),               // not protected
        QStringLiteral("/home/me/Downloads\t"),       // listed already
        QStringLiteral("/media/me/usb"),
    };
    // The order is part of the result: the trigger's need, then the read folders as listed, then
    // what the brief asks for, browser before screen. The brief here gives both, with its words
    // for a screenshot and a site.
    const auto needs = AutomationNeedDetection::detect(folderEvent(QStringLiteral("/home/me/Documents/In box")),
                                                       u("Зроби скріншот сайту"), readFolders, kHome);
    EXPECT_EQ(idsOf(needs), (QStringList{QStringLiteral("folder:/home/me/Documents/In box"),
                                         QStringLiteral("read:/home/me/Downloads"), QStringLiteral("read:/media/me/usb"),
                                         QStringLiteral("browser"), QStringLiteral("screen")}));

    // A web-page watch already needs the browser; the brief adds no second one.
    const auto watched = AutomationNeedDetection::detect(watchOf(AutomationWatch::WebPage{QStringLiteral("https://a.b")}),
                                                         QStringLiteral("Open the BROWSER and the website"), {}, kHome);
    EXPECT_EQ(idsOf(watched), QStringList{QStringLiteral("browser")});
}

TEST(AutomationNeedDetection, BriefWordsInEnglishUkrainianAndRussianAnyCase)
{
    // Capitals in Cyrillic fold only with Unicode lower-casing.
    const struct {
        // The words are looked for inside the text, so "WEBPAGES" is found through "webpage".
        // Spelling still counts: "web-page" and "screen-shot" give nothing in English, while the
        // hyphenated Ukrainian form is found.
        const char* brief;
        bool browser;
        bool screen;
    } cases[] = {
        {"Відкрий БРАУЗЕР", true, false},
        {"Перевір ВЕБ-СТОРІНКУ магазину", true, false},
        {"Глянь Вебсторінки", true, false},
        {"Онови СТОРІНКУ", true, false},
        {"Зайди на СТРАНИЦУ входа", true, false},
        {"Look at the Web Page", true, false},
        {"the WEBPAGE", true, false},
        {"Check the WEBSITE", true, false},
        {"fetch HTTPS://example.org", true, false},
        {"fetch Http://example.org", true, false},
        {"Зроби СКРІНШОТ", false, true},
        {"Знімок Екрана вікна", false, true},
        {"ЗНІМКИ ЕКРАНА", false, true},
        {"ЗАПИС ЕКРАНА", false, true},
        {"Сделай СКРИНШОТ", false, true},
        {"СНИМОК ЭКРАНА", false, true},
        {"Take a Screenshot of the WEBSITE", true, true},
        {"Start a SCREEN RECORDING", false, true},
        {"Compare the WEBPAGES", true, false},
        {"Порівняй з веб-сторінками", true, false},
        // A stem only where the list has one: "сторінками" is neither "сторінку" nor "сторінки".
        {"Між сторінками", false, false},
        {"Tidy the changelog", false, false},
        {"web-page screen-shot", false, false},
    };
    // The expected ids are added browser first, the order detect returns them in, so a brief with
    // both words compares equal.
    for (const auto& c : cases) {
        QStringList expected;
        if (c.browser)
            expected << QStringLiteral("browser");
        if (c.screen)
            expected << QStringLiteral("screen");
        EXPECT_EQ(idsOf(AutomationNeedDetection::detect(AutomationTrigger(), u(c.brief), {}, kHome)), expected) << c.brief;
    }
}

TEST(AutomationNeedDetection, ProtectedFolders)
{
    // The path is resolved before it is compared: "Documents/../Music" is outside and
    // "Music/../Desktop/x" inside. The comparison goes by whole folder names, so "DocumentsOld"
    // does not pass for Documents. A leading "~" stands for the given home, and a relative path is
    // not protected. For mounts it is what lies below that counts: "/mnt/share" is protected,
    // "/mnt" is not.
    const struct {
        const char* path;
        bool protectedFolder;
    } cases[] = {
        {"", false},
        {"/home/me", false},
        {"/home/me/Documents", true},
        {"/home/me/Documents/", true},
        {"/home/me/Documents/notes/a b", true},
        {"/home/me/DocumentsOld", false},
        {"/home/me/Documents/../Music", false},
        {"/home/me/Music/../Desktop/x", true},
        {"/home/me/Desktop", true},
        {"/home/me/Downloads/x", true},
        {"~/Downloads", true},
        {"~/src", false},
        {"/media/me/usb", true},
        {"/run/media/me/disk", true},
        {"/mnt/share", true},
        {"/mnt", false},
        {"/home/other/Documents", false},
        {"Documents", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutomationNeedDetection::isProtectedFolder(u(c.path), kHome), c.protectedFolder) << c.path;
}

} // namespace
} // namespace orvane
