/*
 * Checks which address ReportEndpoint accepts and which of its two sources wins. A table tests
 * resolve() on plain optional texts, and a second test goes through current() with the process
 * environment and the stored user defaults. A value in the environment decides alone, even an
 * empty or refused one; the defaults count only when the variable is unset. The second test
 * changes state shared by the whole process, so it has to undo both settings at its end.
 */
#include "care/reports/ReportEndpoint.h"

#include "persistence/AppSettingsStore.h"
#include "support/TestSupport.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// Keeps unset apart from empty: a null pointer gives nullopt and "" gives an empty string. The
// table needs the difference, since an empty environment value hides the default while an unset
// one lets it through.
std::optional<QString> text(const char* value)
{
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

} // namespace

TEST(ReportEndpoint, OnlyANamedHttpsOrExactLoopbackAddressIsUsed)
{
    struct Case {
        const char* environment;
        const char* defaults;
        const char* expected; // nullptr: no endpoint
    };
    const Case cases[] = {
        // No built-in relay: nothing is named, nothing is posted.
        {nullptr, nullptr, nullptr},
        {"off", nullptr, nullptr},
        {"OFF", "https://relay.example/v1/reports", nullptr},
        {"oFf", nullptr, nullptr},
        {"", "https://relay.example/v1/reports", nullptr},
        {"https://relay.example/v1/reports", nullptr, "https://relay.example/v1/reports"},
        {"http://127.0.0.1:8080/v1/reports", nullptr, "http://127.0.0.1:8080/v1/reports"},
        {"http://localhost:8080/v1/reports", nullptr, nullptr},
        {"http://127.0.0.2/v1/reports", nullptr, nullptr},
        {"http://[::1]:8080/v1/reports", nullptr, nullptr},
        {"http://relay.example/v1/reports", nullptr, nullptr},
        {"relay.example/v1/reports", nullptr, nullptr},
        {"https://", nullptr, nullptr},
        {nullptr, "https://mine.example/v1/reports", "https://mine.example/v1/reports"},
        {"http://127.0.0.1:9/x", "https://mine.example/v1/reports", "http://127.0.0.1:9/x"},
        {nullptr, "off", nullptr},
        {nullptr, " https://mine.example/v1/reports", nullptr},
    };
    for (const Case& c : cases) {
        const auto url = ReportEndpoint::resolve(text(c.environment), text(c.defaults));
        // Null pointers are replaced by a printable word, because building a std::string from one
        // is undefined.
        const std::string label = std::string(c.environment ? c.environment : "(unset)") + " / "
                                  + (c.defaults ? c.defaults : "(unset)");
        // The streamed text after EXPECT_FALSE is evaluated only when the check fails, which is
        // when url holds a value that can be read.
        if (c.expected)
            EXPECT_EQ(url, QUrl(QString::fromUtf8(c.expected))) << label;
        else
            EXPECT_FALSE(url) << label << " gave " << url->toString().toStdString();
    }
}

TEST(ReportEndpoint, TheEnvironmentWinsOverTheUsersSetting)
{
    // A value inherited from the shell would otherwise decide the first result.
    qunsetenv(ReportEndpoint::kEnvironmentVariable);
    EXPECT_FALSE(ReportEndpoint::current());

    AppSettingsStore::userDefaults()->setValue(QLatin1String(ReportEndpoint::kDefaultsKey),
                                               QStringLiteral("https://mine.example/v1/reports"));
    EXPECT_EQ(ReportEndpoint::current(), QUrl(QStringLiteral("https://mine.example/v1/reports")));

    qputenv(ReportEndpoint::kEnvironmentVariable, "http://127.0.0.1:8080/v1/reports");
    EXPECT_EQ(ReportEndpoint::current(), QUrl(QStringLiteral("http://127.0.0.1:8080/v1/reports")));
    // Set but empty still beats the stored setting: there is no endpoint although the defaults key
    // holds a valid address.
    qputenv(ReportEndpoint::kEnvironmentVariable, "");
    EXPECT_FALSE(ReportEndpoint::current());

    // The checks above are EXPECT, which do not leave the test, so this clean-up also runs after
    // one of them failed.
    qunsetenv(ReportEndpoint::kEnvironmentVariable);
    AppSettingsStore::userDefaults()->remove(QLatin1String(ReportEndpoint::kDefaultsKey));
    EXPECT_FALSE(ReportEndpoint::current());
}
