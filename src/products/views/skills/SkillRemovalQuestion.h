#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace orvane {

// The question before a skill is deleted from disk, asked over `parent` and held in `slot`.
// A question already in `slot` is closed first and its answer no longer counts: it was about
// another skill, or none. `answered` hears true for Delete, false for Keep. `namePrefix` names
// the box and its buttons ("<prefix>removalQuestion", "<prefix>delete", "<prefix>keep").
void askSkillRemoval(QWidget* parent, QPointer<QMessageBox>& slot, const QString& skillName, const QString& namePrefix,
                     std::function<void(bool deleting)> answered);

// Closes the question in `slot`, if any, without an answer.
void dropSkillRemovalQuestion(QWidget* parent, QPointer<QMessageBox>& slot);

} // namespace orvane
