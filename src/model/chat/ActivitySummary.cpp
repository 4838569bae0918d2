#include "model/chat/ActivitySummary.h"

#include "base/UserCharacters.h"
#include "model/common/TextFormat.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

struct VerbRow {
    const char* verbKey;
    ActivitySummary::Kind kind;
};

// The phrase keys that the producers of steps put into `verbKey`. The edit keys and the
// third run key are those of the stream folding and the transcript reader.
constexpr VerbRow kVerbs[] = {
    {"reads %@", ActivitySummary::Kind::Read},
    {"Reading %@", ActivitySummary::Kind::Read},
    {"edits %@", ActivitySummary::Kind::Edit},
    {"Editing %@", ActivitySummary::Kind::Edit},
    {"searches the code", ActivitySummary::Kind::Search},
    {"Searching for %@", ActivitySummary::Kind::Search},
    {"runs %@", ActivitySummary::Kind::Run},
    {"described %@", ActivitySummary::Kind::Run},
    {"Running %@", ActivitySummary::Kind::Run},
    {"drives the browser", ActivitySummary::Kind::Browser},
    {"drives the app on a device", ActivitySummary::Kind::Device},
    {"works with %@", ActivitySummary::Kind::Tool},
    {"applies %@", ActivitySummary::Kind::Tool},
    {"generates an image", ActivitySummary::Kind::Tool},
    {"deploys", ActivitySummary::Kind::Deploy},
    {"started a sub-agent", ActivitySummary::Kind::Agent},
    {"asks %@", ActivitySummary::Kind::Agent},
    {"reads documentation", ActivitySummary::Kind::Web},
};

// The first user-visible character in upper case, the rest unchanged.
QString capitalized(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QString first = UserCharacters::head(text, 1);
    return first.toUpper() + text.mid(first.size());
}

} // namespace

ActivitySummary::Kind ActivitySummary::classify(const QString& verbKey)
{
    for (const VerbRow& row : kVerbs) {
        if (verbKey == QLatin1StringView(row.verbKey))
            return row.kind;
    }
    return Kind::Other;
}

const char* ActivitySummary::phrase(Kind kind)
{
    switch (kind) {
    case Kind::Read:
        return QT_TRANSLATE_NOOP("orvane", "read %lld files");
    case Kind::Edit:
        return QT_TRANSLATE_NOOP("orvane", "edited %lld files");
    case Kind::Search:
        return QT_TRANSLATE_NOOP("orvane", "searched the code %lld times");
    case Kind::Run:
        return QT_TRANSLATE_NOOP("orvane", "ran %lld commands");
    case Kind::Browser:
        return QT_TRANSLATE_NOOP("orvane", "worked in the browser %lld times");
    case Kind::Device:
        return QT_TRANSLATE_NOOP("orvane", "worked on the device %lld times");
    case Kind::Tool:
        return QT_TRANSLATE_NOOP("orvane", "used tools %lld times");
    case Kind::Deploy:
        return QT_TRANSLATE_NOOP("orvane", "deployed %lld times");
    case Kind::Agent:
        return QT_TRANSLATE_NOOP("orvane", "started %lld helpers");
    case Kind::Web:
        return QT_TRANSLATE_NOOP("orvane", "read %lld pages");
    case Kind::Other:
        return QT_TRANSLATE_NOOP("orvane", "%lld other steps");
    }
    return "";
}

QString ActivitySummary::summary(const std::vector<BlockActivity>& activities, const QLocale& locale)
{
    constexpr auto kinds = allCases<Kind>();
    std::array<qint64, kinds.size()> counts{};
    for (const BlockActivity& activity : activities) {
        if (activity.status == BlockActivity::Status::Running)
            continue;
        ++counts[static_cast<std::size_t>(classify(activity.verbKey))];
    }

    QLocale numbers = locale;
    numbers.setNumberOptions(numbers.numberOptions() | QLocale::OmitGroupSeparator);
    QStringList phrases;
    for (const Kind kind : kinds) {
        const qint64 count = counts[static_cast<std::size_t>(kind)];
        if (count < 1)
            continue;
        // The count picks the plural form of the table, English included.
        const QString pattern = QCoreApplication::translate("orvane", phrase(kind), nullptr,
                                                            static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max())));
        phrases << fillPlaceholders(pattern, {numbers.toString(count)});
    }
    if (phrases.isEmpty())
        return {};
    phrases.first() = capitalized(phrases.first());
    return phrases.join(QStringLiteral(", "));
}

} // namespace orvane
