#pragma once

#include "chat/controls/WhereItWorks.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
#include <QMessageBox>
class QToolButton;

namespace orvane {

class ComposerServices;

namespace kit {
class Spinner;
}

// The composer's small menu that shows, and lets the user change, where the open chat's
// agent works: one of the product's folders, or a separate copy. It refuses changes while
// the agent works, asks before moving a chat that has messages, and reports a refused move
// as an error notice. Main thread only.
class WhereItWorksControl final : public QWidget {
    Q_OBJECT
public:
    WhereItWorksControl(ComposerServices& services, QUuid productID, QWidget* parent = nullptr);

    void setChat(std::optional<QUuid> chatID);
    // Re-reads the facts and redraws.
    void refresh();

    [[nodiscard]] QToolButton* button() const { return m_button; }
    [[nodiscard]] QMenu* menu() const { return m_menu; }
    [[nodiscard]] bool offersMenu() const;
    [[nodiscard]] QString labelText() const;
    [[nodiscard]] bool spinning() const;
    // The open confirmation, while a move waits for it.
    [[nodiscard]] QMessageBox* confirmation() const { return m_confirmation; }
    void chooseFolder(const QUuid& projectID);

private:
    // What the button shows.
    struct Face {
        QString label;
        QColor ink;
        bool moving = false;
        bool inCopy = false;
        bool menu = false;
        QString help;
        bool operator==(const Face&) const = default;
    };

    void buildMenu();
    void move(const ChatFolderChoice& entry);

    ComposerServices& m_services;
    QUuid m_productID;
    std::optional<QUuid> m_chatID;
    WhereItWorksFacts m_facts;
    QToolButton* m_button;
    QMenu* m_menu;
    kit::Spinner* m_spinner;
    QPointer<QMessageBox> m_confirmation;
    std::optional<Face> m_shown;
};

} // namespace orvane
