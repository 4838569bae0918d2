#pragma once

#include "core/services/RequestFolderService.h"
#include "core/services/SessionTokens.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// Takes automation requests that agents leave in its request folder.
class AutomationDoor final : public RequestFolderService {
    Q_OBJECT

public:
    explicit AutomationDoor(QObject* parent = nullptr) : RequestFolderService(QStringLiteral("automation-requests"), parent) {}

    // Running Codex chat turns by turn id: a request carrying a turn id belongs to that chat.
    // Main thread only.
    void addCodexTurn(const QString& turnID, const QUuid& chatID) { m_codexTurns.insert(turnID, chatID); }
    void removeCodexTurn(const QString& turnID) { m_codexTurns.remove(turnID); }
    // Every running turn is compared in constant time: no lookup that ends early on a
    // near miss.
    [[nodiscard]] std::optional<QUuid> chatOfCodexTurn(const QString& turnID) const
    {
        const QByteArray asked = turnID.toUtf8();
        std::optional<QUuid> found;
        for (auto it = m_codexTurns.constBegin(); it != m_codexTurns.constEnd(); ++it) {
            if (SessionTokens::constantTimeEquals(it.key().toUtf8(), asked))
                found = it.value();
        }
        return found;
    }
    // The chat a request's token speaks for: a running Codex turn's, or the chat whose engine
    // session was given the token.
    [[nodiscard]] std::optional<QUuid> chatOfToken(const QString& token) const
    {
        if (const auto turn = chatOfCodexTurn(token))
            return turn;
        return SessionTokens::chatOf(token);
    }
    [[nodiscard]] const QHash<QString, QUuid>& codexTurns() const { return m_codexTurns; }

private:
    QHash<QString, QUuid> m_codexTurns;
};

} // namespace orvane
