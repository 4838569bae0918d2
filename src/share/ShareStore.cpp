/*
 * Decides which paths may be shared, keeps the resulting links in memory and mirrors them to a
 * JSON file. The constructor loads that file; add runs validate, then reuses a live link or makes
 * a new one. add, remove and prune call save themselves, while setLinks leaves that to the caller.
 * linksChanged goes out once the list in memory has changed, before the file is written. A file
 * that could not be read whole leaves its reason in m_notWhole, and save moves it aside before
 * writing.
 */
#include "share/ShareStore.h"

#include "base/WholeFileWrite.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/JSONFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace orvane {

namespace {

constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Links resolved and dots removed; empty when nothing is there to resolve.
QString resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QString() : QDir::cleanPath(canonical);
}

bool lies(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    // The slash keeps siblings out: with folder /w/app, /w/app/x lies inside but /w/app-old does
    // not. A folder already ending in a slash, such as the root, gets no second one.
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

ShareStore::ShareStore(QString file, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file))
{
    load();
}

void ShareStore::load()
{
    const auto bytes = storefile::readRegularFile(m_file, 64 * 1024 * 1024);
    if (!bytes) {
        // A missing file is the normal first start: the list stays empty and nothing is marked for
        // setting aside.
        if (bytes.error().kind != storefile::RefusalKind::Missing) {
            m_notWhole = bytes.error().reason;
            qCWarning(lcState) << "shared links could not be read:" << bytes.error().reason;
        }
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        m_notWhole = QStringLiteral("not a list of links");
        qCWarning(lcState) << "shared links: the file is not a list of links; it is set aside before the next save";
        return;
    }
    int unreadable = 0;
    for (const QJsonValue& value : document.array()) {
        if (std::optional<ShareLink> link = ShareLink::fromJson(value))
            m_links.push_back(std::move(*link));
        else
            ++unreadable;
    }
    if (unreadable > 0) {
        m_notWhole = QStringLiteral("%1 unreadable link(s)").arg(unreadable);
        qCWarning(lcState) << "shared links:" << *m_notWhole << "left out; the file is set aside before the next save";
    }
}

void ShareStore::setLinks(std::vector<ShareLink> links)
{
    // Equal lists end here, so linksChanged tells only of real changes; the comparison includes
    // the order.
    if (links == m_links)
        return;
    m_links = std::move(links);
    emit linksChanged();
}

std::expected<ShareStore::Validated, ShareRefusal> ShareStore::validate(const QString& target, const QStringList& folders)
{
    // Resolving first makes the checks below judge the real place, so a symbolic link inside a
    // project that leads out of it counts as outside.
    const QString path = resolved(target);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return std::unexpected(ShareRefusal{uiText("There is nothing at that path to share.")});
    const bool folder = info.isDir();

    // A folder that does not resolve is no folder at all: an empty path would hold everything.
    QString project;
    for (const QString& given : folders) {
        const QString f = resolved(given);
        if (f.isEmpty() || !QDir::isAbsolutePath(f))
            continue;
        if (lies(path, f)) {
            project = f;
            break;
        }
    }
    if (project.isEmpty())
        return std::unexpected(ShareRefusal{uiText("Only what is inside a project folder Orvane knows can be shared.")});

    for (const QString& piece : path.mid(project.size()).split(u'/', Qt::SkipEmptyParts)) {
        if (piece.startsWith(u'.'))
            return std::unexpected(ShareRefusal{uiText("Hidden files and folders are never shared.")});
    }

    if (folder) {
        if (path == project)
            return std::unexpected(
                ShareRefusal{uiText("A whole project folder is never shared. Put the result in a folder of its own, such as artifacts/.")});
        for (const char* index : {"index.html", "index.htm"}) {
            const QFileInfo page(path + u'/' + QLatin1String(index));
            if (page.exists() && !page.isDir())
                return Validated{path, QLatin1String(index), ShareLink::Scope::Site};
        }
        return std::unexpected(ShareRefusal{uiText("That folder has no index.html to open.")});
    }
    // A pipe, a socket or a device is no file to serve.
    if (!info.isFile())
        return std::unexpected(ShareRefusal{uiText("Only ordinary files can be shared.")});
    const QString parent = info.absolutePath();
    const QString suffix = info.suffix().toLower();
    const bool page = suffix == QLatin1String("html") || suffix == QLatin1String("htm");
    // With project /p, /p/out/a.html gives root /p/out and scope Site. /p/a.html gives File, since
    // its root would be the whole project, which the folder case refuses too; /p/out/a.png gives
    // File because it is no page.
    return Validated{parent, info.fileName(), page && parent != project ? ShareLink::Scope::Site : ShareLink::Scope::File};
}

std::expected<ShareLink, ShareRefusal> ShareStore::add(const QString& target, const QStringList& folders,
                                                      const std::optional<QString>& title,
                                                      const std::optional<QString>& project)
{
    const auto valid = validate(target, folders);
    if (!valid)
        return std::unexpected(valid.error());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const ShareLink& link : m_links) {
        // The same thing shared again keeps its token, so a link already handed out goes on
        // working; the title and project of this call are then ignored.
        if (link.root == valid->root && link.entry == valid->entry && link.scope == valid->scope && !link.expired(now))
            return link;
    }
    // An expired link of the same thing gives way to the new one.
    std::erase_if(m_links, [&](const ShareLink& link) {
        // No expiry check is needed here: a live match has already returned above.
        return link.root == valid->root && link.entry == valid->entry && link.scope == valid->scope;
    });
    ShareLink link;
    link.token = newToken();
    link.root = valid->root;
    link.entry = valid->entry;
    link.scope = valid->scope;
    link.title = title && !title->isEmpty() ? *title : valid->entry;
    if (project) {
        const QString canonical = QFileInfo(*project).canonicalFilePath();
        // canonicalFilePath is empty for a path that does not exist; the given text is kept then.
        link.project = canonical.isEmpty() ? *project : canonical;
    }
    link.createdAt = now;
    m_links.push_back(link);
    emit linksChanged();
    save();
    return link;
}

// An unknown token emits nothing, but the file is written all the same.
void ShareStore::remove(const QString& token)
{
    const auto before = m_links.size();
    std::erase_if(m_links, [&](const ShareLink& link) { return link.token == token; });
    if (m_links.size() != before)
        emit linksChanged();
    save();
}

std::optional<ShareLink> ShareStore::link(const QString& token) const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const ShareLink& link : m_links) {
        // An expired link is gone for every caller, before the next prune drops it.
        if (link.token == token)
            return link.expired(now) ? std::nullopt : std::optional<ShareLink>(link);
    }
    return std::nullopt;
}

void ShareStore::prune()
{
    const auto before = m_links.size();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::erase_if(m_links, [&](const ShareLink& link) {
        return link.expired(now) || !QFileInfo::exists(link.root + u'/' + link.entry);
    });
    // The size tells whether anything went, so a prune without effect neither emits nor writes.
    if (m_links.size() != before) {
        emit linksChanged();
        save();
    }
}

QString ShareStore::newToken()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // The count is in 32-bit words: 4 of them fill the 16 bytes, which start uninitialized. Base64
    // makes 24 characters of those, and the two that are padding are left off.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// JSON readers take an escaped slash for a plain one, so load gets the same strings back.
QByteArray ShareStore::encode(const std::vector<ShareLink>& links)
{
    QJsonArray array;
    for (const ShareLink& link : links)
        array.append(link.toJson());
    // "/" appears only inside strings in JSON text.
    return QJsonDocument(array).toJson(QJsonDocument::Indented).replace("/", "\\/");
}

bool ShareStore::save()
{
    const QString folder = QFileInfo(m_file).absolutePath();
    QDir().mkpath(folder);
    // The tokens are secrets: the folder and the file are this user's alone, from the start.
    QFile::setPermissions(folder, kOwnerFolder);
    if (m_notWhole && QFileInfo::exists(m_file)) {
        // If the old file cannot be moved, saving stops and m_notWhole stays set, so the next save
        // tries again instead of writing over it.
        if (storefile::moveAside(m_file, *m_notWhole).isEmpty())
            return false;
    }
    m_notWhole.reset();
    // A value that tests true means the write failed.
    if (WholeFileWrite::writeFile(m_file, encode(m_links), WholeFileWrite::Mode::OwnerOnly))
        return false;
    QFile::setPermissions(m_file, kOwnerOnly);
    return true;
}

} // namespace orvane
