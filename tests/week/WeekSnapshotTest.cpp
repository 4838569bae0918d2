#include "week/WeekSnapshot.h"

#include "model/common/AppChannel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// A week on its Wednesday: days after today are null in every series.
WeekSnapshot wednesday()
{
    WeekSnapshot s;
    s.generatedMs = 1798200000123;
    s.week = u"2026-W53"_s;
    s.period = u"28 Dec – 3 Jan"_s;
    s.days = {u"Пн"_s, u"Вт"_s, u"Ср"_s, u"Чт"_s, u"Пт"_s, u"Сб"_s, u"Нд"_s};
    s.today = 2;
    s.words = {u"Off"_s, u"Nothing is counted."_s, u"Turn on"_s, u"Closed"_s, u"Away"_s, u"This week"_s, u"Now"_s};
    s.autonomy = {u"Autonomy"_s, u"12.5"_s, u"h"_s, {{u"3 h"_s, u"per message"_s}, {std::nullopt, u"8 messages"_s}},
                  {90, 400, 260, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                  {{u"Longest run"_s, u"2 h"_s}}, std::nullopt, u"Agents worked 12.5 hours."_s};
    s.outcomes = {u"Outcomes"_s, u"5"_s, u"runs"_s,
                  {{u"passed"_s, u"3 passed"_s}, {u"debt"_s, u"2 with remarks"_s}, {u"waiting"_s, u"1 waited"_s}},
                  {std::vector<qint64>{1, 0, 0}, std::vector<qint64>{2, 1, 1}, std::vector<qint64>{0, 1, 0}, std::nullopt,
                   std::nullopt, std::nullopt, std::nullopt},
                  {}, {{u"Commits"_s, u"4"_s}}, u"No run ended."_s, u"Five runs were accepted."_s};
    s.receipt = {u"Receipt"_s, u"Tokens"_s, u"at API prices"_s, u"≈ $41"_s, {{u"Answers"_s, u"1.2M"_s}},
                 {u"Total"_s, u"≈ $41"_s}, u"An estimate."_s, u"1.2M"_s,
                 {12.25, 20.5, 8.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, u"Max plan"_s, u"About 41 dollars."_s};
    s.rhythm = {u"Rhythm"_s, u"Hours"_s,
                {std::vector<qint64>(24, 0), std::vector<qint64>{}, std::vector<qint64>(24, 5), std::nullopt, std::nullopt,
                 std::nullopt, std::nullopt},
                u"Peak"_s, u"14:00"_s, u"Active"_s, u"2"_s, u"/3"_s, u"Peak at 14:00"_s, u"Busiest at two."_s};
    s.volume = {u"Volume"_s, u"Changes"_s, u"+1.2K"_s, u"−300"_s, u"12 files"_s, u"12 files · 4 commits"_s,
                {std::vector<qint64>{100, 20}, std::vector<qint64>{0, 0}, std::vector<qint64>{1100, 280}, std::nullopt,
                 std::nullopt, std::nullopt, std::nullopt},
                u"1,200 lines added."_s};
    s.limits = {u"Limits"_s,
                {{u"Claude"_s, u"Claude · 5 h"_s, false, 40, u"40%"_s, 55, u"behind"_s, u"behind"_s, u"ok"_s, u"2 h"_s},
                 {u"Codex"_s, u"Codex · week"_s, true, 90, u"90%"_s, std::nullopt, std::nullopt, std::nullopt, u"bad"_s,
                  std::nullopt}},
                u"Ahead of the week"_s, std::nullopt, u"Claude at 40 percent."_s};
    s.now = {u"Now"_s, u"Running now"_s, u"1"_s, u"run"_s,
             {{u"Fix the login"_s, u"12 min"_s, false, 1798199280000}, {u"Review"_s, u"waits for you"_s, true, std::nullopt}},
             u"1 waits for you"_s, u"Nothing runs."_s, u"One run works."_s};
    return s;
}

QJsonObject object(const WeekSnapshot& s)
{
    return QJsonDocument::fromJson(*s.encoded()).object();
}

std::optional<WeekSnapshot> decodeObject(const QJsonObject& o)
{
    return WeekSnapshot::decode(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QStringList keysInFile(const QByteArray& bytes, const QByteArray& objectStart)
{
    // The keys of the object that begins at `objectStart`, in the order the file has them.
    const qsizetype from = bytes.indexOf(objectStart) + objectStart.size();
    int depth = 0;
    QStringList keys;
    static const QRegularExpression key(u"^\"([A-Za-z]+)\":"_s);
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']') {
            if (depth == 0)
                break;
            --depth;
        } else if (c == '"' && depth == 0 && (bytes[i - 1] == '{' || bytes[i - 1] == ',')) {
            const auto match = key.match(QString::fromUtf8(bytes.mid(i, 40)));
            if (match.hasMatch())
                keys.append(match.captured(1));
        }
    }
    return keys;
}

TEST(WeekSnapshot, IsWrittenCompactWithSortedKeysAndReadBackWhole)
{
    const WeekSnapshot s = wednesday();
    const std::optional<QByteArray> bytes = s.encoded();
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(bytes->endsWith('\n'));
    EXPECT_FALSE(bytes->contains("\": "));
    EXPECT_TRUE(bytes->contains(u"\"Пн\""_s.toUtf8()));
    EXPECT_EQ(keysInFile(*bytes, "{"),
              (QStringList{u"autonomy"_s, u"days"_s, u"generatedMs"_s, u"limits"_s, u"now"_s, u"off"_s, u"outcomes"_s,
                           u"period"_s, u"receipt"_s, u"rhythm"_s, u"today"_s, u"v"_s, u"volume"_s, u"week"_s, u"words"_s}));
    EXPECT_EQ(keysInFile(*bytes, "\"rhythm\":{"),
              (QStringList{u"active"_s, u"activeLabel"_s, u"activeOf"_s, u"heat"_s, u"line"_s, u"longTitle"_s, u"peak"_s,
                           u"peakLabel"_s, u"spoken"_s, u"title"_s}));
    EXPECT_EQ(WeekSnapshot::decode(*bytes), s);

    const QJsonObject o = object(s);
    // An optional field without a value is left out, never null; absent days are null.
    EXPECT_FALSE(o.value(u"autonomy"_s).toObject().contains(u"empty"_s));
    EXPECT_EQ(o.value(u"outcomes"_s).toObject().value(u"empty"_s).toString(), u"No run ended."_s);
    const QJsonArray perDay = o.value(u"autonomy"_s).toObject().value(u"perDay"_s).toArray();
    ASSERT_EQ(perDay.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(perDay[i].isNull(), i > 2) << i;
    // Empty lists stay as lists.
    EXPECT_TRUE(o.value(u"outcomes"_s).toObject().value(u"lines"_s).isArray());
    EXPECT_TRUE(o.value(u"rhythm"_s).toObject().value(u"heat"_s).toArray()[1].toArray().isEmpty());
    EXPECT_FALSE(o.value(u"now"_s).toObject().value(u"runs"_s).toArray()[1].toObject().contains(u"sinceMs"_s));
}

TEST(WeekSnapshot, ReadsStrictlyAndWholeOrNotAtAll)
{
    const QJsonObject good = object(wednesday());
    const auto with = [&](const QString& face, const QString& key, const QJsonValue& value) {
        QJsonObject o = good;
        QJsonObject inner = o.value(face).toObject();
        if (value.isUndefined())
            inner.remove(key);
        else
            inner.insert(key, value);
        o.insert(face, inner);
        return o;
    };
    struct Case {
        const char* what;
        QJsonObject file;
        bool reads;
    };
    QJsonObject noDays = good;
    noDays.insert(u"days"_s, QJsonArray{u"Mon"_s});
    QJsonObject version0 = good;
    version0.insert(u"v"_s, 0);
    QJsonObject todayText = good;
    todayText.insert(u"today"_s, u"2"_s);
    QJsonObject fractional = good;
    fractional.insert(u"generatedMs"_s, 1.5);
    QJsonObject extra = good;
    extra.insert(u"somethingNew"_s, true);
    const std::vector<Case> cases{
        {"an unknown key", extra, true},
        {"a null optional", with(u"limits"_s, u"empty"_s, QJsonValue::Null), true},
        {"a face without its spoken line", with(u"volume"_s, u"spoken"_s, QJsonValue::Undefined), false},
        {"a required key that is null", with(u"now"_s, u"empty"_s, QJsonValue::Null), false},
        {"a number where a text belongs", with(u"receipt"_s, u"hero"_s, 41), false},
        {"a text where a number belongs", todayText, false},
        {"a fraction where an integer belongs", fractional, false},
        {"a version below 1", version0, false},
        {"not seven days", noDays, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeObject(c.file).has_value(), c.reads) << c.what;
    EXPECT_FALSE(decodeObject(with(u"limits"_s, u"empty"_s, QJsonValue::Null))->limits.empty);
    EXPECT_FALSE(WeekSnapshot::decode("{\"v\":1,"));
    EXPECT_FALSE(WeekSnapshot::decode("[]"));
}

TEST(WeekSnapshot, APriceThatIsNoNumberWritesNoFile)
{
    WeekSnapshot s = wednesday();
    s.receipt.perDay[1] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(s.encoded());
    s.receipt.perDay[1] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(s.encoded());
}

TEST(WeekSnapshot, TheSameContentLeavesOutOnlyTheMomentAndTheRunningTimes)
{
    const WeekSnapshot s = wednesday();
    WeekSnapshot later = s;
    later.generatedMs += 60000;
    later.now.runs[0].time = u"13 min"_s;
    EXPECT_TRUE(s.sameContent(later));
    EXPECT_FALSE(s == later);

    const auto changed = [&](auto change) {
        WeekSnapshot other = s;
        change(other);
        return !s.sameContent(other);
    };
    EXPECT_TRUE(changed([](WeekSnapshot& o) { o.now.runs[0].sinceMs = 1798199300000; }));
    EXPECT_TRUE(changed([](WeekSnapshot& o) { o.now.runs[1].waiting = false; }));
    EXPECT_TRUE(changed([](WeekSnapshot& o) { o.now.runs.pop_back(); }));
    EXPECT_TRUE(changed([](WeekSnapshot& o) { o.rhythm.heat[2]->at(14) += 1; }));
}

TEST(WeekSnapshot, LiesWhereTheWeekWidgetsLook)
{
    EXPECT_EQ(WeekSnapshot::fileName(), AppChannel::isDevChannel() ? u"week-dev.json"_s : u"week.json"_s);
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/orvane-week-data");
    EXPECT_EQ(WeekSnapshot::filePath(), u"/tmp/orvane-week-data/group.orvane.week/"_s + WeekSnapshot::fileName());
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_TRUE(AppChannel::isDevChannelText(" DEV\n"));
    EXPECT_FALSE(AppChannel::isDevChannelText("development"));
    EXPECT_FALSE(AppChannel::isDevChannelText(nullptr));
}

} // namespace
} // namespace orvane::test
