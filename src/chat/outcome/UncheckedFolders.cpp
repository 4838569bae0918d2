/*
 * Picks out the folders that were not checked or whose check did not end well; the lists are
 * copies in the report's order, and the report stays as it is.
 */
#include "chat/outcome/UncheckedFolders.h"

#include <algorithm>

namespace orvane {

bool UncheckedFolders::needsAttention(const Folder& folder)
{
    // The missing result is tested first because the other tests read it. Passed and NothingToRun
    // need no attention.
    return !folder.result || folder.result->verdict == ElsewhereResult::Verdict::Failed ||
           folder.result->verdict == ElsewhereResult::Verdict::Unfinished;
}

bool UncheckedFolders::needsAttention() const
{
    return std::any_of(folders.begin(), folders.end(), [](const Folder& f) { return needsAttention(f); });
}

std::vector<UncheckedFolders::Folder> UncheckedFolders::unchecked() const
{
    std::vector<Folder> out;
    // Narrower than needingAttention: a folder whose check failed has a result, so it is listed
    // there but not here.
    std::copy_if(folders.begin(), folders.end(), std::back_inserter(out), [](const Folder& f) { return !f.result; });
    return out;
}

std::vector<UncheckedFolders::Folder> UncheckedFolders::needingAttention() const
{
    std::vector<Folder> out;
    std::copy_if(folders.begin(), folders.end(), std::back_inserter(out),
                 [](const Folder& f) { return needsAttention(f); });
    return out;
}

} // namespace orvane
