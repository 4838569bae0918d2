#include "chat/ChatState.h"
#include "chat/outcome/ConversationOperations.h"
#include "chat/reports/ChatReportHealing.h"
#include "chat/sync/ChatSync.h"
#include "core/CoreTestSupport.h"
#include "engine/files/ChatReportRequest.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace orvane;
using namespace orvane::test;

namespace {

const QDateTime kHealBase = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());

// A report folder `name` in `reports`: its request text and, when `age` is given, a page
// modified that many seconds after the base time.
void reportFolder(const QString& reports, const QString& name, const QByteArray& request, std::optional<int> age)
{
    const QString folder = reports + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    if (!request.isNull())
        writeFile(folder + QStringLiteral("/REPORT-REQUEST.md"), request);
    if (!age)
        return;
    const QString page = folder + QStringLiteral("/index.html");
    writeFile(page, "<p>report</p>");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(kHealBase.addSecs(*age), QFileDevice::FileModificationTime));
}

QByteArray requestFor(const QString& title, const QString& first)
{
    const QStringList markers = ChatReportRequest::directorRequest(title, first);
    return (QStringLiteral("# Report\n\n") + markers.join(QStringLiteral("\n\nsomething between\n\n")) +
            QStringLiteral("\n"))
        .toUtf8();
}

QString page(const QString& reports, const QString& name)
{
    return reports + QLatin1Char('/') + name + QStringLiteral("/index.html");
}

struct Healing {
    ModelFixture fixture{QStringLiteral("heal")};
    AppModel& model = fixture.open();
    QString reports = CanonicalPaths::resolve(fixture.engineState) + QStringLiteral("/reports");
    QUuid product = QUuid::createUuid();

    ConversationStore& store() const { return model.conversations(); }

    QUuid chat(const QString& title, const QString& first, const std::vector<QString>& paths)
    {
        const QUuid id = store().createChat(product).id;
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product;
        entry.chatID = id;
        entry.kind = ConversationEntry::Kind::User;
        entry.at = kNow;
        entry.text = first;
        store().append(entry);
        store().renameChat(id, title);
        ChatSessionBinding binding;
        binding.projectPath = fixture.engineState;
        binding.reportPaths = paths;
        store().setSession(binding, id);
        return id;
    }
    std::vector<QString> paths(const QUuid& chatID) const { return store().chat(chatID)->session->reportPaths; }

    // The heal's answer, which comes on the main thread after the search.
    bool heal(const QUuid& chatID)
    {
        std::optional<bool> answer;
        QObject context;
        ChatReportHealing(store()).heal(chatID, &context, [&](bool healed) { answer = healed; });
        EXPECT_TRUE(waitFor("the heal's answer", [&] { return answer.has_value(); }));
        return answer.value_or(false);
    }
};

} // namespace

TEST(ChatReportHealing, TheNewestMatchingFolderIsFoundAndEveryOtherKindIsPassedOver)
{
    const QString reports = makeTempDir(QStringLiteral("heal-find"));
    const QString title = QStringLiteral("Shop checkout");
    const QString first = QStringLiteral("Fix the checkout");
    const QByteArray mine = requestFor(title, first);
    reportFolder(reports, QStringLiteral("older"), mine, 10);
    reportFolder(reports, QStringLiteral("newer"), mine, 20);
    reportFolder(reports, QStringLiteral("tie-b"), mine, 5);
    reportFolder(reports, QStringLiteral("tie-a"), mine, 5);
    // Each of these would win by its date.
    reportFolder(reports, QStringLiteral(".hidden"), mine, 100);
    reportFolder(reports, QStringLiteral("no-page"), mine, std::nullopt);
    reportFolder(reports, QStringLiteral("no-request"), QByteArray(), 100);
    reportFolder(reports, QStringLiteral("not-utf8"), mine + QByteArray("\xff\xfe broken"), 100);
    reportFolder(reports, QStringLiteral("another-chat"), requestFor(title, QStringLiteral("Something else")), 100);
    reportFolder(reports, QStringLiteral("untrimmed"),
                 (QStringLiteral("Назва діалогу: ") + title + QStringLiteral(" \n<director-request>\n ") + first +
                  QStringLiteral("\n</director-request>"))
                     .toUtf8(),
                 100);
    const QString elsewhere = makeTempDir(QStringLiteral("heal-linked"));
    reportFolder(elsewhere, QStringLiteral("real"), mine, 100);
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/real"), reports + QStringLiteral("/linked")));

    const QStringList markers = ChatReportRequest::directorRequest(QStringLiteral("  ") + title + QStringLiteral("\n"),
                                                                   QStringLiteral("\n") + first + QStringLiteral("  "));
    EXPECT_EQ(ChatReportHealing::findChatReport(reports, markers, {}), page(reports, QStringLiteral("newer")));
    const QSet<QString> claimed{CanonicalPaths::resolve(page(reports, QStringLiteral("newer")))};
    EXPECT_EQ(ChatReportHealing::findChatReport(reports, markers, claimed), page(reports, QStringLiteral("older")));
    // Equal dates: the one listed first.
    const QSet<QString> both = claimed + QSet<QString>{CanonicalPaths::resolve(page(reports, QStringLiteral("older")))};
    EXPECT_EQ(ChatReportHealing::findChatReport(reports, markers, both), page(reports, QStringLiteral("tie-a")));
    EXPECT_EQ(ChatReportHealing::findChatReport(reports + QStringLiteral("/absent"), markers, {}), std::nullopt);

    // An empty title asks for the default one.
    const QString untitled = makeTempDir(QStringLiteral("heal-untitled"));
    reportFolder(untitled, QStringLiteral("r"), requestFor(QString(), first), 1);
    const QStringList defaults = ChatReportRequest::directorRequest(QStringLiteral(" "), first);
    EXPECT_TRUE(defaults.first().endsWith(QStringLiteral("Звіт про результат")));
    EXPECT_EQ(ChatReportHealing::findChatReport(untitled, defaults, {}), page(untitled, QStringLiteral("r")));
}

// The worker writes the reports folder: a pipe planted as a request file is passed over at
// once, never waited on, so the shared pool thread that searches is never held.
TEST(ChatReportHealing, APipeAsTheRequestFileIsPassedOverWithoutBlocking)
{
    const QString reports = makeTempDir(QStringLiteral("heal-pipe"));
    const QByteArray mine = requestFor(QStringLiteral("Shop"), QStringLiteral("Fix it"));
    reportFolder(reports, QStringLiteral("older"), mine, 10);
    reportFolder(reports, QStringLiteral("piped"), QByteArray(), 100);
    const QByteArray fifo = QFile::encodeName(reports + QStringLiteral("/piped/REPORT-REQUEST.md"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const QStringList markers = ChatReportRequest::directorRequest(QStringLiteral("Shop"), QStringLiteral("Fix it"));

    std::atomic<bool> done{false};
    std::optional<QString> found;
    std::thread search([&] {
        found = ChatReportHealing::findChatReport(reports, markers, {});
        done = true;
    });
    const bool returned = waitFor("the search", [&] { return done.load(); }, std::chrono::seconds(10));
    if (!returned) {
        // Let the blocked open go, so the test ends.
        const int writer = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
        ::close(writer);
    }
    search.join();
    EXPECT_TRUE(returned) << "the search waited on the pipe";
    EXPECT_EQ(found, page(reports, QStringLiteral("older")));
}

TEST(ChatReportHealing, MissingPagesTakeTheNewestFreeFoldersAndAnotherChatsPagesAreNeverTaken)
{
    Healing h;
    const QString title = QStringLiteral("Nightly check");
    const QString first = QStringLiteral("Run the nightly check");
    const QByteArray request = requestFor(title, first);
    reportFolder(h.reports, QStringLiteral("kept"), request, 90);
    reportFolder(h.reports, QStringLiteral("theirs"), request, 80);
    reportFolder(h.reports, QStringLiteral("first-free"), request, 50);
    reportFolder(h.reports, QStringLiteral("second-free"), request, 40);
    // An automation's earlier run: the same title and first message, its own page.
    const QUuid earlierRun = h.chat(title, first, {page(h.reports, QStringLiteral("theirs"))});
    const QUuid chat = h.chat(title, first,
                              {page(h.reports, QStringLiteral("gone-1")), page(h.reports, QStringLiteral("kept")),
                               page(h.reports, QStringLiteral("gone-2")), page(h.reports, QStringLiteral("gone-3"))});

    ASSERT_TRUE(h.heal(chat));
    EXPECT_EQ(h.paths(chat), (std::vector<QString>{page(h.reports, QStringLiteral("first-free")),
                                                   page(h.reports, QStringLiteral("kept")),
                                                   page(h.reports, QStringLiteral("second-free")),
                                                   page(h.reports, QStringLiteral("gone-3"))}));
    EXPECT_EQ(h.paths(earlierRun), std::vector<QString>{page(h.reports, QStringLiteral("theirs"))});
    // Nothing free is left for the last one: nothing changes, nothing is written.
    EXPECT_FALSE(h.heal(chat));
}

TEST(ChatReportHealing, AHealDropsRepeatsOfOnePageAndAChatWithEveryPageInPlaceIsLeftAlone)
{
    Healing h;
    const QString first = QStringLiteral("Write the notes");
    reportFolder(h.reports, QStringLiteral("found"), requestFor(QStringLiteral("Notes"), first), 10);
    reportFolder(h.reports, QStringLiteral("present"), requestFor(QStringLiteral("Notes"), first), 5);
    const QString present = page(h.reports, QStringLiteral("present"));
    const QUuid whole = h.chat(QStringLiteral("Notes"), first, {present});
    EXPECT_FALSE(h.heal(whole));
    EXPECT_EQ(h.paths(whole), std::vector<QString>{present});

    const QUuid chat = h.chat(QStringLiteral("Notes"), first,
                              {present, page(h.reports, QStringLiteral("lost")),
                               h.reports + QStringLiteral("/present/../present/index.html"), present});
    ASSERT_TRUE(h.heal(chat));
    EXPECT_EQ(h.paths(chat), (std::vector<QString>{present, page(h.reports, QStringLiteral("found"))}));
    // A chat gone or without pages gives false.
    EXPECT_FALSE(h.heal(QUuid::createUuid()));
    EXPECT_FALSE(h.heal(h.chat(QStringLiteral("Notes"), first, {})));
}

TEST(ChatReportHealing, ThePerRefreshPassHealsThroughTheModelsNeighbours)
{
    Healing h;
    const QString first = QStringLiteral("Tidy the shop");
    reportFolder(h.reports, QStringLiteral("found"), requestFor(QStringLiteral("Tidy"), first), 10);
    const QUuid chat = h.chat(QStringLiteral("Tidy"), first, {page(h.reports, QStringLiteral("lost"))});
    ModelChatSyncNeighbours(h.model).healChatReport(chat);
    EXPECT_TRUE(waitFor("the healed page", [&] {
        return h.paths(chat) == std::vector<QString>{page(h.reports, QStringLiteral("found"))};
    }));
}

// Opening a chat's report whose page went missing looks for it again first, and shows the
// chat's last page once it is there; a page still missing after that is said to be missing.
TEST(ChatReportHealing, OpeningAMissingReportHealsFirst)
{
    Healing h;
    ChatState state;
    const auto operations = ConversationOperations::ofModel(h.model, state, std::make_unique<ConversationOperationNeighbours>());
    const QString first = QStringLiteral("Tidy the shop");
    reportFolder(h.reports, QStringLiteral("found"), requestFor(QStringLiteral("Tidy"), first), 10);
    const QString lost = page(h.reports, QStringLiteral("lost"));
    const QUuid chat = h.chat(QStringLiteral("Tidy"), first, {lost});

    operations->openChatReport(chat, lost, QStringLiteral("Report"));
    ASSERT_TRUE(waitFor("the healed page shown", [&] { return h.model.reportViewer().has_value(); }));
    EXPECT_EQ(h.model.reportViewer()->htmlURL, QUrl::fromLocalFile(page(h.reports, QStringLiteral("found"))));
    EXPECT_EQ(h.paths(chat), std::vector<QString>{page(h.reports, QStringLiteral("found"))});

    // Nothing answers the other chat's request: its page stays missing and the user is told.
    h.model.setReportViewer(std::nullopt);
    const QString gone = page(h.reports, QStringLiteral("gone"));
    const QUuid other = h.chat(QStringLiteral("Other"), QStringLiteral("Something else"), {gone});
    const qsizetype toasts = h.model.toasts().size();
    operations->openChatReport(other, gone, QStringLiteral("Report"));
    ASSERT_TRUE(waitFor("the missing page told", [&] { return h.model.toasts().size() > toasts; }));
    EXPECT_FALSE(h.model.reportViewer().has_value());
}
