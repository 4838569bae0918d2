#pragma once

// A temporary home with the application's and the engine's state folders, over which a
// benchmark opens its models: one to make the records with (the stores write a file per
// change, so the records are made before the measured model is), then the one it measures.
#include "core/AppModel.h"
#include "core/ModelCreation.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace orvane::bench {

struct BenchModelFolder {
    QTemporaryDir root;
    const QString state = root.path() + QStringLiteral("/state");
    const QString engine = root.path() + QStringLiteral("/engine");

    BenchModelFolder()
    {
        QDir().mkpath(state);
        QDir().mkpath(engine);
        qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
        qputenv("SUPERVISOR_STATE_DIR", engine.toUtf8());
    }

    // `relative` inside the temporary home.
    [[nodiscard]] QString path(const QString& relative) const { return root.path() + u'/' + relative; }

    // A model over the state folders as they are now, with the parts `more` places (an area's,
    // as the application places them).
    [[nodiscard]] std::unique_ptr<AppModel> open(ModelCreation::AreaParts more = nullptr) const
    {
        const AppSettings settings = AppSettings::defaults(engine, std::nullopt);
        AppModelParts parts = ModelCreation::openParts(state, settings);
        if (more)
            more(parts, state);
        return std::make_unique<AppModel>(std::move(parts), settings);
    }
};

} // namespace orvane::bench
