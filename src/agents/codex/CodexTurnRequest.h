#pragma once

#include "model/chat/ConversationBlock.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class CodexChatRunner;

// One Codex chat turn as chat sending builds it.
struct CodexTurnRequest {
    // The whole message for the turn; it reaches Codex on standard input, never as an argument.
    QString prompt;
    // The thread to continue; none or empty starts a new one.
    std::optional<QString> threadID;
    // The folder Codex works in.
    QString cwd;
    // Reasoning effort word; empty means "medium", a word Codex does not know reads as "medium".
    QString effort;
    // Model name; empty (or not a clean model name) leaves Codex's default.
    QString model;
    // The PATH the Codex process gets.
    QString path;
    // Variables for Codex and the commands it runs, handed over in its environment only.
    // Names must read [A-Z_][A-Z0-9_]*; others are left out.
    std::map<QString, QString> environment;
    // Folders outside `cwd` the sandbox may write.
    QStringList writableRoots;
    // A program run as "bash PROGRAM note CWD [WRITABLE ROOT...]" before the turn (a failure
    // stops the turn before Codex starts) and "bash PROGRAM settle CWD" after it (the engine's
    // bin/claude-sources.sh: nothing the turn writes where Claude Code reads a project's sources
    // is read by Claude Code until the user took it); empty for none.
    QString aroundTurn;
    // The engine's reader of the user's Codex configuration (lib/codex_config.py), whose
    // options Codex gets in place of the file it is told not to read (CodexExec); empty: none,
    // and the turn still loads nothing of a project's own .codex/ folder.
    QString settingsReader;
    // Told the runner before the turn starts, so the caller can keep it and stop the turn.
    std::function<void(const std::shared_ptr<CodexChatRunner>&)> registerRunner;
    // The turn's blocks while it runs (at most every 0.12 s) and once at the end; called on
    // the thread that started the turn.
    std::function<void(const std::vector<ConversationBlock>&)> onProgress;
};

} // namespace orvane
