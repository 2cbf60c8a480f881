#include "support/StubProcessorInterface.h"

#include "graph/interface/TVKAudioGraphManagerInterface.h"
#include "messaging/TVKMessageManager.h"
#include "services/TVKAnalyticsManager.h"
#include "services/TVKGlobalInfo.h"
#include "services/TVKLogger.h"

namespace orvia::test
{
struct StubProcessorInterface::Kit
{
    std::unique_ptr<TVKMessageManager> bus;
    std::unique_ptr<TVKGlobalInfo> settings;
    std::unique_ptr<TVKLogger> logger;
    std::unique_ptr<TVKAnalyticsManager> analytics;
};

StubProcessorInterface::StubProcessorInterface() : kit (std::make_unique<Kit>())
{
    // In the processor's order: each may reach those made before it.
    kit->bus = std::make_unique<TVKMessageManager> (this);
    messageManager = kit->bus.get();
    kit->settings = std::make_unique<TVKGlobalInfo> (this, TVKGlobalInfo::Storage::memoryOnly);
    globalInfo = kit->settings.get();
    kit->logger = std::make_unique<TVKLogger> (this, TVKLogger::StandIn {});
    logger = kit->logger.get();
    kit->analytics = std::make_unique<TVKAnalyticsManager> (this);
    analyticsManager = kit->analytics.get();
}

StubProcessorInterface::~StubProcessorInterface()
{
    // The kit leaves as it came: through its own managers, and without a host
    // processor, which a test may have destroyed already.
    audioProcessor = nullptr;
    messageManager = kit->bus.get();
    globalInfo = kit->settings.get();
    logger = kit->logger.get();
    analyticsManager = kit->analytics.get();

    kit->analytics.reset();
    kit->logger.reset();
    kit->settings.reset();
    kit->bus.reset();
}

TVKGraphFace* StubProcessorInterface::getGraphFace()
{
    return graphManager;
}
} // namespace orvia::test
