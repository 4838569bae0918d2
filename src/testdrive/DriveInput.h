#pragma once

class QJsonObject;

namespace orvane {

class TestDrive;

// Input a user gives to any shown window, sheets and dialogs included: typing into a text
// field, and choosing an item of a menu.
namespace DriveInput {

// {"field": object or accessible name of a shown line edit, "text": what is typed}: the field
// takes the focus and gets the characters one key at a time, as a keyboard would give them.
void type(TestDrive& drive, const QJsonObject& action);

// {"object": the menu's object name, "label": the item's text, "near": optional text}: the
// enabled item of that text is chosen in such a menu; with "near", in the menu nearest to a
// shown label of exactly that text (the menu of one row among many rows alike).
void choose(TestDrive& drive, const QJsonObject& action);

} // namespace DriveInput

} // namespace orvane
