#include "care/reports/IncidentRedaction.h"

#include "base/SecretRedaction.h"
#include "base/UserCharacters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace orvane {

namespace {

// Unicode properties on, so \b, \d and \s mean what they mean for every script (as they do
// in ICU), not ASCII alone.
QRegularExpression pattern(const char* text)
{
    return QRegularExpression(QString::fromUtf8(text), QRegularExpression::UseUnicodePropertiesOption);
}

struct Substitution {
    QRegularExpression pattern;
    QString replacement;
    // Instead of the pattern: one of the shared secret rules, with the replacement as its mask.
    QString (*hide)(const QString& text, const QString& mask) = nullptr;
};

const std::vector<Substitution>& substitutions()
{
    // QString::replace takes "\1" where the pattern's table writes "$1".
    static const std::vector<Substitution> table = [] {
        std::vector<Substitution> t;
        const auto add = [&t](const char* p, const char* r) { t.push_back({pattern(p), QString::fromUtf8(r)}); };
        // Secret, publishable and restricted API keys; GitHub personal, OAuth, server and
        // fine-grained tokens; Slack bot, app, user, refresh and legacy tokens; GitLab
        // personal tokens; AWS access key ids; Google API keys.
        add(R"((?i)\b(?:sk[-_]|pk_|rk_|ghp_|gho_|ghs_|github_pat_|xox[abprs]-|glpat-|akia|aiza)[A-Za-z0-9_-]{8,})",
            "<secret>");
        // The value of any key or option named like a secret ("PGPASSWORD=x", "--password x"):
        // the name stays, written "NAME=<secret>".
        t.push_back({{}, QStringLiteral("<secret>"), &SecretRedaction::hideNamedValues});
        add(R"(\beyJ[A-Za-z0-9_-]{10,}\.[A-Za-z0-9._-]+)", "<secret>");
        add(R"((?i)\b[a-z0-9._-]+@[^\s:@]+:[^\s]+)", "<url>");
        add(R"((?i)\b[a-z][a-z0-9+.-]*://\S+)", "<url>");
        add(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,})", "<email>");
        // A base64 key holds slashes: hidden whole before the path rule could keep its head.
        t.push_back({{}, QStringLiteral("<secret>"), &SecretRedaction::hideSlashedKeys});
        add(R"((?:~|/)(?:[^\s/"'“”«»()<>]+/)+[^\s"'“”«»()<>,;]*)", "<path>");
        add(R"(<path>(?: [^\s/"'“”«»()<>]+/[^\s"'“”«»()<>,;]*)+)", "<path>");
        add(R"(“[^”\n]{1,120}”)", "“…”");
        add(R"(«[^»\n]{1,120}»)", "«…»");
        add(R"("[^"\n]{1,120}")", "\"…\"");
        add(R"((?<![A-Za-z])'[^'\n]{1,120}')", "'…'");
        add(R"((?i)\b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\b)", "<id>");
        add(R"(\b[0-9a-f]{12,}\b)", "<hash>");
        add(R"(\b[A-Za-z0-9+/_-]{32,}={0,2})", "<secret>");
        add(R"(\b\d{3,}\b)", "<n>");
        add(R"((?:<path>)+)", "<path>");
        for (auto& s : t) {
            if (!s.hide)
                s.pattern.optimize();
        }
        return t;
    }();
    return table;
}

} // namespace

IncidentRedaction::Account IncidentRedaction::Account::current()
{
    Account account;
    account.home = QDir::homePath();
    account.hostName = QSysInfo::machineHostName();
    if (const passwd* entry = ::getpwuid(::getuid())) {
        account.userName = QString::fromLocal8Bit(entry->pw_name);
        if (entry->pw_gecos)
            account.fullName = QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0);
    }
    if (account.userName.isEmpty())
        account.userName = qEnvironmentVariable("USER");
    return account;
}

QString IncidentRedaction::scrub(const QString& text, const QStringList& names)
{
    return scrub(text, names, Account::current());
}

QString IncidentRedaction::scrub(const QString& text, const QStringList& names, const Account& account)
{
    QStringList candidates;
    candidates.reserve(names.size() + 4);
    for (const QString& name : names + QStringList{account.home, account.userName, account.fullName, account.hostName}) {
        const QString trimmed = name.trimmed();
        if (trimmed.size() > 2)
            candidates.append(trimmed);
    }
    // Longest first, so a project folder goes before the home folder that holds it.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });

    QString out = text;
    for (const QString& candidate : std::as_const(candidates))
        out.replace(candidate,
                    candidate.startsWith(QLatin1Char('/')) ? QStringLiteral("<path>") : QStringLiteral("<name>"),
                    Qt::CaseInsensitive);
    for (const Substitution& s : substitutions()) {
        if (s.hide)
            out = s.hide(out, s.replacement);
        else
            out.replace(s.pattern, s.replacement);
    }

    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    out.replace(blanks, QStringLiteral(" "));
    out = out.trimmed();
    return UserCharacters::capped(out, kMessageCharacters, u"…");
}

QString IncidentRedaction::fingerprint(const QString& code, const QString& scrubbedMessage)
{
    static const QRegularExpression placeholder(QStringLiteral("<[a-z]+>"));
    static const QRegularExpression foreign(QString::fromUtf8("[^a-zа-яіїєґ ]"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);

    QString text = scrubbedMessage.toLower();
    text.replace(placeholder, QStringLiteral(" "));
    text.remove(foreign);
    text.replace(spaces, QStringLiteral(" "));

    const QByteArray digest =
        QCryptographicHash::hash((code + QLatin1Char('|') + text).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(8).toHex());
}

} // namespace orvane
