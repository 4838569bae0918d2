#include "readiness/EvidenceRedaction.h"

#include <QRegularExpression>

namespace orvane {

QString EvidenceRedaction::redact(const QString& text)
{
    static const QString mask = QStringLiteral("•••");
    static const QRegularExpression patterns[] = {
        // "Bearer xyz", "token: xyz", "api_key=xyz": keep the label, mask the value.
        QRegularExpression(QStringLiteral(R"((?i)\b(bearer\s+|(?:token|api[_-]?key|password|secret)\s*[:=]\s*)([^\s'",]+))")),
        // gh names the signed-in account: "Logged in to github.com account alice (keyring)".
        QRegularExpression(QStringLiteral(R"((\baccount\s+)([^\s()]+))")),
    };
    static const QRegularExpression whole[] = {
        QRegularExpression(QStringLiteral(R"(\b(sk-[A-Za-z0-9_\-]{8,}|gh[pousr]_[A-Za-z0-9]{8,}|github_pat_[A-Za-z0-9_]{8,}|xox[abp]-[A-Za-z0-9\-]{8,}))")),
        QRegularExpression(QStringLiteral(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})")),
        // A run this long of letters and digits is a key, not a word.
        QRegularExpression(QStringLiteral(R"(\b(?=[A-Za-z0-9_\-]*[0-9])(?=[A-Za-z0-9_\-]*[A-Za-z])[A-Za-z0-9_\-]{32,}\b)")),
    };
    QString out = text;
    for (const QRegularExpression& pattern : whole)
        out.replace(pattern, mask);
    out.replace(patterns[0], QStringLiteral("\\1") + mask);
    out.replace(patterns[1], QStringLiteral("\\1") + mask);
    return out;
}

} // namespace orvane
