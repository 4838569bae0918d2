#include "foreman/ForemanRedaction.h"

#include <QRegularExpression>

namespace orvane {

QString ForemanRedaction::redact(const QString& text)
{
    static const QRegularExpression keyValue(
        QStringLiteral("(password|passwd|secret|token|api[_-]?key|authorization|bearer|[A-Z_]*AUTH)\\s*[:=]\\s*\\S+"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // A real hash carries its cost between dollar signs ("$2b$12$..."), so that part is optional.
    static const QRegularExpression bcrypt(QStringLiteral("\\$2[aby]\\$(?:\\d{2}\\$)?[./A-Za-z0-9]{20,}"));
    // An address's user and password, which engine output and pasted links carry.
    static const QRegularExpression addressCredentials(
        QStringLiteral("\\b([A-Za-z][A-Za-z0-9+.-]*://)[^/\\s:@]+:[^/\\s@]+@"));
    static const QRegularExpression longToken(QStringLiteral("\\b[A-Za-z0-9+/_-]{32,}\\b"));
    QString out = text;
    out.replace(keyValue, QString::fromUtf8("\\1=«сховано»"));
    out.replace(bcrypt, QString::fromUtf8("«bcrypt-сховано»"));
    out.replace(addressCredentials, QString::fromUtf8("\\1«сховано»@"));
    out.replace(longToken, QString::fromUtf8("«сховано»"));
    return out;
}

} // namespace orvane
