/*
 * Reads an agent's report manifest from JSON, writes it back, and works out titles, dates and
 * files from report paths. Data goes from `decode` through `fromJson` to the section reader, which
 * turns a free-form status into one of six values with `Section::match`. A strict key can fail the
 * whole manifest; malformed sections or a malformed attention list can't. The path helpers need no
 * manifest: `displayTitle` and `folderStamp` both rely on `parseFolderStamp` and `chatRunStart` to
 * understand a name.
 */
#include "model/work/ReportManifest.h"

#include "base/Blanks.h"
#include "base/FilePaths.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"
#include "model/work/RequestWords.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <initializer_list>

namespace orvane {

namespace {

using Status = ReportManifest::Section::Status;

// Readers and writers share these keys, so what `toJson` writes can be read again. Changing a
// spelling makes manifests already written lose that key.
const QString kFormat = QStringLiteral("format");
const QString kLanguage = QStringLiteral("language");
const QString kTitle = QStringLiteral("title");
const QString kSummary = QStringLiteral("summary");
const QString kItems = QStringLiteral("items");
const QString kVideo = QStringLiteral("video");
const QString kPoster = QStringLiteral("poster");
const QString kBody = QStringLiteral("body");
const QString kSections = QStringLiteral("sections");
const QString kAttention = QStringLiteral("attention");
const QString kCaption = QStringLiteral("caption");
const QString kBefore = QStringLiteral("before");
const QString kAfter = QStringLiteral("after");
const QString kRef = QStringLiteral("ref");
const QString kStatus = QStringLiteral("status");


bool nonEmpty(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// A plain, case-sensitive substring search: the text must be lower-cased beforehand, and a needle
// also matches in the middle of a word.
bool containsAny(const QString& text, std::initializer_list<const char16_t*> needles)
{
    return std::any_of(needles.begin(), needles.end(), [&](const char16_t* n) { return text.contains(QStringView(n)); });
}

// Words of a status text; apostrophes stay inside a word so "isn't" is one word.
QStringList words(const QString& text)
{
    QStringList out;
    QString current;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == u'\'' || c == u'\u2019' || c == u'\u02BC') {
            current.append(c);
        } else if (!current.isEmpty()) {
            out.append(current);
            current.clear();
        }
    }
    // The last word may have no separator behind it, so it is still waiting here.
    if (!current.isEmpty())
        out.append(current);
    return out;
}

// These are sought anywhere in a word, so "undone" and "незакрито" hold one too. Finding a stem is
// therefore not enough to call a point closed; its prefix and its clause must be looked at as
// well.
const std::initializer_list<const char16_t*> kClosedStems = {u"закри", u"зробл", u"done", u"clos"};

// What the negations of a status text say about the point.
struct Negations {
    bool notDone = false;       // the text says by itself that the point is not done
    bool closedNegated = false; // a word of the closed stems is negated
    bool closedPlain = false;   // a word of the closed stems stands without a negation
    bool blockedPlain = false;  // "blocked" stands without a negation ("unblocked" is one)
};

// A clause made only of negations ("no", "ні") answers the question before it: "done? no".
bool answersNo(const RequestWords& words, qsizetype after)
{
    const QStringList& list = words.words();
    // Every later clause is tried, not just the next one: in "done, as agreed? no" the third
    // clause holds only "no" and so answers "done".
    for (qsizetype i = after + 1; i < list.size(); ++i) {
        if (words.sameClause(i, after))
            continue;
        qsizetype end = i;
        bool onlyNegations = true;
        for (; end < list.size() && words.sameClause(end, i); ++end)
            onlyNegations = onlyNegations && RequestWords::isNegation(list.at(end));
        if (onlyNegations)
            return true;
        // Moves to the last word of this clause, so that the loop's increment lands on the first
        // word of the next.
        i = end - 1;
    }
    return false;
}

// "undone", "unclosed", "incomplete", "open", "failed", "to be done" and their like say by
// themselves that the point is not done. Any word of the one negation list (RequestWords)
// negates the closed and blocked stems in its clause; the closed stems are negated too by a
// bare "no" that answers them.
Negations negations(const QString& text)
{
    Negations found;
    for (const QString& word : words(text)) {
        const bool closedStem = containsAny(word, kClosedStems);
        // "open" and "pending" must be the whole word, so "reopened" sets nothing here, while the
        // prefix "fail" takes "failed" and "failing" alike.
        if ((word.startsWith(u"un") && (closedStem || containsAny(word, {u"finish", u"resolv", u"complet", u"fix"})))
            || (word.startsWith(u"не") && word.size() > 2 && closedStem) || word.startsWith(u"incomplet")
            || word == u"open" || word.startsWith(u"fail") || word == u"pending") {
            found.notDone = true;
        }
    }
    // "not_closed" is two words here.
    const RequestWords split(QString(text).replace(u'_', u' '));
    const QStringList& list = split.words();
    // Looks on both sides of the word, unlike `RequestWords::negatedAt`, so "closed no" without
    // punctuation is negated too.
    const auto negatedInClause = [&](qsizetype i) {
        for (qsizetype j = 0; j < list.size(); ++j) {
            if (j != i && split.sameClause(i, j) && RequestWords::isNegation(list.at(j)))
                return true;
        }
        return false;
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString& word = list.at(i);
        // "not done: blocked" has a plain "blocked", since the colon ends the negated clause. In
        // "not done because blocked" both words share a clause with "not", so the flag stays
        // unset.
        if (containsAny(word, {u"заблок", u"block"}) && !word.startsWith(u"un") && !negatedInClause(i))
            found.blockedPlain = true;
        if (!containsAny(word, kClosedStems))
            continue;
        // Gives an empty view when there is no such word, which equals none of the words compared
        // below. For "to be done" the stem is at index 2, `before(2)` is "to" and `before(1)` is
        // "be".
        const auto before = [&](qsizetype back) { return i >= back ? QStringView(list.at(i - back)) : QStringView(); };
        const bool toBe = (before(2) == u"to" && before(1) == u"be") || (before(2) == u"yet" && before(1) == u"to");
        // One text can set both flags: "closed, but tests not closed" has a plain stem and a
        // negated one. `match` tests the negated flag first and answers NotClosed.
        const bool negated = toBe || answersNo(split, i) || negatedInClause(i);
        (negated ? found.closedNegated : found.closedPlain) = true;
    }
    return found;
}

std::optional<std::vector<ReportManifest::Item>> decodeItems(const QJsonValue& value)
{
    return json::Codec<std::vector<ReportManifest::Item>>::decode(value);
}

QJsonArray encodeItems(const std::vector<ReportManifest::Item>& items)
{
    QJsonArray array;
    for (const auto& item : items)
        array.append(item.toJson());
    return array;
}

// "/a/b/" gives "/a", "/a" gives "/", and a bare name without a slash gives an empty string.
// Trailing slashes are dropped first, or the empty text behind them would count as the last
// component.
QString withoutLastComponent(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return path.left(slash == 0 ? 1 : slash);
}

// Whole number as text reads it: an optional sign, then decimal digits only.
std::optional<int> readDecimal(QStringView text)
{
    if (text.startsWith(u'+'))
        text = text.mid(1);
    // `toInt` alone would also accept "-3", so the digits are checked one by one; only the leading
    // plus handled above is let through.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return text.toInt();
}

QString upperFirstCharacter(const QString& text)
{
    // Cuts at a grapheme rather than a single QChar, so a surrogate pair or a letter with its
    // combining marks is changed as a whole. Empty text is returned as it is.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    if (end <= 0)
        return text;
    return text.left(end).toUpper() + text.mid(end);
}

} // namespace

// ---- item and section ----------------------------------------------------------------

std::optional<ReportManifest::Item> ReportManifest::Item::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    Item item;
    item.caption = r.optional<QString>(kCaption);
    item.before = r.optional<QString>(kBefore);
    item.after = r.optional<QString>(kAfter);
    if (!r.ok())
        return std::nullopt;
    return item;
}

QJsonObject ReportManifest::Item::toJson() const
{
    return json::ObjectWriter().set(kCaption, caption).set(kBefore, before).set(kAfter, after);
}

std::optional<ReportManifest::Section> ReportManifest::Section::fromJson(const QJsonValue& value)
{
    // The only way a section can fail, and it costs more than this one section:
    // `ReportManifest::fromJson` then leaves out the entire list.
    if (!value.isObject())
        return std::nullopt;
    const json::ObjectReader r(value.toObject());
    Section section;
    section.ref = r.lenientOptional<QString>(kRef);
    section.title = r.lenientOptional<QString>(kTitle);
    section.body = r.lenientOptional<QString>(kBody);
    section.items = decodeItems(r.object().value(kItems));
    const QString status = Blanks::trimmed(r.lenient<QString>(kStatus)).toLower();
    // The stored spellings are tried first, so a status written by `toJson` reads back as the same
    // value; anything else is free text for `match`. An empty status ends there as Unknown.
    section.status = enumFromRaw<Status>(status).value_or(match(status));
    return section;
}

// Writes the settled status, not the agent's wording: a section read with "done" goes out with
// "closed".
QJsonObject ReportManifest::Section::toJson() const
{
    QJsonObject object = json::ObjectWriter().set(kRef, ref).set(kTitle, title).set(kStatus, enumRaw(status)).set(kBody, body);
    // Absent items leave the key out, while an empty list is written as an empty array, so the two
    // stay distinct in the JSON.
    if (items)
        object.insert(kItems, encodeItems(*items));
    return object;
}

QString ReportManifest::Section::statusTitle(Status status)
{
    switch (status) {
    case Status::Closed: return uiText("Closed");
    case Status::Partial: return uiText("Partly");
    case Status::NotClosed: return uiText("Not closed");
    case Status::Blocked: return uiText("Blocked");
    case Status::NotApplicable: return uiText("Not applicable");
    case Status::Unknown: return uiText("No verdict");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return uiText("No verdict");
}

ReportManifest::Section::Status ReportManifest::Section::match(const QString& text)
{
    // The English titles, lowercased, read as themselves before any stem is tried: "not
    // closed" holds the stem of "closed".
    static const std::pair<const char16_t*, Status> kTitles[] = {
        {u"closed", Status::Closed},          {u"partly", Status::Partial},
        {u"not closed", Status::NotClosed},   {u"blocked", Status::Blocked},
        {u"not applicable", Status::NotApplicable}, {u"no verdict", Status::Unknown},
    };
    for (const auto& [title, status] : kTitles) {
        if (text == QStringView(title))
            return status;
    }
    // Partial is tested before the closed stems because its texts can hold one: "partly done"
    // would otherwise read as Closed.
    if (containsAny(text, {u"частков", u"partial", u"partly"}))
        return Status::Partial;
    // This too must come before the stems: in "not applicable: closed elsewhere" the second clause
    // has a plain "closed", which would decide the status.
    if (containsAny(text, {u"не застос", u"n/a", u"not app"}))
        return Status::NotApplicable;
    // Negations are read before the positive stems: a point the agent says is not done
    // must never show as closed.
    const Negations negated = negations(text);
    // Blocked outranks NotClosed: "not done: blocked" sets both `blockedPlain` and
    // `closedNegated`, and the blocked state is the one reported.
    if (negated.blockedPlain)
        return Status::Blocked;
    if (containsAny(text, {u"не закри", u"не зробл"}) || negated.notDone || negated.closedNegated)
        return Status::NotClosed;
    if (negated.closedPlain)
        return Status::Closed;
    return Status::Unknown;
}

// ---- manifest ------------------------------------------------------------------------

std::optional<ReportManifest> ReportManifest::decode(const QByteArray& data)
{
    const auto parsed = json::parse(data);
    if (!parsed)
        return std::nullopt;
    return fromJson(*parsed);
}

std::optional<ReportManifest> ReportManifest::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    if (!r.ok())
        return std::nullopt;
    ReportManifest m;
    m.language = r.optional<QString>(kLanguage);
    m.title = r.optional<QString>(kTitle);
    m.summary = r.optional<QString>(kSummary);
    m.items = r.optional<std::vector<Item>>(kItems);
    m.video = r.optional<QString>(kVideo);
    m.poster = r.optional<QString>(kPoster);
    m.body = r.optional<QString>(kBody);
    // The last of the strict reads. All of them come before the check below, so a failure in one
    // rejects the manifest instead of returning it half filled.
    const auto format = r.optional<Format>(kFormat);
    if (!r.ok())
        return std::nullopt;

    const QJsonObject& object = r.object();
    if (const QJsonValue sections = object.value(kSections); sections.isArray()) {
        std::vector<Section> list;
        bool readable = true;
        for (const QJsonValue& element : sections.toArray()) {
            auto section = Section::fromJson(element);
            if (!section) {
                // One unreadable element discards the list as a whole, so `sections` never holds
                // just a part of what the agent wrote. The rest of the manifest is kept.
                readable = false;
                break;
            }
            list.push_back(std::move(*section));
        }
        if (readable)
            m.sections = std::move(list);
    }

    // A list of strings is taken over as it is. A lone non-empty string, such as "check the
    // login", becomes a list with that one entry.
    const QJsonValue attention = object.value(kAttention);
    if (auto list = json::decode<std::vector<QString>>(attention))
        m.attention = std::move(*list);
    else if (attention.isString() && !attention.toString().isEmpty())
        m.attention = std::vector<QString>{attention.toString()};

    // A declared format stands even when the content doesn't fit it. Otherwise a video outranks
    // items: with both present the result is Video, with neither it is Notes. `toJson` writes the
    // derived value as well, so it counts as declared on the next read.
    if (format)
        m.format = *format;
    else if (nonEmpty(m.video))
        m.format = Format::Video;
    else if (m.items && !m.items->empty())
        m.format = Format::Photos;
    else
        m.format = Format::Notes;
    return m;
}

QJsonObject ReportManifest::toJson() const
{
    QJsonObject object = json::ObjectWriter()
                             .set(kFormat, format)
                             .set(kLanguage, language)
                             .set(kTitle, title)
                             .set(kSummary, summary)
                             .set(kVideo, video)
                             .set(kPoster, poster)
                             .set(kBody, body)
                             .set(kAttention, attention);
    if (items)
        object.insert(kItems, encodeItems(*items));
    if (sections) {
        QJsonArray array;
        for (const auto& section : *sections)
            array.append(section.toJson());
        object.insert(kSections, array);
    }
    return object;
}

// Title, language, poster and the attention list don't count, so a manifest with nothing but these
// has no content. Lists that are present but empty don't count either.
bool ReportManifest::hasContent() const
{
    return (sections && !sections->empty()) || nonEmpty(body) || nonEmpty(video) || (items && !items->empty())
        || nonEmpty(summary);
}

std::optional<QString> ReportManifest::resolveFile(const QString& reportFolder, const QString& name)
{
    if (reportFolder.isEmpty() || name.isEmpty() || name.contains(QChar(0)))
        return std::nullopt;
    // Both paths are made canonical before they are compared; otherwise a report folder reached
    // through a link would not match the resolved paths of its own files. `canonicalFilePath`
    // returns an empty string for a path that doesn't exist, which is how a missing folder or file
    // ends as none.
    const QString folder = QFileInfo(reportFolder).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    // The name is always taken relative to the folder, even when it looks absolute.
    const QString file = QFileInfo(folder + u'/' + name).canonicalFilePath();
    if (file.isEmpty())
        return std::nullopt;
    // The folder itself counts as outside, so a name such as "." gives none.
    if (!FilePaths::isInside(file, folder, FilePaths::FolderItself::Outside))
        return std::nullopt;
    return file;
}

// ---- report files --------------------------------------------------------------------

namespace {

// The engine once named a chat run's report folder "chat-<message id>-<milliseconds>": the
// time of the run's start, in milliseconds since the epoch.
std::optional<QDateTime> chatRunStart(const QString& folderName)
{
    // Anchored at both ends, so the whole folder name must have this form. At most 16 digits are
    // taken, which fit in a qint64; 1700000000000, for example, gives 2023-11-14 22:13:20 UTC.
    static const QRegularExpression named(QStringLiteral("^chat-[0-9a-f]{8}(?:-[0-9a-f]{4}){3}-[0-9a-f]{12}-([0-9]{10,16})$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = named.match(folderName);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 ms = match.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

} // namespace

std::optional<std::pair<QDateTime, QString>> ReportManifest::parseFolderStamp(const QString& name, const QTimeZone& zone)
{
    QStringList parts;
    qsizetype start = 0;
    // Splits at the first four hyphens only, so the rest keeps its own:
    // "2025-03-14-0930-login-fix" gives "2025", "03", "14", "0930" and "login-fix". A stamp with
    // nothing behind it has four parts and is refused, while a trailing hyphen gives an empty
    // fifth part and is accepted.
    for (int hyphens = 0; hyphens < 4; ++hyphens) {
        const qsizetype at = name.indexOf(u'-', start);
        if (at < 0)
            break;
        parts.append(name.mid(start, at - start));
        start = at + 1;
    }
    parts.append(name.mid(start));
    if (parts.size() != 5 || parts[0].size() != 4 || parts[1].size() != 2 || parts[2].size() != 2 || parts[3].size() != 4)
        return std::nullopt;
    // `readDecimal` allows a leading plus, so a year such as "+202" would pass the length test
    // above and has to be refused here.
    if (!std::all_of(parts[0].begin(), parts[0].end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const auto year = readDecimal(parts[0]);
    const auto month = readDecimal(parts[1]);
    const auto day = readDecimal(parts[2]);
    const auto hour = readDecimal(QStringView(parts[3]).left(2));
    const auto minute = readDecimal(QStringView(parts[3]).right(2));
    if (!year || !month || !day || !hour || !minute)
        return std::nullopt;
    // Out-of-range fields give no date rather than rolling over into another one.
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime stamp(date, time, zone);
    if (!stamp.isValid()) {
        // A time the clocks skip over reads as the same wall time after the change, as the
        // calendar moves it.
        const QDateTime wall(date, time, QTimeZone::utc());
        // Applies the offset in force a day earlier, before the change. Where clocks go from 03:00
        // at +2 to 04:00 at +3, the skipped 03:30 becomes 01:30 UTC and reads as 04:30 in the
        // zone.
        stamp = wall.addSecs(-zone.offsetFromUtc(wall.addDays(-1))).toTimeZone(zone);
        if (!stamp.isValid())
            return std::nullopt;
    }
    return std::pair{stamp, parts[4]};
}

std::optional<QDateTime> ReportManifest::folderStamp(const QString& path, const QTimeZone& zone)
{
    const QString folderName = FilePaths::lastComponent(withoutLastComponent(path));
    const auto stamp = parseFolderStamp(folderName, zone);
    if (!stamp) {
        // A chat folder's name can't parse as a stamp, since its second part has eight characters
        // instead of two, so the two forms never compete. The run's start is in UTC and is moved
        // into `zone` to match what a stamp gives.
        if (const auto started = chatRunStart(folderName))
            return started->toTimeZone(zone);
        return std::nullopt;
    }
    return stamp->first;
}

// An HTML report is named after its folder: "2025-03-14-0930-login-fix/index.html" becomes "Login
// fix". Other files keep their own name, which is also the fallback when the folder yields no
// usable text.
QString ReportManifest::displayTitle(const QString& path, const QTimeZone& zone)
{
    const QString fileName = FilePaths::lastComponent(path);
    const QString lowered = fileName.toLower();
    if (lowered != u"index.html" && !lowered.endsWith(u".html"))
        return fileName;
    const QString folderName = FilePaths::lastComponent(withoutLastComponent(path));
    if (folderName.isEmpty() || folderName == u"/")
        return fileName;
    if (chatRunStart(folderName))
        return uiText("Chat report");
    QString candidate = folderName;
    // A folder called "artifacts" says nothing about the report, so the file's name without its
    // extension is used. A dot at position 0 starts the name and is not taken as the start of an
    // extension.
    if (folderName.toLower() == u"artifacts") {
        const qsizetype dot = fileName.lastIndexOf(u'.');
        candidate = dot > 0 ? fileName.left(dot) : fileName;
    }
    // The stamp has to be taken off before the hyphens turn into spaces, because the parser splits
    // at hyphens.
    if (const auto stamp = parseFolderStamp(candidate, zone))
        candidate = stamp->second;
    candidate.replace(u'-', u' ').replace(u'_', u' ');
    candidate = Blanks::trimmed(candidate);
    if (candidate.isEmpty())
        return fileName;
    return upperFirstCharacter(candidate);
}

} // namespace orvane
