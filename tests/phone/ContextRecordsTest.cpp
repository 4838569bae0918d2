// The records of a product's context as the phone reads them: field names as keys, optional
// fields left out when absent, every required one written even when empty.
#include "phone/ContextDTO.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// QJsonObject keeps its keys sorted, so the expected texts list them alphabetically whatever order
// toJson() inserts them in. The compact form has no spaces or line breaks to match.
QString contextJson(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that does not parse gives an empty object and no error, so a typo in a case would look like
// a record with every key missing.
QJsonObject contextParsed(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Leaves the four trailing optional fields empty; only the id and the kind differ between the
// buttons used here.
ActionDTO contextButton(const QString& id, const QString& kind)
{
    return ActionDTO{id, u"Open"_s, u"secondary"_s, kind, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
}

// Fills all nine members of the context and mixes optionals that are set with some that are not,
// so a field lost in writing or reading shows up as an inequality.
ContextDTO fullContext()
{
    ContextDTO c;
    c.productID = u"P"_s;
    c.resources = {ResourceDTO{u"R"_s, u"App"_s, u"folder"_s, u"Folder"_s, u"source"_s, u"Ask before editing"_s,
                               u"/w/app"_s, std::nullopt, u"main"_s, true, false,
                               {contextButton(u"access:R:workspace"_s, u"invoke"_s)}}};
    // The 0 matters: ReadBackWhatTheyWrite later clears it to show that a count of 0 and no count
    // are unequal.
    c.changes = {ChangeDTO{u"diff:00"_s, u"App"_s, u"a b"_s, u"Modified"_s, 3, 0}};
    c.checks = ChecksDTO{u"fail"_s, {CheckDTO{u"tests"_s, u"fail"_s, QString()}}};
    c.instructions = InstructionsDTO{QString(), u"Sell socks"_s};
    c.nowAndNext = {QJsonObject{{u"id"_s, u"T"_s}}};
    c.work = {WorkDTO{u"W"_s, u"Colours"_s, u"variants"_s, QJsonObject{{u"code"_s, u"running"_s}},
                      {QJsonObject{{u"id"_s, u"T"_s}}}, 2, contextButton(u"item:W"_s, u"report"_s)}};
    c.report = contextButton(u"product:P"_s, u"report"_s);
    // Set member by member, which leaves the create action absent while the note is there.
    ChatReportsDTO reports;
    reports.items = {ChatReportDTO{u"Latest report"_s, u"Report"_s, contextButton(u"chatReport:C:0"_s, u"report"_s)}};
    reports.generating = true;
    reports.note = u"Note"_s;
    c.chatReports = reports;
    return c;
}

// What is written, record by record: absent optionals leave no key, never a null or a 0.
TEST(ContextRecords, WriteTheirFieldsAndLeaveOutWhatIsAbsent)
{
    // The two change records draw the line between absent and zero: empty counts leave out "added"
    // and "removed", while counts of 0 are written as 0. Each record is turned into JSON while the
    // table is built, so the loop only compares.
    const struct {
        const char* what;
        QJsonObject written;
        const char* json;
    } cases[] = {
        {"a bare context", ContextDTO{u"P"_s, {}, {}, {}, {}, {}, {}, {}, {}}.toJson(),
         R"({"changes":[],"nowAndNext":[],"productID":"P","resources":[],"work":[]})"},
        {"a change without counts", ChangeDTO{u"diff:0a"_s, u"App"_s, u"-x"_s, u"Deleted"_s, {}, {}}.toJson(),
         R"({"kindLabel":"Deleted","path":"-x","project":"App","ref":"diff:0a"})"},
        {"a change with counts of 0", ChangeDTO{u"d"_s, u"A"_s, u"p"_s, u"Added"_s, 0, 0}.toJson(),
         R"({"added":0,"kindLabel":"Added","path":"p","project":"A","ref":"d","removed":0})"},
        {"instructions with only a brief", InstructionsDTO{QString(), u"b"_s}.toJson(), R"({"brief":"b","summary":""})"},
        {"a job", WorkDTO{u"W"_s, u"t"_s, u"job"_s, {}, {}, 0, {}}.toJson(),
         R"({"id":"W","kind":"job","missing":0,"parts":[],"status":{},"title":"t"})"},
        {"a resource without project", ResourceDTO{u"R"_s, u"Site"_s, u"website"_s, u"Website"_s, u"workspace"_s,
                                                   u"Can edit"_s, {}, u"https://x"_s, {}, false, false, {}}.toJson(),
         R"({"access":"workspace","accessLabel":"Can edit","actions":[],"id":"R","kind":"website","kindLabel":"Website","live":false,"name":"Site","primary":false,"url":"https://x"})"},
        {"reports of an archived chat", ChatReportsDTO{{}, false, {}, u"n"_s}.toJson(),
         R"({"generating":false,"items":[],"note":"n"})"},
        {"checks without criteria", ChecksDTO{u"unknown"_s, {}}.toJson(), R"({"items":[],"status":"unknown"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contextJson(c.written), QString::fromUtf8(c.json)) << c.what;
}

// Read back, every record is what was written; equality sees every field.
TEST(ContextRecords, ReadBackWhatTheyWrite)
{
    const ContextDTO full = fullContext();
    // fromJson returns an optional, and an empty one never equals a record, so a failed read fails
    // here as well.
    EXPECT_EQ(ContextDTO::fromJson(full.toJson()), full);
    const ContextDTO bare{u"P"_s, {}, {}, {}, {}, {}, {}, {}, {}};
    EXPECT_EQ(ContextDTO::fromJson(bare.toJson()), bare);

    ContextDTO other = full;
    other.resources[0].live = true;
    EXPECT_NE(other, full) << "one resource's live flag";
    // Starts again from the full record, so the next comparison differs in exactly one field.
    other = full;
    other.changes[0].removed.reset();
    EXPECT_NE(other, full) << "a count of 0 is not an absent count";
}

// A missing or null required key fails the whole record; a null optional one is absent; keys
// it does not know are passed over.
TEST(ContextRecords, ReadOnlyWhatHoldsEveryRequiredKey)
{
    // The first case is the smallest that reads; the second adds a null optional and an unknown
    // key. The rest each break one thing: a missing list, a null id, a number among the cards, a
    // text where the report object belongs, a change without its kindLabel, and a status given as
    // text instead of an object. The last two show that a broken inner record fails the whole
    // context.
    const struct {
        const char* json;
        bool reads;
    } cases[] = {
        {R"({"productID":"P","resources":[],"changes":[],"nowAndNext":[],"work":[]})", true},
        {R"({"productID":"P","resources":[],"changes":[],"nowAndNext":[],"work":[],"checks":null,"later":1})", true},
        {R"({"productID":"P","resources":[],"nowAndNext":[],"work":[]})", false},
        {R"({"productID":null,"resources":[],"changes":[],"nowAndNext":[],"work":[]})", false},
        {R"({"productID":"P","resources":[],"changes":[],"nowAndNext":[1],"work":[]})", false},
        {R"({"productID":"P","resources":[],"changes":[],"nowAndNext":[],"work":[],"report":"x"})", false},
        {R"({"productID":"P","resources":[],"changes":[{"ref":"d","project":"A","path":"p"}],"nowAndNext":[],"work":[]})",
         false},
        {R"({"productID":"P","resources":[],"changes":[],"nowAndNext":[],"work":[{"id":"W","title":"t","kind":"job","status":"running","parts":[],"missing":0}]})",
         false},
    };
    for (const auto& c : cases) {
        const auto read = ContextDTO::fromJson(contextParsed(c.json));
        EXPECT_EQ(read.has_value(), c.reads) << c.json;
        // Only the two readable cases get here, and dereferencing an empty optional would be
        // undefined. One has no "checks" key and the other has it as null; both must come out as
        // absent.
        if (read)
            EXPECT_EQ(read->checks, std::nullopt);
    }
}

} // namespace
} // namespace orvane::test
