#pragma once

#include "chat/find/SessionStatus.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace orvane {

class PhaseTexts;

namespace kit {
class CapsuleLabel;
class OrvaneButton;
class Spinner;
class WrappingLabel;
}

// A label of plain text that shows at most a given number of lines at its width, the last
// one cut with "…" (QLabel cannot clamp lines); it keeps the full height of those lines.
class CappedTextLabel final : public QWidget {
    Q_OBJECT
public:
    CappedTextLabel(int maximumLines, QWidget* parent = nullptr);
    void setText(const QString& text);
    [[nodiscard]] QString text() const { return m_text; }
    // The lines as drawn at `width`.
    [[nodiscard]] QStringList linesAt(int width) const;
    void setColor(QColor color);

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maximumLines;
    QString m_text;
    QColor m_color;
};

// The last line of a conversation: what the chat's engine session does now. It keeps no
// state: everything follows from the status it is given. Main thread only.
class SessionStatusRow final : public QWidget {
    Q_OBJECT
public:
    SessionStatusRow(const PhaseTexts& texts, QWidget* parent = nullptr);

    void setStatus(SessionStatus status);
    [[nodiscard]] const SessionStatus& status() const { return m_status; }
    // The run strip's place: the pipeline area puts its strip here.
    [[nodiscard]] QWidget* runStripSlot() const { return m_runStrip; }
    [[nodiscard]] QAbstractButton* sendAgainButton() const;

    static constexpr int kInset = 23;

signals:
    // "Send again" pressed for the message whose answer was cut off.
    void sendAgainPressed(const QUuid& entryID);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class PhaseMark;
    void restyle();

    const PhaseTexts& m_texts;
    SessionStatus m_status;
    kit::Spinner* m_spinner;
    PhaseMark* m_symbol;
    kit::WrappingLabel* m_title;
    kit::OrvaneButton* m_sendAgain;
    kit::CapsuleLabel* m_audit;
    QWidget* m_queue;
    QLabel* m_queueCount;
    QWidget* m_runStrip;
    CappedTextLabel* m_activity;
    QWidget* m_degradation;
    CappedTextLabel* m_degradationText;
};

} // namespace orvane
