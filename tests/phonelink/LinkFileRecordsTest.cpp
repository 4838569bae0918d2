/*
 * Checks the JSON that file, report and decision records turn into, and the rules by which such
 * JSON is read back or refused. Many tests are tables: each row is encoded, decoded or derived,
 * and compared with an expected value written out in full, so a renamed key or a changed default
 * fails at once. Other tests derive records from the application's own models, such as
 * attachments, artifacts, decision sets and the answer log, or read chunks from real files in a
 * temporary folder. The tests share the helpers at the top but no state, so they can run in any
 * order.
 */
#include "decisions/DecisionAnswerLog.h"
#include "decisions/DecisionRefusal.h"
#include "decisions/DecisionSet.h"
#include "decisions/DecisionSubmission.h"
#include "model/chat/ArtifactRef.h"
#include "model/chat/Attachment.h"
#include "phonelink/FileDTO.h"
#include "phonelink/LinkEnvelope.h"
#include "phonelink/ReportDTO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>

using namespace orvane;
using orvane::test::u;

namespace {

// Text that does not parse yields an empty object here, not an error. A typo in a row that expects
// a refusal would therefore still be refused, but for the wrong reason.
QJsonValue fileJson(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// QJsonObject keeps its keys sorted, so the expected strings list them alphabetically, whatever
// order toJson() inserts them in.
std::string fileWire(const QJsonObject& record)
{
    return LinkEnvelope::encode(record).toStdString();
}

// The two questions differ in what they leave unset. The first has a recommendation, no detail,
// and turns its comment off; the second has a detail, no recommendation, and keeps the default for
// comment, which a later test expects to be true.
DecisionSet fileDecisionSet()
{
    DecisionSet set;
    set.title = u("Before the release");
    set.revision = u("r7");
    DecisionSet::Item first;
    first.id = u("ship");
    first.title = u("Ship it?");
    first.options = {u("Yes"), u("No")};
    first.recommended = u("Yes");
    first.comment = false;
    DecisionSet::Item second;
    second.id = u("name");
    second.title = u("Which name?");
    second.detail = u("Both are free.");
    // Dots and slashes in an option are plain text and must come through unchanged.
    second.options = {u("a..b"), u("c/d")};
    set.items = {first, second};
    return set;
}

} // namespace

// Optional parts without a value are left out of the object, while empty strings, lists and maps
// are still written. A file without a size has no "size" key, but a submission without answers
// still carries "choices":{} and "general":"".
TEST(LinkFileRecords, ExactWireForms)
{
    DecisionSentDTO sent{u("6B1F0000-0000-4000-8000-00000000000A"), 1767052800123, u("phone"), {}, {}, QString()};
    // The size 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. If the
    // size passed through a double on its way out, it would end in 992 and the comparison would
    // fail.
    const struct {
        QJsonObject record;
        const char* wire;
    } cases[] = {
        {FileDTO{{}, u("Docs"), u("link"), {}, u("https://example.org/a/b")}.toJson(),
         R"({"kind":"link","name":"Docs","url":"https://example.org/a/b"})"},
        {FileDTO{u("att:0A1B"), u("shot.png"), u("image"), 9007199254740993, {}}.toJson(),
         R"({"kind":"image","name":"shot.png","ref":"att:0A1B","size":9007199254740993})"},
        {FileOpenDTO{u("http://192.168.1.20:47292/s/t"), u("Site"), u("site")}.toJson(),
         R"({"scope":"site","title":"Site","url":"http://192.168.1.20:47292/s/t"})"},
        {FileChunkDTO{u("rep:abc/img/a.png"), 42, 42, QString(), u("image/png"), u("a.png")}.toJson(),
         R"({"data":"","mime":"image/png","name":"a.png","offset":42,"ref":"rep:abc/img/a.png","total":42})"},
        {ReportDTO{u("Report"), u("<p>x</p>"), u("rep:AAAAAAAAAAAAAAAA"), {}, {}}.toJson(),
         R"({"actions":[],"html":"<p>x</p>","root":"rep:AAAAAAAAAAAAAAAA","title":"Report"})"},
        {DecisionItemDTO{u("ship"), u("Ship it?"), {}, {u("Yes"), u("No")}, u("Yes"), false}.toJson(),
         R"({"comment":false,"id":"ship","options":["Yes","No"],"recommended":"Yes","title":"Ship it?"})"},
        {sent.toJson(),
         R"({"choices":{},"comments":{},"device":"phone","general":"","id":"6B1F0000-0000-4000-8000-00000000000A","sentAt":1767052800123})"},
        {DecisionsDTO{u("dec:0123456789abcdef01234567"), u("T"), u("r1"), {}, {}}.toJson(),
         R"({"items":[],"ref":"dec:0123456789abcdef01234567","revision":"r1","title":"T"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileWire(c.record), c.wire);
}

TEST(LinkFileRecords, DecodingRules)
{
    // Name and kind must be present, and an explicit null counts as an absent optional. A size
    // that is present must be a whole number that fits: 1.5, the string "1" and 1e300 each make
    // the whole record fail, instead of being rounded, converted or dropped.
    const struct {
        const char* json;
        bool decodes;
    } files[] = {
        {R"({"name":"a","kind":"image"})", true},
        {R"({"name":"a"})", false},
        {R"({"name":"a","kind":"image","size":null,"ref":null})", true},
        {R"({"name":"a","kind":"image","size":1.5})", false},
        {R"({"name":"a","kind":"image","size":"1"})", false},
        {R"({"name":"a","kind":"image","size":1e300})", false},
    };
    for (const auto& c : files)
        EXPECT_EQ(FileDTO::fromJson(fileJson(c.json)).has_value(), c.decodes) << c.json;
    // An unknown size stays empty instead of becoming 0, which would describe an empty file.
    const auto noSize = FileDTO::fromJson(fileJson(R"({"name":"a","kind":"document"})"));
    ASSERT_TRUE(noSize);
    EXPECT_EQ(noSize->size, std::nullopt);

    // One value of the wrong type inside a map or list refuses the whole record; here it is the
    // number under "choices", in the next check the 2 among the options.
    EXPECT_FALSE(DecisionSentDTO::fromJson(
        fileJson(R"({"id":"x","sentAt":1,"device":"d","choices":{"a":1},"comments":{},"general":""})")));
    EXPECT_FALSE(DecisionItemDTO::fromJson(fileJson(R"({"id":"x","title":"t","options":["a",2],"comment":true})")));
    // The "actions" key is missing. A report without buttons still has to say so with an empty
    // list, which is what toJson() writes.
    EXPECT_FALSE(ReportDTO::fromJson(fileJson(R"({"title":"t","html":"","root":"rep:x"})")));
    // The decisions are optional, but once present they must decode: these have no "items", and
    // that fails the report instead of yielding one without decisions.
    EXPECT_FALSE(ReportDTO::fromJson(
        fileJson(R"({"title":"t","html":"","root":"rep:x","actions":[],"decisions":{"ref":"dec:1","title":"t","revision":"r"}})")));
}

TEST(LinkFileRecords, EveryRecordReadsBackWhatItWrote)
{
    // The negative time lies before the epoch and must survive as it is; so must the slash in the
    // comment's text.
    DecisionSentDTO sent{u("6B1F0000-0000-4000-8000-00000000000A"), -1500, u("D1"),
                         {{u("ship"), u("Yes")}}, {{u("name"), u("why/not")}}, u("ok")};
    ReportDTO report{u("R"),
                     u("<img src=\"a/b.png\">"),
                     ReportDTO::newRoot(),
                     {ActionDTO{u("merge:1"), u("Merge"), u("primary"), u("invoke"), {}, {}, {}, {}}},
                     DecisionsDTO::of(u("dec:0123456789abcdef01234567"), fileDecisionSet(), nullptr)};
    // Without a log, DecisionsDTO::of leaves latest empty, so it is filled by hand to take the
    // nested submission through the round trip as well.
    report.decisions->latest = sent;
    // fromJson returns an optional, and an empty one never equals a report, so a failed decode
    // fails here too.
    EXPECT_EQ(ReportDTO::fromJson(report.toJson()), report);
    const FileChunkDTO chunk{u("art:1"), 0, 3, u("YWJj"), u("text/plain"), u("a.txt")};
    EXPECT_EQ(FileChunkDTO::fromJson(chunk.toJson()), chunk);

    // The round trip above proves something only if equality looks into the nested records. Each
    // change below touches one part deep inside, first the submission's comments and then the
    // submission itself, and must make the reports differ.
    ReportDTO other = report;
    other.decisions->latest->comments.clear();
    EXPECT_NE(other, report);
    other = report;
    other.decisions->latest.reset();
    EXPECT_NE(other, report);
}

TEST(LinkFileRecords, DecisionsComeFromTheSetAndTheLogsLastSubmission)
{
    const DecisionSet set = fileDecisionSet();
    const DecisionsDTO unanswered = DecisionsDTO::of(u("dec:0123456789abcdef01234567"), set, nullptr);
    EXPECT_EQ(unanswered.title, u("Before the release"));
    EXPECT_EQ(unanswered.revision, u("r7"));
    ASSERT_EQ(unanswered.items.size(), 2);
    // What the set leaves unset shows up here: no recommendation becomes nullopt, and the
    // untouched comment flag becomes true.
    EXPECT_EQ(unanswered.items[1], (DecisionItemDTO{u("name"), u("Which name?"), u("Both are free."),
                                                     {u("a..b"), u("c/d")}, std::nullopt, true}));
    EXPECT_FALSE(unanswered.toJson().contains(u("latest")));

    DecisionAnswerLog log;
    // A log without submissions gives the same result as no log at all.
    EXPECT_FALSE(DecisionsDTO::of(u("dec:1"), set, &log).latest);
    DecisionSubmission older;
    older.id = QUuid::createUuid();
    older.sentAt = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    DecisionSubmission newer;
    newer.id = QUuid(u("{6b1f0000-0000-4000-8000-00000000000a}"));
    newer.sentAt = QDateTime::fromMSecsSinceEpoch(1767052800123, Qt::UTC);
    newer.device = u("D1");
    newer.answers.choices = {{u("ship"), u("No")}};
    // The newer submission is last in the list and also later by sentAt, 1767052800123 against
    // 1000. Its answers are the ones expected back, not a merge of both.
    log.submissions = {older, newer};
    const auto latest = DecisionsDTO::of(u("dec:1"), set, &log).latest;
    ASSERT_TRUE(latest);
    // UUIDs go out in upper case, as everywhere on the link.
    EXPECT_EQ(*latest, (DecisionSentDTO{u("6B1F0000-0000-4000-8000-00000000000A"), 1767052800123, u("D1"),
                                        {{u("ship"), u("No")}}, {}, QString()}));
}

TEST(LinkFileRecords, ReportRootsAreFreshAndOfTheirForm)
{
    // None of the sixteen characters can be a slash, so in a reference such as rep:abc/img/a.png
    // the first slash ends the root.
    const QRegularExpression form(u("^rep:[A-Za-z0-9_-]{16}$"));
    QSet<QString> seen;
    for (int i = 0; i < 64; ++i) {
        const QString root = ReportDTO::newRoot();
        EXPECT_TRUE(form.match(root).hasMatch()) << root.toStdString();
        seen.insert(root);
    }
    // The set drops duplicates, so a single repeated root would leave fewer than 64.
    EXPECT_EQ(seen.size(), 64);
}

TEST(LinkFileRecords, ChunkLengthIsKeptBetweenOneByteAndHalfAMebibyte)
{
    // No length asked and a length of 0 are different cases: the first gives the full 524288 bytes
    // (512 * 1024), the second is raised to 1, as is -5. One byte over the limit, 524289, is cut
    // back to 524288, and 4096 passes through unchanged.
    const struct {
        std::optional<qint64> asked;
        qint64 length;
    } cases[] = {{std::nullopt, 524288}, {0, 1}, {-5, 1}, {1, 1}, {524288, 524288}, {524289, 524288}, {4096, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(FileChunkDTO::lengthFor(c.asked), c.length) << c.asked.value_or(-1);
}

TEST(LinkFileRecords, AttachmentsAndIconsAsThePhoneFetchesThem)
{
    // The rows share one id, given in lower case, while the expected references carry it in upper
    // case.
    const auto attachment = [](AttachmentKind kind, const char* name, std::optional<QString> url) {
        Attachment a;
        a.id = QUuid::fromString(u("3f2a9c1e-0b7d-4e5f-a6b8-1c2d3e4f5a6b"));
        a.kind = kind;
        a.filename = u(name);
        a.urlString = std::move(url);
        return a;
    };
    // The stored flag decides whether a reference and a size go out. The row for gone.pdf passes a
    // size of 10 with stored false, and both keys must be absent. A link carries its url instead,
    // and an attachment of kind File is called "document" on the wire.
    const struct {
        Attachment attachment;
        bool stored;
        std::optional<qint64> size;
        const char* wire;
    } cases[] = {
        {attachment(AttachmentKind::Image, "shot.png", {}), true, 2048,
         R"({"kind":"image","name":"shot.png","ref":"att:3F2A9C1E-0B7D-4E5F-A6B8-1C2D3E4F5A6B","size":2048})"},
        {attachment(AttachmentKind::Audio, "memo.m4a", {}), true, {},
         R"({"kind":"audio","name":"memo.m4a","ref":"att:3F2A9C1E-0B7D-4E5F-A6B8-1C2D3E4F5A6B"})"},
        {attachment(AttachmentKind::File, "plan.pdf", {}), true, 10,
         R"({"kind":"document","name":"plan.pdf","ref":"att:3F2A9C1E-0B7D-4E5F-A6B8-1C2D3E4F5A6B","size":10})"},
        // Without a stored file there is nothing to fetch, and no size either.
        {attachment(AttachmentKind::File, "gone.pdf", {}), false, 10, R"({"kind":"document","name":"gone.pdf"})"},
        {attachment(AttachmentKind::Link, "Docs", u("https://example.org/a/b")), false, {},
         R"({"kind":"link","name":"Docs","url":"https://example.org/a/b"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileWire(FileDTO::ofAttachment(c.attachment, c.stored, c.size).toJson()), c.wire) << c.wire;

    // The reference joins both arguments after "icon:", while the name is the same icon.png
    // whatever the product.
    EXPECT_EQ(fileWire(FileDTO::productIcon(u("P1"), u("ab12"), 512).toJson()),
              R"({"kind":"image","name":"icon.png","ref":"icon:P1:ab12","size":512})");
}

TEST(LinkFileRecords, FilesOnDiskAreNamedWithoutTheirPath)
{
    const QUuid chat = QUuid::fromString(u("0b5e2c1a-7d4f-4e3b-9a61-2f8c0d9e1a37"));
    // Ten bytes of the SHA-256 of the path, written as 20 hex digits. The path is hashed exactly
    // as given, so "/home/a/site/" and "/home/a/site" get different references although both are
    // shown as "site/".
    const auto digest = [](const char* path) {
        return QString::fromLatin1(
            QCryptographicHash::hash(QByteArray(path), QCryptographicHash::Sha256).left(10).toHex());
    };
    // The extension decides the kind regardless of case, and a file without one is "other". For a
    // folder the flag decides: the kind is "document" and the name ends in exactly one slash,
    // whether or not the path had it.
    const struct {
        const char* path;
        bool folder;
        const char* name;
        const char* kind;
    } cases[] = {
        {"/home/a/shot.PNG", false, "shot.PNG", "image"},
        {"/home/a/build.log", false, "build.log", "log"},
        {"/home/a/main.py", false, "main.py", "code"},
        {"/home/a/notes", false, "notes", "other"},
        {"/home/a/site/", true, "site/", "document"},
        {"/home/a/site", true, "site/", "document"},
    };
    for (const auto& c : cases) {
        const FileDTO file = FileDTO::linkedFile(chat, u(c.path), c.folder, 7);
        EXPECT_EQ(file, (FileDTO{u("lnk:0B5E2C1A-7D4F-4E3B-9A61-2F8C0D9E1A37:") + digest(c.path), u(c.name), u(c.kind), 7,
                                 std::nullopt}))
            << c.path;
        // "lnk:" takes 4 characters, the chat's UUID 36, the colon 1 and the digest 20, which
        // makes 61.
        EXPECT_EQ(file.ref->size(), 4 + 36 + 1 + 20);
        // Neither the UUID nor hex digits can spell "home" by chance, so a match would mean that
        // the path itself had leaked into the reference.
        EXPECT_FALSE(file.ref->contains(u("home"))) << c.path;
    }
    // Two paths, two references.
    EXPECT_NE(FileDTO::linkedFile(chat, u("/a/x.txt"), false, {}).ref, FileDTO::linkedFile(chat, u("/b/x.txt"), false, {}).ref);

    // Unlike a linked file, an artifact shows its path in the reference: "art:", the run's id, a
    // slash and the path relative to the run. The name comes from displayName, not from that path.
    ArtifactRef artifact;
    artifact.runID = u("run-7");
    artifact.relativePath = u("out/diff.patch");
    artifact.displayName = u("diff.patch");
    artifact.byteSize = 90;
    artifact.kind = ArtifactRef::Kind::Code;
    EXPECT_EQ(fileWire(FileDTO::artifact(artifact).toJson()),
              R"({"kind":"code","name":"diff.patch","ref":"art:run-7/out/diff.patch","size":90})");
}

TEST(LinkFileRecords, DecisionAnswersFromThePhoneAreReadStrictly)
{
    const char* id = "7E1C2B3A-4D5E-4F60-8172-93A4B5C6D7E8";
    const auto read = [](const QString& json) {
        return LinkDecisionRequest::fromArguments(QJsonDocument::fromJson(json.toUtf8()).object());
    };
    // One arg() call fills both places marked %1, so submissionID and basedOn get the same id. It
    // is in lower case here and must be read as the same UUID.
    const auto whole = read(u(R"({"ref":"dec:0123456789abcdef01234567","revision":"r7","submissionID":"%1",)"
                              R"("choices":{"ship":"Yes"},"comments":{"name":"Either"},"general":"Go","basedOn":"%1"})")
                                .arg(u(id).toLower()));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->ref, u("dec:0123456789abcdef01234567"));
    EXPECT_EQ(whole->revision, u("r7"));
    EXPECT_EQ(whole->submissionID, QUuid::fromString(u(id)));
    EXPECT_EQ(whole->answers.choices, (QMap<QString, QString>{{u("ship"), u("Yes")}}));
    EXPECT_EQ(whole->answers.comments, (QMap<QString, QString>{{u("name"), u("Either")}}));
    EXPECT_EQ(whole->answers.general, u("Go"));
    EXPECT_EQ(whole->basedOn, QUuid::fromString(u(id)));

    // Nothing answered yet is for the decision service to judge, not a malformed request.
    const auto bare = read(u(R"({"ref":"dec:1","revision":"r7","submissionID":"%1"})").arg(u(id)));
    // Absent choices, comments and general read as empty answers, and an absent basedOn as none.
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->answers.isEmpty());
    EXPECT_FALSE(bare->basedOn);

    // The message names the group of fields at fault, not the single one. An empty ref counts as
    // missing, a numeric revision is not converted, and an id in braces is refused although QUuid
    // itself would parse it.
    const struct {
        const char* json;
        const char* message;
    } refused[] = {
        {R"({"revision":"r7","submissionID":"%1"})", "ref, revision, submissionID"},
        {R"({"ref":"","revision":"r7","submissionID":"%1"})", "ref, revision, submissionID"},
        {R"({"ref":"dec:1","submissionID":"%1"})", "ref, revision, submissionID"},
        {R"({"ref":"dec:1","revision":7,"submissionID":"%1"})", "ref, revision, submissionID"},
        {R"({"ref":"dec:1","revision":"r7"})", "ref, revision, submissionID"},
        {R"({"ref":"dec:1","revision":"r7","submissionID":"not-a-uuid"})", "ref, revision, submissionID"},
        {R"({"ref":"dec:1","revision":"r7","submissionID":"{%1}"})", "ref, revision, submissionID"},
        {R"({"ref":"dec:1","revision":"r7","submissionID":"%1","choices":{"ship":1}})", "choices, comments, general"},
        {R"({"ref":"dec:1","revision":"r7","submissionID":"%1","comments":["x"]})", "choices, comments, general"},
        {R"({"ref":"dec:1","revision":"r7","submissionID":"%1","general":false})", "choices, comments, general"},
        {R"({"ref":"dec:1","revision":"r7","submissionID":"%1","basedOn":"later"})", "basedOn"},
    };
    for (const auto& c : refused) {
        // The row without a submissionID has no %1 to fill; arg() then returns the text unchanged
        // and Qt prints a warning.
        const auto request = read(u(c.json).arg(u(id)));
        ASSERT_FALSE(request) << c.json;
        EXPECT_EQ(request.error(), (LinkError{u("bad_request"), u(c.message)})) << c.json;
    }
}

TEST(LinkFileRecords, RefusedDecisionsAnswerWithTheirCodeAndMessage)
{
    using C = DecisionRefusal::Code;
    // The code is translated for the wire while the message passes through untouched. Invalid
    // shares "bad_request" with the malformed requests above.
    const struct {
        C code;
        const char* wire;
    } cases[] = {
        {C::Invalid, "bad_request"},
        {C::Stale, "decisions_changed"},
        {C::Conflict, "decisions_conflict"},
        {C::Gone, "not_found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkDecisionRequest::errorOf(DecisionRefusal{c.code, u("Why not")}), (LinkError{u(c.wire), u("Why not")}))
            << c.wire;
}

TEST(LinkFileRecords, AChunkIsReadFromARegularFileOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u("Shot.PNG"));
    {
        // The inner scope closes the file, which flushes the six bytes to disk before a chunk is
        // read.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("abcdef");
    }
    // A length past the end gives what is left: offset 4 with length 100 yields "ef". Lengths of 0
    // and -5 yield one byte, the same minimum as lengthFor. Offset 6 is exactly the end and yields
    // an empty chunk, not an error.
    const struct {
        qint64 offset;
        std::optional<qint64> length;
        const char* bytes;
    } cases[] = {
        {0, {}, "abcdef"}, {2, 3, "cde"}, {4, 100, "ef"}, {1, 0, "b"}, {1, -5, "b"}, {6, {}, ""},
    };
    for (const auto& c : cases) {
        const auto chunk = FileChunkDTO::read(u("art:r/Shot.PNG"), path, c.offset, c.length);
        ASSERT_TRUE(chunk) << c.bytes;
        // The total is the size of the whole file, 6, however short the chunk is, and the offset
        // is echoed as it was asked.
        EXPECT_EQ(*chunk, (FileChunkDTO{u("art:r/Shot.PNG"), c.offset, 6, QString::fromLatin1(QByteArray(c.bytes).toBase64()),
                                        u("image/png"), u("Shot.PNG")}))
            << c.bytes;
    }
    // The neighbours of the allowed range 0 to 6, where the end itself still counts as valid.
    for (const qint64 offset : {qint64(-1), qint64(7)})
        EXPECT_EQ(FileChunkDTO::read(u("r"), path, offset, {}).error(), (LinkError{u("bad_request"), u("offset")}))
            << offset;

    // A folder, a missing file and a pipe are not files to send; the pipe must not hang.
    const QString fifo = dir.filePath(u("pipe.txt"));
    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here.
    // The kind of file therefore has to be settled without such an open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The error carries the reference and not the path, so the phone never learns where the file
    // would have been.
    for (const QString& other : {dir.path(), dir.filePath(u("gone.txt")), fifo})
        EXPECT_EQ(FileChunkDTO::read(u("lnk:x"), other, 0, {}).error(), (LinkError{u("not_found"), u("lnk:x")}))
            << other.toStdString();
}

TEST(LinkFileRecords, MediaTypesByExtension)
{
    // Extensions come without their dot and match in any case, as JPEG and Log show. Unknown and
    // empty ones fall back to application/octet-stream.
    const struct {
        const char* extension;
        const char* mime;
    } cases[] = {
        {"png", "image/png"},      {"JPEG", "image/jpeg"},     {"svg", "image/svg+xml"}, {"m4v", "video/mp4"},
        {"mov", "video/quicktime"}, {"m4a", "audio/mp4"},      {"htm", "text/html"},     {"js", "text/javascript"},
        {"json", "application/json"}, {"patch", "text/plain"}, {"Log", "text/plain"},
        {"exe", "application/octet-stream"}, {"", "application/octet-stream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileChunkDTO::mimeOf(u(c.extension)), u(c.mime)) << c.extension;
}
