#pragma once

#include "engine/process/ProcessRunner.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QString>

#include <future>
#include <map>
#include <optional>
#include <string>

namespace orvane::test {

// A file or folder of tests/agents/advice/fixtures.
inline QString adviceFixture(const char* name)
{
    return qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/agents/advice/fixtures/") + QString::fromLatin1(name);
}

// The blocking runner, on a thread of its own as a worker would run it.
inline CommandResult runAside(RunRequest request)
{
    return std::async(std::launch::async, [r = std::move(request)]() mutable { return ProcessRunner::runAndWait(std::move(r)); }).get();
}

// Environment variables set for one test and restored afterwards.
class AdviceEnv final {
public:
    AdviceEnv() = default;
    AdviceEnv(const AdviceEnv&) = delete;
    AdviceEnv& operator=(const AdviceEnv&) = delete;
    ~AdviceEnv()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }
    void set(const char* name, const QByteArray& value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char* name)
    {
        if (!m_saved.contains(name))
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

} // namespace orvane::test
