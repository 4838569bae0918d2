#include "model/work/DirtyTree.h"

#include "base/FilePaths.h"
#include "model/common/Json.h"
#include "model/common/TextFormat.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

std::optional<DirtyTree::Entry> readEntry(const QJsonValue& value)
{
    json::ObjectReader r(value);
    DirtyTree::Entry e;
    e.xy = r.required<QString>(QStringLiteral("xy"));
    e.path = r.required<QString>(QStringLiteral("path"));
    if (!r.ok())
        return std::nullopt;
    return e;
}

QChar codeChar(const QString& xy, qsizetype i)
{
    return i < xy.size() ? xy.at(i) : QLatin1Char(' ');
}

} // namespace

std::optional<DirtyTree> DirtyTree::decode(const QString& output)
{
    const auto value = json::parseLastLine(output);
    if (!value)
        return std::nullopt;

    json::ObjectReader r(*value);
    DirtyTree t;
    t.dirty = r.required<bool>(QStringLiteral("dirty"));
    t.unborn = r.required<bool>(QStringLiteral("unborn"));
    t.head = r.required<QString>(QStringLiteral("head"));
    t.branch = r.required<QString>(QStringLiteral("branch"));
    t.digest = r.required<QString>(QStringLiteral("digest"));
    t.author = r.optional<QString>(QStringLiteral("author"));
    t.keepPossible = r.required<bool>(QStringLiteral("keep_possible"));
    t.total = r.required<int>(QStringLiteral("total"));
    const QJsonValue files = r.object().value(QStringLiteral("files"));
    if (!files.isArray()) {
        r.fail(QStringLiteral("files"), QStringLiteral("missing"));
    } else {
        for (const QJsonValue& element : files.toArray()) {
            auto entry = readEntry(element);
            if (!entry) {
                r.fail(QStringLiteral("files"), QStringLiteral("unreadable entry"));
                break;
            }
            t.files.push_back(std::move(*entry));
        }
    }
    if (!r.ok())
        return std::nullopt;
    return t;
}

DirtyTree::ChangeKind DirtyTree::changeKind(const QString& xy)
{
    const QChar x = codeChar(xy, 0);
    const QChar y = codeChar(xy, 1);
    if (xy == QLatin1String("??"))
        return ChangeKind::Untracked;
    if (x == QLatin1Char('U') || y == QLatin1Char('U') || xy == QLatin1String("AA") || xy == QLatin1String("DD"))
        return ChangeKind::Conflicted;
    if (x == QLatin1Char('R') || x == QLatin1Char('C'))
        return ChangeKind::Renamed;
    if (x == QLatin1Char('D') || y == QLatin1Char('D'))
        return ChangeKind::Deleted;
    if (x == QLatin1Char('A'))
        return ChangeKind::Added;
    return ChangeKind::Changed;
}

bool DirtyTree::partlyStaged() const
{
    bool staged = false;
    bool unstaged = false;
    for (const Entry& e : files) {
        const bool notStaged = e.xy.isEmpty() || e.xy.at(0) == QLatin1Char(' ') || e.xy.at(0) == QLatin1Char('?');
        (notStaged ? unstaged : staged) = true;
    }
    return staged && unstaged;
}

QString DirtyTree::defaultCommitMessage() const
{
    if (unborn)
        return QStringLiteral("Initial commit");
    if (files.empty())
        return QStringLiteral("Work in progress");
    QStringList names;
    for (std::size_t i = 0; i < files.size() && i < 3; ++i)
        names << FilePaths::lastComponent(files[i].path);
    QString message = QStringLiteral("WIP: ") + names.join(QStringLiteral(", "));
    if (total > names.size())
        message += QStringLiteral(" +") + QString::number(qint64(total) - names.size());
    return message;
}

QString DirtyTree::fileLines(int limit) const
{
    QStringList lines;
    const std::size_t shown = std::min(files.size(), std::size_t(std::max(limit, 0)));
    for (std::size_t i = 0; i < shown; ++i)
        lines << changeMark(changeKind(files[i].xy)) + QStringLiteral("  ") + files[i].path;
    const qint64 rest = qint64(total) - qint64(shown);
    if (rest > 0) {
        const int n = int(std::min<qint64>(rest, std::numeric_limits<int>::max()));
        lines << fillPlaceholders(QCoreApplication::translate("orvane", "and %lld more", nullptr, n), {QString::number(rest)});
    }
    return lines.join(QLatin1Char('\n'));
}

QString changeMark(DirtyTree::ChangeKind kind)
{
    switch (kind) {
    case DirtyTree::ChangeKind::Changed: return QStringLiteral("M");
    case DirtyTree::ChangeKind::Added: return QStringLiteral("A");
    case DirtyTree::ChangeKind::Deleted: return QStringLiteral("D");
    case DirtyTree::ChangeKind::Renamed: return QStringLiteral("R");
    case DirtyTree::ChangeKind::Untracked: return QStringLiteral("+");
    case DirtyTree::ChangeKind::Conflicted: return QStringLiteral("!");
    }
    return {};
}

} // namespace orvane
