#include "base/SecretRedaction.h"

#include <QRegularExpression>

namespace orvane {

namespace secretredaction {

struct Rules {
    QRegularExpression webUser;
    QRegularExpression password;
    QRegularExpression keyValue;
    QRegularExpression bcrypt;
    QRegularExpression longToken;
    QRegularExpression privateKey;
    QRegularExpression knownToken;
};

// Unicode rules for \b, \s and \d: a letter of any script is a word character and a
// no-break space is a space, as the patterns were first written for.
QRegularExpression rule(const QString& pattern, QRegularExpression::PatternOptions extra = {})
{
    return QRegularExpression(pattern, extra | QRegularExpression::UseUnicodePropertiesOption);
}

const Rules& rules()
{
    // A web address's user part is a token; elsewhere (ssh) the user name says whom to log
    // in as and only its password is hidden.
    static const Rules r{rule(QStringLiteral(R"((https?://)[^\s/?#@]+@)"), QRegularExpression::CaseInsensitiveOption),
                         rule(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^\s/?#@:]*):[^\s/?#@]+@)")),
                         rule(QStringLiteral(R"((password|passwd|secret|token|api[_-]?key|authorization|bearer|[A-Z_]*AUTH)(["']?)\s*[:=]\s*(?:"[^"\n]*"|'[^'\n]*'|\S+))"),
                              QRegularExpression::CaseInsensitiveOption),
                         // A real hash carries its cost between dollar signs ("$2b$12$..."), so that part is optional.
                         rule(QStringLiteral(R"(\$2[aby]\$(?:\d{2}\$)?[./A-Za-z0-9]{20,})")),
                         rule(QStringLiteral(R"(\b[A-Za-z0-9+/_-]{32,}\b)")),
                         // A whole key block, whose last line is often too short for a token.
                         rule(QStringLiteral(R"(-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----[\s\S]*?(?:-----END [A-Z0-9 ]*PRIVATE KEY-----|$))")),
                         // Tokens known by their prefix, which may be shorter than a long run.
                         rule(QStringLiteral(R"(\b(?:sk-[A-Za-z0-9_-]{8,}|gh[pousr]_[A-Za-z0-9]{16,}|github_pat_[A-Za-z0-9_]{16,}|xox[abposr]-[A-Za-z0-9-]{8,}|AKIA[0-9A-Z]{16})\b)"))};
    return r;
}

} // namespace secretredaction

QString SecretRedaction::redactForLog(const QString& text)
{
    const secretredaction::Rules& r = secretredaction::rules();
    QString out = text;
    out.replace(r.webUser, QStringLiteral("\\1«сховано»@"));
    out.replace(r.password, QStringLiteral("\\1:«сховано»@"));
    out.replace(r.privateKey, QStringLiteral("«ключ-сховано»"));
    // A quoted key keeps its quote: "token": "x" reads "token"=«сховано».
    out.replace(r.keyValue, QStringLiteral("\\1\\2=«сховано»"));
    out.replace(r.knownToken, QStringLiteral("«сховано»"));
    return out;
}

QString SecretRedaction::redactKeepingNames(const QString& text)
{
    QString out = redactForLog(text);
    out.replace(secretredaction::rules().bcrypt, QStringLiteral("«bcrypt-сховано»"));
    return out;
}

QString SecretRedaction::redact(const QString& text)
{
    QString out = redactKeepingNames(text);
    out.replace(secretredaction::rules().longToken, QStringLiteral("«сховано»"));
    return out;
}

} // namespace orvane
