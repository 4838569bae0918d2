#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// What every free text passes before it goes into an incident report, and the fingerprint
// that groups like failures. Pure and safe from any thread.
class IncidentRedaction final {
public:
    // The running account's own names, hidden like the user's product and folder names.
    struct Account {
        QString home = {};
        QString userName = {};
        // The first field of the account's gecos entry.
        QString fullName = {};
        QString hostName = {};

        // Read from the system on every call: the home folder, the password entry and the
        // host name.
        [[nodiscard]] static Account current();
    };

    // The text with the names (and the account's) replaced, secrets, addresses, paths,
    // quotations, ids, hashes and long numbers masked, blanks folded, and the result cut to
    // 400 user-perceived characters and "…".
    [[nodiscard]] static QString scrub(const QString& text, const QStringList& names);
    [[nodiscard]] static QString scrub(const QString& text, const QStringList& names, const Account& account);

    // 16 lower-case hexadecimal digits: the first 8 bytes of the SHA-256 of
    // "code|message" after the message lost its case, placeholders, digits and punctuation.
    [[nodiscard]] static QString fingerprint(const QString& code, const QString& scrubbedMessage);

    static constexpr qsizetype kMessageCharacters = 400;
};

} // namespace orvane
