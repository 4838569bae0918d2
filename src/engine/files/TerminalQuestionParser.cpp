#include "engine/files/TerminalQuestionParser.h"

#include "base/Blanks.h"
#include "base/UserCharacters.h"
#include "engine/files/TerminalFrame.h"
#include "model/common/UiText.h"

#include <QRegularExpression>

#include <set>

namespace orvane {

namespace {

const QString kSeparator = QStringLiteral("────");
const QChar kCursor = QChar(0x276F);

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Spaces, tabs and line breaks off both ends.
QString fullyTrimmed(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (Blanks::isBlank(s[b]) || isLineBreak(s[b])))
        ++b;
    while (e > b && (Blanks::isBlank(s[e - 1]) || isLineBreak(s[e - 1])))
        --e;
    return s.mid(b, e - b).toString();
}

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

PendingUserQuestion terminalQuestion(const QString& question, const QString& summary,
                                     std::vector<TerminalQuestionParser::Option> options,
                                     std::optional<int> selected, std::optional<int> custom, bool review)
{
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
            current.reset();
            if (numbered->cursor)
                selected = numbered->number;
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
    if (current)
        choices.push_back(std::move(*current));
    return terminalQuestion(question, question, std::move(choices), selected, custom, false);
}

} // namespace

QString TerminalQuestionParser::maskCountdowns(const QString& text)
{
    static const QRegularExpression countdown(
        QStringLiteral("(deny[\\s│]+this[\\s│]+request[\\s│]+in[\\s│]+)(?:\\d{1,2}:\\d{2}|\\d+\\s?s\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString masked = text;
    masked.replace(countdown, QStringLiteral("\\1a moment"));
    return masked;
}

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

std::optional<TerminalQuestionParser::Numbered> TerminalQuestionParser::numberedOption(QStringView line)
{
    QString text = Blanks::trimmed(line);
    bool cursor = false;
    if (text.startsWith(kCursor)) {
        text = Blanks::trimmed(QStringView(text).mid(1));
        cursor = true;
    }
    const qsizetype dot = text.indexOf(u'.');
    if (dot <= 0)
        return std::nullopt;
    const auto number = decimal(QStringView(text).left(dot));
    const QString label = Blanks::trimmed(QStringView(text).mid(dot + 1));
    if (!number || label.isEmpty())
        return std::nullopt;
    return Numbered{*number, label, cursor};
}

std::optional<QString> TerminalQuestionParser::questionLine(QStringView line)
{
    QString text = Blanks::trimmed(line);
    if (text.isEmpty() || text.contains(QChar(0x2610)) || text.contains(QChar(0x2612)) || text.contains(QChar(0x2714)))
        return std::nullopt;
    if (text.startsWith(QChar(0x2502)))
        text = Blanks::trimmed(QStringView(text).mid(1));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<PendingUserQuestion> TerminalQuestionParser::parse(const QString& paneText)
{
    const QStringList lines = splitLines(maskCountdowns(paneText));
    const qsizetype review =
        lastLine(lines, [](const QString& l) { return l.contains(QLatin1StringView("Review your answers")); }, lines.size());
    const qsizetype footer = lastLine(
        lines,
        [](const QString& l) {
            return l.contains(QLatin1StringView("Enter to select")) && l.contains(QLatin1StringView("Arrow keys to navigate"));
        },
        lines.size());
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
    if (!submit || !cancel || !selected)
        return std::nullopt;
    QStringList answered;
    for (qsizetype i = reviewLine; i < ready; ++i) {
        const QString text = fullyTrimmed(lines.at(i));
        if (text.startsWith(QChar(0x2192)))
            answered << Blanks::trimmed(QStringView(text).mid(1));
    }
    const QString question = QStringLiteral("Підтвердити вибрані відповіді?");
    const QString send = QStringLiteral("Надіслати відповіді");
    const QString back = QStringLiteral("Повернутися до питань");
    PendingUserQuestion q = terminalQuestion(question, question, {{*submit, send, {}}, {*cancel, back, {}}}, selected,
                                             std::nullopt, true);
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
            const QString t = Blanks::trimmed(l);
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
    if (choices.size() < 2 || choices.front().index != 1 || !selected)
        return std::nullopt;

    const qsizetype separator = lastLine(lines, hasSeparator, prompt);
    QStringList context;
    for (qsizetype i = separator + 1; i < prompt; ++i)
        context << Blanks::trimmed(lines.at(i));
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
    const QString promptText = Blanks::trimmed(lines.at(prompt));
    const QString question = header.isEmpty() ? promptText : header + u'\n' + promptText;
    return terminalQuestion(question, header.isEmpty() ? promptText : header, std::move(choices), selected, std::nullopt,
                            false);
}

namespace {

const QString kCursorGlyphs = QStringLiteral("❯›▶►→>");
const QString kVerticalBars = QStringLiteral("│┃║");
const QString kChoiceGlyphs = QStringLiteral("☐☒✔◯◉○● ");

QRegularExpression hintRegex(const char* pattern)
{
    QRegularExpression re(QString::fromUtf8(pattern),
                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    Q_ASSERT(re.isValid());
    return re;
}

const QRegularExpression& hintPattern()
{
    static const QRegularExpression re = hintRegex(
        "(enter|return) to (confirm|select|continue|submit|accept|approve|choose|proceed)|esc to "
        "(cancel|exit|go back|close|dismiss|skip|reject|deny|decline)|press (enter|return)|arrow keys to|↑/↓ "
        "to|\\((y/n|yes/no)\\)|\\[(y/n|y/N|Y/n)\\]");
    return re;
}

const QRegularExpression& yesNoPattern()
{
    static const QRegularExpression re = hintRegex("\\((y/n|yes/no)\\)|\\[(y/n|y/N|Y/n)\\]");
    return re;
}

const QRegularExpression& enterPattern()
{
    static const QRegularExpression re = hintRegex(
        "\\b(?:press\\s+)?(?:enter|return)\\b(?:\\s+to\\s+([a-z][a-z ]*?))?(?=\\s*(?:[·•,;.…)]|$|\\s{2,}))");
    return re;
}

const QRegularExpression& escPattern()
{
    static const QRegularExpression re =
        hintRegex("\\besc\\s+to\\s+([a-z][a-z ]*?)(?=\\s*(?:[·•,;.…)]|$|\\s{2,}))");
    return re;
}

bool isGlyphOf(const QString& grapheme, const QString& set)
{
    return grapheme.size() == 1 && set.contains(grapheme.at(0));
}

bool cursorGlyphAt(const QStringList& chars, int column)
{
    return column >= 0 && column < chars.size() && isGlyphOf(chars.at(column), kCursorGlyphs);
}

QString trimSet(const QString& text, const QString& set)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && set.contains(text.at(b)))
        ++b;
    while (e > b && set.contains(text.at(e - 1)))
        --e;
    return text.mid(b, e - b);
}

QString capitalised(const QString& words)
{
    if (words.isEmpty())
        return words;
    const QStringList chars = UserCharacters::split(words);
    return chars.first().toUpper() + words.mid(chars.first().size());
}

} // namespace

QString TerminalQuestionParser::cleanLine(QStringView line)
{
    auto dropTrailingBlanks = [](QStringView s) {
        qsizetype e = s.size();
        while (e > 0 && s[e - 1] == u' ')
            --e;
        return s.left(e);
    };
    QStringView s = dropTrailingBlanks(line);
    if (!s.isEmpty() && kVerticalBars.contains(s.back()))
        s = dropTrailingBlanks(s.chopped(1));
    qsizetype first = 0;
    while (first < s.size() && s[first] == u' ')
        ++first;
    if (first < s.size() && kVerticalBars.contains(s[first]))
        return s.mid(first + 1).toString();
    return s.toString();
}

int TerminalQuestionParser::leadingSpaces(QStringView line)
{
    int n = 0;
    while (n < line.size() && line[n] == u' ')
        ++n;
    return n;
}

std::optional<std::pair<int, int>> TerminalQuestionParser::cursorColumns(QStringView line)
{
    const QStringList chars = UserCharacters::split(line);
    const int b = leadingSpaces(line);
    if (chars.size() <= b + 2 || !isGlyphOf(chars.at(b), kCursorGlyphs) || chars.at(b + 1) != QLatin1StringView(" "))
        return std::nullopt;
    int text = b + 1;
    while (text < chars.size() && chars.at(text) == QLatin1StringView(" "))
        ++text;
    if (text >= chars.size())
        return std::nullopt;
    return std::pair{b, text};
}

std::optional<std::pair<int, QString>> TerminalQuestionParser::numberedLabel(QStringView text)
{
    const QString t = Blanks::trimmed(text);
    qsizetype end = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) == u'.' || t.at(i) == u')') {
            end = i;
            break;
        }
    }
    if (end <= 0)
        return std::nullopt;
    const auto number = decimal(QStringView(t).left(end));
    const QString label = Blanks::trimmed(QStringView(t).mid(end + 1));
    if (!number || label.isEmpty())
        return std::nullopt;
    return std::pair{*number, label};
}

std::optional<TerminalQuestionParser::Block> TerminalQuestionParser::optionBlock(const QStringList& cleaned,
                                                                                  qsizetype hintLine)
{
    if (hintLine <= 0 || hintLine > cleaned.size())
        return std::nullopt;
    const qsizetype top = std::max<qsizetype>(0, hintLine - 40);
    qsizetype cursorLine = -1;
    std::pair<int, int> columns;
    for (qsizetype i = hintLine - 1; i >= top; --i) {
        if (const auto c = cursorColumns(cleaned.at(i))) {
            cursorLine = i;
            columns = *c;
            break;
        }
    }
    if (cursorLine < 0)
        return std::nullopt;
    const auto [c, t] = columns;
    auto joins = [&](const QString& line) {
        return TerminalFrame::hasTextBeyondFrame(line) && (cursorGlyphAt(UserCharacters::split(line), c) || leadingSpaces(line) >= t);
    };
    qsizetype first = cursorLine;
    while (first - 1 >= top && joins(cleaned.at(first - 1)))
        --first;
    qsizetype last = cursorLine;
    while (last + 1 < hintLine && joins(cleaned.at(last + 1)))
        ++last;
    while (first < cursorLine && !cursorColumns(cleaned.at(first)) && leadingSpaces(cleaned.at(first)) != t)
        ++first;

    Block block;
    block.firstLine = first;
    for (qsizetype i = first; i <= last; ++i) {
        const QString& line = cleaned.at(i);
        const auto own = cursorColumns(line);
        if ((!own || own->first != c) && leadingSpaces(line) != t) {
            if (!block.choices.empty())
                block.choices.back().detail << Blanks::trimmed(line);
            continue;
        }
        const QStringList chars = UserCharacters::split(line);
        const int start = own ? own->second : t;
        const QString text = Blanks::trimmed(chars.mid(start).join(QString()));
        int number = int(block.choices.size()) + 1;
        QString label = text;
        if (const auto numbered = numberedLabel(text)) {
            number = numbered->first;
            label = numbered->second;
        }
        label = trimSet(label, kChoiceGlyphs);
        if (label.isEmpty())
            continue;
        for (const Listed& earlier : block.choices) {
            if (earlier.label == label) {
                label += QStringLiteral(" (") + QString::number(number) + u')';
                break;
            }
        }
        block.choices.push_back({number, label, {}});
        if (own)
            block.selected = number;
    }
    if (block.choices.size() < 2)
        return std::nullopt;
    return block;
}

std::optional<QString> TerminalQuestionParser::questionAbove(const QStringList& cleaned, qsizetype line,
                                                             const std::optional<QString>& fallback)
{
    qsizetype i = std::min(line, cleaned.size()) - 1;
    while (i >= 0 && Blanks::trimmed(cleaned.at(i)).isEmpty())
        --i;
    QStringList collected;
    bool blankBefore = false;
    for (; i >= 0 && collected.size() < 14; --i) {
        const QString text = Blanks::trimmed(cleaned.at(i));
        if (text.isEmpty()) {
            if (blankBefore)
                break;
            blankBefore = true;
            continue;
        }
        blankBefore = false;
        if (!TerminalFrame::hasTextBeyondFrame(cleaned.at(i)))
            break;
        collected.prepend(text);
    }
    const QString joined = collected.join(u'\n');
    if (joined.isEmpty())
        return fallback;
    return joined;
}

void TerminalQuestionParser::addChoice(const QString& label, const std::vector<QString>& keys,
                                       std::map<QString, std::vector<QString>>& keyTable, std::vector<Listed>& choices)
{
    if (keyTable.contains(label))
        return;
    choices.push_back({int(choices.size()) + 1, label, {}});
    keyTable[label] = keys;
}

std::optional<PendingUserQuestion> TerminalQuestionParser::keyChoices(const QStringList& cleaned, qsizetype hintLine)
{
    const QString& hint = cleaned.at(hintLine);
    std::vector<Listed> choices;
    std::map<QString, std::vector<QString>> keys;
    const bool yesNo = yesNoPattern().match(hint).hasMatch();
    if (yesNo) {
        addChoice(uiText("Yes"), {QStringLiteral("y"), QStringLiteral("Enter?")}, keys, choices);
        addChoice(uiText("No"), {QStringLiteral("n"), QStringLiteral("Enter?")}, keys, choices);
    }
    auto labelOf = [](const QRegularExpressionMatch& m, const QString& fallback) {
        const QString words = Blanks::trimmed(m.captured(1));
        return words.isEmpty() ? fallback : capitalised(m.captured(1));
    };
    for (auto it = enterPattern().globalMatch(hint); it.hasNext();)
        addChoice(labelOf(it.next(), uiText("Continue")) + QStringLiteral(" (Enter)"), {QStringLiteral("Enter")}, keys, choices);
    for (auto it = escPattern().globalMatch(hint); it.hasNext();)
        addChoice(labelOf(it.next(), uiText("Cancel")) + QStringLiteral(" (Esc)"), {QStringLiteral("Escape")}, keys, choices);
    if (choices.empty())
        return std::nullopt;
    const auto above = questionAbove(cleaned, hintLine, std::nullopt);
    QString question;
    if (yesNo)
        question = above ? *above + u'\n' + Blanks::trimmed(hint) : Blanks::trimmed(hint);
    else
        question = above.value_or(uiText("Claude Code is asking on its own screen."));
    return makeQuestion(question, choices, std::nullopt, keys);
}

PendingUserQuestion TerminalQuestionParser::makeQuestion(const QString& question, const std::vector<Listed>& choices,
                                                         std::optional<int> selected,
                                                         const std::map<QString, std::vector<QString>>& keyTable)
{
    PendingUserQuestion::Item item;
    item.question = question;
    item.multiSelect = false;
    OptionDescriptions descriptions;
    PendingUserQuestion q;
    for (const Listed& choice : choices) {
        item.options.push_back(choice.label);
        // Equal labels can survive numbering only when the screen prints them that way; the
        // first choice keeps the entry.
        q.terminalOptionIndices.try_emplace(choice.label, choice.index);
        const QString detail = choice.detail.join(u' ');
        if (!detail.isEmpty())
            descriptions.try_emplace(choice.label, detail);
    }
    if (!descriptions.empty())
        item.optionDescriptions = std::move(descriptions);
    q.questions = {std::move(item)};
    q.summary = question.section(u'\n', 0, 0);
    q.source = PendingUserQuestion::Source::Terminal;
    q.terminalSelectedIndex = selected;
    q.terminalReview = false;
    q.terminalKeys = keyTable;
    return q;
}

std::optional<PendingUserQuestion> TerminalQuestionParser::hintedScreen(const QStringList& lines)
{
    QStringList cleaned;
    cleaned.reserve(lines.size());
    for (const QString& line : lines)
        cleaned << cleanLine(line);
    qsizetype hint = -1;
    int looked = 0;
    for (qsizetype i = cleaned.size() - 1; i >= 0 && looked < 6; --i) {
        if (!TerminalFrame::hasTextBeyondFrame(cleaned.at(i)))
            continue;
        ++looked;
        if (hintPattern().match(cleaned.at(i)).hasMatch()) {
            hint = i;
            break;
        }
    }
    if (hint < 0)
        return std::nullopt;
    if (const auto block = optionBlock(cleaned, hint)) {
        const auto question =
            questionAbove(cleaned, block->firstLine, uiText("Claude Code is asking on its own screen."));
        return makeQuestion(question.value_or(QString()), block->choices, block->selected, {});
    }
    return keyChoices(cleaned, hint);
}

} // namespace orvane
