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
    QRegularExpression email;
    QRegularExpression account;
    QRegularExpression mixedRun;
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
                         // "Authorization: Bearer x": the bearer word and its value go together.
                         rule(QStringLiteral(R"((password|passwd|secret|token|api[_-]?key|authorization|bearer|[A-Z_]*AUTH)(["']?)\s*[:=]\s*(?:bearer\s+\S+|"[^"\n]*"|'[^'\n]*'|\S+))"),
                              QRegularExpression::CaseInsensitiveOption),
                         // A real hash carries its cost between dollar signs ("$2b$12$..."), so that part is optional.
                         rule(QStringLiteral(R"(\$2[aby]\$(?:\d{2}\$)?[./A-Za-z0-9]{20,})")),
                         rule(QStringLiteral(R"(\b[A-Za-z0-9+/_-]{32,}\b)")),
                         // A whole key block, whose last line is often too short for a token.
                         rule(QStringLiteral(R"(-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----[\s\S]*?(?:-----END [A-Z0-9 ]*PRIVATE KEY-----|$))")),
                         // Tokens known by their prefix, which may be shorter than a long run.
                         rule(QStringLiteral(R"(\b(?:sk-[A-Za-z0-9_-]{8,}|gh[pousr]_[A-Za-z0-9]{16,}|github_pat_[A-Za-z0-9_]{16,}|xox[abposr]-[A-Za-z0-9-]{8,}|AKIA[0-9A-Z]{16})\b)")),
                         rule(QStringLiteral(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})")),
                         // gh names the signed-in account: "Logged in to github.com account alice (keyring)".
                         rule(QStringLiteral(R"((\baccount\s+)[^\s()]+)")),
                         // A run this long of letters and digits is a key, not a word; a path
                         // or a version has slashes or dots between its parts.
                         rule(QStringLiteral(R"(\b(?=[A-Za-z0-9_\-]*[0-9])(?=[A-Za-z0-9_\-]*[A-Za-z])[A-Za-z0-9_\-]{32,}\b)"))};
    return r;
}

} // namespace secretredaction

namespace {

struct Masks {
    QString value;
    QString key;
};

QString logRules(const QString& text, const Masks& masks)
{
    const secretredaction::Rules& r = secretredaction::rules();
    QString out = text;
    out.replace(r.webUser, QStringLiteral("\\1") + masks.value + u'@');
    out.replace(r.password, QStringLiteral("\\1:") + masks.value + u'@');
    out.replace(r.privateKey, masks.key);
    // A quoted key keeps its quote: "token": "x" reads "token"=«сховано».
    out.replace(r.keyValue, QStringLiteral("\\1\\2=") + masks.value);
    out.replace(r.knownToken, masks.value);
    return out;
}

} // namespace

QString SecretRedaction::redactForLog(const QString& text)
{
    return logRules(text, {QStringLiteral("«сховано»"), QStringLiteral("«ключ-сховано»")});
}

QString SecretRedaction::redactForDisplay(const QString& text)
{
    static const QString mask = QStringLiteral("•••");
    const secretredaction::Rules& r = secretredaction::rules();
    // Credentials in addresses go first, so "https://me:token@host" does not read as an e-mail.
    QString out = logRules(text, {mask, mask});
    out.replace(r.email, mask);
    out.replace(r.bcrypt, mask);
    out.replace(r.account, QStringLiteral("\\1") + mask);
    out.replace(r.mixedRun, mask);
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
