/*
 * Answers the editor's requests with Qt's folder dialogs, the home folder and two forwarded
 * lookups. The class keeps no state, and each chooser runs its own modal dialog before it returns.
 */
#include "automations/views/editor/EditorViewServices.h"

#include "engine/files/ClaudeConfigFolder.h"
#include "model/common/UiText.h"

#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QTreeView>

namespace orvane {

std::optional<QString> DesktopEditorServices::chooseFolder(QWidget* over)
{
    const QString path = QFileDialog::getExistingDirectory(over, uiText("Choose…"), QDir::homePath());
    // A cancelled dialog gives an empty string; turned into none, it can't reach the caller as a
    // path.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QStringList DesktopEditorServices::chooseFolders(QWidget* over)
{
    // The native dialog takes one folder at a time.
    QFileDialog dialog(over, uiText("Add a folder…"), QDir::homePath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog built from Qt's widgets has a list view and a tree view the user can switch
    // between, so both need multiple selection.
    for (auto* view : dialog.findChildren<QListView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (auto* view : dialog.findChildren<QTreeView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString DesktopEditorServices::claudeSettingsFile() const
{
    return ClaudeConfigFolder::personalFile();
}

QString DesktopEditorServices::homeFolder() const
{
    return QDir::homePath();
}

NeedMachine DesktopEditorServices::needMachine() const
{
    return NeedMachine::current();
}

} // namespace orvane
