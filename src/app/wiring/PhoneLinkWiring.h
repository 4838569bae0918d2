#pragma once

#include <QObject>

#include <memory>

namespace orvane {
class AppModel;
class MobileLink;
} // namespace orvane

namespace orvane::app {

class SurfaceFactory;

// The one phone link endpoint of the run, over the state folder's "mobile-link", and the
// toolbar's phone link button over it. The endpoint sits above the model's layer, so the
// wiring owns it for the model's whole life. Main thread only.
class PhoneLinkWiring final : public QObject {
    Q_OBJECT

public:
    explicit PhoneLinkWiring(AppModel& model);
    ~PhoneLinkWiring() override;

    [[nodiscard]] MobileLink& link() const { return *m_link; }
    [[nodiscard]] bool anyPhonePaired() const;
    void registerPieces(SurfaceFactory& factory);

private:
    AppModel& m_model;
    std::unique_ptr<MobileLink> m_link;
};

} // namespace orvane::app
