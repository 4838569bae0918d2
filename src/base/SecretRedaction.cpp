#include "base/SecretRedaction.h"

#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace orvane {

namespace secretredaction {

struct Rules {
    QRegularExpression webUser;
    QRegularExpression password;
    QRegularExpression namedValue;
    QRegularExpression option;
    QRegularExpression shortPassword;
    QRegularExpression curlUserQuoted;
    QRegularExpression curlUser;
    QRegularExpression prosePassword;
    QRegularExpression slashedKey;
    QRegularExpression bareKey;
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
                         // Any name before a colon or an equals sign, its value looked at ahead
                         // so the search goes on inside it; whether it names a secret is
                         // namesASecret's. "Authorization: Bearer x": the bearer word and its
                         // value go together.
                         rule(QStringLiteral(R"((?<![A-Za-z0-9_.\-])([A-Za-z0-9_.\-]++)(["']?)\s*[:=](?=\s*((?i:bearer|basic)\s+\S+|"[^"\n]*"|'[^'\n]*'|\S+)))")),
                         rule(QStringLiteral(R"((?<![\w\-])(--?[A-Za-z][A-Za-z0-9_\-]*+)([ \t]+)(?:"[^"\n]*"|'[^'\n]*'|(?!-)\S+))")),
                         // "-p" is a port or "make parents" for most programs; these take a
                         // password with it, glued or not.
                         rule(QStringLiteral(R"((\b(?:mysql|mysqldump|mysqladmin|mysqlimport|mariadb|mariadb-dump|sshpass|docker[ \t]+login)\b[^\n]*?(?<![\w\-])-p)([ \t]*)(?:"[^"\n]*"|'[^'\n]*'|(?!-)\S+))")),
                         // curl's user option carries "user:password"; the user name stays.
                         rule(QStringLiteral(R"((\bcurl\b[^\n]*?(?<![\w\-])(?:-u|-U|--user|--proxy-user)(?:[ \t]+|=)?)(["'])([^\n:"']*):[^\n"']*\2)")),
                         rule(QStringLiteral(R"((\bcurl\b[^\n]*?(?<![\w\-])(?:-u|-U|--user|--proxy-user)(?:[ \t]+|=)?)([^\s:"'\-][^\s:"']*|):\S+)")),
                         // "the password is hunter2", but not "the password is wrong".
                         rule(QStringLiteral(R"((\b(?:password|passphrase|passwd|пароль)\s+(?:is|was|=|—|це|є|это)\s+)("[^"\n]*"|'[^'\n]*'|“[^”\n]*”|«[^»\n]*»|(?!(?:not|never|required|wrong|incorrect|invalid|empty|missing|set|too|correct|expired|changed|needed|stored|saved|reset|the|a|an|being|now|still|also|only|shown|hidden|ok|fine|weak|strong|long|short)\b)[^\s,;!?]*[^\s,;.!?])(?=[\s,;.!?]|$))"), QRegularExpression::CaseInsensitiveOption),
                         // Whole runs only: no path (a "/", "~" or "." before or first), no
                         // file's name (a dot and more after).
                         rule(QStringLiteral(R"((?<![\w/~+.\-])(?=[A-Za-z0-9])(?=[A-Za-z0-9+/_\-]*/)(?=[A-Za-z0-9+/_\-]*[0-9])(?=[A-Za-z0-9+/_\-]*[A-Z])(?=[A-Za-z0-9+/_\-]*[a-z])[A-Za-z0-9+/_\-]{32,}={0,2}(?!\.?[\w+/=\-]))")),
                         // The same without a slash: a key standing alone in prose (a bcrypt
                         // hash's tail is the bcrypt rule's). A commit or an id has one case
                         // only, a name has no digits, so both stay.
                         rule(QStringLiteral(R"((?<![\w/~+.\-$])(?=[A-Za-z0-9])(?=[A-Za-z0-9+_\-]*[0-9])(?=[A-Za-z0-9+_\-]*[A-Z])(?=[A-Za-z0-9+_\-]*[a-z])[A-Za-z0-9+_\-]{32,}={0,2}(?!\.?[\w+/=\-]))")),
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

// Where a small letter meets a capital ("accessToken"), or at "_", "-" and ".".
QStringList nameParts(QStringView name)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == u'_' || c == u'-' || c == u'.') {
            if (!part.isEmpty())
                parts.append(std::exchange(part, {}));
            continue;
        }
        if (c.isUpper() && i > 0 && name[i - 1].isLower() && !part.isEmpty())
            parts.append(std::exchange(part, {}));
        part += c.toLower();
    }
    if (!part.isEmpty())
        parts.append(part);
    return parts;
}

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
    out = SecretRedaction::hideNamedValues(out, masks.value);
    out.replace(r.knownToken, masks.value);
    out.replace(r.bareKey, masks.value);
    return out;
}

} // namespace

bool SecretRedaction::namesASecret(QStringView name)
{
    // A dotted name is judged by its last part ("db.password"), so a file's name before its
    // line number ("token.go:12") names nothing.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QStringList parts = nameParts(dot < 0 ? name : name.sliced(dot + 1));
    if (parts.isEmpty())
        return false;
    for (const QString& part : parts) {
        if (part.contains(QLatin1String("password")) || part.contains(QLatin1String("passwd"))
            || part.contains(QLatin1String("passphrase")) || part.contains(QLatin1String("secret"))
            || part.endsWith(QLatin1String("token")))
            return true;
        if (part == QLatin1String("pass") || part == QLatin1String("pwd") || part == QLatin1String("bearer")
            || part == QLatin1String("authorization") || part == QLatin1String("apikey"))
            return true;
    }
    return parts.last().endsWith(QLatin1String("auth"))
        || (parts.last() == QLatin1String("key") && (parts.size() > 1 || dot > 0));
}

QString SecretRedaction::hideNamedValues(const QString& text, const QString& mask)
{
    const secretredaction::Rules& r = secretredaction::rules();
    // Every name before a separator is looked at, but only a secret's value is taken; after
    // any other name the search goes on in its value, so "note=token: x" still finds the
    // token. One pass over the text: a match inside a value already hidden is passed over.
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator names = r.namedValue.globalMatch(text);
    while (names.hasNext()) {
        const QRegularExpressionMatch m = names.next();
        if (m.capturedStart(0) < copied || !namesASecret(m.capturedView(1)))
            continue;
        // The shell's working folder is no password, though "Pwd=" in a connection string is.
        if (m.capturedView(1).compare(u"pwd", Qt::CaseInsensitive) == 0
            && (m.capturedView(3).startsWith(u'/') || m.capturedView(3).startsWith(u'~')))
            continue;
        out.append(QStringView(text).sliced(copied, m.capturedStart(0) - copied));
        // A quoted key keeps its quote: "token": "x" reads "token"=«сховано».
        out.append(m.capturedView(1)).append(m.capturedView(2)).append(u'=').append(mask);
        copied = m.capturedEnd(3);
    }
    if (copied == 0)
        out = text;
    else
        out.append(QStringView(text).sliced(copied));

    QString result;
    copied = 0;
    QRegularExpressionMatchIterator options = r.option.globalMatch(out);
    while (options.hasNext()) {
        const QRegularExpressionMatch m = options.next();
        QStringView name = m.capturedView(1);
        while (name.startsWith(u'-'))
            name = name.sliced(1);
        if (!namesASecret(name))
            continue;
        result.append(QStringView(out).sliced(copied, m.capturedStart(0) - copied));
        result.append(m.capturedView(1)).append(m.capturedView(2)).append(mask);
        copied = m.capturedEnd(0);
    }
    if (copied != 0) {
        result.append(QStringView(out).sliced(copied));
        out = std::move(result);
    }
    out.replace(r.shortPassword, QStringLiteral("\\1\\2") + mask);
    out.replace(r.curlUserQuoted, QStringLiteral("\\1\\2\\3:") + mask + QStringLiteral("\\2"));
    out.replace(r.curlUser, QStringLiteral("\\1\\2:") + mask);
    out.replace(r.prosePassword, QStringLiteral("\\1") + mask);
    return out;
}

QString SecretRedaction::hideSlashedKeys(const QString& text, const QString& mask)
{
    QString out = text;
    out.replace(secretredaction::rules().slashedKey, mask);
    return out;
}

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
    out.replace(r.slashedKey, mask);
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
