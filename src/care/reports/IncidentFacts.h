#pragma once

#include <QString>

namespace orvane {

// The versions and words of this run that every incident report carries.
struct IncidentFacts {
    // "<version> (<build>)"; a missing part reads "?".
    QString app = {};
    // The installed engine's version, or "dev".
    QString engine = {};
    // Major, minor and patch of the running system, joined with ".".
    QString os = {};
    // "dev" or "production".
    QString channel = {};
    // The first two letters of the user's first interface language, or "en".
    QString language = {};
    QString arch = {};

    // Read from the build and the system: the engine folder, the distribution's version and
    // the locale. Main thread (it looks for the engine folder).
    [[nodiscard]] static IncidentFacts current();

    // "version (build)" with "?" for a missing or empty part.
    [[nodiscard]] static QString appWord(const QString& version, const QString& build);
    // The first three numbers of a version text, missing ones 0: "12" gives "12.0.0".
    [[nodiscard]] static QString osWord(const QString& version);
    // The first two letters of the first language, "en" when there is none.
    [[nodiscard]] static QString languageWord(const QStringList& uiLanguages);

    bool operator==(const IncidentFacts&) const = default;
};

} // namespace orvane
