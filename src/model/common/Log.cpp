/*
 * Defines the five categories the header declares; each may be defined only once per program.
 */
#include "model/common/Log.h"

Q_LOGGING_CATEGORY(lcLifecycle, "app.orvane.lifecycle")
Q_LOGGING_CATEGORY(lcDispatch, "app.orvane.dispatch")
Q_LOGGING_CATEGORY(lcEngine, "app.orvane.engine")
Q_LOGGING_CATEGORY(lcState, "app.orvane.state")
Q_LOGGING_CATEGORY(lcThread, "app.orvane.thread")
