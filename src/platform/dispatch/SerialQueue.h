#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A serial work queue: one worker thread runs the operations one at a time, in the order they
// were added. Destruction drops what is pending, lets the running operation finish and joins the
// worker.
class SerialQueue {
public:
    using Operation = std::function<void()>;

    explicit SerialQueue(QString name);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& name() const { return name_; }

    void addOperation(Operation operation);
    // As addOperation, but while a HandOffBatch lives on the calling thread the worker is woken for
    // it only at the batch's end, so that the work of a whole batch costs one wake-up. Waiting for
    // the queue wakes it too.
    void addOperationWakingAtHandOff(Operation operation);
    // Drops every pending operation; the running one (if any) runs to its end.
    void cancelAll();
    // Pending operations plus the running one.
    int operationCount() const;
    // Blocks until the operation running at the time of the call (if any) has finished.
    // Returns at once when called from this queue's own worker.
    void waitForRunningOperation();
    // Blocks until nothing is pending or running. Returns at once on the worker.
    void waitUntilAllOperationsAreFinished();
    bool isCurrentThread() const;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Operation> pending;
        bool running = false;
        bool stopping = false;
        uint64_t started = 0; // operations taken off the queue
        uint64_t finished = 0; // operations that have returned
    };
    static void run(const std::shared_ptr<State>& state, const QString& name);
    // The state, holding the operation now, or null when it was not taken.
    std::shared_ptr<State> enqueue(Operation operation);

    QString name_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};
