#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace orvane::kit {
class OrvaneButton;
}

namespace orvane::app {

// The Help menu's About: the application's mark, name and version, its licence and where
// its state folder is (the path selects and copies whole). One at a time, window-modal on
// the main window; Close, Escape and the close button dismiss it. Main thread only.
class AboutSheet final : public QDialog {
    Q_OBJECT
public:
    struct Facts {
        QString version;
        // Empty: no licence is stated.
        QString licence;
        QString stateFolder;

        // This process's: the application's version, the state folder in force, and the
        // licence, which no file of Orvane's states yet.
        [[nodiscard]] static Facts current();
    };

    explicit AboutSheet(Facts facts, QWidget* parent = nullptr);

    // Shows the sheet over `window`, or brings forward the one already shown.
    static AboutSheet* openOrRaise(QWidget* window);
    [[nodiscard]] static AboutSheet* current();

    [[nodiscard]] QLabel* versionLabel() const { return m_version; }
    [[nodiscard]] QLabel* licenceLabel() const { return m_licence; }
    [[nodiscard]] QLineEdit* stateFolderField() const { return m_stateFolder; }
    [[nodiscard]] kit::OrvaneButton* closeButton() const { return m_close; }

private:
    QLabel* m_version;
    QLabel* m_licence;
    QLineEdit* m_stateFolder;
    kit::OrvaneButton* m_close;
};

} // namespace orvane::app
