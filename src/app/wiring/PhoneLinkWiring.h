#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace orvane {
class AppModel;
class ChatArea;
class MobileLink;
} // namespace orvane

namespace orvane::app {

class SurfaceFactory;
namespace phone {
struct PhoneAreaReach;
}

// The one phone link endpoint of the run, over the state folder's "mobile-link", and the
// toolbar's phone link button over it. The endpoint sits above the model's layer, so the
// wiring owns it for the model's whole life. Main thread only.
class PhoneLinkWiring final : public QObject {
    Q_OBJECT

public:
    // The phone's chat operations go through `chats` while it exists; without it they answer
    // that the application is still starting.
    explicit PhoneLinkWiring(AppModel& model, QPointer<ChatArea> chats = nullptr);
    ~PhoneLinkWiring() override;

    [[nodiscard]] MobileLink& link() const { return *m_link; }
    [[nodiscard]] bool anyPhonePaired() const;
    void registerPieces(SurfaceFactory& factory);
    // The areas the phone's handlers reach, handed in by the application as they are made.
    [[nodiscard]] phone::PhoneAreaReach& reach() const { return *m_reach; }

private:
    AppModel& m_model;
    QPointer<ChatArea> m_chats;
    std::unique_ptr<MobileLink> m_link;
    std::shared_ptr<phone::PhoneAreaReach> m_reach;
};

} // namespace orvane::app
