#pragma once

#include "core/services/RequestFolderService.h"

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
    [[nodiscard]] std::optional<QUuid> chatOfCodexTurn(const QString& turnID) const
    {
        const auto found = m_codexTurns.constFind(turnID);
        return found == m_codexTurns.constEnd() ? std::nullopt : std::optional<QUuid>(*found);
    }
    [[nodiscard]] const QHash<QString, QUuid>& codexTurns() const { return m_codexTurns; }

private:
    QHash<QString, QUuid> m_codexTurns;
};

} // namespace orvane
