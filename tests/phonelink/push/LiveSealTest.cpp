/*
 * Checks how the text for a phone is shortened, packed into a box or a route, and sealed. The
 * cases follow that path: titles are cut, lines are gathered into a box, the box becomes JSON and
 * is read back, and the JSON is encrypted under a 32-byte key. Sealed text is opened by a separate
 * python script, so an error shared by sealing and opening code in C++ could not hide.
 */
#include "RelayStandIn.h"
#include "phonelink/push/LiveSeal.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>

using namespace orvane;
using orvane::test::u;

namespace {

// The title also forms the product ID ("a" gives "P-a"), so a box's route shows which line it was
// taken from.
LiveLineDTO sealLine(const QString& title, std::optional<QString> chat = u("C1"), std::optional<qint64> since = 5)
{
    return {u("chat:") + title, u("P-") + title, chat, title, u("Orvane"), since, {}, {}};
}

// The default value means the seal could not be opened.
struct Opened {
    bool ok = false;
    QByteArray nonce;
    QByteArray plain;
};

// Opens a seal with python's own AES-GCM, nothing of ours.
Opened openElsewhere(const QByteArray& key, const QString& sealed, const QByteArray& aad = LiveSeal::associatedData())
{
    QProcess python;
    python.start(u("python3"), {qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/tests/phonelink/fixtures/open_seal.py"),
                                QString::fromLatin1(key.toBase64()), QString::fromLatin1(aad), sealed});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    const QByteArray out = python.readAllStandardOutput();
    // Only the first newline splits: the nonce stands before it, and the rest is kept byte for
    // byte so that it can be compared with exact JSON.
    const qsizetype newline = out.indexOf('\n');
    return {true, out.left(newline), out.mid(newline + 1)};
}

} // namespace

TEST(LiveSeal, ShorteningCountsUserPerceivedCharacters)
{
    const QString forty = QString(40, QLatin1Char('a'));
    // The ellipsis counts towards the limit: 41 letters at limit 40 become 39 and the ellipsis. In
    // the case with spaces the cut leaves 37 letters and two spaces, and dropping those gives 38
    // characters in all. Twenty-four flags take 96 UTF-16 units but count as 24, so they stay
    // whole.
    const struct {
        QString text;
        qsizetype limit;
        QString expected;
    } cases[] = {
        {forty, 40, forty},
        {forty + u("b"), 40, QString(39, QLatin1Char('a')) + QChar(0x2026)},
        // Spaces before the cut go before the ellipsis is added.
        {QString(37, QLatin1Char('a')) + u("  xxxxxx"), 40, QString(37, QLatin1Char('a')) + QChar(0x2026)},
        {u("  two\nwords\t "), 40, u("two words")},
        {QString(25, QLatin1Char('p')), 24, QString(23, QLatin1Char('p')) + QChar(0x2026)},
        // A flag is two code points, a decomposed é two more: each one character.
        {QString(u("🇺🇦")).repeated(24), 24, QString(u("🇺🇦")).repeated(24)},
        {QString(u("🇺🇦")).repeated(25), 24, QString(u("🇺🇦")).repeated(23) + QChar(0x2026)},
        {(u("e") + QChar(0x0301)).repeated(25), 24, (u("e") + QChar(0x0301)).repeated(23) + QChar(0x2026)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiveSeal::shorten(c.text, c.limit), c.expected) << c.text.toStdString();
}

TEST(LiveSeal, ABoxTakesThreeLinesCountsAllAndRoutesToTheFirstLine)
{
    const LiveSeal::Box empty = LiveSeal::makeBox({}, {}, false);
    EXPECT_EQ(empty.toJson(), (QJsonObject{{u("r"), QJsonArray()}, {u("n"), 0}, {u("e"), QJsonArray()}, {u("x"), false}}));

    LiveLineDTO endedA = sealLine(u("a"));
    endedA.outcome = u("done");
    // With nothing running, the count is 0 and the route falls back to the first ended line.
    const LiveSeal::Box endedOnly = LiveSeal::makeBox({}, {endedA, sealLine(u("b"))}, true);
    EXPECT_EQ(endedOnly.count, 0);
    EXPECT_EQ(endedOnly.productID, u("P-a"));
    EXPECT_EQ(endedOnly.chatID, u("C1"));
    EXPECT_EQ(endedOnly.toJson().value(u("e")).toArray().at(0).toObject(),
              (QJsonObject{{u("t"), u("a")}, {u("p"), u("Orvane")}, {u("s"), 5}, {u("o"), u("done")}}));

    QList<LiveLineDTO> five;
    for (const QString& t : {u("1"), u("2"), u("3"), u("4"), u("5")})
        five.append(sealLine(t));
    // The first line loses its chat while the other four keep "C1". The route must then have no
    // chat at all, not one borrowed from a later line, which would pair it with the wrong product.
    five[0].chatID.reset();
    five[0].sinceMs.reset();
    const LiveSeal::Box running = LiveSeal::makeBox(five, {}, false);
    EXPECT_EQ(running.running.size(), 3);
    EXPECT_EQ(running.count, 5);
    const QJsonObject json = running.toJson();
    EXPECT_EQ(json.value(u("pi")).toString(), u("P-1"));
    EXPECT_FALSE(json.contains(u("ci")));
    // A line without a start and a running line: no "s", no "o", never null.
    EXPECT_EQ(json.value(u("r")).toArray().at(0).toObject(), (QJsonObject{{u("t"), u("1")}, {u("p"), u("Orvane")}}));
    // Reading back must restore the missing chat and start as absent, and keep the count of 5
    // although only three lines are there.
    EXPECT_EQ(LiveSeal::Box::fromJson(json), running);
}

TEST(LiveSeal, DecodingNeedsTheRequiredKeys)
{
    QJsonObject box = LiveSeal::makeBox({sealLine(u("a"))}, {}, false).toJson();
    EXPECT_TRUE(LiveSeal::Box::fromJson(box));
    // A missing "x" makes the whole box unreadable; it is not taken as false.
    box.remove(u("x"));
    EXPECT_FALSE(LiveSeal::Box::fromJson(box));
    // Unknown keys are ignored and "s" and "o" may be missing, but a line needs both "t" and "p".
    EXPECT_TRUE(LiveSeal::Box::Line::fromJson(QJsonObject{{u("t"), u("a")}, {u("p"), u("b")}, {u("zz"), 1}}));
    EXPECT_FALSE(LiveSeal::Box::Line::fromJson(QJsonObject{{u("t"), u("a")}}));
    EXPECT_EQ(LiveSeal::Route::fromJson(QJsonObject{{u("ci"), u("C")}}), (LiveSeal::Route{{}, u("C")}));
}

TEST(LiveSeal, OnlyStrictBase64OfThirtyTwoBytesIsAKey)
{
    const QByteArray key = test::randomSealKey();
    // The key is random, so its base64 may hold neither "+" nor "/". The URL-safe form is then the
    // same text and is usable, which is why that row computes its expected value.
    const struct {
        std::optional<QString> text;
        bool usable;
    } cases[] = {
        {QString::fromLatin1(key.toBase64()), true},
        {QString::fromLatin1(key.left(31).toBase64()), false},
        {QString::fromLatin1((key + "x").toBase64()), false},
        {QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding)), key.toBase64() == key.toBase64(QByteArray::Base64UrlEncoding)},
        {QString::fromLatin1(key.toBase64()).insert(8, u(" ")), false},
        {u("not base64 at all!"), false},
        {std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiveSeal::sealKey(c.text).has_value(), c.usable) << c.text.value_or(u("-")).toStdString();
}

TEST(LiveSeal, ASealOpensElsewhereToTheSortedJsonWithAFreshNonceEachTime)
{
    const QByteArray key = test::randomSealKey();
    const LiveSeal::Route route{u("P/1"), u("C/2")};
    const std::optional<QString> first = LiveSeal::sealRoute(route, key);
    const std::optional<QString> second = LiveSeal::sealRoute(route, key);
    ASSERT_TRUE(first && second);
    // The route and the key are the same both times, so only the fresh nonce can make the texts
    // differ.
    EXPECT_NE(*first, *second);
    const Opened a = openElsewhere(key, *first);
    const Opened b = openElsewhere(key, *second);
    // These must succeed first: a python that cannot run also gives `ok` as false, and the checks
    // below that expect a failure would then prove nothing.
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_NE(a.nonce, b.nonce);
    // Sorted keys, slashes as they are.
    EXPECT_EQ(a.plain, QByteArray(R"({"ci":"C/2","pi":"P/1"})"));
    EXPECT_EQ(b.plain, a.plain);
    // The associated data is part of the seal.
    EXPECT_FALSE(openElsewhere(key, *first, "orvane.seal.v2").ok);
    EXPECT_FALSE(openElsewhere(test::randomSealKey(), *first).ok);

    const LiveSeal::Box box = LiveSeal::makeBox({sealLine(u("x/y"))}, {}, false);
    const std::optional<QString> sealedBox = LiveSeal::sealBox(box, key);
    ASSERT_TRUE(sealedBox);
    const Opened opened = openElsewhere(key, *sealedBox);
    ASSERT_TRUE(opened.ok);
    // Keys are sorted inside the line as well ("p", "s", "t"), and the empty list and the false
    // flag are written out, not dropped.
    EXPECT_EQ(opened.plain, QByteArray(R"({"ci":"C1","e":[],"n":1,"pi":"P-x/y","r":[{"p":"Orvane","s":5,"t":"x/y"}],"x":false})"));
    // A key one byte short gives no seal at all.
    EXPECT_FALSE(LiveSeal::sealBox(box, key.left(31)));
}
