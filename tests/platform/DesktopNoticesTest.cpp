#include "platform/DesktopNotices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The fixture is the notices' neighbours: an application whose state the test sets.
class DesktopNoticesTest : public ::testing::Test, public DesktopNoticesNeighbours {
protected:
    DesktopNoticesTest()
        : m_notices(m_sink, *this)
    {
    }

    bool isAppActive() const override { return m_active; }
    bool isAutomationChat(const QUuid& id) const override { return id == m_automationChat; }
    std::optional<QString> productName(const QUuid& id) const override
    {
        return id == m_product ? std::optional<QString>(QStringLiteral("Shop")) : std::nullopt;
    }
    void activate() override { m_opened << QStringLiteral("activate"); }
    bool openChat(const QUuid& id) override
    {
        if (id != m_liveChat)
            return false;
        m_opened << QStringLiteral("chat");
        return true;
    }
    bool openProduct(const QUuid& id) override
    {
        if (id != m_product)
            return false;
        m_opened << QStringLiteral("product");
        return true;
    }

    AttentionItem item(const QString& id, qint64 at, std::optional<QUuid> chat = std::nullopt)
    {
        AttentionItem i;
        i.id = id;
        i.productID = m_product.toString(QUuid::WithoutBraces);
        if (chat)
            i.chatID = chat->toString(QUuid::WithoutBraces);
        i.kind = QStringLiteral("question");
        i.title = QStringLiteral("Title ") + id;
        i.body = QStringLiteral("Body ") + id;
        i.atMs = at;
        return i;
    }

    QStringList postedIDs() const
    {
        QStringList out;
        for (const DesktopNotification& n : m_sink.posted)
            out << n.identifier.section(u'.', 0, 1) + u'.' + (n.identifier.startsWith(QStringLiteral("orvane.more."))
                                                                  ? QStringLiteral("*")
                                                                  : n.identifier.section(u'.', 2));
        return out;
    }

    RecordingNotifications m_sink;
    bool m_active = false;
    QUuid m_product = QUuid::createUuid();
    QUuid m_automationChat = QUuid::createUuid();
    QUuid m_liveChat = QUuid::createUuid();
    QStringList m_opened;
    DesktopNotices m_notices;
};

TEST_F(DesktopNoticesTest, SelectsWhatNewlyWaitsInTheBackground)
{
    struct Case {
        const char* name;
        int count;
        QStringList expected;
        QString summaryBody;
    };
    const std::vector<Case> cases = {
        {"three", 3, {"orvane.attention.n2", "orvane.attention.n1", "orvane.attention.n0"}, {}},
        {"four", 4, {"orvane.attention.n3", "orvane.attention.n2", "orvane.attention.n1", "orvane.more.*"},
         QStringLiteral("More waiting for you: 1.")},
        {"five", 5, {"orvane.attention.n4", "orvane.attention.n3", "orvane.attention.n2", "orvane.more.*"},
         QStringLiteral("More waiting for you: 2.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopNotices notices(m_sink, *this);
        m_sink.posted.clear();
        EXPECT_TRUE(notices.noteAttention({item(QStringLiteral("old"), 1)}).empty());
        std::vector<AttentionItem> items{item(QStringLiteral("old"), 1)};
        // Listed oldest first; the notices sort by time, newest first.
        for (int i = 0; i < c.count; ++i)
            items.push_back(item(QStringLiteral("n%1").arg(i), 100 + i));
        EXPECT_EQ(notices.noteAttention(items).size(), size_t(c.count));
        EXPECT_EQ(postedIDs(), c.expected);
        if (!c.summaryBody.isEmpty()) {
            EXPECT_EQ(m_sink.posted.last().summary, QStringLiteral("Orvane"));
            EXPECT_EQ(m_sink.posted.last().body, c.summaryBody);
            EXPECT_FALSE(m_sink.posted.last().sound);
        }
    }
}

TEST_F(DesktopNoticesTest, FirstLookActiveAppReadinessAndAutomationChatsAnnounceNothing)
{
    const std::vector<AttentionItem> five = {item("a", 1), item("b", 2), item("c", 3), item("d", 4), item("e", 5)};
    m_notices.noteAttention(five);
    m_notices.noteAttention(five);
    EXPECT_TRUE(m_sink.posted.isEmpty());

    m_active = true;
    auto withTwo = five;
    withTwo.push_back(item("f", 6));
    withTwo.push_back(item("g", 7));
    m_notices.noteAttention(withTwo);
    m_active = false;
    m_notices.noteAttention(withTwo);
    EXPECT_TRUE(m_sink.posted.isEmpty());

    auto skipped = withTwo;
    AttentionItem readiness = item("r", 9);
    readiness.kind = QStringLiteral("readiness");
    skipped.push_back(readiness);
    skipped.push_back(item("auto", 10, m_automationChat));
    AttentionItem badChat = item("bad", 8);
    badChat.chatID = QStringLiteral("not-a-uuid");
    skipped.push_back(badChat);
    m_notices.noteAttention(skipped);
    EXPECT_EQ(postedIDs(), QStringList{"orvane.attention.bad"});

    // An item that leaves and comes back is announced again under the same identifier.
    m_sink.posted.clear();
    m_notices.noteAttention(five);
    m_notices.noteAttention(withTwo);
    EXPECT_EQ(postedIDs(), (QStringList{"orvane.attention.g", "orvane.attention.f"}));
}

TEST_F(DesktopNoticesTest, TextsTakeTheProductAFallbackTitleAndAGraphemeCut)
{
    AttentionItem i = item("x", 1);
    i.title.clear();
    const QString family = QStringLiteral("👨‍👩‍👧");
    i.body = family.repeated(300);
    const DesktopNotification n = m_notices.notification(i);
    EXPECT_EQ(n.summary, QStringLiteral("Shop · Orvane needs your answer"));
    EXPECT_EQ(n.body, family.repeated(240));
    i.productID = QStringLiteral("garbage");
    EXPECT_EQ(m_notices.notification(i).summary, QStringLiteral("Orvane needs your answer"));
}

TEST_F(DesktopNoticesTest, AClickOpensTheChatElseTheProductElseOnlyRaises)
{
    m_notices.noteAttention({});
    m_notices.noteAttention({item("live", 5, m_liveChat), item("gone", 4, QUuid::createUuid()), item("p", 3),
                             item("q", 2)});
    ASSERT_EQ(m_sink.posted.size(), 4);
    m_sink.click(QStringLiteral("orvane.attention.live"));
    m_sink.click(QStringLiteral("orvane.attention.gone"));
    m_sink.click(m_sink.posted.last().identifier);
    m_sink.click(QStringLiteral("orvane.attention.never-posted"));
    EXPECT_EQ(m_opened, (QStringList{"activate", "chat", "activate", "product", "activate", "activate"}));
}

TEST(DesktopNoticesTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/platform"));
    ASSERT_GE(keys.size(), 2);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/platform_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
