#pragma once

namespace orvane {

// Who writes a folder decides how the application writes in it. This is the one list; the
// page docs/FOLDERS.md says the same for people.
//
// The application alone writes its own stores: the state folder ($ORVANE_STATE_DIR, else the
// data home's "Corvathane") with its stores, journals and private temporary folder, and its
// configuration. A link found there was put by the user, so a store file is written at a
// link's target (CoalescedWrites, JSONFile, QSaveFile).
//
// Others write, and race, everything else the application writes in: the engine state folder
// ($SUPERVISOR_STATE_DIR, else ~/.claude/supervisor) as a whole (instances/<n>/, every request
// folder and its "<id>.done" replies, "browser/", the answer and key files), every project
// folder (artifacts/, reports/, artifacts/.requests/ and the rest) and every work copy: the
// agents and the engine they drive write there with the user's rights, and what they read may
// steer them. There a name is only a hint: the folder is opened once and checked (HeldFolder),
// a file is made aside with O_CREAT|O_EXCL|O_NOFOLLOW and renamed over its name, a removal
// walks by descriptor, a read takes regular files only, bounded (BoundedFile). Never a
// QSaveFile, a chmod, a second open by name or a QDir::removeRecursively.
enum class FolderWriters {
    ApplicationOnly,
    Others,
};

} // namespace orvane
