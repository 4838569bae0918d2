/*
 * Derives a chat's title from its first message and converts chats to and from JSON. Reading
 * insists on the two ids, then lets each other field fall back by itself, with one reading time
 * shared by the chat and its session binding. What could not be held travels in `unread` from
 * fromJson to toJson, so a load and a save keep it.
 */
#include "model/chat/Chat.h"

#include "base/UserCharacters.h"
#include "model/common/UiText.h"

namespace orvane {

namespace {

using json::key;

// Counted in user-visible characters, as are the next two: a sentence mark must have at least 13
// characters before it to end the title.
constexpr qsizetype kSentenceCutMinimum = 13;
constexpr qsizetype kTitleLength = 52;
// A word cut must leave at least 21 characters; otherwise the title is cut mid-word at full
// length.
constexpr qsizetype kWordCutMinimum = 21;

} // namespace

QString Chat::suggestedTitle(const QString& message)
{
    QString text = message;
    // Line breaks become spaces first, so the word cut below can also fall where a line ended.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.trimmed();
    if (text.isEmpty())
        return uiText("New chat");

    // Only the first kTitleLength + 1 characters decide the title; splitting a long message
    // whole into characters held the window for seconds. A prefix is split, grown until its
    // characters before the last (which the cut may have broken) are enough.
    QStringList chars;
    // The first prefix is 4 * 54 = 216 UTF-16 units. If it splits into fewer than 54 characters,
    // as with long emoji sequences, 432 units are tried, and so on until enough are found or the
    // whole text is covered.
    for (qsizetype units = 4 * (kTitleLength + 2);; units *= 2) {
        const bool whole = units >= text.size();
        chars = UserCharacters::split(whole ? QStringView(text) : QStringView(text).left(units));
        if (whole)
            break;
        if (chars.size() >= kTitleLength + 2) {
            // Dropping the last character discards the one the prefix may have broken. The 53rd
            // stays because it shows that the text is too long, or is a mark that ends a title of
            // exactly 52.
            chars = chars.mid(0, kTitleLength + 1);
            break;
        }
    }
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const QString& c = chars.at(i);
        // "Hello. Fix the build" has its first mark at index 5, so the loop ends and the text
        // stays whole; a mark at index 20 leaves the 20 characters before it.
        if (c == QLatin1String(".") || c == QLatin1String("!") || c == QLatin1String("?")) {
            // Only the first mark counts: one that stands too early cuts nothing.
            if (i >= kSentenceCutMinimum)
                chars = chars.mid(0, i);
            break;
        }
    }
    if (chars.size() <= kTitleLength)
        return chars.join(QString());

    QStringList head = chars.mid(0, kTitleLength);
    const qsizetype space = head.lastIndexOf(QStringLiteral(" "));
    // With the last space at index 40 the title keeps 40 characters; with it at 15, or with none
    // (-1), all 52 stay. The ellipsis is added on top.
    if (space >= kWordCutMinimum)
        head = head.mid(0, space);
    return head.join(QString()) + QChar(0x2026);
}

std::expected<Chat, json::DecodeError> Chat::fromJson(const QJsonValue& value, const QDateTime& now)
{
    json::ObjectReader r(value);
    Chat c;
    c.id = r.required<QUuid>(key("id"));
    c.productID = r.required<QUuid>(key("productID"));
    if (!r.ok())
        return std::unexpected(r.error());

    const QDateTime readingTime = json::wholeSeconds(now.isValid() ? now : QDateTime::currentDateTimeUtc());
    c.title = r.lenient<QString>(key("title"));
    c.createdAt = r.lenient<QDateTime>(key("createdAt"), readingTime);
    // Falls back to createdAt rather than the reading time: updatedAt decides merges, and a
    // damaged date should not make an old chat look newest.
    c.updatedAt = r.lenient<QDateTime>(key("updatedAt"), c.createdAt);
    c.archived = r.lenient<bool>(key("archived"), false);
    c.pinned = r.lenient<bool>(key("pinned"), false);
    c.firstMessage = r.lenient<QString>(key("firstMessage"));
    const QJsonValue session = r.raw(key("session"));
    if (session.isObject()) {
        // Decoded by hand so that the binding's startedAt can default to the same readingTime as
        // the chat.
        if (auto binding = ChatSessionBinding::fromJson(session, readingTime))
            c.session = std::move(*binding);
    } else {
        r.keepUnreadable(key("session"), QJsonValue(QJsonValue::Undefined));
    }
    c.run = r.lenientOptional<RunChoices>(key("run"));
    c.automationRunID = r.lenientOptional<QUuid>(key("automationRunID"));
    c.workCopyID = r.lenientOptional<QUuid>(key("workCopyID"));
    c.wantsCopy = r.lenient<bool>(key("wantsCopy"), false);
    c.pipelineID = r.lenientOptional<QString>(key("pipelineID"));
    // Taken after the last read, so that it covers every field above.
    c.unread = r.unread();
    return c;
}

QJsonObject Chat::toJson() const
{
    return unread.restore(json::ObjectWriter()
        .set(key("id"), id)
        .set(key("productID"), productID)
        .set(key("title"), title)
        .set(key("createdAt"), createdAt)
        .set(key("updatedAt"), updatedAt)
        .set(key("archived"), archived)
        .set(key("pinned"), pinned)
        .set(key("firstMessage"), firstMessage)
        .set(key("session"), session)
        .set(key("run"), run)
        .set(key("automationRunID"), automationRunID)
        .set(key("workCopyID"), workCopyID)
        .set(key("wantsCopy"), wantsCopy)
        .set(key("pipelineID"), pipelineID));
}

} // namespace orvane
