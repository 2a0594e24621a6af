#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A simulated analyzer on a pseudo-terminal: answers "C0" with a configuration report, follows
// "C2-F:" ranges (reporting each new range before sweeping it), and streams sweeps of a signal
// model (noise floor plus carriers) at a steady rate. Fault switches make it misbehave the way
// real hardware and cables do.
class AnalyzerEmulator {
public:
    struct Carrier {
        uint64_t frequencyHz;
        int amplitudeDbm;
    };

    struct Faults {
        // Sweeps of the previous range sent after a range change, before its report.
        int staleSweepsAfterRangeChange = 0;
        // Added to the start frequency of every report.
        int64_t reportedStartOffsetHz = 0;
        // Every Nth sweep carries 12 points too few (0: never).
        int shortSweepEvery = 0;
        // One point of every sweep at -6 dBm, whose byte is a carriage return.
        bool carriageReturnPoint = false;
        // Garbage bytes and over-long '$' runs between packets.
        bool garbageBetweenPackets = false;
        // Broken "#C2-F:" reports sent before each good one.
        int badReportsBeforeGood = 0;
        // The first N requests for the configuration ("C0") go unanswered, as by an analyzer that
        // is not awake yet.
        int unansweredRequests = 0;
    };

    // The interval is counted in microseconds of an int: a longer one would overflow.
    static constexpr int maxSweepIntervalMs = std::numeric_limits<int>::max() / 1000;

    struct Options {
        int points = 112;
        uint64_t minFreqHz = 15000000;
        uint64_t maxFreqHz = 2700000000;
        uint64_t maxSpanHz = 600000000;
        uint64_t initialStartHz = 100000000;
        uint64_t initialStopHz = 200000000;
        int noiseFloorDbm = -100;
        std::vector<Carrier> carriers;
        int sweepIntervalMs = 20; // at most maxSweepIntervalMs
        // When above 0, the time between sweeps in microseconds (for rates above 1,000 a second or
        // between whole milliseconds); sweepIntervalMs is then not used.
        int sweepIntervalUs = 0;
        Faults faults;
        // Off: no sweep is sent until setSweeping(true); commands are still answered.
        bool sweeping = true;
        uint32_t seed = 1;
        // Called with the text of every frame received ("C0", "C2-F:..."), on the emulator's thread
        // with its state locked: it must not call the emulator.
        std::function<void(const std::string&)> frameReceived;
        // Called first on the emulator's own thread (to name it, or to keep it off a core).
        std::function<void()> threadStarted;
    };

    struct Range {
        uint64_t startHz;
        uint64_t stopHz;
        bool operator==(const Range&) const = default;
    };

    explicit AnalyzerEmulator(Options options);
    ~AnalyzerEmulator();
    AnalyzerEmulator(const AnalyzerEmulator&) = delete;
    AnalyzerEmulator& operator=(const AnalyzerEmulator&) = delete;

    // Opens the pseudo-terminal and starts streaming. False (with a reason) on failure.
    bool start(std::string* error = nullptr);
    void stop();
    // The device path a serial link opens ("/dev/pts/N"); empty while unplugged.
    std::string portPath() const;
    // Closes the pseudo-terminal as if the cable were pulled; `replug` opens a new one.
    void unplug();
    bool replug(std::string* error = nullptr);

    void setFaults(const Faults& faults);
    // While off, no sweep is sent; commands are still answered. On at start.
    void setSweeping(bool sweeping);

    // What the emulator has seen and done.
    std::vector<std::string> commands() const; // "C0", "L0", "C2-F:..." in arrival order
    std::vector<Range> rangeCommands() const;
    // Sweeps written to the line, and sweeps lost because the line was full.
    uint64_t sweepsSent() const { return sweepsSent_; }
    uint64_t sweepsLost() const { return sweepsLost_; }
    uint64_t reportsSent() const { return reportsSent_; }
    Range currentRange() const;

    // The amplitude the model gives at a frequency for a sweep of the given step.
    int modelAmplitude(uint64_t frequencyHz, uint64_t stepHz, int noise) const;
    // The report text for a range (with the closing carriage return).
    std::string reportFor(uint64_t startHz, uint64_t stopHz) const;

private:
    bool openPty(std::string* error);
    void closePty();
    void run();
    void handleInput(const char* data, size_t size);
    void handleCommand(const std::string& text);
    void sendSweep(const Range& range);
    void sendReport();
    // Sweeps and garbage go out only on a free line; reports wait for it.
    enum class Delivery { IfLineFree, Always };
    // Whether the bytes went out or will go out once the line drains.
    bool write(const std::string& bytes, Delivery delivery);
    bool flushUnsent();
    std::string garbage();

    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    int master_ = -1;
    int slave_ = -1; // held open so that the master never sees a hang-up between clients
    std::string path_;
    std::thread thread_;
    bool stopping_ = false;
    bool sweeping_ = true;
    std::string input_;
    std::string unsent_; // the rest of a packet the line has begun
    std::vector<std::string> commands_;
    std::vector<Range> ranges_;
    Range range_;
    Range previousRange_;
    int staleLeft_ = 0;
    bool reportPending_ = false;
    uint64_t sweepCounter_ = 0;
    int configurationRequests_ = 0;
    std::mt19937 random_;
    std::atomic<uint64_t> sweepsSent_ { 0 };
    std::atomic<uint64_t> sweepsLost_ { 0 };
    std::atomic<uint64_t> reportsSent_ { 0 };
};
