#pragma once

#include "device/RFEConfiguration.h"
#include "device/RFEProperties.h"
#include "device/SubscanDelegate.h"
#include "device/SubscanningProperties.h"
#include "platform/dispatch/SerialQueue.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The device link as the application sees it: the serial link to an attached analyzer or the
// demo link. Every call comes from the main thread; none blocks on the analyzer.
class RFEDataSource {
public:
    virtual ~RFEDataSource() = default;

    // The shown mode. The link keeps it alive and calls it from its queues until it is replaced;
    // it never clears it.
    virtual std::shared_ptr<SubscanDelegate> subscanDelegate() const = 0;
    virtual void setSubscanDelegate(std::shared_ptr<SubscanDelegate> delegate) = 0;

    virtual SerialQueue& readingQueue() = 0;
    virtual SerialQueue& writingQueue() = 0;

    // Copies of the link's current state; safe from any thread.
    virtual RFEConfiguration currentRFEConfiguration() const = 0;
    virtual std::optional<RFEProperties> rfeProperties() const = 0;
    virtual std::shared_ptr<SubscanningProperties> subscanningProperties() const = 0;
    virtual bool continueReading() const = 0;

    // Plans the scan on the writing queue, calls the delegate's setupCharts there, starts the
    // analyzer, then runs `completion` once on the main thread. Returns at once.
    virtual void startNewScan(
        uint64_t startHz, uint64_t stopHz, uint64_t rbwHz, std::function<void()> completion)
        = 0;
    virtual void changeConfiguration(uint64_t startHz, uint64_t stopHz) = 0;
    virtual void nextSubscan() = 0;
    // Stops handing over sub-scans; a delivery already queued may still arrive.
    virtual void stopReadingData() = 0;
    virtual void cancelAllQueueOperations() = 0;

    // A failure the user must know of (the analyzer's port cannot be opened, ...), as one line
    // of text. The handler runs on the main thread; it may be called before it is set, in which
    // case the last failure is handed over when it is set.
    using FailureHandler = std::function<void(const QString& description)>;
    virtual void setFailureHandler(FailureHandler handler) = 0;

    // Ends the link's work for its owner: no failure is reported any more, reading stops, pending
    // work is dropped, the delegate is let go and the running operations are waited for. After it
    // the link calls nobody, so that its owner and the modes may go.
    void detach()
    {
        setFailureHandler({});
        cancelAllQueueOperations();
        stopReadingData();
        setSubscanDelegate(nullptr);
        writingQueue().waitForRunningOperation();
        readingQueue().waitForRunningOperation();
    }
};
