#pragma once

#include "engine/files/LookResult.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace orvane {

// One-shot answers of outside programs: a project's git origin, one answer of Codex or Claude
// Code, a retelling of attachments, a read-only look at a project.
//
// Each runs one program through the process runner and answers on `context`'s thread (call on
// that thread); nothing arrives when `context` is gone. None fails: a missing program, a
// failed, stopped or killed run, or unreadable output gives none. Prompts travel on standard
// input (one argument holds at most 128 KiB), agent runs are isolated so a time limit ends the
// agent and everything it started, and an answer counts only from a run that exited by itself
// with status 0. What is read from their output is in OneShotReadings.
class OneShotAgents final {
public:
    // The shell line that runs Claude Code with `arguments` for a one-shot answer. The keys
    // of the environment (ANTHROPIC_API_KEY, ANTHROPIC_AUTH_TOKEN) are taken away when Claude
    // Code has a sign-in of its own (its credentials file), so the answer is paid for as the
    // user's own work; without one a key is how the user signs in, and it stays, or every
    // answer would end "Not logged in".
    [[nodiscard]] static QString claudeCommand(const QString& arguments);

    // A project's origin address and default branch, each none when unknown.
    struct GitOrigin {
        std::optional<QString> origin; // user and password taken out
        std::optional<QString> defaultBranch;
        bool operator==(const GitOrigin&) const = default;
    };
    using TextAnswer = std::function<void(const std::optional<QString>&)>;

    // origin's HEAD branch, else the first of the local branches main, master, develop. 15 s.
    void gitOrigin(const QString& folder, QObject* context, std::function<void(const GitOrigin&)> done) const;
    // One read-only answer of Codex, in the folder (else the application's own). 150 s.
    void askCodex(const QString& prompt, const std::optional<QString>& folder, QObject* context, TextAnswer done) const;
    // One plain-text answer of Claude Code without tools, in a private empty folder.
    void askClaude(const QString& prompt, std::chrono::seconds timeout, QObject* context, TextAnswer done) const;
    // Claude Code reads the named attachments in `folder` and retells them. Names with "/"
    // or a leading "." are left out; none left runs nothing.
    void readAttachments(const QStringList& names, const QString& folder, const QString& message,
                         std::chrono::seconds timeout, QObject* context, TextAnswer done) const;
    // Claude Code looks into the project with read-only tools in plan mode; stopped after
    // `idle` without output or at `timeout`.
    void lookAtProject(const QString& prompt, const std::optional<QString>& folder, std::chrono::seconds idle,
                       std::chrono::seconds timeout, QObject* context, std::function<void(const LookResult&)> done) const;
};

} // namespace orvane
