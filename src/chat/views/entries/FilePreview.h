#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QPushButton;

namespace orvane {

// The one preview window of the application: it steps through a list of files from a chosen
// one. Pictures are decoded off the main thread within a size limit; text files show as plain
// text (the first megabyte of a regular file, read bounded off the main thread); other files
// show their name and size. Nothing is run or opened by another program from here. Main
// thread only.
class FilePreviewWindow final : public QWidget {
    Q_OBJECT
public:
    explicit FilePreviewWindow(QWidget* parent = nullptr);
    void show(const QStringList& paths, int index);
    void step(int delta);

    [[nodiscard]] const QStringList& paths() const { return m_paths; }
    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] QString title() const;
    // What the window shows now: "image", "text", "loading" or "none".
    [[nodiscard]] QString showing() const;

signals:
    void shown(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();

    QStringList m_paths;
    int m_index = 0;
    quint64 m_generation = 0;
    QLabel* m_name;
    QLabel* m_position;
    QPushButton* m_previous;
    QPushButton* m_next;
    QStackedWidget* m_pages;
    QLabel* m_image;
    QPlainTextEdit* m_text;
    QLabel* m_none;
};

// Presents files in the preview window: the one presenter the application's screens use.
class FilePreview final {
public:
    [[nodiscard]] static FilePreview& shared();

    // An empty list changes nothing; the index is clamped into the list.
    void present(const QStringList& paths, int index);
    [[nodiscard]] const QStringList& paths() const { return m_paths; }
    [[nodiscard]] FilePreviewWindow* window() const { return m_window; }

    [[nodiscard]] static int clampIndex(int index, qsizetype count);

private:
    QStringList m_paths;
    QPointer<FilePreviewWindow> m_window;
};

} // namespace orvane
