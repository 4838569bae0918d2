#include "share/ShareServer.h"

#include "model/common/UiText.h"
#include "phonelink/LinkServer.h"
#include "share/MarkdownHTML.h"
#include "share/ShareSnapshot.h"

#include <QDir>
#include <QNetworkInterface>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orvane {

namespace {

QString shareTrimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
        --to;
    return text.mid(from, to - from);
}

bool shareAllDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<qint64> shareDecimal(const QString& text)
{
    if (!shareAllDigits(text))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

int shareHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QList<QPair<QString, QString>> shareStandardHeaders()
{
    return {{QStringLiteral("Cache-Control"), QStringLiteral("no-store")},
            {QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff")},
            {QStringLiteral("Referrer-Policy"), QStringLiteral("same-origin")},
            {QStringLiteral("Connection"), QStringLiteral("close")}};
}

QString shareNothingHere() { return uiText("Nothing is shared at this address."); }
QString shareGone() { return uiText("That file is not there any more. It may have been moved or deleted on this computer."); }

class ShareFd final {
public:
    explicit ShareFd(int fd = -1) : m_fd(fd) {}
    ~ShareFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ShareFd(const ShareFd&) = delete;
    ShareFd& operator=(const ShareFd&) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// What a path below a link's root turned out to be. Every step is opened relative to the
// folder before it without following links, so a link swapped in after the check is not followed.
struct ShareFound {
    enum class Kind { Refused, Missing, Folder, File };
    Kind kind = Kind::Refused;
    std::shared_ptr<ShareFile> file;
    bool hasIndexHtml = false;
    bool hasIndexHtm = false;
};

bool shareExistsIn(int dirFd, const char* name)
{
    struct stat st {};
    return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The folder at an absolute path, or -1 when any part of the path is a link.
int shareOpenWithoutLinks(const QByteArray& path)
{
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, AT_FDCWD, path.constData(), &how, sizeof how));
#else
    Q_UNUSED(path);
    errno = ENOSYS;
    return -1;
#endif
}

ShareFound shareResolve(const QString& rootText, const QStringList& parts)
{
    ShareFound found;
    const QString root = QDir::cleanPath(rootText);
    if (!root.startsWith(u'/') || parts.isEmpty())
        return found;
    const QString rootSlash = root.endsWith(u'/') ? root : root + u'/';
    const QString target = QDir::cleanPath(root + u'/' + parts.join(u'/'));
    if (!target.startsWith(rootSlash))
        return found;
    // The root itself must be the path it names, links resolved. Opened in one step that
    // follows no link on the way, that holds exactly when it does; any failure (a link, a
    // missing folder, a kernel without the call) is sorted out the long way.
    const QByteArray rootName = QFile::encodeName(root);
    ShareFd dir(shareOpenWithoutLinks(rootName));
    if (dir.get() < 0) {
        char resolved[PATH_MAX];
        if (::realpath(rootName.constData(), resolved) == nullptr) {
            found.kind = errno == ENOENT ? ShareFound::Kind::Missing : ShareFound::Kind::Refused;
            return found;
        }
        if (QFile::decodeName(resolved) != root)
            return found;
        dir.reset(::open(rootName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0) {
            found.kind = errno == ENOENT || errno == ENOTDIR ? ShareFound::Kind::Missing : ShareFound::Kind::Refused;
            return found;
        }
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray name = QFile::encodeName(parts[i]);
        struct stat st {};
        if (::fstatat(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            found.kind = errno == ENOENT || errno == ENOTDIR ? ShareFound::Kind::Missing : ShareFound::Kind::Refused;
            return found;
        }
        if (S_ISLNK(st.st_mode))
            return found;
        const bool last = i == parts.size() - 1;
        if (S_ISDIR(st.st_mode)) {
            const int next = ::openat(dir.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0)
                return found;
            dir.reset(next);
            if (last) {
                found.kind = ShareFound::Kind::Folder;
                found.hasIndexHtml = shareExistsIn(dir.get(), "index.html");
                found.hasIndexHtm = shareExistsIn(dir.get(), "index.htm");
                return found;
            }
            continue;
        }
        if (!last) {
            found.kind = ShareFound::Kind::Missing;
            return found;
        }
        // A FIFO, socket or device is never opened: opening a FIFO would block.
        if (!S_ISREG(st.st_mode))
            return found;
        ShareFd file(::openat(dir.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.get() < 0) {
            found.kind = errno == ENOENT ? ShareFound::Kind::Missing : ShareFound::Kind::Refused;
            return found;
        }
        struct stat opened {};
        if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            return found;
        found.kind = ShareFound::Kind::File;
        found.file = std::make_shared<ShareFile>(file.release(), qint64(opened.st_size));
        return found;
    }
    return found;
}

QString shareExtension(const QString& name)
{
    const QString last = name.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot > 0 ? last.mid(dot + 1).toLower() : QString();
}

// Linux names Wi-Fi wlp*/wlan* and wired en*/eth*, so the interface type decides, not the
// name; container, VM and tunnel interfaces are left out by name since Qt types them Ethernet.
QList<QNetworkAddressEntry> shareQualifyingEntries()
{
    static const QStringList kVirtual{QStringLiteral("docker"), QStringLiteral("veth"), QStringLiteral("virbr"),
                                      QStringLiteral("tun"), QStringLiteral("tap"), QStringLiteral("br-"),
                                      QStringLiteral("wg"), QStringLiteral("vmnet"), QStringLiteral("vboxnet")};
    QList<QNetworkAddressEntry> out;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (iface.type() != QNetworkInterface::Ethernet && iface.type() != QNetworkInterface::Wifi)
            continue;
        const QString name = iface.name();
        if (std::any_of(kVirtual.begin(), kVirtual.end(), [&](const QString& p) { return name.startsWith(p); }))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const auto protocol = entry.ip().protocol();
            if (protocol == QAbstractSocket::IPv4Protocol || protocol == QAbstractSocket::IPv6Protocol)
                out.append(entry);
        }
    }
    return out;
}

} // namespace

namespace {

// The file's bytes from the start, at most `size` of them (it may shrink while read).
QByteArray shareReadWhole(int fd, qint64 size)
{
    QByteArray out;
    out.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, out.data() + done, size_t(size - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    out.truncate(done);
    return out;
}

} // namespace

ShareFile::~ShareFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<QString> ShareServer::Request::header(const QString& name) const
{
    const auto it = headers.constFind(name.toLower());
    if (it == headers.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> ShareServer::Response::header(const QString& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QString ShareServer::hostAndPort(const QString& host, quint16 port)
{
    const QString name = host.contains(u':') ? u'[' + host + u']' : host;
    return name + u':' + QString::number(port);
}

bool ShareServer::addressOrder(const QString& a, const QString& b)
{
    const bool a6 = a.contains(u':');
    const bool b6 = b.contains(u':');
    if (a6 != b6)
        return !a6;
    return a < b;
}

QStringList ShareServer::localAddresses()
{
    QStringList out;
    for (const QNetworkAddressEntry& entry : shareQualifyingEntries()) {
        const QString text = entry.ip().toString().section(u'%', 0, 0);
        if (text.isEmpty() || !LinkServer::isLocalNetwork(text) || out.contains(text))
            continue;
        out.append(text);
    }
    std::sort(out.begin(), out.end(), &ShareServer::addressOrder);
    return out;
}

QList<ShareServer::Subnet> ShareServer::localSubnets()
{
    QList<Subnet> out;
    for (const QNetworkAddressEntry& entry : shareQualifyingEntries()) {
        if (entry.prefixLength() >= 0)
            out.append({QHostAddress(entry.ip().toString().section(u'%', 0, 0)), entry.prefixLength()});
    }
    return out;
}

bool ShareServer::peerAllowed(const QString& host, const QList<Subnet>& subnets)
{
    if (!LinkServer::isLocalNetwork(host))
        return false;
    const QHostAddress address(host.section(u'%', 0, 0));
    if (address.isLoopback())
        return true;
    return std::any_of(subnets.begin(), subnets.end(), [&](const Subnet& net) { return address.isInSubnet(net.first, net.second); });
}

QSet<QString> ShareServer::answerNames()
{
    QSet<QString> names{QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("::1")};
    for (const QString& address : localAddresses())
        names.insert(address.toLower());
    if (const auto local = LinkServer::localHostName())
        names.insert(local->toLower());
    return names;
}

std::optional<ShareServer::Request> ShareServer::parseHead(const QByteArray& head)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(head);
    if (utf8.hasError())
        text = QString::fromLatin1(head);
    // Only CR LF ends a line; a lone LF stays inside the line it is in.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QStringList words = lines.first().split(u' ', Qt::SkipEmptyParts);
    if (words.size() != 3 || !words[2].startsWith(QLatin1String("HTTP/1.")))
        return std::nullopt;
    Request request;
    request.method = words[0];
    request.target = words[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            return std::nullopt;
        const QString name = shareTrimBlanks(line.left(colon)).toLower();
        const QString value = shareTrimBlanks(line.mid(colon + 1));
        // Two Host headers could name two sites; which one a proxy saw is unknowable.
        if (name == QLatin1String("host") && request.headers.contains(name))
            return std::nullopt;
        request.headers.insert(name, value);
    }
    return request;
}

bool ShareServer::hostMatches(const std::optional<QString>& value, const QSet<QString>& names, quint16 localPort)
{
    if (!value || value->isEmpty() || value->size() >= 300)
        return false;
    const QString host = value->toLower();
    QString name;
    QString portText = QStringLiteral("80");
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close < 0)
            return false;
        name = host.mid(1, close - 1);
        const QString rest = host.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return false;
            portText = rest.mid(1);
        }
    } else {
        const qsizetype colon = host.lastIndexOf(u':');
        if (colon < 0) {
            name = host;
        } else {
            name = host.left(colon);
            portText = host.mid(colon + 1);
        }
    }
    const auto port = shareDecimal(portText);
    if (!port || *port > 65535)
        return false;
    name = name.section(u'%', 0, 0);
    if (name.endsWith(u'.'))
        name.chop(1);
    return *port == localPort && names.contains(name);
}

QString ShareServer::statusText(int status)
{
    switch (status) {
    case 200: return QStringLiteral("OK");
    case 206: return QStringLiteral("Partial Content");
    case 302: return QStringLiteral("Found");
    case 400: return QStringLiteral("Bad Request");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 416: return QStringLiteral("Range Not Satisfiable");
    case 421: return QStringLiteral("Misdirected Request");
    default: return QStringLiteral("Status");
    }
}

ShareServer::Response ShareServer::notice(int status, const QString& message, const QList<QPair<QString, QString>>& extra)
{
    const QString page =
        QStringLiteral("<!doctype html><html lang=\"uk\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                       "content=\"width=device-width, initial-scale=1\"><title>Orvane</title><style>")
        + QStringLiteral(":root{color-scheme:dark light}body{margin:0;min-height:100vh;display:grid;place-items:center;"
                         "background:#08080a;color:#f4f4f6;font:16px/1.5 -apple-system,system-ui,sans-serif;padding:24px}"
                         "@media (prefers-color-scheme: light){body{background:#f6f6f3;color:#17181a}}"
                         "p{max-width:28em;text-align:center}b{display:block;font-size:13px;letter-spacing:.14em;"
                         "text-transform:uppercase;opacity:.6;margin-bottom:8px}")
        + QStringLiteral("</style></head><body><p><b>Orvane</b>") + MarkdownHTML::escape(message)
        + QStringLiteral("</p></body></html>");
    const QByteArray body = page.toUtf8();
    Response response;
    response.status = status;
    response.headers = shareStandardHeaders();
    response.headers += extra;
    response.headers.append({QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=utf-8")});
    response.headers.append({QStringLiteral("Content-Length"), QString::number(body.size())});
    response.body = body;
    return response;
}

ShareServer::Response ShareServer::redirect(const QString& location)
{
    Response response;
    response.status = 302;
    response.headers = shareStandardHeaders();
    response.headers.append({QStringLiteral("Location"), location});
    response.headers.append({QStringLiteral("Content-Length"), QStringLiteral("0")});
    return response;
}

QByteArray ShareServer::headBytes(const Response& response)
{
    QString head = QStringLiteral("HTTP/1.1 ") + QString::number(response.status) + u' ' + statusText(response.status)
                   + QStringLiteral("\r\n");
    for (const auto& [name, value] : response.headers) {
        QString clean = value;
        clean.remove(u'\r');
        clean.remove(u'\n');
        head += name + QStringLiteral(": ") + clean + QStringLiteral("\r\n");
    }
    head += QStringLiteral("\r\n");
    return head.toUtf8();
}

ShareServer::Response ShareServer::respond(const QByteArray& head, ShareSnapshot& snapshot, quint16 localPort)
{
    const auto request = parseHead(head);
    if (!request)
        return notice(400, uiText("That address is not a valid one."));
    Response response = route(*request, snapshot.currentNames(), localPort, snapshot);
    if (request->method == QLatin1String("HEAD"))
        response.body = Response::None{};
    return response;
}

ShareServer::Target ShareServer::splitTarget(const QString& target)
{
    QString path = target;
    const qsizetype scheme = path.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        const QString after = path.mid(scheme + 3);
        const qsizetype slash = after.indexOf(u'/');
        if (!after.isEmpty() && slash >= 0)
            path = after.mid(slash);
    }
    const qsizetype hash = path.indexOf(u'#');
    if (hash >= 0)
        path.truncate(hash);
    Target out;
    const qsizetype question = path.indexOf(u'?');
    if (question >= 0) {
        out.query = path.mid(question + 1);
        path.truncate(question);
    }
    out.path = path;
    return out;
}

std::optional<QString> ShareServer::decodePath(const QString& path)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    // Strict: Qt's own decoder passes bad escapes through, which would let "%zz" or an
    // invalid byte sequence reach the file system under another spelling.
    const QByteArray raw = path.toUtf8();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            bytes.append(raw[i]);
            continue;
        }
        if (i + 2 >= raw.size())
            return std::nullopt;
        const int hi = shareHexValue(raw[i + 1]);
        const int lo = shareHexValue(raw[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.append(char(hi * 16 + lo));
        i += 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    for (const QChar c : decoded) {
        if (c.unicode() < 32 || c.unicode() == 127 || c == u'\\')
            return std::nullopt;
    }
    return decoded;
}

std::optional<QString> ShareServer::refererToken(const Request& request, const QSet<QString>& names, quint16 localPort)
{
    const auto value = request.header(QStringLiteral("referer"));
    if (!value)
        return std::nullopt;
    const QUrl url(*value);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString host = url.host();
    const QString bracketed = host.contains(u':') ? u'[' + host + u']' : host;
    const QString authority = url.port() >= 0 ? bracketed + u':' + QString::number(url.port()) : host;
    if (!hostMatches(authority, names, localPort))
        return std::nullopt;
    const QStringList parts = url.path().split(u'/', Qt::SkipEmptyParts);
    if (parts.size() >= 2 && parts[0] == QLatin1String("s"))
        return parts[1];
    return std::nullopt;
}

ShareServer::Response ShareServer::route(const Request& request, const QSet<QString>& names, quint16 localPort,
                                         const ShareSnapshot& snapshot)
{
    if (request.method != QLatin1String("GET") && request.method != QLatin1String("HEAD"))
        return notice(405, uiText("Only reading is allowed here."), {{QStringLiteral("Allow"), QStringLiteral("GET, HEAD")}});
    if (!hostMatches(request.header(QStringLiteral("host")), names, localPort))
        return notice(421, uiText("This address is not one Orvane answers to."));
    const Target target = splitTarget(request.target);
    const auto decoded = decodePath(target.path);
    if (!decoded)
        return notice(400, uiText("That address is not a valid one."));
    QStringList parts = decoded->split(u'/');
    if (parts.size() >= 3 && parts[0].isEmpty() && parts[1] == QLatin1String("s")) {
        parts.remove(0, 2);
    } else {
        const auto token = refererToken(request, names, localPort);
        const auto from = token ? snapshot.link(*token) : std::nullopt;
        if (!from || from->scope != ShareLink::Scope::Site)
            return notice(404, uiText("Nothing is shared at this address. A link from Orvane opens what it was made for."));
        parts.removeFirst();
        parts.prepend(*token);
    }
    const auto link = snapshot.link(parts.takeFirst());
    if (!link)
        return notice(404, uiText("This link was removed in Orvane, or never existed."));
    const QString rest = parts.join(u'/');
    if (rest.isEmpty())
        return redirect(link->path());
    return serveLinkPath(*link, rest, target.query, request);
}

QString ShareServer::encodeSegment(const QString& segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment, ":"));
}

ShareServer::Response ShareServer::serveLinkPath(const ShareLink& link, const QString& path,
                                                 const std::optional<QString>& query, const Request& request)
{
    QStringList parts = path.split(u'/');
    if (parts.last().isEmpty())
        parts.removeLast();
    if (parts.isEmpty() || std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.isEmpty() || p.startsWith(u'.'); }))
        return notice(404, shareNothingHere());
    const QString relative = parts.join(u'/');
    if (link.scope == ShareLink::Scope::File && relative != link.entry)
        return notice(404, uiText("This link opens one file only."));
    const ShareFound found = shareResolve(link.root, parts);
    switch (found.kind) {
    case ShareFound::Kind::Refused:
        return notice(404, shareNothingHere());
    case ShareFound::Kind::Folder: {
        const char* index = found.hasIndexHtml ? "index.html" : found.hasIndexHtm ? "index.htm" : nullptr;
        if (!index)
            return notice(404, shareNothingHere());
        QStringList encoded;
        for (const QString& part : parts)
            encoded.append(encodeSegment(part));
        encoded.append(QString::fromLatin1(index));
        return redirect(QStringLiteral("/s/") + link.token + u'/' + encoded.join(u'/'));
    }
    case ShareFound::Kind::File:
        return serveFile(found.file, parts.last(), query, request);
    case ShareFound::Kind::Missing:
        break;
    }
    if (link.scope == ShareLink::Scope::Site && !parts.last().contains(u'.')
        && request.header(QStringLiteral("accept")).value_or(QString()).contains(QLatin1String("text/html"))) {
        const QString extension = shareExtension(link.entry);
        if (extension == QLatin1String("html") || extension == QLatin1String("htm")) {
            // The entry goes through the same checks: it may have been swapped for a link since.
            const QStringList entryParts = link.entry.split(u'/', Qt::SkipEmptyParts);
            const bool clean = std::none_of(entryParts.begin(), entryParts.end(), [](const QString& p) { return p.startsWith(u'.'); });
            const ShareFound entry = clean ? shareResolve(link.root, entryParts) : ShareFound{};
            if (entry.kind == ShareFound::Kind::File)
                return serveFile(entry.file, link.entry, std::nullopt, request);
            if (entry.kind != ShareFound::Kind::Missing)
                return notice(404, shareNothingHere());
        }
    }
    return notice(404, shareGone());
}

QString ShareServer::contentType(const QString& extension)
{
    static const QHash<QString, QString> kTypes{
        {QStringLiteral("html"), QStringLiteral("text/html; charset=utf-8")},
        {QStringLiteral("htm"), QStringLiteral("text/html; charset=utf-8")},
        {QStringLiteral("css"), QStringLiteral("text/css; charset=utf-8")},
        {QStringLiteral("js"), QStringLiteral("text/javascript; charset=utf-8")},
        {QStringLiteral("mjs"), QStringLiteral("text/javascript; charset=utf-8")},
        {QStringLiteral("json"), QStringLiteral("application/json; charset=utf-8")},
        {QStringLiteral("map"), QStringLiteral("application/json; charset=utf-8")},
        {QStringLiteral("webmanifest"), QStringLiteral("application/manifest+json")},
        {QStringLiteral("txt"), QStringLiteral("text/plain; charset=utf-8")},
        {QStringLiteral("log"), QStringLiteral("text/plain; charset=utf-8")},
        {QStringLiteral("md"), QStringLiteral("text/plain; charset=utf-8")},
        {QStringLiteral("markdown"), QStringLiteral("text/plain; charset=utf-8")},
        {QStringLiteral("csv"), QStringLiteral("text/csv; charset=utf-8")},
        {QStringLiteral("xml"), QStringLiteral("application/xml; charset=utf-8")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("avif"), QStringLiteral("image/avif")},
        {QStringLiteral("ico"), QStringLiteral("image/x-icon")},
        {QStringLiteral("woff"), QStringLiteral("font/woff")},
        {QStringLiteral("woff2"), QStringLiteral("font/woff2")},
        {QStringLiteral("ttf"), QStringLiteral("font/ttf")},
        {QStringLiteral("otf"), QStringLiteral("font/otf")},
        {QStringLiteral("wasm"), QStringLiteral("application/wasm")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("m4v"), QStringLiteral("video/mp4")},
        {QStringLiteral("mov"), QStringLiteral("video/quicktime")},
        {QStringLiteral("webm"), QStringLiteral("video/webm")},
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("m4a"), QStringLiteral("audio/mp4")},
        {QStringLiteral("wav"), QStringLiteral("audio/wav")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
        {QStringLiteral("xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral("docx"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {QStringLiteral("pptx"), QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation")},
    };
    return kTypes.value(extension, QStringLiteral("application/octet-stream"));
}

std::optional<QPair<qint64, qint64>> ShareServer::parseRange(const QString& value, qint64 size)
{
    if (!value.startsWith(QLatin1String("bytes=")) || size <= 0)
        return std::nullopt;
    const QStringList ranges = value.mid(6).split(u',', Qt::SkipEmptyParts);
    const QString first = ranges.isEmpty() ? QString() : ranges.first();
    const QStringList ends = first.split(u'-');
    if (ends.size() != 2)
        return std::nullopt;
    const QString from = shareTrimBlanks(ends[0]);
    const QString to = shareTrimBlanks(ends[1]);
    if (!from.isEmpty()) {
        const auto start = shareDecimal(from);
        if (!start || *start >= size)
            return std::nullopt;
        qint64 last = size - 1;
        if (!to.isEmpty()) {
            const auto end = shareDecimal(to);
            if (!end)
                return std::nullopt;
            last = std::min(last, *end);
        }
        if (last < *start)
            return std::nullopt;
        return QPair<qint64, qint64>{*start, last};
    }
    const auto count = shareDecimal(to);
    if (!count || *count <= 0)
        return std::nullopt;
    return QPair<qint64, qint64>{std::max<qint64>(0, size - *count), size - 1};
}

ShareServer::Response ShareServer::serveFile(std::shared_ptr<ShareFile> file, const QString& name,
                                             const std::optional<QString>& query, const Request& request)
{
    const QString extension = shareExtension(name);
    const qint64 size = file->size();
    Response response;
    response.headers = shareStandardHeaders();
    const bool raw = query && query->contains(QLatin1String("raw=1"));
    // A markdown file becomes a page; one too large to render in bounded memory and time goes
    // out as the text it is.
    if ((extension == QLatin1String("md") || extension == QLatin1String("markdown")) && !raw
        && size <= kMarkdownPageLimit) {
        // Invalid UTF-8 shows as U+FFFD rather than as an empty page.
        const QByteArray page = MarkdownHTML::page(name, QString::fromUtf8(shareReadWhole(file->fd(), size))).toUtf8();
        response.status = 200;
        response.headers.append({QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=utf-8")});
        response.headers.append({QStringLiteral("Content-Length"), QString::number(page.size())});
        response.body = page;
        return response;
    }
    const QString type = contentType(extension);
    response.headers.append({QStringLiteral("Content-Type"), type});
    response.headers.append({QStringLiteral("Accept-Ranges"), QStringLiteral("bytes")});
    if (!type.startsWith(QLatin1String("text/html")))
        response.headers.append({QStringLiteral("Content-Disposition"),
                                 QStringLiteral("inline; filename*=UTF-8''") + encodeSegment(name)});
    if (const auto range = request.header(QStringLiteral("range"))) {
        const auto run = parseRange(*range, size);
        if (!run) {
            response.status = 416;
            response.headers.append({QStringLiteral("Content-Range"), QStringLiteral("bytes */") + QString::number(size)});
            return response;
        }
        const qint64 length = run->second - run->first + 1;
        response.status = 206;
        response.headers.append({QStringLiteral("Content-Range"), QStringLiteral("bytes %1-%2/%3")
                                                                       .arg(run->first).arg(run->second).arg(size)});
        response.headers.append({QStringLiteral("Content-Length"), QString::number(length)});
        response.body = Response::FileRun{std::move(file), run->first, length};
        return response;
    }
    response.status = 200;
    response.headers.append({QStringLiteral("Content-Length"), QString::number(size)});
    response.body = Response::FileRun{std::move(file), 0, size};
    return response;
}

} // namespace orvane
