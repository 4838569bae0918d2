/*
 * Reads an agent's decisions file into a checked set and carries sets to and from JSON. parse()
 * takes the items in order, checks id, title, options and recommendation, and returns at the first
 * broken rule; an overlong detail or set title is shortened instead of refused. The revision is
 * taken from the raw bytes once all items have passed. toJson() and fromJson() are a second path
 * that checks only the shape: lengths, counts, duplicate ids and the recommendation's match with
 * the options are parse()'s work alone.
 */
#include "decisions/DecisionSet.h"

#include "base/UserCharacters.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

namespace orvane {

namespace {

DecisionRefusal setRefusal(const QString& message)
{
    return {DecisionRefusal::Code::Invalid, message};
}

// Positions count from 1, so the first element of the array is reported as item 1.
DecisionRefusal itemRefusal(qsizetype position, const QString& rest)
{
    return setRefusal(QStringLiteral("item %1: ").arg(position) + rest);
}

// A list whose every element is a string; none otherwise.
std::optional<QStringList> stringList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList labels;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        labels.append(element.toString());
    }
    return labels;
}

bool labelsFit(const QStringList& labels)
{
    // Both bounds are allowed values: two labels pass and six pass, one or seven do not.
    if (labels.size() < DecisionSet::kMinOptions || labels.size() > DecisionSet::kMaxOptions)
        return false;
    // Labels written in two Unicode forms read the same to the user: they are the same label.
    QSet<QString> seen;
    for (const QString& label : labels) {
        const QString canonical = label.normalized(QString::NormalizationForm_C);
        if (label.isEmpty() || UserCharacters::exceeds(label, DecisionSet::kMaxLabel) || seen.contains(canonical))
            return false;
        seen.insert(canonical);
    }
    return true;
}

// The English source texts. defaultOptions() translates them in this order and parse() matches a
// recommendation against them by index, so a change in their number or order must be carried into
// the loop of three there.
const char* const kDefaultLabels[] = {"Take it", "Later", "No"};

} // namespace

QStringList DecisionSet::defaultOptions()
{
    QStringList labels;
    for (const char* label : kDefaultLabels)
        labels.append(uiText(label));
    return labels;
}

QString DecisionSet::revisionOf(const QByteArray& bytes)
{
    // The first 12 bytes of the digest, written as two hexadecimal digits each, make the 24
    // digits. Sets are compared by this text, so another length or hash would make every stored
    // revision look outdated.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(12).toHex());
}

std::expected<DecisionSet, DecisionRefusal> DecisionSet::parse(const QByteArray& bytes)
{
    const auto parsed = json::parse(bytes);
    if (!parsed || !parsed->isObject())
        return std::unexpected(setRefusal(QStringLiteral("decisions.json is not a JSON object")));
    const QJsonObject root = parsed->toObject();

    const QJsonValue rawTitle = root.value(QLatin1String("title"));
    // A missing, blank or non-string title is no error: it becomes empty here and is replaced by a
    // default heading at the end.
    const QString title = rawTitle.isString() ? rawTitle.toString().trimmed() : QString();

    const QJsonValue rawItems = root.value(QLatin1String("items"));
    const auto elements = json::objectList(rawItems);
    if (!elements || elements->isEmpty())
        return std::unexpected(setRefusal(QStringLiteral("decisions.json needs a non-empty \"items\" array")));
    // The limit is written out in the message, here and in the checks below, so changing a
    // constant means changing its text too.
    if (elements->size() > kMaxItems)
        return std::unexpected(setRefusal(QStringLiteral("decisions.json has more than 40 items")));

    // Anchored whole: "$" alone would also let an id end in a line feed.
    static const QRegularExpression idPattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,40}")));
    DecisionSet set;
    QSet<QString> ids;
    qsizetype position = 0;
    for (const QJsonValue& element : *elements) {
        ++position;
        const QJsonObject object = element.toObject();
        Item item;

        const QJsonValue id = object.value(QLatin1String("id"));
        if (!id.isString() || !idPattern.match(id.toString()).hasMatch())
            return std::unexpected(itemRefusal(position, QStringLiteral("\"id\" must be 1–40 letters, digits, - or _")));
        item.id = id.toString();
        // Choices and comments are stored by item id, so two items sharing one could not be
        // answered apart. Case counts: "a" and "A" are two ids.
        if (ids.contains(item.id))
            return std::unexpected(itemRefusal(position, QStringLiteral("the id \"%1\" is used twice").arg(item.id)));
        ids.insert(item.id);

        const QJsonValue itemTitle = object.value(QLatin1String("title"));
        item.title = itemTitle.isString() ? itemTitle.toString().trimmed() : QString();
        // Measured after trimming, so a title of blanks only is refused as empty.
        if (item.title.isEmpty() || UserCharacters::exceeds(item.title, kMaxItemTitle))
            return std::unexpected(itemRefusal(position, QStringLiteral("\"title\" must be 1–300 characters")));

        // A missing value, a non-array or a list with any non-string element gives none and so the
        // default labels. A list of strings is kept and judged as it is. Example: [1, 2] ends with
        // the defaults, while an empty array stays an empty list and is refused by labelsFit().
        const auto ownLabels = stringList(object.value(QLatin1String("options")));
        if (ownLabels) {
            // Trimming comes before the check, so "Later" and " Later " count as the same label
            // and a blank one counts as empty.
            for (const QString& label : *ownLabels)
                item.options.append(label.trimmed());
        } else {
            item.options = defaultOptions();
        }
        if (!labelsFit(item.options))
            return std::unexpected(
                itemRefusal(position, QStringLiteral("\"options\" must be 2–6 different labels of up to 60 characters")));

        const QJsonValue rawRecommended = object.value(QLatin1String("recommended"));
        // A recommendation that is not a string, or is blank, is treated as not given; one that
        // names no option refuses the file.
        if (rawRecommended.isString()) {
            QString recommended = rawRecommended.toString().trimmed();
            if (!recommended.isEmpty() && !ownLabels) {
                // The default labels are named in English by the agent and shown translated.
                const QString canonical = recommended.normalized(QString::NormalizationForm_C);
                // Example: "later" without own options matches the second label whatever its case
                // and becomes the translated text at index 1. Text that matches none is kept as
                // written, so a label already in the interface language still passes the lookup
                // below. Own labels never come here, so their case must match.
                for (int i = 0; i < 3; ++i) {
                    if (canonical.compare(QLatin1StringView(kDefaultLabels[i]), Qt::CaseInsensitive) == 0) {
                        recommended = item.options.at(i);
                        break;
                    }
                }
            }
            if (!recommended.isEmpty()) {
                // The pointer leads into this item's own list, so the label is copied out before
                // the item is moved into the set.
                const QString* option = item.option(recommended);
                if (!option)
                    return std::unexpected(itemRefusal(position, QStringLiteral("\"recommended\" must be one of its options")));
                // Always one of the options as they are written.
                item.recommended = *option;
            }
        }

        const QJsonValue detail = object.value(QLatin1String("detail"));
        if (detail.isString()) {
            // Shortened, not refused. A blank detail stays unset, and toJson() then leaves the key
            // out.
            const QString text = UserCharacters::head(detail.toString().trimmed(), kMaxDetail);
            if (!text.isEmpty())
                item.detail = text;
        }
        const QJsonValue comment = object.value(QLatin1String("comment"));
        // Comments are allowed unless the file says false outright; a missing value or one of
        // another type means yes.
        item.comment = comment.isBool() ? comment.toBool() : true;
        set.items.push_back(std::move(item));
    }

    set.revision = revisionOf(bytes);
    set.title = title.isEmpty() ? uiText("Decisions") : UserCharacters::head(title, kMaxTitle);
    return set;
}

// All options are tried for an exact match before Unicode forms are compared, so an exact label
// wins wherever it stands and the usual case needs no normalising. The pointer leads into
// `options` and holds only while that list is left unchanged.
const QString* DecisionSet::Item::option(const QString& label) const
{
    for (const QString& candidate : options) {
        if (candidate == label)
            return &candidate;
    }
    const QString canonical = label.normalized(QString::NormalizationForm_C);
    for (const QString& candidate : options) {
        if (candidate.normalized(QString::NormalizationForm_C) == canonical)
            return &candidate;
    }
    return nullptr;
}

// The pointer leads into `items`, so adding or removing items can make it invalid.
const DecisionSet::Item* DecisionSet::item(const QString& id) const
{
    for (const Item& candidate : items) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

QJsonObject DecisionSet::Item::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("options"), QJsonArray::fromStringList(options)},
                       {QStringLiteral("comment"), comment}};
    if (detail)
        object.insert(QStringLiteral("detail"), *detail);
    if (recommended)
        object.insert(QStringLiteral("recommended"), *recommended);
    return object;
}

std::optional<DecisionSet::Item> DecisionSet::Item::fromJson(const QJsonValue& value)
{
    // A value that is no object gives an empty one here, so the lookups below are harmless and the
    // isObject() test decides.
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue title = object.value(QLatin1String("title"));
    const auto options = stringList(object.value(QLatin1String("options")));
    const QJsonValue comment = object.value(QLatin1String("comment"));
    // Stricter than parse() about presence: options and comment must be there with the right type,
    // and no defaults are filled in.
    if (!value.isObject() || !id.isString() || !title.isString() || !options || !comment.isBool())
        return std::nullopt;
    // Filled by position, so the values must follow the order in which Item declares its fields;
    // the two unset ones are detail and recommended.
    Item item{id.toString(), title.toString(), std::nullopt, *options, std::nullopt, comment.toBool()};
    // An optional key of the wrong type is read as unset and does not reject the item.
    if (const QJsonValue detail = object.value(QLatin1String("detail")); detail.isString())
        item.detail = detail.toString();
    if (const QJsonValue recommended = object.value(QLatin1String("recommended")); recommended.isString())
        item.recommended = recommended.toString();
    return item;
}

QJsonObject DecisionSet::toJson() const
{
    QJsonArray list;
    for (const Item& item : items)
        list.append(item.toJson());
    return {{QStringLiteral("title"), title}, {QStringLiteral("items"), list}, {QStringLiteral("revision"), revision}};
}

std::optional<DecisionSet> DecisionSet::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue title = object.value(QLatin1String("title"));
    const QJsonValue revision = object.value(QLatin1String("revision"));
    const QJsonValue list = object.value(QLatin1String("items"));
    if (!title.isString() || !revision.isString() || !list.isArray())
        return std::nullopt;
    DecisionSet set{title.toString(), {}, revision.toString()};
    // One unreadable item gives up the whole set, so a caller never gets one with a question
    // silently missing. An empty list is accepted here, although parse() refuses it.
    for (const QJsonValue& element : list.toArray()) {
        auto item = Item::fromJson(element);
        if (!item)
            return std::nullopt;
        set.items.push_back(std::move(*item));
    }
    return set;
}

} // namespace orvane
