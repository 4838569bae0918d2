/*
 * Defines the logging category that the composer's warnings go to.
 */
#include "chat/composer/ComposerLog.h"

Q_LOGGING_CATEGORY(lcComposer, "app.orvane.composer")
