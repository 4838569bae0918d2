// The notice of data that cannot be saved: one card while anything waits, naming the data and
// the reason, told again only when that changes, and taken back once everything landed.
#include "core/SaveTroubleNotice.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace orvane::test {
namespace {

// Records the cards and dismissals in the order they come, in place of showing them.
struct Notices final : SaveTroubleNotice::Neighbours {
    void postToast(ToastMessage toast) override { posted.push_back(std::move(toast)); }
    void dismissToasts(const QString& key) override { dismissed.append(key); }
    std::vector<ToastMessage> posted;
    QStringList dismissed;
};

// The code decides the reason given in words, while the system's text appears in the card's detail
// line.
const WriteFailure kFull{ENOSPC, QStringLiteral("No space left on device")};

// SaveTrouble::shared() is one object for the whole process, so each test empties it before and
// after itself; a path left failing would show up in the next test's card.
class SaveTroubleNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What other tests of this process left waiting is not this test's.
        for (const SaveTrouble::Failing& f : SaveTrouble::shared().failing())
            SaveTrouble::shared().landed(f.path);
        dir = makeTempDir(QStringLiteral("trouble"));
        auto owned = std::make_unique<Notices>();
        // The notice takes ownership of the neighbours, so a plain pointer is kept for reading the
        // records. It is valid only while the notice lives.
        notices = owned.get();
        notice = std::make_unique<SaveTroubleNotice>(SaveTrouble::shared(), std::move(owned));
    }
    void TearDown() override
    {
        for (const SaveTrouble::Failing& f : SaveTrouble::shared().failing())
            SaveTrouble::shared().landed(f.path);
    }
    // Waits until the notice has heard the reports so far.
    void settle(std::size_t posts)
    {
        // Reports are heard through the event loop, not inside failed() or landed(). The wait
        // accepts more cards than asked for, and the extra round of events lets a surplus card
        // arrive, so the exact count is checked by the caller.
        ASSERT_TRUE(waitFor("the notice to hear the reports", [&] { return notices->posted.size() >= posts; }));
        QCoreApplication::processEvents();
    }
    QString path(const char* name) const { return dir + QLatin1Char('/') + QString::fromLatin1(name); }

    QString dir;
    Notices* notices = nullptr;
    std::unique_ptr<SaveTroubleNotice> notice;
};

TEST_F(SaveTroubleNoticeTest, OneCardNamesTheDataAndWhyIsToldAgainOnlyWhenThatChangesAndGoesOnceAllLanded)
{
    SaveTrouble& trouble = SaveTrouble::shared();
    trouble.failed(path("products.json"), kFull);
    settle(1);
    // A failed assertion inside settle() leaves only settle(), so the count is asserted again
    // before front() is used.
    ASSERT_EQ(notices->posted.size(), 1u);
    // This reference is good only until the next card is posted, which may move the vector's
    // contents.
    const ToastMessage& first = notices->posted.front();
    EXPECT_EQ(first.key, SaveTroubleNotice::kKey);
    EXPECT_EQ(first.kind, ToastMessage::Kind::Error);
    EXPECT_EQ(first.title, QStringLiteral("Orvane cannot save"));
    EXPECT_EQ(first.text, QStringLiteral("Your products cannot be saved: the disk is full. What you change or say from "
                                         "now on is kept only while Orvane runs. Orvane keeps trying and saves it all "
                                         "as soon as it can."));
    // The detail names the file without its folder.
    EXPECT_EQ(first.detail, QStringLiteral("products.json — No space left on device"));

    // A retry that fails the same way tells nothing new.
    trouble.failed(path("products.json"), kFull);
    trouble.failed(path("products.json"), kFull);
    // No card is expected, so there is no condition to wait for; the events are run before the
    // count is checked.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(notices->posted.size(), 1u);

    trouble.failed(path("chats.json"), kFull);
    trouble.failed(path("conversations.json"), kFull);
    // Two more files fail but just one more card is due: it names all three kinds of data, the
    // earlier products included.
    settle(2);
    ASSERT_EQ(notices->posted.size(), 2u);
    EXPECT_TRUE(notices->posted.back().text.startsWith(QStringLiteral("Your products, chats and messages cannot be saved: "
                                                                       "the disk is full.")))
        << qPrintable(notices->posted.back().text);
    EXPECT_TRUE(notices->dismissed.isEmpty());

    trouble.landed(path("products.json"));
    trouble.landed(path("chats.json"));
    trouble.landed(path("conversations.json"));
    ASSERT_TRUE(waitFor("the card to go", [&] { return !notices->dismissed.isEmpty(); }));
    // Comparing the whole list also proves that the card was taken back once, not once per file.
    EXPECT_EQ(notices->dismissed, QStringList{SaveTroubleNotice::kKey});
    EXPECT_EQ(notices->posted.back().kind, ToastMessage::Kind::Success);
    EXPECT_EQ(notices->posted.back().text, QStringLiteral("Orvane can save again: everything that waited is saved."));

    // A later trouble is told again.
    const std::size_t before = notices->posted.size();
    // The kind of data is passed outright here, where the calls above leave it out.
    trouble.failed(path("settings.conf"), WriteFailure{EIO, QStringLiteral("Input/output error")},
                   SaveTrouble::Data::Settings);
    settle(before + 1);
    EXPECT_TRUE(notices->posted.back().text.startsWith(QStringLiteral("Your settings cannot be saved: the disk reports a write error.")))
        << qPrintable(notices->posted.back().text);
}

TEST(SaveTroubleNoticeWords, TheDataIsNamedByItsFileAndTheReasonInWords)
{
    // The kind is found from the path alone; none of these files exists. Several names can share a
    // kind, and a name that belongs to no group, such as week.json, counts as Other.
    const struct {
        const char* file;
        SaveTrouble::Data data;
    } files[] = {
        {"products.json", SaveTrouble::Data::Products},        {"projects.json", SaveTrouble::Data::Products},
        {"chats.json", SaveTrouble::Data::Chats},              {"session-tokens.json", SaveTrouble::Data::Chats},
        {"conversations.journal", SaveTrouble::Data::Messages}, {"backlog.json", SaveTrouble::Data::Tasks},
        {"automation-runs.json", SaveTrouble::Data::Automations}, {"Orvane.conf", SaveTrouble::Data::Settings},
        {"attachments/A1.png", SaveTrouble::Data::Attachments}, {"week.json", SaveTrouble::Data::Other},
    };
    for (const auto& f : files)
        EXPECT_EQ(SaveTrouble::dataOf(QStringLiteral("/state/") + QString::fromLatin1(f.file)), f.data) << f.file;

    // Every code is tried with the same system text, so a known code must win over the text. Code
    // 0 stands for a failure without a system error, and there the text itself is the reason.
    const struct {
        int code;
        const char* words;
    } reasons[] = {
        {ENOSPC, "the disk is full"},
        {EDQUOT, "the disk quota is used up"},
        {EROFS, "the disk is read-only"},
        {EIO, "the disk reports a write error"},
        {EACCES, "Orvane may not write there"},
        {0, "not a regular file"},
    };
    for (const auto& r : reasons)
        EXPECT_EQ(SaveTroubleNotice::reasonText(WriteFailure{r.code, QStringLiteral("not a regular file")}),
                  QString::fromLatin1(r.words));

    // Other data has no name a reader would know, so the card lists the file names, in the order
    // given.
    const auto card = SaveTroubleNotice::toast({{QStringLiteral("/state/week.json"), SaveTrouble::Data::Other, kFull, {}},
                                                {QStringLiteral("/state/a.json"), SaveTrouble::Data::Other, kFull, {}}});
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->text.startsWith(QStringLiteral("Your other data (week.json, a.json) cannot be saved")));
    // With nothing failing there is no card at all, rather than an empty one.
    EXPECT_FALSE(SaveTroubleNotice::toast({}));
}

} // namespace
} // namespace orvane::test
