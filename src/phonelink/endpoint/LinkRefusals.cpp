/*
 * Builds each refusal from a code and a text. The two general ones pass the caller's text through
 * unchanged; the others fetch their sentence with uiText at the moment of the call.
 */
#include "phonelink/endpoint/LinkRefusals.h"

#include "model/common/UiText.h"

namespace orvane {

LinkError LinkRefusals::badRequest(const QString& expected)
{
    return {QStringLiteral("bad_request"), expected};
}

LinkError LinkRefusals::notFound(const QString& what)
{
    return {QStringLiteral("not_found"), what};
}

LinkError LinkRefusals::archivedChat()
{
    // Shares its code with other bad requests, so only the sentence tells the reason.
    return {QStringLiteral("bad_request"), uiText("This chat is archived. Unarchive it to write in it.")};
}

LinkError LinkRefusals::emptyMessage()
{
    return {QStringLiteral("bad_request"), uiText("Write something or attach a file first.")};
}

LinkError LinkRefusals::folderOutsideHome()
{
    return {QStringLiteral("bad_request"), uiText("Only an existing folder inside your home folder can be connected.")};
}

LinkError LinkRefusals::nameTaken()
{
    return {QStringLiteral("name_taken"), uiText("A product with this name already has other folders.")};
}

} // namespace orvane
