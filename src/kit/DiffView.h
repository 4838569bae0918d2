#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace orvane {

// A unified diff on the dark terminal field: at most `maxLines` lines, never wrapped, each
// coloured by its kind (file headers muted, hunks violet, added green, removed red). The lines
// cannot be selected. Main thread only.
class DiffView final : public QWidget {
    Q_OBJECT
public:
    DiffView(const QString& text, int maxLines, QWidget* parent = nullptr);

    // The lines drawn, an empty one as a single space.
    [[nodiscard]] QStringList shownLines() const;
    [[nodiscard]] QPlainTextEdit* textView() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPlainTextEdit* m_text;
};

} // namespace orvane
