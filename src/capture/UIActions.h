#pragma once

#include "capture/Accessibility.h"
#include "capture/DesktopSession.h"
#include "capture/InputSynth.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

namespace orvane {

// What one action gave: its text and whether it failed or was refused.
struct ActionResult {
    QString text;
    bool failed = false;
    bool operator==(const ActionResult&) const = default;
};

// The actions of the interface control service on another application: the checks every
// request passes, the application list, the accessible tree with its references, menus, and
// the synthesised click, drag, typing and keys. Input goes only where the target shows: a
// point must lie on one of its windows, and keys are sent only while it has the keyboard.
// The desktop's protected programs (terminals, password stores, permission prompts, system
// settings) are never driven. Runs on one thread at a time, never the main one: it waits on
// other applications and for its own pauses.
class UIActions final {
public:
    UIActions(DesktopSession& desktop, InputSynth& input, Accessibility& accessibility);

    // The only entry: one request's action.
    [[nodiscard]] ActionResult perform(const QString& action, const QJsonObject& request);
    // The journal's target: "name(pid)", a dash for what is not known.
    [[nodiscard]] QString target(const QJsonObject& request);

    // A pid from outside: a finite number whose integer part lies in 1..2^31-1.
    [[nodiscard]] static std::optional<qint64> targetPid(const QJsonValue& value);
    [[nodiscard]] QString listApps();
    // The refusal text for a never-driven application; nothing for any other.
    [[nodiscard]] static std::optional<QString> refusal(const RunningApp& app);
    [[nodiscard]] static bool neverDriven(const RunningApp& app);
    [[nodiscard]] ActionResult tree(qint64 pid, int depth);
    [[nodiscard]] static bool isRef(QStringView text);
    [[nodiscard]] AxRef resolve(qint64 pid, const QString& ref);
    [[nodiscard]] ActionResult menu(qint64 pid, const RunningApp& app, const QString& path);
    [[nodiscard]] static AxRef menuChild(AxNode& element, const QString& title);
    [[nodiscard]] static std::optional<QRectF> frame(AxNode& element);
    [[nodiscard]] static QString frameText(const QRectF& frame);

    [[nodiscard]] ActionResult click(qint64 pid, const RunningApp& app, const std::optional<QString>& ref,
                                     const std::optional<QString>& at);
    [[nodiscard]] ActionResult clickAt(qint64 pid, const RunningApp& app, QPointF point, const QString& label);
    [[nodiscard]] static std::optional<QPointF> parsePoint(const QString& text);
    [[nodiscard]] ActionResult drag(qint64 pid, const RunningApp& app, const std::optional<QString>& from,
                                    const std::optional<QString>& to);
    [[nodiscard]] ActionResult type(qint64 pid, const RunningApp& app, const std::optional<QString>& ref, const QString& text);
    struct Keys {
        quint32 keysym = 0;
        InputSynth::Modifiers modifiers;
        bool operator==(const Keys&) const = default;
    };
    [[nodiscard]] static std::optional<Keys> parseKey(const QString& text);
    [[nodiscard]] ActionResult key(qint64 pid, const RunningApp& app, const QString& keys);

    static constexpr int kMaxRows = 600;
    static constexpr int kMaxDepth = 50;
    static constexpr int kDefaultDepth = 12;
    // The whole walk of one tree; a hung application cannot hold the service longer.
    static constexpr std::chrono::seconds kTreeBudget{10};

private:
    void walk(AxNode& element, const QString& ref, int depth, int level, QStringList& rows, QSet<QString>& seen);
    [[nodiscard]] static std::optional<QString> label(AxNode& element);
    // Activates the application; false when it did not come to the front.
    bool bringForward(qint64 pid);
    // Points agents give and read are measured from the first display's corner, as the
    // pictures they take are; the desktop's own are measured from the screen's.
    [[nodiscard]] QPointF origin();
    [[nodiscard]] std::optional<ActionResult> pointRefusal(qint64 pid, const RunningApp& app, QPointF point);
    [[nodiscard]] std::optional<ActionResult> keyboardRefusal(qint64 pid, const RunningApp& app);

    DesktopSession& m_desktop;
    InputSynth& m_input;
    Accessibility& m_accessibility;
    std::chrono::steady_clock::time_point m_treeDeadline;
    bool m_treeCut = false;
    QPointF m_treeOrigin;
};

} // namespace orvane
