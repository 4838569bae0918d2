#pragma once

#include <QMap>
#include <QString>

#include <variant>

namespace orvane {

// The user's answer to uncommitted changes before a start, carried to the engine as
// environment variables of the start or dispatch command.
struct DirtyTreeChoice {
    // Commit the changes in the user's name. `digest` is the one of the report answered.
    struct Commit {
        QString message;
        QString digest;
        bool operator==(const Commit&) const = default;
    };
    // Start on top of the changes without committing them.
    struct Keep {
        bool operator==(const Keep&) const = default;
    };

    std::variant<Commit, Keep> value;

    // The message goes only into the environment, never into a command line. A message
    // holding a NUL character cannot travel as an environment value (it would be cut there),
    // so it is left out like an empty one.
    [[nodiscard]] QMap<QString, QString> environment() const;

    bool operator==(const DirtyTreeChoice&) const = default;
};

} // namespace orvane
