/*
 * Emulates a serial analyzer on a pseudo-terminal. A background thread polls the master side,
 * splits incoming bytes into `#`-framed commands, records each one and answers configuration
 * requests with a report. On a steady interval it writes sweep packets for the current range.
 * Public methods take mutex_ and share options_, the range and the descriptors with run(), which
 * releases the lock only around ppoll and read. start() must come before any traffic. unplug() and
 * replug() close or reopen the terminal while the thread keeps running, and stop() joins the
 * thread before closing. Faults injects broken reports, short or stale sweeps, garbage and ignored
 * requests.
 */
#include "AnalyzerEmulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Pads on the left with zeros up to width, and never cuts a longer number: 42 at width 4 gives
// "0042", 12345 at width 4 stays "12345".
std::string padded(uint64_t value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

// The minus sign takes one place of the width, so -10 at width 4 gives "-010", as in the report's
// fixed fields.
std::string signedPadded(int value, int width)
{
    if (value >= 0)
        return padded(static_cast<uint64_t>(value), width);
    // Appended rather than written "-" + padded(...): GCC 12 at -O3 warns of an overlap that
    // cannot happen in that operator+ (a false -Wrestrict).
    std::string text(1, '-');
    text += padded(static_cast<uint64_t>(-value), width - 1);
    return text;
}

} // namespace

// previousRange_ starts equal to range_, so stale sweeps sent before any range command still
// describe the initial range.
AnalyzerEmulator::AnalyzerEmulator(Options options)
    : options_(std::move(options))
    , sweeping_(options_.sweeping)
    , range_ { options_.initialStartHz, options_.initialStopHz }
    , previousRange_(range_)
    , random_(options_.seed)
{
}

// Joins the thread before the members it uses are destroyed.
AnalyzerEmulator::~AnalyzerEmulator()
{
    stop();
}

// Caller holds mutex_, or no thread is running yet. On any failure no member is changed, and error
// (when given) says why.
bool AnalyzerEmulator::openPty(std::string* error)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (error)
            *error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        if (master >= 0)
            ::close(master);
        return false;
    }
    char name[128] = {};
    if (ptsname_r(master, name, sizeof name) != 0) {
        if (error)
            *error = "cannot name the pseudo-terminal";
        ::close(master);
        return false;
    }
    // The emulator also keeps the slave side open. Raw mode on it turns off echo and line
    // translation, so command and sweep bytes pass through unchanged. A slave that cannot be
    // opened is not an error: slave_ is then -1.
    const int slave = ::open(name, O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios raw {};
        if (tcgetattr(slave, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(slave, TCSANOW, &raw);
        }
    }
    // Non-blocking, so a full line makes write() return at once instead of stalling the thread
    // while it holds mutex_.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    master_ = master;
    slave_ = slave;
    path_ = name;
    // Drops any half-received frame from the previous terminal so it is not joined to the new
    // one's bytes.
    input_.clear();
    return true;
}

// Caller holds mutex_. A master_ of -1 is what run() treats as unplugged. Queued output is
// discarded so a new terminal never starts mid-packet.
void AnalyzerEmulator::closePty()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
    master_ = -1;
    slave_ = -1;
    path_.clear();
    unsent_.clear();
}

// Returns true without reopening anything while a thread exists. After stop() has joined it, a
// second start() opens a fresh terminal and thread.
bool AnalyzerEmulator::start(std::string* error)
{
    std::lock_guard lock(mutex_);
    if (thread_.joinable())
        return true;
    if (!openPty(error))
        return false;
    stopping_ = false;
    thread_ = std::thread(&AnalyzerEmulator::run, this);
    return true;
}

// The thread is joined without the lock held, because run() must take mutex_ to see stopping_.
// notify_all cuts short an unplugged wait. This can be called again after it has already run, as
// the destructor does.
void AnalyzerEmulator::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    closePty();
}

// Empty while unplugged. replug() may give a different path.
std::string AnalyzerEmulator::portPath() const
{
    std::lock_guard lock(mutex_);
    return path_;
}

// run() notices master_ is -1 and idles until replug().
void AnalyzerEmulator::unplug()
{
    std::lock_guard lock(mutex_);
    closePty();
}

// The client must reopen portPath(), since the old terminal is gone.
bool AnalyzerEmulator::replug(std::string* error)
{
    std::lock_guard lock(mutex_);
    closePty();
    return openPty(error);
}

// Takes effect the next time run() reads options_.faults.
void AnalyzerEmulator::setFaults(const Faults& faults)
{
    std::lock_guard lock(mutex_);
    options_.faults = faults;
}

void AnalyzerEmulator::setSweeping(bool sweeping)
{
    std::lock_guard lock(mutex_);
    sweeping_ = sweeping;
}

std::vector<std::string> AnalyzerEmulator::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<AnalyzerEmulator::Range> AnalyzerEmulator::rangeCommands() const
{
    std::lock_guard lock(mutex_);
    return ranges_;
}

AnalyzerEmulator::Range AnalyzerEmulator::currentRange() const
{
    std::lock_guard lock(mutex_);
    return range_;
}

int AnalyzerEmulator::modelAmplitude(uint64_t frequencyHz, uint64_t stepHz, int noise) const
{
    int amplitude = options_.noiseFloorDbm + noise;
    for (const Carrier& carrier : options_.carriers) {
        const uint64_t distance = frequencyHz > carrier.frequencyHz ? frequencyHz - carrier.frequencyHz
                                                                    : carrier.frequencyHz - frequencyHz;
        if (distance * 2 < std::max<uint64_t>(stepHz, 1))
            amplitude = std::max(amplitude, carrier.amplitudeDbm);
    }
    return std::clamp(amplitude, -127, 0);
}

// Start and limits are given in kHz, the step in Hz. For a start of 15000000 Hz the first field is
// "0015000". A stop below the start gives a step of 0. reportedStartOffsetHz shifts only the
// announced start, floored at 0.
std::string AnalyzerEmulator::reportFor(uint64_t startHz, uint64_t stopHz) const
{
    const uint64_t stepHz = options_.points > 0 ? (stopHz - std::min(startHz, stopHz)) / options_.points : 0;
    const int64_t reported = static_cast<int64_t>(startHz) + options_.faults.reportedStartOffsetHz;
    return "#C2-F:" + padded(static_cast<uint64_t>(std::max<int64_t>(0, reported)) / 1000, 7) + ","
        + padded(stepHz, 7) + "," + signedPadded(-10, 4) + "," + signedPadded(-120, 4) + ","
        + padded(static_cast<uint64_t>(options_.points), 4) + ",0,000," + padded(options_.minFreqHz / 1000, 7)
        + "," + padded(options_.maxFreqHz / 1000, 7) + "," + padded(options_.maxSpanHz / 1000, 7) + ","
        + padded(200, 5) + "," + padded(0, 4) + ",000\r";
}

// Stops at the first write that takes nothing (EAGAIN on a full line). Bytes a partial write
// accepted are removed, and the rest stays queued. Returns true only when nothing is left.
bool AnalyzerEmulator::flushUnsent()
{
    while (!unsent_.empty() && master_ >= 0) {
        const ssize_t n = ::write(master_, unsent_.data(), unsent_.size());
        if (n <= 0)
            return false;
        unsent_.erase(0, static_cast<size_t>(n));
    }
    return unsent_.empty();
}

// Always appends behind any backlog and returns true. IfLineFree is dropped (false) while earlier
// bytes are unsent, or when the line took none of it. For example, a 120-byte sweep of which 50
// bytes go out returns true and queues the other 70. An empty string returns true.
bool AnalyzerEmulator::write(const std::string& bytes, Delivery delivery)
{
    if (master_ < 0)
        return false;
    // Non-blocking: with nobody reading, sweeps are lost as they would be on a real line. A
    // packet the line has begun is always finished before the next one, so that a lost sweep
    // never leaves a fragment in front of a report.
    if (!flushUnsent()) {
        if (delivery == Delivery::Always)
            unsent_ += bytes;
        return delivery == Delivery::Always;
    }
    unsent_ = bytes;
    flushUnsent();
    if (delivery == Delivery::IfLineFree && !bytes.empty() && unsent_.size() == bytes.size()) {
        unsent_.clear(); // nothing of it went out: lost whole
        return false;
    }
    return true;
}

// Random bytes never include '$' or '#', so only the added "$" run can look like the start of a
// packet. sweepCounter_ is raised before this is called, so every fifth sweep carries that run.
std::string AnalyzerEmulator::garbage()
{
    std::string bytes;
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = length(random_); i > 0; --i) {
        char c = static_cast<char>(byte(random_));
        if (c == '$' || c == '#')
            c = 'g';
        bytes.push_back(c);
    }
    if (sweepCounter_ % 5 == 0)
        bytes += "$" + std::string(300, 'x'); // longer than any packet
    return bytes;
}

// The broken reports go out first, cycling through the four in order, and then the real one. All
// use Always, so none is dropped on a busy line.
void AnalyzerEmulator::sendReport()
{
    const Faults& faults = options_.faults;
    for (int i = 0; i < faults.badReportsBeforeGood; ++i) {
        static const char* const broken[] = {
            "#C2-F:0015000,0000000\r", // short
            "#C2-F:00x5000,0000000,-010,-120,0112,0,000,0015000,2700000,0600000,00200,0000,000\r", // not
                                                                                                   // numeric
            "#C2-F:0015000,0000000,-010,-120,0112,0,000,2700000,0015000,0600000,00200,0000,000\r", // min >
                                                                                                   // max
            "#C2-F:0015000,0000000,-010,-120,0000,0,000,0015000,2700000,0600000,00200,0000,000\r", // no
                                                                                                   // points
        };
        write(broken[static_cast<size_t>(i) % 4], Delivery::Always);
    }
    write(reportFor(range_.startHz, range_.stopHz), Delivery::Always);
    ++reportsSent_;
}

// Each amplitude byte is -2 × dBm, so -105 gives 210 and -127 gives 254. -6 dBm gives 12 + 1 = 13,
// a carriage return like the terminator, which is what carriageReturnPoint places mid-packet. A
// short sweep announces and carries 12 fewer points, but its step still comes from
// options_.points, so it covers only the lower part of the range.
void AnalyzerEmulator::sendSweep(const Range& range)
{
    const Faults& faults = options_.faults;
    ++sweepCounter_;
    int points = options_.points;
    if (faults.shortSweepEvery > 0 && sweepCounter_ % static_cast<uint64_t>(faults.shortSweepEvery) == 0)
        points = std::max(0, points - 12);
    const uint64_t span = range.stopHz > range.startHz ? range.stopHz - range.startHz : 0;
    const uint64_t step = options_.points > 0 ? span / static_cast<uint64_t>(options_.points) : 0;
    std::uniform_int_distribution<int> noise(-3, 0);
    std::string packet = "$S";
    packet.push_back(static_cast<char>(static_cast<uint8_t>(points)));
    for (int j = 0; j < points; ++j) {
        int amplitude = modelAmplitude(range.startHz + static_cast<uint64_t>(j) * step, step, noise(random_));
        if (faults.carriageReturnPoint && j == points / 2)
            amplitude = -6;
        packet.push_back(static_cast<char>(static_cast<uint8_t>(-amplitude * 2 + (amplitude == -6 ? 1 : 0))));
    }
    packet.push_back('\r');
    if (faults.garbageBetweenPackets)
        write(garbage(), Delivery::IfLineFree);
    if (write(packet, Delivery::IfLineFree))
        ++sweepsSent_;
    else
        ++sweepsLost_;
}

// With unansweredRequests 2, the first two "C0" go unanswered and every later one is answered. A
// range command only arms staleLeft_ and reportPending_; run() sends the report just before the
// next fresh sweep. Its kHz fields sit at fixed offsets 5 and 13, seven digits each.
void AnalyzerEmulator::handleCommand(const std::string& text)
{
    commands_.push_back(text);
    if (options_.frameReceived)
        options_.frameReceived(text);
    if (text == "C0") {
        if (++configurationRequests_ > options_.faults.unansweredRequests)
            sendReport();
    } else if (text.rfind("C2-F:", 0) == 0 && text.size() >= 20) {
        const uint64_t startKhz = std::strtoull(text.substr(5, 7).c_str(), nullptr, 10);
        const uint64_t stopKhz = std::strtoull(text.substr(13, 7).c_str(), nullptr, 10);
        ranges_.push_back({ startKhz * 1000, stopKhz * 1000 });
        previousRange_ = range_;
        range_ = { startKhz * 1000, stopKhz * 1000 };
        staleLeft_ = options_.faults.staleSweepsAfterRangeChange;
        reportPending_ = true;
    }
}

// A frame is '#', then a length byte that counts '#' and itself, then the payload: "#\x04C0"
// yields "C0". Bytes before '#' are dropped. A length outside 3..64 discards that '#' and searches
// again. An incomplete frame waits in input_ for the next read.
void AnalyzerEmulator::handleInput(const char* data, size_t size)
{
    input_.append(data, size);
    for (;;) {
        const size_t hash = input_.find('#');
        if (hash == std::string::npos) {
            input_.clear();
            return;
        }
        input_.erase(0, hash);
        if (input_.size() < 2)
            return;
        const auto length = static_cast<uint8_t>(input_[1]);
        if (length < 3 || length > 64) {
            input_.erase(0, 1);
            continue;
        }
        if (input_.size() < length)
            return;
        handleCommand(input_.substr(2, length - 2u));
        input_.erase(0, length);
    }
}

// nextSweep starts at now, so the first sweep goes out at once.
void AnalyzerEmulator::run()
{
    if (options_.threadStarted)
        options_.threadStarted();
    using Clock = std::chrono::steady_clock;
    auto nextSweep = Clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const int fd = master_;
        const auto interval = options_.sweepIntervalUs > 0
            ? std::chrono::microseconds(options_.sweepIntervalUs)
            : std::chrono::microseconds(std::max(1, options_.sweepIntervalMs) * 1000);
        if (fd < 0) {
            wake_.wait_for(lock, interval); // unplugged
            continue;
        }
        // Capped at 50 ms, so commands are answered and stop() is noticed within that time even at
        // slow sweep rates.
        const auto wait = std::clamp<Clock::duration>(sweeping_ ? nextSweep - Clock::now() : interval,
            Clock::duration::zero(), std::chrono::milliseconds(50));
        lock.unlock();
        pollfd descriptor { fd, POLLIN, 0 };
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timespec timeout { static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count()) };
        const int ready = ::ppoll(&descriptor, 1, &timeout, nullptr);
        char buffer[512];
        ssize_t received = 0;
        if (ready > 0 && (descriptor.revents & POLLIN))
            received = ::read(fd, buffer, sizeof buffer);
        lock.lock();
        // If unplug() or replug() swapped the terminal while unlocked, bytes read from the old
        // descriptor are dropped.
        if (stopping_ || master_ != fd)
            continue;
        // Queued bytes go out before anything new, keeping packets whole and in order.
        flushUnsent();
        if (received > 0)
            handleInput(buffer, static_cast<size_t>(received));
        const auto now = Clock::now();
        if (sweeping_ && now >= nextSweep) {
            // On a steady grid, so that the rate holds however late a wake-up comes; a stall of
            // more than a few sweeps is not made up for.
            nextSweep = now - nextSweep > 4 * interval ? now + interval : nextSweep + interval;
            // After a range change, the configured number of sweeps still describe previousRange_
            // before the new report and sweeps.
            if (staleLeft_ > 0) {
                --staleLeft_;
                sendSweep(previousRange_);
            } else {
                if (reportPending_) {
                    reportPending_ = false;
                    sendReport();
                }
                sendSweep(range_);
            }
        }
    }
}
