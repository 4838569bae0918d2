#include "automations/web/FeedWatch.h"

#include "automations/web/FeedParser.h"
#include "model/common/UiText.h"

#include <QJsonDocument>

namespace orvane {

namespace {

// The validators of a full answer, as the cursor's text.
QString newCursor(const WebAnswer& answer)
{
    FeedValidators validators;
    validators.etag = answer.header("ETag");
    validators.modified = answer.header("Last-Modified");
    return QString::fromUtf8(QJsonDocument(validators.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace

std::optional<FeedValidators> FeedWatch::readValidators(const QString& cursor)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(cursor.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    auto validators = FeedValidators::fromJson(document.object());
    if (!validators)
        return std::nullopt;
    return *validators;
}

HttpHeaders FeedWatch::conditionalHeaders(const std::optional<QString>& cursor)
{
    HttpHeaders headers;
    if (!cursor)
        return headers;
    const auto validators = readValidators(*cursor);
    if (!validators)
        return headers;
    if (validators->etag)
        headers.append({QByteArrayLiteral("If-None-Match"), validators->etag->toLatin1()});
    if (validators->modified)
        headers.append({QByteArrayLiteral("If-Modified-Since"), validators->modified->toLatin1()});
    return headers;
}

WatchCheck FeedWatch::answered(const WebAnswer& answer, const std::optional<QString>& cursor)
{
    WatchCheck check;
    if (answer.failure) {
        check.error = answer.failure;
        return check;
    }
    if (answer.status == 304) {
        check.cursor = cursor;
        return check;
    }
    if (answer.status < 200 || answer.status > 299) {
        check.error = uiText("The feed answered %@.", {QString::number(answer.status)});
        return check;
    }
    if (answer.body.isEmpty())
        return WatchCheck{{}, newCursor(answer), {}, {}, {}};
    FeedParser::Reading reading = FeedParser::read(answer.body);
    if (reading.items.empty() && !FeedParser::looksLikeFeed(answer.body))
        return WatchCheck{{}, newCursor(answer), uiText("That address is not an RSS or Atom feed."), {}, {}};
    if (reading.error) {
        // A feed cut short shows only part of what it lists: taken as all of it, the rest
        // would look gone now and new again at the next whole answer. The stored cursor
        // stays, so the next look asks for the whole feed again.
        check.error = uiText("The feed broke off or is garbled (%@), so none of it was taken.", {*reading.error});
        return check;
    }
    check.items = std::move(reading.items);
    check.cursor = newCursor(answer);
    return check;
}

} // namespace orvane
