#include "capture/ScriptedDesktop.h"

namespace orvane {

std::expected<QImage, QString> ScriptedDesktop::grab(const QRect& area)
{
    if (unavailableText)
        return std::unexpected(*unavailableText);
    if (picture.isNull())
        return std::unexpected(QStringLiteral("the scripted display shows nothing"));
    return picture.copy(area);
}

std::expected<QImage, QString> ScriptedDesktop::grabWindow(quint32 id)
{
    for (const DesktopWindow& window : shown) {
        if (window.id == id)
            return grab(window.frame);
    }
    return std::unexpected(QStringLiteral("the window is no longer on screen"));
}

std::optional<RunningApp> ScriptedDesktop::app(qint64 pid)
{
    for (const RunningApp& one : apps) {
        if (one.pid == pid)
            return one;
    }
    return std::nullopt;
}

bool ScriptedDesktop::activate(qint64 pid)
{
    activations.append(pid);
    if (activationFocuses)
        active = pid;
    return true;
}

std::optional<qint64> ScriptedDesktop::pidAt(QPointF point)
{
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        if (QRectF(it->frame).contains(point))
            return it->pid;
    }
    return std::nullopt;
}

bool RecordedInput::note(QString event)
{
    const bool fails = failAt == events.size();
    events.append(std::move(event));
    return !fails;
}

bool RecordedInput::moveTo(QPointF point)
{
    m_at = point;
    return note(QStringLiteral("move %1,%2").arg(point.x()).arg(point.y()));
}

bool RecordedInput::button(bool down)
{
    return note(QStringLiteral("%1 %2,%3").arg(down ? QStringLiteral("down") : QStringLiteral("up")).arg(m_at.x()).arg(m_at.y()));
}

bool RecordedInput::key(quint32 keysym, Modifiers modifiers, bool down)
{
    return note(QStringLiteral("key %1 0x%2 mods %3")
                    .arg(down ? QStringLiteral("down") : QStringLiteral("up"))
                    .arg(keysym, 0, 16)
                    .arg(int(modifiers)));
}

bool RecordedInput::typeCodePoint(char32_t codePoint)
{
    return note(QStringLiteral("type U+%1").arg(QString::number(uint(codePoint), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
}

void RecordedInput::pause(std::chrono::milliseconds duration)
{
    events.append(QStringLiteral("pause %1").arg(duration.count()));
}

std::shared_ptr<ScriptedNode> ScriptedNode::make(QString role, QString title)
{
    auto node = std::make_shared<ScriptedNode>();
    node->roleText = std::move(role);
    if (!title.isEmpty())
        node->titleText = std::move(title);
    return node;
}

std::shared_ptr<ScriptedNode> ScriptedNode::add(QString role, QString title)
{
    auto child = make(std::move(role), std::move(title));
    kids.push_back(child);
    return child;
}

std::optional<std::vector<AxRef>> ScriptedNode::children()
{
    ++childReads;
    if (childrenFail)
        return std::nullopt;
    return kids;
}

bool ScriptedNode::press()
{
    if (!pressWorks)
        return false;
    ++presses;
    if (onPress)
        onPress();
    return true;
}

bool ScriptedNode::setValue(const QString& text)
{
    if (!valueSettable)
        return false;
    valueText = text;
    return true;
}

QString ScriptedNode::key() const
{
    return QString::number(quintptr(this), 16);
}

std::optional<QString> ScriptedAccessibility::appName(qint64 pid)
{
    const auto found = apps.find(pid);
    if (found == apps.end())
        return std::nullopt;
    return found->second.name;
}

std::optional<std::vector<AxRef>> ScriptedAccessibility::windows(qint64 pid)
{
    const auto found = apps.find(pid);
    if (found == apps.end())
        return std::nullopt;
    return found->second.windows;
}

AxRef ScriptedAccessibility::menuBar(qint64 pid)
{
    const auto found = apps.find(pid);
    return found == apps.end() ? nullptr : found->second.menuBar;
}

} // namespace orvane
