#include "phonelink/LinkAdvertiser.h"

#include "phonelink/LinkLog.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include <QByteArray>

namespace orvane {

struct LinkAdvertiser::Avahi {
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;
    // Read and written on Avahi's thread while the poll runs (under its lock otherwise).
    QByteArray name;
    QByteArray type;
    quint16 port = 0;
    QList<QByteArray> txt;
    bool wanted = false;

    static void clientChanged(AvahiClient* client, AvahiClientState state, void* data)
    {
        auto* self = static_cast<Avahi*>(data);
        self->client = client;
        if (state == AVAHI_CLIENT_S_RUNNING)
            self->register_();
        else if (state == AVAHI_CLIENT_S_COLLISION || state == AVAHI_CLIENT_S_REGISTERING) {
            if (self->group)
                avahi_entry_group_reset(self->group);
        } else if (state == AVAHI_CLIENT_FAILURE) {
            qCInfo(lcMobileLink, "phone link: the Avahi daemon went away; the service is no longer advertised");
        }
    }

    static void groupChanged(AvahiEntryGroup* group, AvahiEntryGroupState state, void* data)
    {
        auto* self = static_cast<Avahi*>(data);
        self->group = group;
        if (state == AVAHI_ENTRY_GROUP_COLLISION) {
            char* other = avahi_alternative_service_name(self->name.constData());
            self->name = QByteArray(other);
            avahi_free(other);
            avahi_entry_group_reset(group);
            self->register_();
        }
    }

    void register_()
    {
        if (!wanted || !client)
            return;
        if (!group)
            group = avahi_entry_group_new(client, &Avahi::groupChanged, this);
        if (!group)
            return;
        avahi_entry_group_reset(group);
        AvahiStringList* list = nullptr;
        for (const QByteArray& entry : txt)
            list = avahi_string_list_add(list, entry.constData());
        const int error = avahi_entry_group_add_service_strlst(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                               name.constData(), type.constData(), nullptr, nullptr, port, list);
        avahi_string_list_free(list);
        if (error == AVAHI_ERR_COLLISION) {
            char* other = avahi_alternative_service_name(name.constData());
            name = QByteArray(other);
            avahi_free(other);
            register_();
            return;
        }
        if (error < 0) {
            qCInfo(lcMobileLink, "phone link: the service could not be advertised: %s", avahi_strerror(error));
            return;
        }
        avahi_entry_group_commit(group);
    }
};

namespace {

// DNS-SD allows a service name of 63 bytes, and Avahi refuses a longer one outright: cut the
// name on a character's edge (a Cyrillic character is two bytes of UTF-8).
QByteArray serviceLabel(const QString& name)
{
    QByteArray label;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QByteArray character = name.mid(i, length).toUtf8();
        if (label.size() + character.size() > 63)
            break;
        label += character;
        i += length;
    }
    return label;
}

} // namespace

LinkAdvertiser::LinkAdvertiser() = default;

LinkAdvertiser::~LinkAdvertiser()
{
    if (!m_avahi)
        return;
    avahi_threaded_poll_stop(m_avahi->poll);
    if (m_avahi->client)
        avahi_client_free(m_avahi->client);
    avahi_threaded_poll_free(m_avahi->poll);
}

void LinkAdvertiser::publish(const QString& name, const QString& type, quint16 port, const QList<QPair<QString, QString>>& txt)
{
    if (!m_avahi) {
        auto avahi = std::make_unique<Avahi>();
        avahi->poll = avahi_threaded_poll_new();
        if (!avahi->poll)
            return;
        int error = 0;
        // No daemon: the client fails at once and the link goes on unadvertised.
        avahi->client = avahi_client_new(avahi_threaded_poll_get(avahi->poll), AvahiClientFlags(0), &Avahi::clientChanged,
                                         avahi.get(), &error);
        if (!avahi->client) {
            qCInfo(lcMobileLink, "phone link: no Avahi daemon (%s); the service is not advertised", avahi_strerror(error));
            avahi_threaded_poll_free(avahi->poll);
            return;
        }
        if (avahi_threaded_poll_start(avahi->poll) < 0) {
            avahi_client_free(avahi->client);
            avahi_threaded_poll_free(avahi->poll);
            return;
        }
        m_avahi = std::move(avahi);
    }
    avahi_threaded_poll_lock(m_avahi->poll);
    m_avahi->name = serviceLabel(name);
    m_avahi->type = type.toUtf8();
    m_avahi->port = port;
    m_avahi->txt.clear();
    for (const auto& [key, value] : txt)
        m_avahi->txt.append((key + u'=' + value).toUtf8());
    m_avahi->wanted = true;
    if (avahi_client_get_state(m_avahi->client) == AVAHI_CLIENT_S_RUNNING)
        m_avahi->register_();
    avahi_threaded_poll_unlock(m_avahi->poll);
}

void LinkAdvertiser::withdraw()
{
    if (!m_avahi)
        return;
    avahi_threaded_poll_lock(m_avahi->poll);
    m_avahi->wanted = false;
    if (m_avahi->group)
        avahi_entry_group_reset(m_avahi->group);
    avahi_threaded_poll_unlock(m_avahi->poll);
}

} // namespace orvane
