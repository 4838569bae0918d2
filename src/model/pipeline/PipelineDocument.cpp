/*
 * Converts pipelines, with their nodes, edges, loops and origins, between JSON and structs, and
 * searches a document for characters that must not be saved. Reading goes through an ObjectReader
 * that gathers failures until finish turns them into an error or the finished value. Keys with
 * unfamiliar names go to extra, and known keys with unreadable values go to unread. Writing starts
 * from extra, lays the known fields over it and restores the unread values last, so that order
 * carries the round trip. The two character searches walk the written JSON rather than the
 * structs, so they also reach what extra and unread put back.
 */
#include "model/pipeline/PipelineDocument.h"

#include "base/TypedText.h"

#include <QJsonArray>

#include <initializer_list>

namespace orvane {

using json::DecodeError;
using json::ObjectReader;

namespace {

// Shared by documents and nodes, in both directions.
const QString kDocumentId = QStringLiteral("id");
const QString kMax = QStringLiteral("max");

// Walks the value depth first and returns the JSON pointer of the first hit, or nothing.
// QJsonObject iterates its keys in sorted order, so "first" means "edges" before "nodes", not the
// order of the struct's fields.
std::optional<QString> controlCharacterAt(const QJsonValue& value, const QString& path)
{
    // The path is empty only when the whole value is a bare string; "/" then stands in, so that a
    // hit never comes back as an empty pointer.
    if (value.isString())
        return TypedText::holdsControl(value.toString()) ? std::optional(path.isEmpty() ? QStringLiteral("/") : path) : std::nullopt;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (auto found = controlCharacterAt(array.at(i), path + u'/' + QString::number(i)))
                return found;
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            QString key = it.key();
            // JSON pointer escaping: "~" must be replaced before "/". The key "a/b~c" becomes
            // "a/b~0c" and then "a~1b~0c"; in the other order the "~" of the fresh "~1" would be
            // escaped again. replace changes the local copy, which is why the check below asks
            // it.key() for the raw text.
            const QString here = path + u'/' + key.replace(u'~', QStringLiteral("~0")).replace(u'/', QStringLiteral("~1"));
            if (TypedText::holdsControl(it.key()))
                return here;
            if (auto found = controlCharacterAt(it.value(), here))
                return found;
        }
    }
    return std::nullopt;
}

// The JSON pointer and the character of the first text holding an invisible character.
std::optional<PipelineDocument::Invisible> invisibleCharacterAt(const QJsonValue& value, const QString& path)
{
    // The same walk as controlCharacterAt, but the hit also carries the character itself, so the
    // caller can name it. A change to the path building belongs in both functions.
    if (value.isString()) {
        if (const auto found = TypedText::firstInvisible(value.toString()))
            return PipelineDocument::Invisible{path.isEmpty() ? QStringLiteral("/") : path, *found};
        return std::nullopt;
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (auto found = invisibleCharacterAt(array.at(i), path + u'/' + QString::number(i)))
                return found;
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            QString key = it.key();
            const QString here = path + u'/' + key.replace(u'~', QStringLiteral("~0")).replace(u'/', QStringLiteral("~1"));
            // The key is tested before its value, so when both hold such a character the one in
            // the key is reported; the pointer is the same for either.
            if (const auto found = TypedText::firstInvisible(it.key()))
                return PipelineDocument::Invisible{here, *found};
            if (auto found = invisibleCharacterAt(it.value(), here))
                return found;
        }
    }
    return std::nullopt;
}

// Every key of the object that the record does not name.
QJsonObject collectExtra(const QJsonObject& object, std::initializer_list<QLatin1StringView> known)
{
    QJsonObject extra;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool isKnown = false;
        for (QLatin1StringView k : known)
            isKnown = isKnown || it.key() == k;
        if (!isKnown)
            extra.insert(it.key(), it.value());
    }
    return extra;
}

using json::absent;

// A list of records: missing or null is empty; anything but an array, or one element that
// does not read, fails.
template <class T>
std::vector<T> strictList(ObjectReader& r, const QString& key)
{
    // fail marks the reader, and the empty list returned with it is a placeholder: the caller
    // carries on with its other fields and finish then reports the error. A bad third element
    // gives "element 2: ..." under the list's key, since the index counts from 0.
    const QJsonValue v = r.object().value(key);
    if (absent(v))
        return {};
    if (!v.isArray()) {
        r.fail(key, QStringLiteral("not a list"));
        return {};
    }
    std::vector<T> out;
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        auto element = T::fromJson(array.at(i));
        if (!element) {
            r.fail(key, QStringLiteral("element %1: %2").arg(i).arg(element.error().text()));
            // Elements already read are dropped too; a partly read list is never handed on.
            return {};
        }
        out.push_back(std::move(*element));
    }
    return out;
}

// Absent when any table or any text in it has another type.
std::optional<PipelineDocument::Translations> readTranslations(const QJsonValue& v)
{
    if (!v.isObject())
        return std::nullopt;
    PipelineDocument::Translations out;
    const QJsonObject languages = v.toObject();
    for (auto lang = languages.begin(); lang != languages.end(); ++lang) {
        if (!lang.value().isObject())
            return std::nullopt;
        const QJsonObject table = lang.value().toObject();
        // Indexing creates the language's entry even when its table is empty, so {"uk": {}} is
        // still there after reading and writing.
        auto& texts = out[lang.key()];
        for (auto entry = table.begin(); entry != table.end(); ++entry) {
            if (!entry.value().isString())
                return std::nullopt;
            texts[entry.key()] = entry.value().toString();
        }
    }
    return out;
}

QJsonObject writeTranslations(const PipelineDocument::Translations& tables)
{
    QJsonObject out;
    for (const auto& [lang, table] : tables) {
        QJsonObject texts;
        for (const auto& [key, text] : table)
            texts.insert(key, text);
        out.insert(lang, texts);
    }
    return out;
}

// The raw value of `key` when it is there (not null) but `readable` says it cannot be read.
void keepUnread(QJsonObject& unread, const QJsonObject& object, const QString& key, bool (*readable)(const QJsonValue&))
{
    const QJsonValue raw = object.value(key);
    if (!absent(raw) && !readable(raw))
        unread.insert(key, raw);
}

bool isText(const QJsonValue& v)
{
    return v.isString();
}

bool isFlag(const QJsonValue& v)
{
    return v.isBool();
}

bool isNumber(const QJsonValue& v)
{
    return v.isDouble();
}

// Writes the raw value of `key` back when the field still holds the default that replaced it.
void restoreUnread(QJsonObject& out, const QJsonObject& unread, const QString& key, bool stillDefault)
{
    if (stillDefault && unread.contains(key))
        out.insert(key, unread.value(key));
}

} // namespace

// ---- loop, origin, edge ------------------------------------------------------------------

std::expected<PipelineLoop, DecodeError> PipelineLoop::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineLoop loop;
    loop.max = r.required<qint64>(kMax);
    return r.finish(std::move(loop));
}

// Writes max even when it is 0, since fromJson requires the key.
QJsonObject PipelineLoop::toJson() const
{
    return QJsonObject{{kMax, max}};
}

std::expected<PipelineOrigin, DecodeError> PipelineOrigin::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineOrigin o;
    o.kind = r.required<QString>(QStringLiteral("kind"));
    o.of = r.optional<QString>(QStringLiteral("of"));
    o.ofRevision = r.optional<qint64>(QStringLiteral("ofRevision"));
    o.repo = r.optional<QString>(QStringLiteral("repo"));
    o.path = r.optional<QString>(QStringLiteral("path"));
    o.ref = r.optional<QString>(QStringLiteral("ref"));
    o.sha = r.optional<QString>(QStringLiteral("sha"));
    return r.finish(std::move(o));
}

QJsonObject PipelineOrigin::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("of"), of)
        .set(QStringLiteral("ofRevision"), ofRevision)
        .set(QStringLiteral("repo"), repo)
        .set(QStringLiteral("path"), path)
        .set(QStringLiteral("ref"), ref)
        .set(QStringLiteral("sha"), sha);
}

// An edge from "a.out" to "b.in" gets the id "a.out>b.in".
QString PipelineEdge::id() const
{
    return from + QLatin1Char('>') + to;
}

std::expected<PipelineEdge, DecodeError> PipelineEdge::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineEdge e;
    e.from = r.required<QString>(QStringLiteral("from"));
    e.to = r.required<QString>(QStringLiteral("to"));
    e.loop = r.optional<PipelineLoop>(QStringLiteral("loop"));
    return r.finish(std::move(e));
}

QJsonObject PipelineEdge::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("from"), from)
        .set(QStringLiteral("to"), to)
        .set(QStringLiteral("loop"), loop);
}

// ---- node ------------------------------------------------------------------------------

QString PipelineNode::moduleKeyOf(QStringView module)
{
    // Split at "/" at most once; a "/" that would leave an empty part does not count. Walked
    // in place: the canvas asks this of every card it paints.
    QStringView keyPart = module;
    {
        // For "orvane/trigger.chat@1" the loop stops at the first "/" with first = "orvane" and
        // start = 7, leaving "trigger.chat@1". A leading "/" only moves start on, so "/a/b" gives
        // "b", while "a/b/c" gives "b/c" because the loop ends once first is set.
        qsizetype start = 0;
        std::optional<QStringView> first;
        for (qsizetype i = 0; i < module.size() && !first; ++i) {
            if (module.at(i) != QLatin1Char('/'))
                continue;
            if (i > start)
                first = module.sliced(start, i - start);
            start = i + 1;
        }
        // Nothing follows the last "/" in "orvane/", so the part before it is used. With no usable
        // part at all, as in "" or "//", keyPart stays the whole module text.
        if (start < module.size())
            keyPart = module.sliced(start);
        else if (first)
            keyPart = *first;
    }
    // The first non-empty piece between "@" signs.
    qsizetype from = 0;
    // "trigger.chat@1" gives "trigger.chat" and "@x@1" gives "x", since an empty piece is stepped
    // over. Text made up of "@" alone falls out of the loop and is returned as it is.
    while (from < keyPart.size()) {
        qsizetype at = keyPart.indexOf(QLatin1Char('@'), from);
        if (at < 0)
            at = keyPart.size();
        if (at > from)
            return currentModuleKey(keyPart.sliced(from, at - from));
        from = at + 1;
    }
    return currentModuleKey(keyPart);
}

QString PipelineNode::currentModuleKey(QStringView key)
{
    // The checks step was once stored as "gate.tests"; documents kept since read as the
    // module that does the job now, as the engine reads them.
    if (key == u"gate.tests")
        return QStringLiteral("gate.verify");
    return key.toString();
}

// A name stored with a JSON null returns a null QJsonValue, which is not the same as nullopt for a
// name that is not there.
std::optional<QJsonValue> PipelineNode::param(const QString& name) const
{
    if (!params || !params->contains(name))
        return std::nullopt;
    return params->value(name);
}

std::expected<PipelineNode, DecodeError> PipelineNode::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineNode n;
    n.id = r.required<QString>(kDocumentId);
    n.module = r.required<QString>(QStringLiteral("module"));
    n.title = r.optional<QString>(QStringLiteral("title"));
    n.prompt = r.optional<QString>(QStringLiteral("prompt"));
    if (auto params = r.lenientOptional<QJsonObject>(QStringLiteral("params")))
        n.params = *params;
    n.x = r.lenientOptional<double>(QStringLiteral("x"));
    n.y = r.lenientOptional<double>(QStringLiteral("y"));
    // This list must name each key read above. toJson starts from extra and writes an optional
    // field only when it is set, so a key left out here would come back from extra after its field
    // had been cleared.
    n.extra = collectExtra(r.object(), {QLatin1StringView("id"), QLatin1StringView("module"), QLatin1StringView("title"),
                                        QLatin1StringView("params"), QLatin1StringView("prompt"), QLatin1StringView("x"),
                                        QLatin1StringView("y")});
    // These are the three fields read leniently: a bad value leaves the field empty and its raw
    // form is kept here. With "x": "left", x is nullopt and unread holds "left".
    keepUnread(n.unread, r.object(), QStringLiteral("params"), [](const QJsonValue& v) { return v.isObject(); });
    keepUnread(n.unread, r.object(), QStringLiteral("x"), isNumber);
    keepUnread(n.unread, r.object(), QStringLiteral("y"), isNumber);
    return r.finish(std::move(n));
}

QJsonObject PipelineNode::toJson() const
{
    // Known keys win over extra entries of the same name.
    QJsonObject o = extra;
    o.insert(kDocumentId, id);
    o.insert(QStringLiteral("module"), module);
    if (title)
        o.insert(QStringLiteral("title"), *title);
    // Empty params and an empty prompt are left out, so a node holding {} reads back with no
    // params at all and then compares unequal to the node that was written. An empty title is
    // still written.
    if (params && !params->isEmpty())
        o.insert(QStringLiteral("params"), *params);
    if (prompt && !prompt->isEmpty())
        o.insert(QStringLiteral("prompt"), *prompt);
    if (x)
        o.insert(QStringLiteral("x"), *x);
    if (y)
        o.insert(QStringLiteral("y"), *y);
    // Once a field has been given a value its raw form stays out of the output, even if that value
    // is an empty params object that was not written above.
    restoreUnread(o, unread, QStringLiteral("params"), !params);
    restoreUnread(o, unread, QStringLiteral("x"), !x);
    restoreUnread(o, unread, QStringLiteral("y"), !y);
    return o;
}

// ---- document ----------------------------------------------------------------------------

const PipelineNode* PipelineDocument::nodeWithID(QStringView nodeID) const
{
    for (const PipelineNode& node : nodes) {
        if (node.id == nodeID)
            return &node;
    }
    return nullptr;
}

std::expected<PipelineDocument, DecodeError> PipelineDocument::fromJson(const QJsonValue& value)
{
    ObjectReader r(value);
    PipelineDocument d;
    d.id = r.required<QString>(kDocumentId);
    // The text is not compared with kSchema here: a document naming another schema is read by the
    // same rules and keeps its own text.
    d.schema = r.lenient<QString>(QStringLiteral("schema"), QString::fromLatin1(kSchema));
    // The id stands in for a missing or unreadable name, so id has to be read first.
    d.name = r.lenient<QString>(QStringLiteral("name"), d.id);
    d.description = r.lenient<QString>(QStringLiteral("description"));
    d.version = r.lenientOptional<QString>(QStringLiteral("version"));
    d.revision = r.lenient<qint64>(QStringLiteral("revision"), 1);
    d.builtin = r.lenientOptional<bool>(QStringLiteral("builtin"));
    d.executes = r.lenientOptional<QString>(QStringLiteral("executes"));
    d.hidden = r.lenientOptional<bool>(QStringLiteral("hidden"));
    d.armed = r.lenientOptional<bool>(QStringLiteral("armed"));
    d.origin = r.lenientOptional<PipelineOrigin>(QStringLiteral("origin"));
    // One bad node or edge fails the whole document, unlike the lenient fields above.
    d.nodes = strictList<PipelineNode>(r, QStringLiteral("nodes"));
    d.edges = strictList<PipelineEdge>(r, QStringLiteral("edges"));
    d.i18n = readTranslations(r.object().value(QStringLiteral("i18n")));
    // As for nodes, each key read above must be listed here, or it would be kept in extra as well
    // and could outlive its field.
    d.extra = collectExtra(r.object(),
                           {QLatin1StringView("schema"), QLatin1StringView("id"), QLatin1StringView("name"),
                            QLatin1StringView("description"), QLatin1StringView("version"), QLatin1StringView("revision"),
                            QLatin1StringView("builtin"), QLatin1StringView("executes"), QLatin1StringView("hidden"),
                            QLatin1StringView("armed"), QLatin1StringView("origin"), QLatin1StringView("nodes"),
                            QLatin1StringView("edges"), QLatin1StringView("i18n")});
    const QJsonObject& object = r.object();
    // The raw values are kept by testing the JSON again, as the lenient reads above give a default
    // without saying whether the key was missing or unreadable. A key added to those reads needs
    // its place here and a matching restoreUnread in toJson.
    for (const char* key : {"schema", "name", "description", "version", "executes"})
        keepUnread(d.unread, object, QString::fromLatin1(key), isText);
    for (const char* key : {"builtin", "hidden", "armed"})
        keepUnread(d.unread, object, QString::fromLatin1(key), isFlag);
    // Being a number is not enough here; the value must decode as a qint64, the type the field
    // holds.
    keepUnread(d.unread, object, QStringLiteral("revision"),
               [](const QJsonValue& v) { return json::decode<qint64>(v).has_value(); });
    keepUnread(d.unread, object, QStringLiteral("origin"),
               [](const QJsonValue& v) { return PipelineOrigin::fromJson(v).has_value(); });
    // A single text of the wrong type makes readTranslations return nothing, so the whole i18n
    // object is kept raw, its readable languages included.
    keepUnread(d.unread, object, QStringLiteral("i18n"), [](const QJsonValue& v) { return readTranslations(v).has_value(); });
    return r.finish(std::move(d));
}

std::expected<QByteArray, QString> PipelineDocument::encoded() const
{
    return json::write(toJson(), json::WriteOptions{.numbers = json::Numbers::Doubles});
}

QJsonObject PipelineDocument::toJson() const
{
    // extra goes in first so that a known field inserted later replaces an entry of the same name.
    QJsonObject o = extra;
    o.insert(QStringLiteral("schema"), schema);
    o.insert(kDocumentId, id);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("description"), description);
    if (version)
        o.insert(QStringLiteral("version"), *version);
    o.insert(QStringLiteral("revision"), revision);
    if (builtin)
        o.insert(QStringLiteral("builtin"), *builtin);
    if (executes)
        o.insert(QStringLiteral("executes"), *executes);
    if (hidden)
        o.insert(QStringLiteral("hidden"), *hidden);
    if (armed)
        o.insert(QStringLiteral("armed"), *armed);
    if (origin)
        o.insert(QStringLiteral("origin"), origin->toJson());
    QJsonArray nodeArray;
    for (const PipelineNode& node : nodes)
        nodeArray.append(node.toJson());
    o.insert(QStringLiteral("nodes"), nodeArray);
    QJsonArray edgeArray;
    for (const PipelineEdge& edge : edges)
        edgeArray.append(edge.toJson());
    o.insert(QStringLiteral("edges"), edgeArray);
    if (i18n)
        o.insert(QStringLiteral("i18n"), writeTranslations(*i18n));
    // Each condition must match the default that fromJson uses for the field. With "revision":
    // "new", revision reads as 1 and "new" is written back; once revision is set to 2, the 2
    // written above stays.
    restoreUnread(o, unread, QStringLiteral("schema"), schema == QLatin1String(kSchema));
    restoreUnread(o, unread, QStringLiteral("name"), name == id);
    restoreUnread(o, unread, QStringLiteral("description"), description.isEmpty());
    restoreUnread(o, unread, QStringLiteral("version"), !version);
    restoreUnread(o, unread, QStringLiteral("revision"), revision == 1);
    restoreUnread(o, unread, QStringLiteral("builtin"), !builtin);
    restoreUnread(o, unread, QStringLiteral("executes"), !executes);
    restoreUnread(o, unread, QStringLiteral("hidden"), !hidden);
    restoreUnread(o, unread, QStringLiteral("armed"), !armed);
    restoreUnread(o, unread, QStringLiteral("origin"), !origin);
    restoreUnread(o, unread, QStringLiteral("i18n"), !i18n);
    return o;
}

// Searching the written form covers unknown keys and restored raw values too, and the empty
// starting path gives pointers such as "/nodes/1/prompt".
std::optional<QString> PipelineDocument::controlCharacterField() const
{
    return controlCharacterAt(toJson(), QString());
}

std::optional<PipelineDocument::Invisible> PipelineDocument::invisibleCharacterField() const
{
    return invisibleCharacterAt(toJson(), QString());
}

} // namespace orvane
