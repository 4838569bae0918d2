/*
 * Declares a card whose controls edit a shared draft and report the user's edits through one
 * signal, leaving the saving to its owner. The card does not watch the draft, so showDraft() has
 * to be called again after the draft is changed elsewhere. The accessors hand out the card's own
 * child widgets, which live no longer than the card.
 */
#pragma once

#include <QWidget>

class QLineEdit;
class QSpinBox;

namespace orvane {

class SettingRow;
class SettingsDraft;
class SettingsViewServices;

namespace kit {
class Switch;
}

// The "Advanced" card: collapsed when the window opens, and every control in it edits the
// window's draft, which takes effect only on Save.
class AdvancedSection final : public QWidget {
    Q_OBJECT
public:
    AdvancedSection(SettingsViewServices& services, SettingsDraft& draft, QWidget* parent = nullptr);
    // Shows the draft in every control.
    void showDraft();

    [[nodiscard]] bool open() const { return m_open; }
    void setOpen(bool open);
    [[nodiscard]] QWidget* disclosure() const { return m_label; }
    [[nodiscard]] QWidget* content() const { return m_content; }
    [[nodiscard]] QLineEdit* stateDir() const { return m_stateDir; }
    [[nodiscard]] QLineEdit* engineHome() const { return m_engineHome; }
    [[nodiscard]] QSpinBox* pollSeconds() const { return m_poll; }
    [[nodiscard]] kit::Switch* askUser() const { return m_askUser; }
    [[nodiscard]] QWidget* waitRow() const { return m_waitRow; }
    [[nodiscard]] QSpinBox* waitMinutes() const { return m_wait; }
    [[nodiscard]] kit::Switch* keepAwake() const { return m_keepAwake; }
    [[nodiscard]] kit::Switch* shareLinks() const { return m_shareLinks; }

signals:
    void draftEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Returns the whole row and sets `field` to the line edit inside it.
    QWidget* folderRow(const QString& title, const QString& placeholder, const QString& help, QLineEdit*& field,
                       const char* name);
    void edited();

    // Both are held by reference and used by later clicks and edits, so they must outlive this
    // widget.
    SettingsViewServices& m_services;
    SettingsDraft& m_draft;
    bool m_open = false;
    QWidget* m_label;
    // Points to an arrow type that only the source file knows, hence the general type.
    QWidget* m_chevron;
    QWidget* m_content;
    QLineEdit* m_stateDir = nullptr;
    QLineEdit* m_engineHome = nullptr;
    QSpinBox* m_poll;
    kit::Switch* m_askUser;
    QWidget* m_waitRow;
    QSpinBox* m_wait;
    kit::Switch* m_keepAwake;
    kit::Switch* m_shareLinks;
};

} // namespace orvane
