#pragma once

#include "core/ToastMessage.h"
#include "persistence/SaveTrouble.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace orvane {

// The one notice of data the application cannot save: an error card that stays while
// anything waits (which data, why, that it is kept only while the application runs and that
// it keeps trying), told again only when other data joins or the reason changes, and taken
// back with a short word once everything landed. Main thread only.
class SaveTroubleNotice final : public QObject {
    Q_OBJECT

public:
    class Neighbours {
    public:
        virtual ~Neighbours() = default;
        virtual void postToast(ToastMessage toast) = 0;
        virtual void dismissToasts(const QString& key) = 0;
    };

    static inline const QString kKey = QStringLiteral("orvane.cannot-save");

    SaveTroubleNotice(SaveTrouble& trouble, std::unique_ptr<Neighbours> neighbours, QObject* parent = nullptr);
    ~SaveTroubleNotice() override;

    // The card for what waits; nothing when nothing does.
    [[nodiscard]] static std::optional<ToastMessage> toast(const std::vector<SaveTrouble::Failing>& failing);
    // The reason as the user reads it.
    [[nodiscard]] static QString reasonText(const WriteFailure& failure);

private:
    void update();

    SaveTrouble& m_trouble;
    std::unique_ptr<Neighbours> m_neighbours;
    // What the card shown last told: its text, or nothing when none is shown.
    std::optional<QString> m_told;
};

} // namespace orvane
