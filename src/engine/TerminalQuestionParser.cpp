/*
 * Turns the text of a terminal pane into a question the user can answer elsewhere, or into nothing
 * when no known layout is found. The text has its countdowns masked, is split into lines and is
 * then tested against the layouts in a fixed order: answer review, question form, permission
 * prompt. Landmarks are mostly searched from the bottom up, so the lowest match on the pane wins
 * over older output above it. Recognised screens end in one builder that ties the label of a
 * choice to the number shown on screen. No state is kept between calls.
 */
#include "engine/TerminalQuestionParser.h"

#include <QRegularExpression>

#include <set>

namespace orvane {

namespace {

const QString kSeparator = QStringLiteral("────");
const QChar kCursor = QChar(0x276F);

bool isBlank(QChar c)
{
    // A tab is a control character, not a space separator, so it needs its own test. No-break
    // spaces do count as blank here.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    // CR and LF count separately, so a CR LF pair is two breaks.
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Spaces and tabs off both ends.
QString trimmed(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

// Spaces, tabs and line breaks off both ends.
QString fullyTrimmed(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (isBlank(s[b]) || isLineBreak(s[b])))
        ++b;
    while (e > b && (isBlank(s[e - 1]) || isLineBreak(s[e - 1])))
        --e;
    return s.mid(b, e - b).toString();
}

// Accepts an optional sign and ASCII digits, nothing else: "12" gives 12, "12a" gives nothing. A
// value that fits 64 bits but not int, such as 99999999999, also gives nothing instead of being
// cut down.
std::optional<int> decimal(QStringView text)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// Searches upwards from the line just above `before`, which is itself excluded, and returns -1
// when nothing matches. A `before` of 0 or less is allowed and finds nothing.
qsizetype lastLine(const QStringList& lines, const std::function<bool(const QString&)>& test, qsizetype before)
{
    for (qsizetype i = std::min(before, lines.size()) - 1; i >= 0; --i) {
        if (test(lines.at(i)))
            return i;
    }
    return -1;
}

bool hasSeparator(const QString& line)
{
    // A rule of any length from four dashes up matches, also when other text shares the line.
    return line.contains(kSeparator);
}

// Later choices that repeat an earlier label get " (number)" so every choice stays answerable.
void disambiguate(std::vector<TerminalQuestionParser::Option>& options)
{
    std::set<QString> seen;
    for (auto& option : options) {
        if (!seen.insert(option.label).second)
            option.label += QStringLiteral(" (") + QString::number(option.index) + u')';
    }
}

// `selected` and `custom` are the numbers printed on screen, not positions in `options`, and may
// name an entry that is not among the options.
PendingUserQuestion terminalQuestion(const QString& question, const QString& summary,
                                     std::vector<TerminalQuestionParser::Option> options,
                                     std::optional<int> selected, std::optional<int> custom, bool review)
{
    // Must come before the loop: labels are the keys of the index and description maps, so two
    // equal labels would overwrite each other. With "Yes" at 1 and 2 the keys become "Yes" and
    // "Yes (2)".
    disambiguate(options);
    PendingUserQuestion::Item item;
    item.question = question;
    item.multiSelect = false;
    OptionDescriptions descriptions;
    PendingUserQuestion q;
    for (const auto& option : options) {
        item.options.push_back(option.label);
        q.terminalOptionIndices[option.label] = option.index;
        const QString text = fullyTrimmed(option.description.join(u' '));
        if (!text.isEmpty())
            descriptions[option.label] = text;
    }
    if (!descriptions.empty())
        item.optionDescriptions = std::move(descriptions);
    q.questions = {std::move(item)};
    q.summary = summary;
    q.source = PendingUserQuestion::Source::Terminal;
    q.terminalSelectedIndex = selected;
    q.terminalCustomOptionIndex = custom;
    q.terminalReview = review;
    return q;
}

// Reads the lines between the two separators. What stands before the first numbered line is the
// question; unnumbered lines after it describe the choice above them. "Which colour?", "1. Red",
// "warm", "2. Blue", "3. Type something." gives Red (described as "warm") and Blue, with 3 as the
// custom entry.
std::optional<PendingUserQuestion> questionForm(const QStringList& body)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (TerminalQuestionParser::numberedOption(body.at(i))) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return std::nullopt;
    QStringList parts;
    for (qsizetype i = 0; i < first; ++i) {
        if (const auto part = TerminalQuestionParser::questionLine(body.at(i)))
            parts << *part;
    }
    const QString question = fullyTrimmed(parts.join(u' '));
    if (question.isEmpty())
        return std::nullopt;

    std::vector<TerminalQuestionParser::Option> choices;
    std::optional<TerminalQuestionParser::Option> current;
    std::optional<int> selected;
    std::optional<int> custom;
    for (qsizetype i = first; i < body.size(); ++i) {
        if (const auto numbered = TerminalQuestionParser::numberedOption(body.at(i))) {
            if (current)
                choices.push_back(std::move(*current));
            // A moved-from optional still holds a value. Without the reset, a free-text or chat
            // entry would leave the previous choice open, to collect foreign text and be pushed
            // again.
            current.reset();
            if (numbered->cursor)
                selected = numbered->number;
            // The free-text entry is kept by number alone and the chat entry is dropped. Neither
            // opens a choice, so the lines below them are ignored too.
            const QString lower = numbered->label.toLower();
            if (lower == QLatin1StringView("type something.") || lower == QLatin1StringView("type something"))
                custom = numbered->number;
            else if (!lower.contains(QLatin1StringView("chat about this")))
                current = TerminalQuestionParser::Option{numbered->number, numbered->label, {}};
            continue;
        }
        const QString text = fullyTrimmed(body.at(i));
        if (!text.isEmpty() && current)
            current->description << text;
    }
    // No further number follows the last choice, so it is stored here.
    if (current)
        choices.push_back(std::move(*current));
    return terminalQuestion(question, question, std::move(choices), selected, custom, false);
}

} // namespace

QString TerminalQuestionParser::maskCountdowns(const QString& text)
{
    // Replaces the remaining time with fixed words, so the same prompt reads the same at every
    // tick: "in 1:59" and "in 45s" both become "in a moment". The gaps between words may hold line
    // breaks and box borders, which lets a phrase wrapped inside a frame match.
    static const QRegularExpression countdown(
        QStringLiteral("(deny[\\s│]+this[\\s│]+request[\\s│]+in[\\s│]+)(?:\\d{1,2}:\\d{2}|\\d+\\s?s\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString masked = text;
    masked.replace(countdown, QStringLiteral("\\1a moment"));
    return masked;
}

// The result has at least one entry, even for empty text. "a\r\nb" yields "a", an empty line and
// "b"; the readers below skip empty lines.
QStringList TerminalQuestionParser::splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text.at(i))) {
            lines << text.mid(start, i - start);
            start = i + 1;
        }
    }
    lines << text.mid(start);
    return lines;
}

// "❯ 2. Blue" gives number 2, label "Blue" and the cursor flag. Only the first dot splits, so
// later dots stay in the label. A line that opens with a box border is no option, because the part
// before the dot is then not a number.
std::optional<TerminalQuestionParser::Numbered> TerminalQuestionParser::numberedOption(QStringView line)
{
    QString text = trimmed(line);
    bool cursor = false;
    if (text.startsWith(kCursor)) {
        text = trimmed(QStringView(text).mid(1));
        cursor = true;
    }
    const qsizetype dot = text.indexOf(u'.');
    if (dot <= 0)
        return std::nullopt;
    const auto number = decimal(QStringView(text).left(dot));
    const QString label = trimmed(QStringView(text).mid(dot + 1));
    if (!number || label.isEmpty())
        return std::nullopt;
    return Numbered{*number, label, cursor};
}

std::optional<QString> TerminalQuestionParser::questionLine(QStringView line)
{
    // Lines holding a ballot box or check mark are dropped whole. Otherwise one leading border is
    // removed, and a line that held nothing else is dropped.
    QString text = trimmed(line);
    if (text.isEmpty() || text.contains(QChar(0x2610)) || text.contains(QChar(0x2612)) || text.contains(QChar(0x2714)))
        return std::nullopt;
    if (text.startsWith(QChar(0x2502)))
        text = trimmed(QStringView(text).mid(1));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<PendingUserQuestion> TerminalQuestionParser::parse(const QString& paneText)
{
    // Masking comes before splitting because the countdown phrase can run over several lines.
    const QStringList lines = splitLines(maskCountdowns(paneText));
    const qsizetype review =
        lastLine(lines, [](const QString& l) { return l.contains(QLatin1StringView("Review your answers")); }, lines.size());
    const qsizetype footer = lastLine(
        lines,
        [](const QString& l) {
            return l.contains(QLatin1StringView("Enter to select")) && l.contains(QLatin1StringView("Arrow keys to navigate"));
        },
        lines.size());
    // A footer below the review heading means a form was drawn after it, so the review counts only
    // when it is the lower of the two.
    if (review >= 0 && (footer < 0 || footer < review))
        return reviewScreen(lines, review);

    if (footer >= 0) {
        const qsizetype lower = lastLine(lines, hasSeparator, footer);
        const qsizetype upper = lower > 0 ? lastLine(lines, hasSeparator, lower) : -1;
        if (lower >= 0 && upper >= 0)
            return questionForm(lines.mid(upper + 1, lower - upper - 1));
    }
    if (auto permission = permissionScreen(lines))
        return permission;
    return hintedScreen(lines);
}

std::optional<PendingUserQuestion> TerminalQuestionParser::reviewScreen(const QStringList& lines, qsizetype reviewLine)
{
    qsizetype ready = -1;
    for (qsizetype i = reviewLine; i < lines.size(); ++i) {
        if (lines.at(i).contains(QLatin1StringView("Ready to submit your answers?"))) {
            ready = i;
            break;
        }
    }
    if (ready < 0)
        return std::nullopt;
    std::vector<Numbered> choices;
    for (qsizetype i = ready + 1; i < lines.size(); ++i) {
        if (const auto n = numberedOption(lines.at(i)))
            choices.push_back(*n);
    }
    std::optional<int> submit;
    std::optional<int> cancel;
    std::optional<int> selected;
    for (const Numbered& n : choices) {
        if (n.label == QLatin1StringView("Submit answers") && !submit)
            submit = n.number;
        if (n.label == QLatin1StringView("Cancel") && !cancel)
            cancel = n.number;
        if (n.cursor && !selected)
            selected = n.number;
    }
    // Both actions and a cursor must be visible, so a partly drawn screen gives no question.
    if (!submit || !cancel || !selected)
        return std::nullopt;
    QStringList answered;
    for (qsizetype i = reviewLine; i < ready; ++i) {
        const QString text = fullyTrimmed(lines.at(i));
        if (text.startsWith(QChar(0x2192)))
            answered << trimmed(QStringView(text).mid(1));
    }
    const QString question = QStringLiteral("Підтвердити вибрані відповіді?");
    const QString send = QStringLiteral("Надіслати відповіді");
    const QString back = QStringLiteral("Повернутися до питань");
    // The labels are replaced by the application's own wording, while the numbers remain those on
    // screen.
    PendingUserQuestion q = terminalQuestion(question, question, {{*submit, send, {}}, {*cancel, back, {}}}, selected,
                                             std::nullopt, true);
    // Keyed by the same text as the submit choice, so the collected answers appear as its
    // description, for example "Red • Large".
    if (!answered.isEmpty())
        q.questions[0].optionDescriptions = OptionDescriptions{{send, answered.join(QStringLiteral(" • "))}};
    return q;
}

std::optional<PendingUserQuestion> TerminalQuestionParser::permissionScreen(const QStringList& lines)
{
    const qsizetype esc =
        lastLine(lines, [](const QString& l) { return l.contains(QLatin1StringView("Esc to cancel")); }, lines.size());
    if (esc < 0)
        return std::nullopt;
    const qsizetype prompt = lastLine(
        lines,
        [](const QString& l) {
            const QString t = trimmed(l);
            return t.startsWith(QLatin1StringView("Do you want")) && t.endsWith(u'?');
        },
        esc);
    if (prompt < 0)
        return std::nullopt;
    std::vector<Option> choices;
    std::optional<int> selected;
    for (qsizetype i = prompt + 1; i < esc; ++i) {
        if (const auto n = numberedOption(lines.at(i))) {
            choices.push_back({n->number, n->label, {}});
            if (n->cursor && !selected)
                selected = n->number;
        }
    }
    // The size test comes first, which keeps front() valid. A list that does not start at 1 or
    // shows no cursor is not taken for a prompt.
    if (choices.size() < 2 || choices.front().index != 1 || !selected)
        return std::nullopt;

    // Without a separator this is -1, and the context then starts at the first line of the pane.
    const qsizetype separator = lastLine(lines, hasSeparator, prompt);
    QStringList context;
    for (qsizetype i = separator + 1; i < prompt; ++i)
        context << trimmed(lines.at(i));
    const QChar dash(0x254C);
    QString title;
    for (const QString& line : context) {
        if (!line.isEmpty() && !line.contains(dash)) {
            title = line;
            break;
        }
    }
    QString details;
    const qsizetype box = [&] {
        for (qsizetype i = 0; i < context.size(); ++i) {
            if (context.at(i).contains(dash))
                return i;
        }
        return qsizetype(-1);
    }();
    // The details run from the first dashed line to the next one, or to the prompt when no second
    // one follows. A dashed line at the very end has nothing below it.
    if (box >= 0 && box != context.size() - 1) {
        QStringList inside;
        for (qsizetype i = box + 1; i < context.size() && !context.at(i).contains(dash); ++i) {
            if (!context.at(i).isEmpty())
                inside << context.at(i);
        }
        details = inside.join(u' ');
    }
    QStringList headerParts;
    if (!title.isEmpty())
        headerParts << title;
    if (!details.isEmpty())
        headerParts << details;
    const QString header = headerParts.join(QStringLiteral(" — "));
    const QString promptText = trimmed(lines.at(prompt));
    const QString question = header.isEmpty() ? promptText : header + u'\n' + promptText;
    // The question carries header and prompt on two lines; the summary takes the header alone, or
    // the prompt when there is no header.
    return terminalQuestion(question, header.isEmpty() ? promptText : header, std::move(choices), selected, std::nullopt,
                            false);
}

std::optional<PendingUserQuestion> TerminalQuestionParser::hintedScreen(const QStringList& lines)
{
    Q_UNUSED(lines);
    return std::nullopt;
}

} // namespace orvane
