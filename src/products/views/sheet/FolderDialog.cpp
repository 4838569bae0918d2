/*
 * Sets up Qt's own folder dialog for picking several folders and watches the popup that completes
 * a typed path. The constructor installs the event filter, which passes a press outside the popup
 * on to the dialog button under it.
 */
#include "products/views/sheet/FolderDialog.h"

#include "model/common/UiText.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QTreeView>

namespace orvane {

FolderDialog::FolderDialog(QWidget* parent)
    : QFileDialog(parent, uiText("Choose the folders this product is made of"))
{
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    // Must precede the searches below: they look for child widgets that a native dialog would not
    // have.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setLabelText(QFileDialog::Accept, uiText("Connect"));
    setDirectory(QDir::homePath());
    // Directory mode allows a single folder, so the views are widened after that mode is set.
    for (auto* view : findChildren<QListView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (auto* view : findChildren<QTreeView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Found by Qt's internal object name; if absent, no filter is installed.
    if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); field && field->completer())
        field->completer()->popup()->installEventFilter(this);
}

bool FolderDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* popup = qobject_cast<QWidget*>(watched);
    if (popup && event->type() == QEvent::MouseButtonPress) {
        // Global coordinates, since popup and buttons each have their own.
        const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
        if (!popup->rect().contains(popup->mapFromGlobal(at).toPoint())) {
            for (QDialogButtonBox* box : findChildren<QDialogButtonBox*>()) {
                for (QAbstractButton* button : box->buttons()) {
                    if (!button->isVisible() || !button->isEnabled()
                        || !button->rect().contains(button->mapFromGlobal(at).toPoint()))
                        continue;
                    popup->hide();
                    button->click();
                    return true;
                }
            }
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

} // namespace orvane
