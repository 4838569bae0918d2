/*
 * Finds file paths in markdown, as link targets, in code spans or bare, and turns those that exist
 * inside given root folders into private https links, which fileURL decodes again. Every scan
 * starts from guard, which marks code blocks, HTML and code spans; nodesOutside then finds the
 * links, and spansOutside the loose paths around them. resolve and confine decide whether a path
 * counts, and expect roots already prepared by rootPaths. linkedText rewrites link targets first
 * and scans the result afresh, because the rewriting shifts the offsets. Nothing is remembered
 * between calls.
 */
#include "prose/FilePathLinks.h"

#include "base/FilePaths.h"
#include "persistence/CanonicalPaths.h"
#include "prose/CmarkTree.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmark-gfm.h>

#include <pwd.h>
#include <unistd.h>

namespace orvane::FilePathLinks {

namespace {

// What the scanners must leave alone: code blocks and HTML blocks (whole lines, as cmark
// sees them, so "~~~", four-backtick and indented blocks count), code spans and inline HTML.
struct Guarded {
    QList<Range> blocks;          // code blocks, HTML blocks, inline HTML: never touched
    QList<Range> codeSpans;       // every code span, backticks included
    QList<int> codeSpanFence;     // its backtick count
    qsizetype unmatchedBacktick = -1;
};

// Maps cmark's line numbers, which count from 1, to offsets: line n starts at starts[n - 1]. A
// "\r\n" pair is one break, so "a\r\nb" gives 0 and 3.
QList<qsizetype> lineStarts(const QString& text)
{
    QList<qsizetype> starts { 0 };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (c == u'\n' || c == u'\r')
            starts.append(i + 1);
    }
    return starts;
}

qsizetype lineEnd(const QString& text, const QList<qsizetype>& starts, int line)
{
    if (line >= starts.size())
        return text.size();
    qsizetype end = starts.at(line);
    while (end > starts.at(line - 1) && (text.at(end - 1) == u'\n' || text.at(end - 1) == u'\r'))
        --end;
    return end;
}

QList<Range> blockRanges(const QString& text)
{
    QList<Range> out;
    // Without any of these characters there can be no fenced, indented or HTML block, so the parse
    // is spared.
    if (!text.contains(u'`') && !text.contains(u'~') && !text.contains(u'<') && !text.contains(QLatin1String("    "))
        && !text.contains(u'\t'))
        return out;
    const CmarkTree tree(text.toUtf8());
    if (!tree.document())
        return out;
    const QList<qsizetype> starts = lineStarts(text);
    // Only line numbers are taken from cmark, since its columns count UTF-8 bytes while a Range
    // counts QString units. A block nested in a list or quote is therefore covered from the start
    // of its line, marker included.
    cmark_iter* iter = cmark_iter_new(tree.document());
    cmark_event_type event;
    while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
        cmark_node* node = cmark_iter_get_node(iter);
        if (event != CMARK_EVENT_ENTER)
            continue;
        const cmark_node_type type = cmark_node_get_type(node);
        if (type != CMARK_NODE_CODE_BLOCK && type != CMARK_NODE_HTML_BLOCK)
            continue;
        const int first = cmark_node_get_start_line(node);
        // Keeps the range from ending before its first line should the reported end line be
        // smaller.
        const int last = std::max(first, cmark_node_get_end_line(node));
        if (first < 1 || first > starts.size())
            continue;
        out.append({ starts.at(first - 1), lineEnd(text, starts, last) });
    }
    cmark_iter_free(iter);
    // blockAt depends on ascending starts.
    std::sort(out.begin(), out.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    return out;
}

// The block range holding `i`, searched from `from` (ranges are sorted and walked in order).
const Range* blockAt(const QList<Range>& blocks, qsizetype i, qsizetype& from)
{
    // `from` only moves forward, so one cursor must be asked with rising offsets; a smaller `i`
    // later would miss ranges already passed. Ends are exclusive: a range ending at `i` does not
    // hold it.
    while (from < blocks.size() && blocks.at(from).end <= i)
        ++from;
    if (from < blocks.size() && blocks.at(from).start <= i)
        return &blocks.at(from);
    return nullptr;
}

// Backslashes pair up, so only an odd number directly before `i` escapes it: one before a backtick
// does, two are a literal backslash and leave the backtick active.
bool escaped(const QString& text, qsizetype i)
{
    qsizetype slashes = 0;
    while (i - slashes - 1 >= 0 && text.at(i - slashes - 1) == u'\\')
        ++slashes;
    return slashes % 2 == 1;
}

qsizetype backtickRun(const QString& text, qsizetype i)
{
    qsizetype n = 0;
    while (i + n < text.size() && text.at(i + n) == u'`')
        ++n;
    return n;
}

// Walks the text once, and whichever construct opens first wins: a tag inside a code span is not
// recorded as HTML, and a backtick inside a tag opens no span. Blocks found by cmark come before
// both.
Guarded guard(const QString& text)
{
    Guarded g;
    const QList<Range> blocks = blockRanges(text);
    QList<Range> all = blocks;
    qsizetype cursor = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (const Range* block = blockAt(blocks, i, cursor)) {
            i = block->end;
            continue;
        }
        const QChar c = text.at(i);
        if (c == u'`' && !escaped(text, i)) {
            const qsizetype n = backtickRun(text, i);
            // The closer is the next run of exactly n backticks before any code or HTML block.
            qsizetype j = i + n;
            // A code span cannot reach into a block, so the search stops at the next block's
            // start. `look` is a copy because moving `cursor` ahead would upset the main walk.
            qsizetype limit = text.size();
            qsizetype look = cursor;
            while (look < blocks.size() && blocks.at(look).start < j)
                ++look;
            if (look < blocks.size())
                limit = blocks.at(look).start;
            qsizetype close = -1;
            while (j < limit) {
                if (text.at(j) == u'`') {
                    // Whole runs are compared, never parts of them. In ``a`b`` the opener has two
                    // backticks, the single one at 3 is stepped over, and the run at 5 closes the
                    // span as 0 to 7.
                    const qsizetype m = backtickRun(text, j);
                    if (m == n && j + m <= limit) {
                        close = j;
                        break;
                    }
                    j += m;
                } else {
                    ++j;
                }
            }
            if (close < 0) {
                if (g.unmatchedBacktick < 0)
                    g.unmatchedBacktick = i;
                // The whole run is skipped, otherwise its tail would be tried as a shorter opener.
                i += n;
                continue;
            }
            g.codeSpans.append({ i, close + n });
            g.codeSpanFence.append(int(n));
            i = close + n;
            continue;
        }
        if (c == u'<' && i + 1 < text.size()) {
            // A letter, "!", "?" or "/" plus a letter must follow, so "a < b" stays plain text
            // while "<br>" and "</p>" are guarded.
            const QChar next = text.at(i + 1);
            const bool tagLike = next.isLetter() || next == u'!' || next == u'?'
                || (next == u'/' && i + 2 < text.size() && text.at(i + 2).isLetter());
            if (tagLike) {
                // Another "<" ends the attempt: in "<a <b>" the first bracket stays text and only
                // "<b>" is guarded.
                qsizetype j = i + 1;
                while (j < text.size() && text.at(j) != u'>' && text.at(j) != u'<')
                    ++j;
                if (j < text.size() && text.at(j) == u'>') {
                    all.append({ i, j + 1 });
                    i = j + 1;
                    continue;
                }
            }
        }
        ++i;
    }
    // Inline HTML was appended behind the blocks, so the order blockAt needs has to be restored.
    // The code spans are already in order, as the walk found them.
    std::sort(all.begin(), all.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    g.blocks = all;
    return g;
}

// Characters that end a bare path. Space is among them, so a path with spaces is only found whole
// in a code span or as a link target. Dots and colons are not, as they occur within names;
// spansOutside trims them from the end.
bool isDelimiter(QChar c)
{
    switch (c.unicode()) {
    case u' ': case u'\t': case u'\n': case u'\r': case u'"': case u'\'': case u'(': case u')':
    case u'[': case u']': case u'{': case u'}': case u'<': case u'>': case u',': case u';':
        return true;
    default:
        return false;
    }
}

// An empty name means the current user; any other is looked up in the system's user database. An
// unknown user or a failed lookup gives an empty string.
QString homeOf(const QString& user)
{
    if (user.isEmpty())
        return QDir::homePath();
    const QByteArray name = user.toLocal8Bit();
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // getpwnam_r stores the strings that `entry` points to in this buffer, so it has to live until
    // pw_dir is copied below. sysconf returns -1 when it knows no size, hence the fallback.
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    if (getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return QString::fromLocal8Bit(found->pw_dir);
}

// "~" and "~/a" use the current user's home; "~user/a" has its slash at 5, so the name is the four
// characters from 1. When no home is found the text comes back unchanged, and resolve then treats
// it as a relative path.
QString expandTilde(const QString& text)
{
    if (!text.startsWith(u'~'))
        return text;
    const qsizetype slash = text.indexOf(u'/');
    const QString user = text.mid(1, slash < 0 ? -1 : slash - 1);
    const QString home = homeOf(user);
    if (home.isEmpty())
        return text;
    return slash < 0 ? home : home + text.mid(slash);
}

// Refuses malformed bytes instead of passing on replacement characters, which would name a
// different file. Stateless makes a sequence cut off at the end an error too, rather than
// something kept for a next call.
std::optional<QString> validUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Scans for links and images itself, which gives the exact offsets of the target that
// relinkTargets replaces. The nodes come in text order and never overlap, because the search
// resumes behind each one found.
QList<Node> nodesOutside(const QString& text, const Guarded& g)
{
    QList<Node> out;
    qsizetype search = 0;
    qsizetype blockCursor = 0;
    qsizetype spanCursor = 0;
    while (search < text.size()) {
        const qsizetype open = text.indexOf(u'[', search);
        if (open < 0)
            break;
        if (const Range* block = blockAt(g.blocks, open, blockCursor)) {
            search = block->end;
            continue;
        }
        if (const Range* span = blockAt(g.codeSpans, open, spanCursor)) {
            search = span->end;
            continue;
        }
        if (open > 0 && text.at(open - 1) == u'\\') {
            search = open + 1;
            continue;
        }
        const qsizetype start = (open > 0 && text.at(open - 1) == u'!') ? open - 1 : open;
        // Counts nested brackets so that the label of "[a [b] c](x)" closes at the outer one.
        // Brackets after a backslash do not count.
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype i = open; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if ((c != u'[' && c != u']') || (i > 0 && text.at(i - 1) == u'\\'))
                continue;
            if (c == u'[') {
                ++depth;
            } else if (depth == 1) {
                close = i;
                break;
            } else {
                --depth;
            }
        }
        // Resumes right after this bracket rather than after its closer, so a link within is still
        // found: "[a [b](x)]" fails as a whole, then "[b](x)" matches.
        if (close < 0 || close + 1 >= text.size() || text.at(close + 1) != u'(') {
            search = open + 1;
            continue;
        }
        const qsizetype paren = text.indexOf(u')', close + 2);
        if (paren < 0) {
            search = open + 1;
            continue;
        }
        Node node;
        node.range = { start, paren + 1 };
        const qsizetype targetStart = close + 2;
        // The first quote splits target from title. For [a](/x/y.txt "T") the target is 4 to 12
        // and the title is "T" with its quotes; the space between belongs to neither.
        qsizetype quote = -1;
        for (qsizetype i = targetStart; i < paren; ++i) {
            if (text.at(i) == u'"' || text.at(i) == u'\'') {
                quote = i;
                break;
            }
        }
        if (quote >= 0) {
            node.title = text.mid(quote, paren - quote);
            qsizetype end = quote;
            while (end > targetStart && text.at(end - 1) == u' ')
                --end;
            node.target = { targetStart, end };
        } else {
            node.target = { targetStart, paren };
        }
        out.append(node);
        search = paren + 1;
    }
    return out;
}

// Collects paths that are not links yet: the content of single-backtick code spans and bare words
// starting with "/" or "~". Existing links are stepped over, so their labels and targets are not
// linked a second time.
QList<Span> spansOutside(const QString& text, const Guarded& g)
{
    const QList<Node> links = nodesOutside(text, g);
    QList<Span> out;
    qsizetype linkIndex = 0;
    qsizetype blockCursor = 0;
    qsizetype spanIndex = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (const Range* block = blockAt(g.blocks, i, blockCursor)) {
            i = block->end;
            continue;
        }
        const QChar c = text.at(i);
        if (c == u'`' && !escaped(text, i)) {
            // Skipping a link may have jumped over code spans inside it; this catches the index up
            // before the comparison.
            while (spanIndex < g.codeSpans.size() && g.codeSpans.at(spanIndex).start < i)
                ++spanIndex;
            if (spanIndex >= g.codeSpans.size() || g.codeSpans.at(spanIndex).start != i)
                break; // nothing after an unmatched backtick is a candidate
            const Range span = g.codeSpans.at(spanIndex);
            const int fence = g.codeSpanFence.at(spanIndex);
            // The range keeps the backticks, so a link later wraps the whole code span, while the
            // path is only what lies between: `/a/b` has range 0 to 6 and path "/a/b". Unlike a
            // bare word, the content may be relative, such as "src/a.cpp".
            if (fence == 1) {
                const QString inner = text.mid(span.start + 1, span.end - span.start - 2);
                if (looksLikePath(inner))
                    out.append({ span, inner });
            }
            i = span.end;
            continue;
        }
        while (linkIndex < links.size() && links.at(linkIndex).range.end <= i)
            ++linkIndex;
        if (linkIndex < links.size() && links.at(linkIndex).range.start <= i) {
            i = links.at(linkIndex).range.end;
            continue;
        }
        if (c != u'/' && c != u'~') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !isDelimiter(text.at(end)))
            ++end;
        // Punctuation closing a sentence is left out of the path: "/a/b.txt." yields "/a/b.txt".
        // The walk still goes on from `end`, past what was trimmed.
        qsizetype trimmed = end;
        while (trimmed > i) {
            const QChar last = text.at(trimmed - 1);
            if (last != u'.' && last != u':' && last != u'!' && last != u'?')
                break;
            --trimmed;
        }
        const QString token = text.mid(i, trimmed - i);
        if (looksLikePath(token) && token.contains(u'/'))
            out.append({ { i, trimmed }, token });
        i = end;
    }
    return out;
}

// The index of the first root holding the path, the root folder itself included, or -1. With
// nested roots the order of the list decides. Callers pass a path that confine has resolved, or is
// just resolving, not raw text.
qsizetype rootHolding(const QString& path, const QStringList& rootPaths)
{
    for (qsizetype r = 0; r < rootPaths.size(); ++r) {
        if (FilePaths::isInside(path, rootPaths.at(r), FilePaths::FolderItself::Inside))
            return r;
    }
    return -1;
}

} // namespace

// Prepares roots for resolve and confine, dropping empty and relative ones.
QStringList rootPaths(const QStringList& roots)
{
    QStringList out;
    for (const QString& root : roots) {
        if (root.isEmpty() || !QDir::isAbsolutePath(root))
            continue;
        const QString path = CanonicalPaths::canonicalPath(QDir::cleanPath(root));
        // A root of "/" would hold every path and make confinement meaningless. Testing after
        // cleaning also covers spellings such as "/x/..", which cleanPath reduces to "/".
        if (!path.isEmpty() && path != u"/")
            out.append(path);
    }
    return out;
}

// Judges the shape alone, without touching the disk; whether the file exists is settled in
// resolve. Every accepted form has a slash somewhere: "src/a.cpp" passes, while "true / false" and
// anything with a URL scheme separator fail.
bool looksLikePath(QStringView candidate)
{
    if (candidate.size() < 2 || candidate.size() > 4095)
        return false;
    if (!candidate.startsWith(u'/') && !candidate.startsWith(u"~/") && !candidate.startsWith(u"./")
        && !candidate.contains(u'/'))
        return false;
    return !candidate.contains(u"://") && !candidate.contains(u" / ");
}

QList<Node> nodes(const QString& text)
{
    return nodesOutside(text, guard(text));
}

QList<Span> spans(const QString& text)
{
    return spansOutside(text, guard(text));
}

// Both resolve and fileURL end here. The check is made on the path with symbolic links followed,
// so a link inside a root that leads outside is refused. canonicalFilePath is empty for a file
// that does not exist, which is refused as well. Callers should go on with the returned path, not
// the one they passed.
std::optional<QString> confine(const QString& path, const QStringList& rootPaths)
{
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    const QString resolved = QFileInfo(QDir::cleanPath(path)).canonicalFilePath();
    if (resolved.isEmpty() || rootHolding(resolved, rootPaths) < 0)
        return std::nullopt;
    return resolved;
}

std::optional<QString> resolve(const QString& pathText, const QStringList& rootPaths)
{
    const QString text = expandTilde(pathText);
    if (text.startsWith(u'/'))
        return confine(text, rootPaths);
    if (text.isEmpty())
        return std::nullopt;
    // A relative path counts only if exactly one root has it. With "src/a.cpp" present under two
    // roots there is no telling which is meant, so the result is none.
    std::optional<QString> only;
    int holders = 0;
    for (const QString& root : rootPaths) {
        const QString candidate = root + u'/' + text;
        if (QFileInfo::exists(candidate)) {
            ++holders;
            only = candidate;
        }
    }
    if (holders != 1)
        return std::nullopt;
    // Existing under a root is not enough: "../x" may exist and still lie outside, which confine
    // finds out.
    return confine(*only, rootPaths);
}

// The URL-safe alphabet has no "/", so the whole path fits in one URL segment, the one fileURL
// reads. "/a" is encoded as "L2E", its padding left off. The file is not checked here; callers
// pass what resolve returned.
std::optional<QString> linkURL(const QString& filePath)
{
    if (filePath.isEmpty())
        return std::nullopt;
    const QByteArray encoded = filePath.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("https://") + QString::fromUtf16(kHost) + u'/' + QString::fromLatin1(encoded);
}

bool isPrivateLink(const QUrl& link)
{
    return !link.host().isEmpty() && link.host().compare(QString::fromUtf16(kHost), Qt::CaseInsensitive) == 0;
}

// Reverses linkURL, but takes unprepared roots, unlike resolve. The link carries only a path, so
// existence and confinement are checked again against the roots given now.
std::optional<QString> fileURL(const QUrl& link, const QStringList& roots)
{
    if (!isPrivateLink(link))
        return std::nullopt;
    const QStringList parts = link.path().split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    // Restores the standard alphabet and the dropped padding: "L2E" has three characters and gets
    // one "=". Decoding then stops at a bad character instead of skipping it, which would yield
    // another path.
    QByteArray b64 = parts.first().toLatin1();
    b64.replace('-', '+').replace('_', '/');
    while (b64.size() % 4 != 0)
        b64.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    const std::optional<QString> path = validUtf8(decoded.decoded);
    if (!path || path->isEmpty())
        return std::nullopt;
    const QStringList paths = rootPaths(roots);
    if (paths.isEmpty())
        return std::nullopt;
    return confine(*path, paths);
}

// Replaces only the targets; labels, titles and the text between are copied as they stand. A
// target that does not resolve is put back unchanged, so web links survive.
QString relinkTargets(const QString& text, const QStringList& rootPaths)
{
    const QList<Node> found = nodes(text);
    if (found.isEmpty())
        return text;
    QString out;
    out.reserve(text.size() + 64);
    qsizetype at = 0;
    for (const Node& node : found) {
        // `at` marks the end of what has been copied. This piece runs through the label and the
        // opening parenthesis, right up to the target.
        out += QStringView(text).mid(at, node.target.start - at);
        const QString target = text.mid(node.target.start, node.target.end - node.target.start);
        std::optional<QString> link;
        if (const auto file = resolve(target, rootPaths))
            link = linkURL(*file);
        out += link ? *link : target;
        out += QStringView(text).mid(node.target.end, node.range.end - node.target.end);
        at = node.range.end;
    }
    out += QStringView(text).mid(at);
    return out;
}

// Links targets first, then loose paths. With /r/a.txt existing in a root, "see /r/a.txt." gets
// the path as label and the private link as target, the full stop staying outside. Without usable
// roots the text is returned as it is.
QString linkedText(const QString& text, const QStringList& roots)
{
    if (roots.isEmpty() || text.isEmpty())
        return text;
    const QStringList paths = rootPaths(roots);
    if (paths.isEmpty())
        return text;
    const QString rewritten = relinkTargets(text, paths);
    // The targets just written sit inside links, which spans steps over, so this pass leaves them
    // alone.
    const QList<Span> found = spans(rewritten);
    QString out;
    out.reserve(rewritten.size() + 64);
    qsizetype at = 0;
    for (const Span& span : found) {
        out += QStringView(rewritten).mid(at, span.range.start - at);
        const QStringView spanText = QStringView(rewritten).mid(span.range.start, span.range.end - span.range.start);
        std::optional<QString> link;
        if (const auto file = resolve(span.path, paths))
            link = linkURL(*file);
        if (link) {
            out += u'[';
            out += spanText;
            out += QStringLiteral("](");
            out += *link;
            out += u')';
        } else {
            out += spanText;
        }
        at = span.range.end;
    }
    out += QStringView(rewritten).mid(at);
    return out;
}

// Resolved paths without duplicates, at most `limit` of them. Link targets are tried before loose
// paths, so the order is not that of the text, and a small limit favours links.
QStringList existingFiles(const QString& text, const QStringList& roots, int limit)
{
    QStringList result;
    const QStringList paths = rootPaths(roots);
    if (paths.isEmpty() || text.isEmpty() || limit <= 0)
        return result;
    const Guarded g = guard(text);
    QStringList candidates;
    for (const Node& node : nodesOutside(text, g))
        candidates.append(text.mid(node.target.start, node.target.end - node.target.start));
    for (const Span& span : spansOutside(text, g))
        candidates.append(span.path);
    QSet<QString> accepted;
    for (const QString& raw : std::as_const(candidates)) {
        if (result.size() >= limit)
            break;
        // "a%20b.txt" becomes "a b.txt". If the decoded bytes are not valid UTF-8, the raw text is
        // used instead.
        QString candidate = validUtf8(QByteArray::fromPercentEncoding(raw.toUtf8())).value_or(raw);
        qsizetype from = 0;
        qsizetype to = candidate.size();
        auto trimmable = [](QChar c) { return c == u'<' || c == u'>' || c == u' '; };
        while (from < to && trimmable(candidate.at(from)))
            ++from;
        while (to > from && trimmable(candidate.at(to - 1)))
            --to;
        candidate = candidate.mid(from, to - from);
        // Tested after decoding, so a scheme separator written with percent escapes is caught too.
        if (candidate.contains(u"://"))
            continue;
        const std::optional<QString> file = resolve(candidate, paths);
        if (!file)
            continue;
        const qsizetype root = rootHolding(*file, paths);
        if (root < 0)
            continue;
        // Hidden files and folders are left out, but only the part below the root is examined:
        // with root /h/.w, /h/.w/a.txt passes and /h/.w/.c/a.txt does not.
        const QStringList parts = file->mid(paths.at(root).size()).split(u'/', Qt::SkipEmptyParts);
        if (std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.startsWith(u'.'); }))
            continue;
        const QFileInfo info(*file);
        if (!info.exists())
            continue;
        // A folder counts only when it has an index page of its own.
        if (info.isDir() && !QFileInfo(*file + QStringLiteral("/index.html")).isFile() && !QFileInfo(*file + QStringLiteral("/index.htm")).isFile())
            continue;
        // Compares resolved paths, so two spellings of one file, or a symbolic link to it, are
        // listed once.
        if (accepted.contains(*file))
            continue;
        accepted.insert(*file);
        result.append(*file);
    }
    return result;
}

} // namespace orvane::FilePathLinks
