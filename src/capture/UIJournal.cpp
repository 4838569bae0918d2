#include "capture/UIJournal.h"

#include "base/UserCharacters.h"

#include <QFile>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

Q_LOGGING_CATEGORY(lcUIJournal, "app.orvane.uicontrol")

QString UIJournal::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString UIJournal::line(const QDateTime& now, const QString& action, const QString& target, const QJsonObject& request,
                        const QString& text, bool failed)
{
    QStringList arguments;
    for (const char* key : {"ref", "text", "keys", "path"}) {
        const QJsonValue value = request.value(QLatin1String(key));
        if (!value.isString())
            continue;
        if (qstrcmp(key, "text") == 0)
            arguments << QStringLiteral("<%1 characters>").arg(UserCharacters::count(value.toString()));
        else
            arguments << escaped(value.toString());
    }
    const QString outcome = failed ? QStringLiteral("refused: ") + escaped(text) : QStringLiteral("ok");
    return now.toUTC().toString(Qt::ISODate) + QLatin1Char('\t') + escaped(action) + QLatin1Char('\t') + escaped(target)
           + QLatin1Char('\t') + arguments.join(QLatin1Char(' ')) + QLatin1Char('\t') + outcome + QLatin1Char('\n');
}

bool UIJournal::append(const QString& path, const QString& line, qint64 rotateAt)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            qCWarning(lcUIJournal) << "journal not written: not a regular file:" << path;
            return false;
        }
        if (st.st_size >= rotateAt)
            ::rename(name.constData(), QFile::encodeName(path + QStringLiteral(".1")).constData());
    }
    // Never through a link: the journal is ours alone.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        qCWarning(lcUIJournal) << "journal not written:" << path << std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0600);
    const QByteArray bytes = line.toUtf8();
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    if (!written)
        qCWarning(lcUIJournal) << "journal line not written whole:" << path;
    return written;
}

} // namespace orvane
