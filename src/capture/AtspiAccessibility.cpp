#include "capture/AtspiAccessibility.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

#include <atomic>
#include <cmath>

namespace orvane {

namespace {

const QString kAtspiAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kAtspiRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAtspiNull = QStringLiteral("/org/a11y/atspi/null");

QString atspiConnectionName(const char* role)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("orvane-atspi-%1-%2").arg(QLatin1String(role)).arg(++counter);
}

// A list of (bus name, object path) references.
std::vector<std::pair<QString, QString>> atspiReferences(const QVariant& value)
{
    std::vector<std::pair<QString, QString>> found;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType)
        return found;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        found.emplace_back(service, path.path());
    }
    argument.endArray();
    return found;
}

std::optional<QDBusMessage> atspiCall(const QDBusConnection& bus, const QString& service, const QString& path,
                                      const QString& interface, const QString& method, const QVariantList& arguments,
                                      int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply;
}

class AtspiElement final : public AxNode {
public:
    AtspiElement(QDBusConnection bus, QString service, QString path, int timeoutMs)
        : m_bus(std::move(bus))
        , m_service(std::move(service))
        , m_path(std::move(path))
        , m_timeoutMs(timeoutMs)
    {
    }

    std::optional<std::vector<AxRef>> children() override
    {
        if (m_path == kAtspiNull)
            return std::nullopt;
        const auto reply = call(kAtspiAccessible, QStringLiteral("GetChildren"));
        if (!reply)
            return std::nullopt;
        std::vector<AxRef> found;
        for (auto& [service, path] : atspiReferences(reply->arguments().constFirst()))
            found.push_back(std::make_shared<AtspiElement>(m_bus, service, path, m_timeoutMs));
        return found;
    }
    std::optional<QString> role() override { return text(call(kAtspiAccessible, QStringLiteral("GetRoleName"))); }
    std::optional<QString> title() override { return textProperty(kAtspiAccessible, QStringLiteral("Name")); }
    std::optional<QString> description() override { return textProperty(kAtspiAccessible, QStringLiteral("Description")); }
    std::optional<QString> identifier() override { return textProperty(kAtspiAccessible, QStringLiteral("AccessibleId")); }
    std::optional<QString> value() override
    {
        if (has(QStringLiteral("org.a11y.atspi.Text")))
            return text(call(QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1}));
        if (has(QStringLiteral("org.a11y.atspi.Value"))) {
            const auto number = property(QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue"));
            if (!number || !number->canConvert<double>())
                return std::nullopt;
            const double v = number->toDouble();
            if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
                return QString::number(qint64(v));
            return QString::number(v);
        }
        return std::nullopt;
    }
    std::optional<QRectF> rawFrame() override
    {
        if (!has(QStringLiteral("org.a11y.atspi.Component")))
            return std::nullopt;
        // Coordinates on the screen (ATSPI_COORD_TYPE_SCREEN).
        const auto reply = call(QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {QVariant::fromValue(uint(0))});
        if (!reply)
            return std::nullopt;
        const auto argument = reply->arguments().constFirst().value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::StructureType)
            return std::nullopt;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        argument.beginStructure();
        argument >> x >> y >> w >> h;
        argument.endStructure();
        return QRectF(x, y, w, h);
    }
    bool press() override
    {
        const QString action = QStringLiteral("org.a11y.atspi.Action");
        if (!has(action))
            return false;
        const auto reply = call(action, QStringLiteral("GetActions"));
        if (!reply)
            return false;
        const auto argument = reply->arguments().constFirst().value<QDBusArgument>();
        if (argument.currentType() != QDBusArgument::ArrayType)
            return false;
        int index = 0;
        int chosen = -1;
        argument.beginArray();
        while (!argument.atEnd()) {
            QString name;
            QString description;
            QString binding;
            argument.beginStructure();
            argument >> name >> description >> binding;
            argument.endStructure();
            static const QStringList presses = {QStringLiteral("press"), QStringLiteral("click"), QStringLiteral("activate"),
                                                QStringLiteral("toggle"), QStringLiteral("jump")};
            if (chosen < 0 && presses.contains(name.toLower()))
                chosen = index;
            ++index;
        }
        argument.endArray();
        if (chosen < 0)
            return false;
        const auto done = call(action, QStringLiteral("DoAction"), {chosen});
        return done && done->arguments().constFirst().toBool();
    }
    bool setValue(const QString& text) override
    {
        const QString editable = QStringLiteral("org.a11y.atspi.EditableText");
        if (!has(editable))
            return false;
        const auto done = call(editable, QStringLiteral("SetTextContents"), {text});
        return done && done->arguments().constFirst().toBool();
    }
    QString key() const override { return m_service + QLatin1Char(' ') + m_path; }

private:
    std::optional<QDBusMessage> call(const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        return atspiCall(m_bus, m_service, m_path, interface, method, arguments, m_timeoutMs);
    }
    static std::optional<QString> text(const std::optional<QDBusMessage>& reply)
    {
        if (!reply || !reply->arguments().constFirst().canConvert<QString>())
            return std::nullopt;
        return reply->arguments().constFirst().toString();
    }
    std::optional<QVariant> property(const QString& interface, const QString& name)
    {
        const auto reply = atspiCall(m_bus, m_service, m_path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                     QStringLiteral("Get"), {interface, name}, m_timeoutMs);
        if (!reply)
            return std::nullopt;
        return reply->arguments().constFirst().value<QDBusVariant>().variant();
    }
    std::optional<QString> textProperty(const QString& interface, const QString& name)
    {
        const auto value = property(interface, name);
        if (!value || value->typeId() != QMetaType::QString)
            return std::nullopt;
        return value->toString();
    }
    bool has(const QString& interface)
    {
        if (!m_interfaces) {
            const auto reply = call(kAtspiAccessible, QStringLiteral("GetInterfaces"));
            m_interfaces = reply ? reply->arguments().constFirst().toStringList() : QStringList{};
        }
        return m_interfaces->contains(interface);
    }

    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    int m_timeoutMs;
    std::optional<QStringList> m_interfaces;
};

} // namespace

AtspiAccessibility::AtspiAccessibility(QString sessionBus, std::chrono::milliseconds callTimeout)
    : m_sessionAddress(std::move(sessionBus))
    , m_timeoutMs(int(callTimeout.count()))
{
}

AtspiAccessibility::~AtspiAccessibility()
{
    if (!m_busName.isEmpty())
        QDBusConnection::disconnectFromBus(m_busName);
    if (!m_sessionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_sessionName);
}

std::optional<QDBusConnection> AtspiAccessibility::bus()
{
    if (m_connected) {
        QDBusConnection existing(m_busName);
        if (existing.isConnected())
            return existing;
        m_connected = false;
        m_apps.clear();
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!m_sessionAddress.isEmpty()) {
        if (m_sessionName.isEmpty()) {
            m_sessionName = atspiConnectionName("session");
            session = QDBusConnection::connectToBus(m_sessionAddress, m_sessionName);
        } else {
            session = QDBusConnection(m_sessionName);
        }
    }
    if (!session.isConnected())
        return std::nullopt;
    // The first call may start the accessibility bus itself: it gets longer.
    const auto address = atspiCall(session, QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                   QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"), {}, 10'000);
    if (!address || address->arguments().constFirst().toString().isEmpty())
        return std::nullopt;
    if (!m_busName.isEmpty())
        QDBusConnection::disconnectFromBus(m_busName);
    m_busName = atspiConnectionName("bus");
    QDBusConnection a11y = QDBusConnection::connectToBus(address->arguments().constFirst().toString(), m_busName);
    if (!a11y.isConnected())
        return std::nullopt;
    m_connected = true;
    return a11y;
}

bool AtspiAccessibility::trusted()
{
    return bus().has_value();
}

AxRef AtspiAccessibility::application(qint64 pid)
{
    const auto connection = bus();
    if (!connection || pid <= 0)
        return nullptr;
    auto known = m_apps.constFind(pid);
    if (known == m_apps.constEnd()) {
        m_apps.clear();
        const auto reply = atspiCall(*connection, QStringLiteral("org.a11y.atspi.Registry"), kAtspiRoot, kAtspiAccessible,
                                     QStringLiteral("GetChildren"), {}, m_timeoutMs);
        if (!reply)
            return nullptr;
        for (const auto& [service, path] : atspiReferences(reply->arguments().constFirst())) {
            const auto owner = atspiCall(*connection, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"),
                                         {service}, m_timeoutMs);
            if (owner)
                m_apps.insert(qint64(owner->arguments().constFirst().toUInt()), service);
        }
        known = m_apps.constFind(pid);
        if (known == m_apps.constEnd())
            return nullptr;
    }
    return std::make_shared<AtspiElement>(*connection, *known, kAtspiRoot, m_timeoutMs);
}

std::optional<QString> AtspiAccessibility::appName(qint64 pid)
{
    const AxRef app = application(pid);
    if (!app)
        return std::nullopt;
    return app->title();
}

std::optional<std::vector<AxRef>> AtspiAccessibility::windows(qint64 pid)
{
    const AxRef app = application(pid);
    if (!app)
        return std::nullopt;
    auto found = app->children();
    if (!found) {
        // The application may have left and another taken its pid: ask the registry again.
        m_apps.remove(pid);
        return std::nullopt;
    }
    return found;
}

AxRef AtspiAccessibility::menuBar(qint64 pid)
{
    const auto all = windows(pid);
    if (!all)
        return nullptr;
    // The menu bar belongs to a window here, as a child or just below one.
    for (const AxRef& window : *all) {
        const auto children = window->children();
        if (!children)
            continue;
        for (const AxRef& child : *children) {
            if (child->role() == QLatin1String("menu bar"))
                return child;
        }
        for (const AxRef& child : *children) {
            const auto below = child->children();
            for (const AxRef& grandchild : below.value_or(std::vector<AxRef>{})) {
                if (grandchild->role() == QLatin1String("menu bar"))
                    return grandchild;
            }
        }
    }
    return nullptr;
}

} // namespace orvane
