/*
 * Keeps one dialog in step with the value that the binding's key reports. Calls to sync open,
 * refill or close the dialog, and the dialog's finished signal leads to dismissed, which clears
 * the value. A flag separates the two directions, so a close that began with the value is not
 * written back to it.
 */
#include "app/root/SheetPresenter.h"

#include <QDialog>
#include <QVBoxLayout>

namespace orvane::app {

SheetPresenter::SheetPresenter(QWidget* window, QString name, Binding binding, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_name(std::move(name))
    , m_binding(std::move(binding))
{
}

SheetPresenter::~SheetPresenter()
{
    // The pointer is null if the window, as the dialog's parent, has already deleted it.
    if (m_dialog) {
        m_closingForValue = true;
        delete m_dialog;
    }
}

void SheetPresenter::sync()
{
    const std::optional<QString> key = m_binding.key();
    if (!key) {
        if (m_dialog) {
            // Cleared from elsewhere: close without writing back.
            m_closingForValue = true;
            m_dialog->reject();
            m_closingForValue = false;
            m_dialog->deleteLater();
            m_dialog = nullptr;
            m_content = nullptr;
        }
        m_shownKey.reset();
        return;
    }
    // An unchanged key keeps the content widget, and with it whatever the user has entered there.
    if (m_dialog && m_shownKey == key)
        return;
    if (!m_dialog) {
        m_dialog = new QDialog(m_window);
        m_dialog->setObjectName(QStringLiteral("sheet:") + m_name);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumSize(kMinimumWidth, kMinimumHeight);
        auto* layout = new QVBoxLayout(m_dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        connect(m_dialog, &QDialog::finished, this, [this, dialog = m_dialog.data()] {
            if (dialog == m_dialog && !m_closingForValue)
                dismissed();
        });
    }
    // Another value in the open sheet: the content is built again in place.
    delete m_content;
    m_content = m_binding.content(*key, m_dialog);
    // The larger of each dimension wins: a content minimum of 600 by 200 gives the dialog 600 by
    // 240.
    m_dialog->layout()->addWidget(m_content);
    // A content that needs more room than a sheet's least gets it.
    m_dialog->setMinimumSize(m_content->minimumSize().expandedTo(QSize(kMinimumWidth, kMinimumHeight)));
    m_shownKey = key;
    if (!m_dialog->isVisible())
        m_dialog->open();
}

void SheetPresenter::dismissed()
{
    if (m_dialog)
        m_dialog->deleteLater();
    // State is emptied before the clear, so a sync that the clear sets off finds no dialog to
    // close.
    m_dialog = nullptr;
    m_content = nullptr;
    m_shownKey.reset();
    m_binding.clear();
}

} // namespace orvane::app
