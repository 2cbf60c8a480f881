/*
 * Wraps the implementing processor's logger in a stream for log lines.
 */
#include "processor/TVKProcessorInterface.h"

#include "services/TVKLogger.h"

TVKLogStream TVKProcessorInterface::log()
{
    return TVKLogStream (getLogger());
}
