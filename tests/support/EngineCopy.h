#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace orvane::test {

// A copy of this checkout's engine where the application looks for the installed one
// ($XDG_DATA_HOME/Orvane/engine), for as long as it lives. A link left there to an engine
// elsewhere is only unlinked, never followed into. With `clearPipelines`, the pipelines and
// the quarantine of the state folder start empty.
class EngineCopy final {
public:
    enum class Pipelines { Kept, Cleared };

    explicit EngineCopy(Pipelines pipelines = Pipelines::Kept)
    {
        clear();
        const QString from = source();
        for (QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            if (file.contains(QStringLiteral("__pycache__")))
                continue;
            const QString to = folder() + file.mid(from.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            QFile::copy(file, to);
        }
        if (pipelines == Pipelines::Cleared) {
            const QString state = qEnvironmentVariable("SUPERVISOR_STATE_DIR");
            orvane::test::removeTree(state + QStringLiteral("/pipelines"));
            orvane::test::removeTree(state + QStringLiteral("/pipeline-quarantine"));
        }
    }
    EngineCopy(const EngineCopy&) = delete;
    EngineCopy& operator=(const EngineCopy&) = delete;
    ~EngineCopy() { orvane::test::removeTree(folder()); }

    [[nodiscard]] static QString folder() { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Orvane/engine"); }
    // The engine of this checkout, the one the application carries.
    [[nodiscard]] static QString source()
    {
        return QDir::cleanPath(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine"));
    }
    // Whatever is where the installed engine goes: a link is unlinked, never followed into.
    static void clear()
    {
        if (QFileInfo(folder()).isSymLink())
            QFile::remove(folder());
        orvane::test::removeTree(folder());
    }
};

// This checkout's engine itself, linked where the application looks for the installed one, for
// as long as it lives: the roads that run the engine the application carries, as it is.
class EngineLink final {
public:
    EngineLink()
    {
        EngineCopy::clear();
        QDir().mkpath(QFileInfo(EngineCopy::folder()).path());
        EXPECT_TRUE(QFile::link(EngineCopy::source(), EngineCopy::folder())) << EngineCopy::folder().toStdString();
    }
    EngineLink(const EngineLink&) = delete;
    EngineLink& operator=(const EngineLink&) = delete;
    ~EngineLink() { QFile::remove(EngineCopy::folder()); }
};

} // namespace orvane::test
