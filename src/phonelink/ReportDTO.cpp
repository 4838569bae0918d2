/*
 * Carries a report, its decisions and the phone's answers between the application's own types and
 * the link's JSON. The of functions build the outgoing records from a decision set and its answer
 * log, and each record pairs toJson with a fromJson that yields nothing unless all its fields read
 * well. Answers coming from a phone take a stricter path through LinkDecisionRequest, which names
 * the offending arguments in its error. A refusal by the decision service is mapped there to an
 * error code for the phone.
 */
#include "phonelink/ReportDTO.h"

#include "decisions/DecisionAnswerLog.h"
#include "decisions/DecisionRefusal.h"
#include "decisions/DecisionSet.h"
#include "decisions/DecisionSubmission.h"
#include "phone/LinkFields.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace orvane {

DecisionSentDTO DecisionSentDTO::of(const DecisionSubmission& submission)
{
    // The values follow the declaration order of the struct's fields, so reordering those fields
    // would mix up the texts without a compile error. The time travels as milliseconds since 1970
    // in UTC: one second past the epoch is 1000.
    return DecisionSentDTO{submission.id.toString(QUuid::WithoutBraces).toUpper(),
                           submission.sentAt.toMSecsSinceEpoch(),
                           submission.device,
                           submission.answers.choices,
                           submission.answers.comments,
                           submission.answers.general};
}

std::optional<DecisionSentDTO> DecisionSentDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    DecisionSentDTO sent;
    sent.id = f.text("id");
    sent.sentAt = f.integer("sentAt");
    sent.device = f.text("device");
    sent.choices = f.textMap("choices");
    sent.comments = f.textMap("comments");
    sent.general = f.text("general");
    // One test after the last read covers all the fields, so a partly filled record never leaves
    // this function.
    if (!f.ok())
        return std::nullopt;
    return sent;
}

QJsonObject DecisionSentDTO::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("sentAt"), sentAt},
            {QStringLiteral("device"), device},
            {QStringLiteral("choices"), LinkFields::objectOf(choices)},
            {QStringLiteral("comments"), LinkFields::objectOf(comments)},
            {QStringLiteral("general"), general}};
}

std::optional<DecisionItemDTO> DecisionItemDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    DecisionItemDTO item;
    item.id = f.text("id");
    item.title = f.text("title");
    item.detail = f.optionalText("detail");
    item.options = f.texts("options");
    item.recommended = f.optionalText("recommended");
    item.comment = f.flag("comment");
    if (!f.ok())
        return std::nullopt;
    return item;
}

QJsonObject DecisionItemDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("options"), QJsonArray::fromStringList(options)},
                  {QStringLiteral("comment"), comment}};
    LinkFields::put(o, "detail", detail);
    LinkFields::put(o, "recommended", recommended);
    return o;
}

DecisionsDTO DecisionsDTO::of(const QString& ref, const DecisionSet& set, const DecisionAnswerLog* log)
{
    // The items and the latest submission start out empty and are filled below; a set without
    // items gives an empty list.
    DecisionsDTO out{ref, set.title, set.revision, {}, std::nullopt};
    for (const DecisionSet::Item& item : set.items)
        out.items.append({item.id, item.title, item.detail, item.options, item.recommended, item.comment});
    // Both a null log and a log without submissions leave latest unset. The emptiness test must
    // come before back(), which is undefined on an empty container.
    if (log && !log->submissions.empty())
        out.latest = DecisionSentDTO::of(log->submissions.back());
    return out;
}

std::optional<DecisionsDTO> DecisionsDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    DecisionsDTO decisions;
    decisions.ref = f.text("ref");
    decisions.title = f.text("title");
    decisions.revision = f.text("revision");
    decisions.items = f.records<DecisionItemDTO>("items");
    decisions.latest = f.optionalRecord<DecisionSentDTO>("latest");
    if (!f.ok())
        return std::nullopt;
    return decisions;
}

QJsonObject DecisionsDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("ref"), ref},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("revision"), revision},
                  {QStringLiteral("items"), LinkFields::arrayOf(items)}};
    LinkFields::put(o, "latest", latest);
    return o;
}

QString ReportDTO::newRoot()
{
    // 12 random bytes are exactly 16 Base64 characters, so no padding is cut.
    quint32 words[3];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
    // The URL-safe alphabet uses - and _ in place of + and /. With the 4 characters of the prefix,
    // a root is 20 characters long.
    return QStringLiteral("rep:") + QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

std::optional<ReportDTO> ReportDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    ReportDTO report;
    report.title = f.text("title");
    report.html = f.text("html");
    report.root = f.text("root");
    report.actions = f.records<ActionDTO>("actions");
    report.decisions = f.optionalRecord<DecisionsDTO>("decisions");
    if (!f.ok())
        return std::nullopt;
    return report;
}

QJsonObject ReportDTO::toJson() const
{
    QJsonObject o{{QStringLiteral("title"), title},
                  {QStringLiteral("html"), html},
                  {QStringLiteral("root"), root},
                  {QStringLiteral("actions"), LinkFields::arrayOf(actions)}};
    LinkFields::put(o, "decisions", decisions);
    return o;
}

namespace {

// A UUID in its bare form, either case; QUuid alone would also take braces.
std::optional<QUuid> decisionUuidOf(const QJsonValue& value)
{
    // A bare UUID is 32 hex digits and 4 hyphens, 36 characters; the braced form has 38 and fails
    // on size. A value that is no text becomes an empty string here and is refused as well.
    const QString text = value.toString();
    if (!value.isString() || text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // fromString reports unreadable text as the null UUID, so a null UUID sent as such is refused
    // too.
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace

std::expected<LinkDecisionRequest, LinkError> LinkDecisionRequest::fromArguments(const QJsonValue& arguments)
{
    // Arguments that are no object become an empty object, so they end in the same "bad_request"
    // as a missing ref.
    const QJsonObject o = arguments.toObject();
    const QJsonValue ref = o.value(u"ref");
    const QJsonValue revision = o.value(u"revision");
    const auto submission = decisionUuidOf(o.value(u"submissionID"));
    // An empty ref is refused, but an empty revision passes: only its type is checked here.
    if (!ref.isString() || ref.toString().isEmpty() || !revision.isString() || !submission)
        return std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("ref, revision, submissionID")});

    LinkDecisionRequest request{ref.toString(), revision.toString(), *submission, {}, std::nullopt};
    bool answersOk = true;
    // Reads one map of texts. Absent or null gives an empty map without complaint. A wrong value
    // clears answersOk and the reading goes on, so {"a": "x", "b": 2} still fills both keys, with
    // b empty; the test after all three answer fields then refuses the whole request.
    const auto texts = [&](const char* key) {
        const QJsonValue value = o.value(QLatin1StringView(key));
        QMap<QString, QString> out;
        if (value.isUndefined() || value.isNull())
            return out;
        if (!value.isObject()) {
            answersOk = false;
            return out;
        }
        const QJsonObject map = value.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!it.value().isString())
                answersOk = false;
            out.insert(it.key(), it.value().toString());
        }
        return out;
    };
    request.answers.choices = texts("choices");
    request.answers.comments = texts("comments");
    const QJsonValue general = o.value(u"general");
    if (general.isString())
        request.answers.general = general.toString();
    else if (!general.isUndefined() && !general.isNull())
        answersOk = false;
    // Tested only once choices, comments and general are read, so one error stands for all three
    // and does not tell which was wrong.
    if (!answersOk)
        return std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("choices, comments, general")});

    // basedOn may be missing or null, but a value that is there and is no bare UUID fails the
    // request. Treating it as absent would hide from later steps that the phone had named an
    // earlier submission.
    const QJsonValue basedOn = o.value(u"basedOn");
    if (!basedOn.isUndefined() && !basedOn.isNull()) {
        request.basedOn = decisionUuidOf(basedOn);
        if (!request.basedOn)
            return std::unexpected(LinkError{QStringLiteral("bad_request"), QStringLiteral("basedOn")});
    }
    return request;
}

LinkError LinkDecisionRequest::errorOf(const DecisionRefusal& refusal)
{
    switch (refusal.code) {
    case DecisionRefusal::Code::Invalid: return {QStringLiteral("bad_request"), refusal.message};
    case DecisionRefusal::Code::Stale: return {QStringLiteral("decisions_changed"), refusal.message};
    case DecisionRefusal::Code::Conflict: return {QStringLiteral("decisions_conflict"), refusal.message};
    // Gone leaves the switch for the return below it, which also gives the function a result for a
    // code outside the listed cases. Without a default label, a compiler that checks enum switches
    // can point out a newly added code.
    case DecisionRefusal::Code::Gone: break;
    }
    return {QStringLiteral("not_found"), refusal.message};
}

} // namespace orvane
