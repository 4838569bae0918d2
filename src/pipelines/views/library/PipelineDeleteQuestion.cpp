/*
 * Builds a warning box with two buttons and opens it without blocking. The caller has the box back
 * while the question still stands, and the choice arrives later through `answer`. As the box frees
 * itself on closing, a kept pointer should be a QPointer.
 */
#include "pipelines/views/library/PipelineDeleteQuestion.h"

#include "model/common/UiText.h"

#include <QMessageBox>
#include <QPushButton>

namespace orvane {

QMessageBox* askPipelineDeletion(QWidget* parent, const QString& question, const QString& names,
                                 std::function<void(bool)> answer)
{
    // The question is the box's own text, not only its window title, so that it is always seen.
    auto* box = new QMessageBox(QMessageBox::Warning, question, question, QMessageBox::NoButton, parent);
    box->setObjectName(names + QStringLiteral(".deleteQuestion"));
    // The question can hold a name the user typed; as plain text, a name like `<b>x</b>` shows as
    // written.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(uiText("Chats and automations that used it go back to the default. A run already under way "
                                   "finishes on its own copy."));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(uiText("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(names + QStringLiteral(".deleteConfirm"));
    QPushButton* keep = box->addButton(uiText("Keep"), QMessageBox::RejectRole);
    keep->setObjectName(names + QStringLiteral(".deleteKeep"));
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    // Escape and the window's close button count as Keep, the escape button, so just a click on
    // Delete compares equal and gives true.
    QObject::connect(box, &QDialog::finished, box, [box, remove, answer = std::move(answer)] {
        answer(box->clickedButton() == remove);
    });
    box->open();
    return box;
}

} // namespace orvane
