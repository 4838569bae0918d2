#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;

namespace orvane::kit {
class OrvaneButton;
}

namespace orvane {

// One phone address: at most two lines, the middle given up when short of room. A click
// selects it whole and the copy keys or menu copy the whole address, never the shortened
// lines. GUI thread.
class HandoffAddressLine final : public QWidget {
    Q_OBJECT
public:
    HandoffAddressLine(const QString& address, QWidget* parent = nullptr);

    [[nodiscard]] const QString& address() const { return m_address; }
    // The lines painted at the present width.
    [[nodiscard]] QStringList shownLines() const;
    [[nodiscard]] bool selected() const { return m_selected; }
    void copyWhole() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] QStringList linesFor(int width) const;

    QString m_address;
    bool m_selected = false;
};

// The handoff popover's content: the QR code of the first address, every address, and the
// button that copies the first one. `copied` starts false each time it is made. GUI thread.
class PhoneHandoff final : public QWidget {
    Q_OBJECT
public:
    PhoneHandoff(QList<QUrl> urls, QString title, QWidget* parent = nullptr);

    // Correction level M, each module 8 by 8 pixels; none when the text does not fit a code.
    [[nodiscard]] static std::optional<QImage> qrImage(const QString& text);
    void copyLink();

    [[nodiscard]] bool copied() const { return m_copied; }
    // The code drawn, or none when it is left out.
    [[nodiscard]] QWidget* code() const { return m_code; }
    [[nodiscard]] kit::OrvaneButton* copyButton() const { return m_copy; }
    [[nodiscard]] QList<HandoffAddressLine*> addressLines() const { return m_lines; }

private:
    QList<QUrl> m_urls;
    QString m_title;
    bool m_copied = false;
    QWidget* m_code = nullptr;
    kit::OrvaneButton* m_copy = nullptr;
    QList<HandoffAddressLine*> m_lines;
};

} // namespace orvane
