/*
 * Builds a temporary engine folder around a copy of the vusk.sh fixture and exchanges small text
 * files with it in bin. The constructor sets the starting mode, key and decisions, write() changes
 * them later, and calls() reads the script's log back. The folder is removed with the object, so
 * it must outlive whatever uses its locator.
 */
#pragma once

#include "settings/VuskSettingsState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane::test {

// An engine folder whose bin/vusk.sh is the stand-in judge script of the fixtures.
class FakeJudge {
public:
    FakeJudge(const QString& mode, bool key, int decisions)
    {
        QDir().mkpath(bin());
        const QString script = bin() + QStringLiteral("/vusk.sh");
        QFile::copy(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/settings/fixtures/vusk.sh"), script);
        // The execute bit is set here, so the copy can be run whatever mode the fixture was
        // checked out with.
        QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        write(QStringLiteral("mode"), mode);
        write(QStringLiteral("key"), key ? QStringLiteral("true") : QStringLiteral("false"));
        write(QStringLiteral("decisions"), QString::number(decisions));
    }
    [[nodiscard]] QString bin() const { return m_dir.path() + QStringLiteral("/bin"); }
    [[nodiscard]] VuskSettingsState::ScriptLocator locator() const
    {
        const QString script = bin() + QStringLiteral("/vusk.sh");
        // The path is captured by value, so the locator holds no pointer to this object.
        return [script]() -> std::optional<QString> { return script; };
    }
    void write(const QString& name, const QString& text) const
    {
        QFile file(bin() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8() + "\n");
    }
    [[nodiscard]] QString read(const QString& name) const
    {
        QFile file(bin() + QLatin1Char('/') + name);
        // A file that cannot be opened reads as empty text, so calls() is an empty list before the
        // first logged call.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }
    [[nodiscard]] QStringList calls() const { return read(QStringLiteral("calls.log")).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

private:
    QTemporaryDir m_dir;
};

} // namespace orvane::test
