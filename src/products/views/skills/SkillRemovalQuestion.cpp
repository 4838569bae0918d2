/*
 * Asks before a skill is deleted, with one open question per slot. The answer arrives through the
 * box's finished signal, and dropping a question cuts that connection before closing it.
 */
#include "products/views/skills/SkillRemovalQuestion.h"

#include "model/common/UiText.h"

#include <QMessageBox>
#include <QPushButton>

namespace orvane {

void dropSkillRemovalQuestion(QWidget* parent, QPointer<QMessageBox>& slot)
{
    if (QMessageBox* old = slot) {
        slot = nullptr;
        // Closing an open box emits finished, so the connection goes first; otherwise a dropped
        // question would report an answer.
        old->disconnect(parent);
        old->close();
        old->deleteLater();
    }
}

void askSkillRemoval(QWidget* parent, QPointer<QMessageBox>& slot, const QString& skillName, const QString& namePrefix,
                     std::function<void(bool deleting)> answered)
{
    dropSkillRemovalQuestion(parent, slot);
    auto* box = new QMessageBox(parent);
    box->setObjectName(namePrefix + QStringLiteral("removalQuestion"));
    box->setIcon(QMessageBox::Warning);
    const QString title = uiText("Delete “%@”?", {skillName});
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(uiText("It is deleted from disk. Installing it again goes through the audit like any new skill."));
    QPushButton* remove = box->addButton(uiText("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(namePrefix + QStringLiteral("delete"));
    QPushButton* keep = box->addButton(uiText("Keep"), QMessageBox::RejectRole);
    keep->setObjectName(namePrefix + QStringLiteral("keep"));
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    slot = box;
    // The handler keeps the slot's address, so the slot must live as long as the connection, which
    // ends with `parent` at the latest.
    QPointer<QMessageBox>* held = &slot;
    QObject::connect(box, &QMessageBox::finished, parent, [parent, held, box, remove, answered = std::move(answered)] {
        // Escape counts as Keep, so it gives false.
        const bool deleting = box->clickedButton() == remove;
        *held = nullptr;
        box->disconnect(parent);
        box->deleteLater();
        // Called last, with the slot already empty, so the callback may ask a new question in it.
        answered(deleting);
    });
    box->open();
}

} // namespace orvane
