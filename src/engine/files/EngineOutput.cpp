/*
 * Finds marker lines in the text printed by the engine's scripts and takes the value behind the
 * prefix. Most lookups share one splitter that breaks at every kind of line break, whereas
 * handshakeMarker splits at line feeds only and returns whole lines. Values are handed out only
 * after a check of their length and characters.
 */
#include "engine/files/EngineOutput.h"

#include <algorithm>

namespace orvane {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// Empty lines are dropped, so the two characters of "\r\n" do not produce an extra line, and an
// empty marker is never found.
QStringList linesAtEveryBreak(const QString& output)
{
    QStringList lines;
    QString current;
    for (const QChar c : output) {
        if (isLineBreak(c)) {
            if (!current.isEmpty())
                lines.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

} // namespace

bool EngineOutput::outputHasLine(const QString& output, const QString& marker)
{
    return linesAtEveryBreak(output).contains(marker);
}

std::optional<QString> EngineOutput::missingToolMarker(const QString& output)
{
    static const QString prefix = QStringLiteral("start-refused=tool:");
    for (const QString& line : linesAtEveryBreak(output)) {
        if (!line.startsWith(prefix))
            continue;
        const QString tool = line.mid(prefix.size());
        // An unacceptable name only skips its line, and a later marker can still supply the tool.
        if (tool.isEmpty() || tool.size() > 40)
            continue;
        const bool plain = std::all_of(tool.begin(), tool.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_'
                || u == '.' || u == '+';
        });
        if (plain)
            return tool;
    }
    return std::nullopt;
}

std::optional<QString> EngineOutput::pipelineRefusalMarker(const QString& output)
{
    static const QString prefix = QStringLiteral("pipeline-refused=");
    for (const QString& line : linesAtEveryBreak(output)) {
        if (!line.startsWith(prefix))
            continue;
        const QString reason = line.mid(prefix.size()).trimmed();
        const bool plain = reason.size() <= 40 && std::all_of(reason.begin(), reason.end(), [](QChar c) {
                               const char16_t u = c.unicode();
                               return (u >= 'a' && u <= 'z') || u == ' ';
                           });
        // The first line with the prefix decides, even when its reason is not plain: "dirty tree"
        // is returned, "Dirty Tree" becomes an empty string. Callers must keep that apart from an
        // empty optional, which means that no such line was found.
        return plain ? reason : QString();
    }
    return std::nullopt;
}

QString EngineOutput::handshakeMarker(const QString& output)
{
    QStringList kept;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("handshake-blocked=")) || line.startsWith(QLatin1String("start-refused="))
            || line.startsWith(QLatin1String("resume-refused=")))
            kept.append(line);
    }
    // Trimming touches only the two ends of the joined text, so a carriage return at the end of an
    // inner line stays.
    return kept.join(QLatin1Char('\n')).trimmed();
}

std::optional<QString> EngineOutput::packageForTool(const QString& tool)
{
    if (tool == QLatin1String("tmux"))
        return QStringLiteral("tmux");
    if (tool == QLatin1String("jq"))
        return QStringLiteral("jq");
    return std::nullopt;
}

} // namespace orvane
