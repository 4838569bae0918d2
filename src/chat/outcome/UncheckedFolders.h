#pragma once

// The other folders a chat's last answer changed without checking them: the work copies'
// record, which the conversation's rows show.
#include "workcopies/ElsewhereChecks.h"
