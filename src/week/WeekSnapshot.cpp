#include "week/WeekSnapshot.h"

#include "model/common/AppChannel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <cmath>

namespace orvane {

namespace {

// ---- writing ----

QJsonObject toObject(const WeekKV& kv);
QJsonObject toObject(const WeekLegend& l);
QJsonObject toObject(const WeekLine& l);
QJsonObject toObject(const WeekMeter& m);
QJsonObject toObject(const WeekRun& r);

QJsonValue encodeValue(const QString& s)
{
    return s;
}
QJsonValue encodeValue(qint64 n)
{
    return n;
}
QJsonValue encodeValue(double d)
{
    return d;
}
QJsonValue encodeValue(const std::vector<qint64>& list)
{
    QJsonArray out;
    for (qint64 n : list)
        out.append(n);
    return out;
}
QJsonValue encodeValue(const std::vector<QString>& list)
{
    QJsonArray out;
    for (const QString& s : list)
        out.append(s);
    return out;
}
template <class T>
QJsonValue encodeValue(const DaySeries<T>& series)
{
    QJsonArray out;
    for (const std::optional<T>& day : series)
        out.append(day ? encodeValue(*day) : QJsonValue(QJsonValue::Null));
    return out;
}
template <class R>
    requires requires(const R& r) { toObject(r); }
QJsonValue encodeValue(const std::vector<R>& records)
{
    QJsonArray out;
    for (const R& r : records)
        out.append(toObject(r));
    return out;
}

template <class T>
void optional(QJsonObject& o, const char* key, const std::optional<T>& value)
{
    if (value)
        o.insert(QLatin1String(key), encodeValue(*value));
}

QJsonObject toObject(const WeekKV& kv)
{
    return {{QStringLiteral("label"), kv.label}, {QStringLiteral("value"), kv.value}};
}
QJsonObject toObject(const WeekLegend& l)
{
    return {{QStringLiteral("key"), l.key}, {QStringLiteral("text"), l.text}};
}
QJsonObject toObject(const WeekLine& l)
{
    QJsonObject o{{QStringLiteral("text"), l.text}};
    optional(o, "strong", l.strong);
    return o;
}
QJsonObject toObject(const WeekMeter& m)
{
    QJsonObject o{{QStringLiteral("engine"), m.engine},     {QStringLiteral("label"), m.label},
                  {QStringLiteral("weekly"), m.weekly},     {QStringLiteral("used"), m.used},
                  {QStringLiteral("usedText"), m.usedText}, {QStringLiteral("severity"), m.severity}};
    optional(o, "elapsed", m.elapsed);
    optional(o, "pace", m.pace);
    optional(o, "paceKey", m.paceKey);
    optional(o, "resets", m.resets);
    return o;
}
QJsonObject toObject(const WeekRun& r)
{
    QJsonObject o{{QStringLiteral("name"), r.name}, {QStringLiteral("time"), r.time}, {QStringLiteral("waiting"), r.waiting}};
    optional(o, "sinceMs", r.sinceMs);
    return o;
}

// ---- reading: strict; the first failure fails the whole file ----

class Reader {
public:
    Reader(const QJsonValue& value, bool& ok)
        : m_ok(ok)
    {
        if (!value.isObject())
            m_ok = false;
        m_object = value.toObject();
    }

    QString text(const char* key) { return textOf(required(key)); }
    std::optional<QString> optionalText(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        return absent(v) ? std::nullopt : std::optional(textOf(v));
    }
    qint64 integer(const char* key) { return integerOf(required(key)); }
    std::optional<qint64> optionalInteger(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        return absent(v) ? std::nullopt : std::optional(integerOf(v));
    }
    bool boolean(const char* key)
    {
        const QJsonValue v = required(key);
        if (!v.isBool())
            m_ok = false;
        return v.toBool();
    }
    template <class F>
    auto list(const char* key, F element)
    {
        std::vector<decltype(element(QJsonValue()))> out;
        const QJsonValue v = required(key);
        if (!v.isArray()) {
            m_ok = false;
            return out;
        }
        for (const QJsonValue& e : v.toArray())
            out.push_back(element(e));
        return out;
    }
    // Absent days are null and keep their place.
    template <class F>
    auto series(const char* key, F element)
    {
        return list(key, [&](const QJsonValue& e) {
            using T = decltype(element(e));
            return e.isNull() ? std::optional<T>() : std::optional<T>(element(e));
        });
    }

    QString textOf(const QJsonValue& v)
    {
        if (!v.isString())
            m_ok = false;
        return v.toString();
    }
    qint64 integerOf(const QJsonValue& v)
    {
        if (!v.isDouble()) {
            m_ok = false;
            return 0;
        }
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.2e18) {
            m_ok = false;
            return 0;
        }
        return v.toInteger(qint64(d));
    }
    double numberOf(const QJsonValue& v)
    {
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            m_ok = false;
        return v.toDouble();
    }
    std::vector<qint64> integersOf(const QJsonValue& v)
    {
        std::vector<qint64> out;
        if (!v.isArray()) {
            m_ok = false;
            return out;
        }
        for (const QJsonValue& e : v.toArray())
            out.push_back(integerOf(e));
        return out;
    }
    QJsonValue required(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (absent(v))
            m_ok = false;
        return v;
    }

private:
    static bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

    bool& m_ok;
    QJsonObject m_object;
};

WeekKV readKV(const QJsonValue& v, bool& ok)
{
    Reader r(v, ok);
    return {r.text("label"), r.text("value")};
}
WeekLegend readLegend(const QJsonValue& v, bool& ok)
{
    Reader r(v, ok);
    return {r.text("key"), r.text("text")};
}
WeekLine readLine(const QJsonValue& v, bool& ok)
{
    Reader r(v, ok);
    WeekLine line;
    line.strong = r.optionalText("strong");
    line.text = r.text("text");
    return line;
}
WeekMeter readMeter(const QJsonValue& v, bool& ok)
{
    Reader r(v, ok);
    WeekMeter m;
    m.engine = r.text("engine");
    m.label = r.text("label");
    m.weekly = r.boolean("weekly");
    m.used = r.integer("used");
    m.usedText = r.text("usedText");
    m.elapsed = r.optionalInteger("elapsed");
    m.pace = r.optionalText("pace");
    m.paceKey = r.optionalText("paceKey");
    m.severity = r.text("severity");
    m.resets = r.optionalText("resets");
    return m;
}
WeekRun readRun(const QJsonValue& v, bool& ok)
{
    Reader r(v, ok);
    WeekRun run;
    run.name = r.text("name");
    run.time = r.text("time");
    run.waiting = r.boolean("waiting");
    run.sinceMs = r.optionalInteger("sinceMs");
    return run;
}

} // namespace

bool WeekSnapshot::sameContent(const WeekSnapshot& other) const
{
    const auto plain = [](WeekSnapshot s) {
        s.generatedMs = 0;
        for (WeekRun& run : s.now.runs)
            run.time.clear();
        return s;
    };
    return plain(*this) == plain(other);
}

QJsonObject WeekSnapshot::toJson() const
{
    QJsonObject wordsObject{{QStringLiteral("off"), words.off},         {QStringLiteral("offHint"), words.offHint},
                            {QStringLiteral("turnOn"), words.turnOn},   {QStringLiteral("appClosed"), words.appClosed},
                            {QStringLiteral("macAway"), words.macAway}, {QStringLiteral("week"), words.week},
                            {QStringLiteral("now"), words.now}};

    QJsonObject a{{QStringLiteral("title"), autonomy.title},   {QStringLiteral("hero"), autonomy.hero},
                  {QStringLiteral("unit"), autonomy.unit},     {QStringLiteral("lines"), encodeValue(autonomy.lines)},
                  {QStringLiteral("perDay"), encodeValue(autonomy.perDay)}, {QStringLiteral("facts"), encodeValue(autonomy.facts)},
                  {QStringLiteral("spoken"), autonomy.spoken}};
    optional(a, "empty", autonomy.empty);

    QJsonObject o{{QStringLiteral("title"), outcomes.title},   {QStringLiteral("hero"), outcomes.hero},
                  {QStringLiteral("unit"), outcomes.unit},     {QStringLiteral("legend"), encodeValue(outcomes.legend)},
                  {QStringLiteral("perDay"), encodeValue(outcomes.perDay)}, {QStringLiteral("lines"), encodeValue(outcomes.lines)},
                  {QStringLiteral("facts"), encodeValue(outcomes.facts)},   {QStringLiteral("spoken"), outcomes.spoken}};
    optional(o, "empty", outcomes.empty);

    const QJsonObject r{{QStringLiteral("title"), receipt.title},     {QStringLiteral("longTitle"), receipt.longTitle},
                        {QStringLiteral("caption"), receipt.caption}, {QStringLiteral("hero"), receipt.hero},
                        {QStringLiteral("rows"), encodeValue(receipt.rows)}, {QStringLiteral("total"), toObject(receipt.total)},
                        {QStringLiteral("note"), receipt.note},       {QStringLiteral("tokens"), receipt.tokens},
                        {QStringLiteral("perDay"), encodeValue(receipt.perDay)}, {QStringLiteral("footer"), receipt.footer},
                        {QStringLiteral("spoken"), receipt.spoken}};

    const QJsonObject h{{QStringLiteral("title"), rhythm.title},         {QStringLiteral("longTitle"), rhythm.longTitle},
                        {QStringLiteral("heat"), encodeValue(rhythm.heat)}, {QStringLiteral("peakLabel"), rhythm.peakLabel},
                        {QStringLiteral("peak"), rhythm.peak},           {QStringLiteral("activeLabel"), rhythm.activeLabel},
                        {QStringLiteral("active"), rhythm.active},       {QStringLiteral("activeOf"), rhythm.activeOf},
                        {QStringLiteral("line"), rhythm.line},           {QStringLiteral("spoken"), rhythm.spoken}};

    const QJsonObject vol{{QStringLiteral("title"), volume.title},   {QStringLiteral("longTitle"), volume.longTitle},
                          {QStringLiteral("added"), volume.added},   {QStringLiteral("removed"), volume.removed},
                          {QStringLiteral("line"), volume.line},     {QStringLiteral("detail"), volume.detail},
                          {QStringLiteral("perDay"), encodeValue(volume.perDay)}, {QStringLiteral("spoken"), volume.spoken}};

    QJsonObject l{{QStringLiteral("title"), limits.title}, {QStringLiteral("meters"), encodeValue(limits.meters)},
                  {QStringLiteral("line"), limits.line},   {QStringLiteral("spoken"), limits.spoken}};
    optional(l, "empty", limits.empty);

    QJsonObject n{{QStringLiteral("title"), now.title}, {QStringLiteral("longTitle"), now.longTitle},
                  {QStringLiteral("count"), now.count}, {QStringLiteral("unit"), now.unit},
                  {QStringLiteral("runs"), encodeValue(now.runs)}, {QStringLiteral("empty"), now.empty},
                  {QStringLiteral("spoken"), now.spoken}};
    optional(n, "waiting", now.waiting);

    return {{QStringLiteral("v"), v},           {QStringLiteral("generatedMs"), generatedMs},
            {QStringLiteral("week"), week},     {QStringLiteral("period"), period},
            {QStringLiteral("days"), encodeValue(days)}, {QStringLiteral("today"), today},
            {QStringLiteral("off"), off},       {QStringLiteral("words"), wordsObject},
            {QStringLiteral("autonomy"), a},    {QStringLiteral("outcomes"), o},
            {QStringLiteral("receipt"), r},     {QStringLiteral("rhythm"), h},
            {QStringLiteral("volume"), vol},    {QStringLiteral("limits"), l},
            {QStringLiteral("now"), n}};
}

std::optional<QByteArray> WeekSnapshot::encoded() const
{
    // The writer would turn a price that is not a number into null: no file at all instead.
    for (const std::optional<double>& day : receipt.perDay) {
        if (day && !std::isfinite(*day))
            return std::nullopt;
    }
    // QJsonObject keeps its keys sorted, and the compact form ends without a line break.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<WeekSnapshot> WeekSnapshot::decode(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    bool ok = true;
    Reader top(document.object(), ok);
    if (!document.isObject())
        return std::nullopt;
    WeekSnapshot s;
    s.v = top.integer("v");
    s.generatedMs = top.integer("generatedMs");
    s.week = top.text("week");
    s.period = top.text("period");
    s.days = top.list("days", [&](const QJsonValue& e) { return top.textOf(e); });
    s.today = top.integer("today");
    s.off = top.boolean("off");

    Reader w(top.required("words"), ok);
    s.words = {w.text("off"),     w.text("offHint"), w.text("turnOn"), w.text("appClosed"),
               w.text("macAway"), w.text("week"),    w.text("now")};

    const auto kv = [&](const QJsonValue& e) { return readKV(e, ok); };
    const auto line = [&](const QJsonValue& e) { return readLine(e, ok); };

    Reader a(top.required("autonomy"), ok);
    s.autonomy.title = a.text("title");
    s.autonomy.hero = a.text("hero");
    s.autonomy.unit = a.text("unit");
    s.autonomy.lines = a.list("lines", line);
    s.autonomy.perDay = a.series("perDay", [&](const QJsonValue& e) { return a.integerOf(e); });
    s.autonomy.facts = a.list("facts", kv);
    s.autonomy.empty = a.optionalText("empty");
    s.autonomy.spoken = a.text("spoken");

    Reader o(top.required("outcomes"), ok);
    s.outcomes.title = o.text("title");
    s.outcomes.hero = o.text("hero");
    s.outcomes.unit = o.text("unit");
    s.outcomes.legend = o.list("legend", [&](const QJsonValue& e) { return readLegend(e, ok); });
    s.outcomes.perDay = o.series("perDay", [&](const QJsonValue& e) { return o.integersOf(e); });
    s.outcomes.lines = o.list("lines", line);
    s.outcomes.facts = o.list("facts", kv);
    s.outcomes.empty = o.optionalText("empty");
    s.outcomes.spoken = o.text("spoken");

    Reader r(top.required("receipt"), ok);
    s.receipt.title = r.text("title");
    s.receipt.longTitle = r.text("longTitle");
    s.receipt.caption = r.text("caption");
    s.receipt.hero = r.text("hero");
    s.receipt.rows = r.list("rows", kv);
    s.receipt.total = readKV(r.required("total"), ok);
    s.receipt.note = r.text("note");
    s.receipt.tokens = r.text("tokens");
    s.receipt.perDay = r.series("perDay", [&](const QJsonValue& e) { return r.numberOf(e); });
    s.receipt.footer = r.text("footer");
    s.receipt.spoken = r.text("spoken");

    Reader h(top.required("rhythm"), ok);
    s.rhythm.title = h.text("title");
    s.rhythm.longTitle = h.text("longTitle");
    s.rhythm.heat = h.series("heat", [&](const QJsonValue& e) { return h.integersOf(e); });
    s.rhythm.peakLabel = h.text("peakLabel");
    s.rhythm.peak = h.text("peak");
    s.rhythm.activeLabel = h.text("activeLabel");
    s.rhythm.active = h.text("active");
    s.rhythm.activeOf = h.text("activeOf");
    s.rhythm.line = h.text("line");
    s.rhythm.spoken = h.text("spoken");

    Reader vol(top.required("volume"), ok);
    s.volume.title = vol.text("title");
    s.volume.longTitle = vol.text("longTitle");
    s.volume.added = vol.text("added");
    s.volume.removed = vol.text("removed");
    s.volume.line = vol.text("line");
    s.volume.detail = vol.text("detail");
    s.volume.perDay = vol.series("perDay", [&](const QJsonValue& e) { return vol.integersOf(e); });
    s.volume.spoken = vol.text("spoken");

    Reader l(top.required("limits"), ok);
    s.limits.title = l.text("title");
    s.limits.meters = l.list("meters", [&](const QJsonValue& e) { return readMeter(e, ok); });
    s.limits.line = l.text("line");
    s.limits.empty = l.optionalText("empty");
    s.limits.spoken = l.text("spoken");

    Reader n(top.required("now"), ok);
    s.now.title = n.text("title");
    s.now.longTitle = n.text("longTitle");
    s.now.count = n.text("count");
    s.now.unit = n.text("unit");
    s.now.runs = n.list("runs", [&](const QJsonValue& e) { return readRun(e, ok); });
    s.now.waiting = n.optionalText("waiting");
    s.now.empty = n.text("empty");
    s.now.spoken = n.text("spoken");

    if (!ok || s.v < 1 || s.days.size() != 7)
        return std::nullopt;
    return s;
}

QString WeekSnapshot::fileName()
{
    return AppChannel::isDevChannel() ? QStringLiteral("week-dev.json") : QStringLiteral("week.json");
}

QString WeekSnapshot::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/group.orvane.week/")
           + fileName();
}

} // namespace orvane
