#pragma once

#include <QLoggingCategory>

// The composer's drafts and attachments ("app.orvane.composer").
Q_DECLARE_LOGGING_CATEGORY(lcComposer)
