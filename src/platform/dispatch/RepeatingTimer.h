#pragma once

// A repeating timer whose handler runs on a serial queue of its own. It is created stopped.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    // Starts firing: at once, then at every interval.
    virtual void resume() = 0;
    // Stops firing; once it returns the handler does not run again (unless called from the
    // handler itself, which finishes its current run).
    virtual void cancel() = 0;
};
