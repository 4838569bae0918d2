#pragma once

#include "model/common/RawEnum.h"

#include <QString>

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace orvane {

// One tool server as the engine's tool-server script reports it.
struct MCPServer {
    enum class Health { Connected, Failed, NeedsAuth, Unknown };

    // Where the server is set up: one project folder, the account, the user, or not said.
    struct Project {
        QString path;
        bool operator==(const Project&) const = default;
    };
    struct Account {
        bool operator==(const Account&) const = default;
    };
    struct User {
        bool operator==(const User&) const = default;
    };
    struct Unknown {
        bool operator==(const Unknown&) const = default;
    };
    using Scope = std::variant<Project, Account, User, Unknown>;

    QString name; // never empty
    QString target;
    Health health = Health::Unknown;
    QString transport = QStringLiteral("stdio");
    Scope scope = Unknown{};
    QString description;
    qint64 uses = 0;
    // The engine's own text, never parsed; absent when not reported or empty.
    std::optional<QString> lastUsed;

    // "account", "user", "project:<path>" (the path possibly empty), compared exactly;
    // anything else is Unknown.
    [[nodiscard]] static Scope parseScope(const QString& text);

    bool operator==(const MCPServer&) const = default;
};

// The result of one listing. `loaded` is false only for the empty inventory, so a caller can
// tell "the engine reports no servers" from "no answer could be read".
struct MCPInventory {
    std::vector<MCPServer> servers;
    bool counted = false;
    bool loaded = false;

    [[nodiscard]] static const MCPInventory& empty();

    // Reads the script's standard output. Anything unreadable, or no "servers" array made
    // only of objects, gives the empty inventory; an element without a name is skipped and a
    // field of the wrong type takes its default. `fast` decides `counted` when the answer
    // does not say.
    [[nodiscard]] static MCPInventory fromAnswer(const QString& stdout, bool fast);

    bool operator==(const MCPInventory&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::MCPServer::Health> {
    using E = orvane::MCPServer::Health;
    static constexpr std::array table{
        EnumEntry<E>{E::Connected, "connected"},
        EnumEntry<E>{E::Failed, "failed"},
        EnumEntry<E>{E::NeedsAuth, "needs_auth"},
        EnumEntry<E>{E::Unknown, "unknown"},
    };
};
