/*
 * Replaces credentials in text with a fixed marker, at two strengths. The lighter pass covers
 * address credentials and named values; the stronger one runs it first and then also hides long
 * unbroken tokens. The patterns are built once, on first use, and shared by both.
 */
#include "dispatch/launch/SecretRedaction.h"

#include <QRegularExpression>

namespace orvane {

namespace launchredaction {

struct Rules {
    QRegularExpression webUser;
    QRegularExpression password;
    QRegularExpression keyValue;
    QRegularExpression bcrypt;
    QRegularExpression longToken;
};

const Rules& rules()
{
    // A web address's user part is a token; elsewhere (ssh) the user name says whom to log
    // in as and only its password is hidden.
    static const Rules r{QRegularExpression(QStringLiteral(R"((https?://)[^\s/?#@]+@)"),
                                            QRegularExpression::CaseInsensitiveOption),
                         QRegularExpression(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^\s/?#@:]*):[^\s/?#@]+@)")),
                         QRegularExpression(QStringLiteral(R"((password|passwd|secret|token|api[_-]?key|authorization|bearer|[A-Z_]*AUTH)\s*[:=]\s*\S+)"),
                                            QRegularExpression::CaseInsensitiveOption),
                         QRegularExpression(QStringLiteral(R"(\$2[aby]\$[./A-Za-z0-9]{20,})")),
                         QRegularExpression(QStringLiteral(R"(\b[A-Za-z0-9+/_-]{32,}\b)"))};
    return r;
}

} // namespace launchredaction

QString SecretRedaction::redactForLog(const QString& text)
{
    const launchredaction::Rules& r = launchredaction::rules();
    QString out = text;
    out.replace(r.webUser, QStringLiteral("\\1«сховано»@"));
    out.replace(r.password, QStringLiteral("\\1:«сховано»@"));
    // The separator is normalised to an equals sign: "token: abc" becomes "token=«сховано»".
    out.replace(r.keyValue, QStringLiteral("\\1=«сховано»"));
    return out;
}

QString SecretRedaction::redact(const QString& text)
{
    const launchredaction::Rules& r = launchredaction::rules();
    QString out = redactForLog(text);
    out.replace(r.bcrypt, QStringLiteral("«bcrypt-сховано»"));
    // A 40-character commit hash fits this pattern too, so it is hidden here but stays readable
    // after redactForLog.
    out.replace(r.longToken, QStringLiteral("«сховано»"));
    return out;
}

} // namespace orvane
