#pragma once

#include "capture/Accessibility.h"
#include "capture/DesktopSession.h"
#include "capture/InputSynth.h"

#include <QStringList>

#include <functional>
#include <map>

namespace orvane {

// A desktop whose windows, applications and picture a test or benchmark sets; activation
// brings an application to the front unless told otherwise.
class ScriptedDesktop final : public DesktopSession {
public:
    std::optional<QString> unavailableText;
    QRect display{0, 0, 640, 480};
    // What the display shows; the grabs cut it.
    QImage picture;
    std::vector<DesktopWindow> shown;
    std::vector<RunningApp> apps;
    std::optional<qint64> active;
    bool activationFocuses = true;
    QList<qint64> activations;

    [[nodiscard]] std::optional<QString> unavailable() override { return unavailableText; }
    [[nodiscard]] QRect displayGeometry() override { return display; }
    [[nodiscard]] std::vector<DesktopWindow> windows() override { return shown; }
    [[nodiscard]] std::expected<QImage, QString> grab(const QRect& area) override;
    [[nodiscard]] std::expected<QImage, QString> grabWindow(quint32 id) override;
    [[nodiscard]] std::vector<RunningApp> runningApps() override { return apps; }
    [[nodiscard]] std::optional<RunningApp> app(qint64 pid) override;
    bool activate(qint64 pid) override;
    [[nodiscard]] std::optional<qint64> activePid() override { return active; }
    // The topmost window holding the point.
    [[nodiscard]] std::optional<qint64> pidAt(QPointF point) override;
};

// Input that only records what it was asked, one line per event ("down 0,0", "pause 60").
class RecordedInput final : public InputSynth {
public:
    std::optional<QString> unavailableText;
    QStringList events;
    // The event with this index (0 first) fails; -1: none does.
    int failAt = -1;

    [[nodiscard]] std::optional<QString> unavailable() override { return unavailableText; }
    bool moveTo(QPointF point) override;
    bool button(bool down) override;
    bool key(quint32 keysym, Modifiers modifiers, bool down) override;
    bool typeCodePoint(char32_t codePoint) override;
    void pause(std::chrono::milliseconds duration) override;

private:
    bool note(QString event);
    QPointF m_at;
};

// An element of a scripted interface.
class ScriptedNode final : public AxNode, public std::enable_shared_from_this<ScriptedNode> {
public:
    std::optional<QString> roleText;
    std::optional<QString> titleText;
    std::optional<QString> descriptionText;
    std::optional<QString> valueText;
    std::optional<QString> identifierText;
    std::optional<QRectF> frame;
    std::vector<std::shared_ptr<AxNode>> kids;
    bool childrenFail = false;
    bool pressWorks = true;
    bool valueSettable = true;
    int presses = 0;
    // How often its children were read.
    mutable int childReads = 0;
    // Runs on each press (the scripted application's answer).
    std::function<void()> onPress;

    static std::shared_ptr<ScriptedNode> make(QString role, QString title = {});
    // Appends a child and gives it back.
    std::shared_ptr<ScriptedNode> add(QString role, QString title = {});

    [[nodiscard]] std::optional<std::vector<AxRef>> children() override;
    [[nodiscard]] std::optional<QString> role() override { return roleText; }
    [[nodiscard]] std::optional<QString> title() override { return titleText; }
    [[nodiscard]] std::optional<QString> description() override { return descriptionText; }
    [[nodiscard]] std::optional<QString> value() override { return valueText; }
    [[nodiscard]] std::optional<QString> identifier() override { return identifierText; }
    [[nodiscard]] std::optional<QRectF> rawFrame() override { return frame; }
    bool press() override;
    bool setValue(const QString& text) override;
    [[nodiscard]] QString key() const override;
};

// Applications' interfaces as a test builds them, by pid.
class ScriptedAccessibility final : public Accessibility {
public:
    bool isTrusted = true;
    struct App {
        QString name;
        std::vector<AxRef> windows;
        AxRef menuBar;
    };
    std::map<qint64, App> apps;

    [[nodiscard]] bool trusted() override { return isTrusted; }
    [[nodiscard]] std::optional<QString> appName(qint64 pid) override;
    [[nodiscard]] std::optional<std::vector<AxRef>> windows(qint64 pid) override;
    [[nodiscard]] AxRef menuBar(qint64 pid) override;
};

} // namespace orvane
