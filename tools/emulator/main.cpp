// The analyzer emulator as a program: prints the pseudo-terminal to connect to and streams until
// interrupted.
#include "AnalyzerEmulator.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Set only by the SIGINT and SIGTERM handlers; volatile sig_atomic_t lets the main loop see a
// write made inside a handler.
volatile std::sig_atomic_t interrupted = 0;

void usage(FILE* out)
{
    std::fputs("Usage: tarnwell-emulator [options]\n"
               "A simulated spectrum analyzer on a pseudo-terminal (500000 baud protocol).\n"
               "\n"
               "  --points N              points per sweep (default 112)\n"
               "  --min-mhz F --max-mhz F frequency limits (default 15 and 2700)\n"
               "  --span-mhz F            largest span (default 600)\n"
               "  --noise DBM             noise floor (default -100)\n"
               "  --carrier MHZ:DBM       a carrier (repeatable), e.g. --carrier 433.92:-40\n"
               "  --interval-ms N         time between sweeps, 1 to 2147483 (default 20)\n"
               "  --no-sweeps             answer commands but send no sweep\n"
               "  --stale N               old-range sweeps after each range change\n"
               "  --start-offset-khz N    offset added to every reported start\n"
               "  --short-every N         every Nth sweep 12 points short\n"
               "  --cr-point              one point per sweep at -6 dBm (a carriage-return byte)\n"
               "  --garbage               garbage and over-long runs between packets\n"
               "  --bad-reports N         broken reports before each good one\n"
               "  --unanswered N          leave the first N configuration requests unanswered\n"
               "  --unplug-after-s N      close the pseudo-terminal after N seconds\n"
               "  --log-frames            print every frame received as \"frame <text>\"\n"
               "  --help                  this text\n",
        out);
}

// A whole number from `lowest` to `highest`, all of `text`; none otherwise.
std::optional<long long> wholeNumber(const char* text, long long lowest, long long highest)
{
    char* end = nullptr;
    // strtoll sets errno to ERANGE on overflow but never clears it, so it is reset first to keep
    // an earlier error from rejecting a good number.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // end == text means no digits were read, and a non-NUL *end means trailing text, so "20ms" is
    // refused as well as "" and values outside lowest..highest.
    if (end == text || *end != '\0' || errno != 0 || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

uint64_t mhzToHz(const char* text)
{
    // strtod stops at the first character that is not part of a number, and a string with no
    // number gives 0. Adding 0.5 rounds to the nearest hertz: "433.92" gives 433920000.
    return static_cast<uint64_t>(std::strtod(text, nullptr) * 1e6 + 0.5);
}

} // namespace

int main(int argc, char* argv[])
{
    AnalyzerEmulator::Options options;
    // Zero means the pseudo-terminal is never closed early.
    int unplugAfter = 0;
    // Kept as text and checked after the loop, so the range test runs once against
    // maxSweepIntervalMs.
    const char* intervalMs = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument as this option's value and advances i past it; a missing
        // value ends the program with status 2.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--points") {
            options.points = std::atoi(value());
        } else if (arg == "--min-mhz") {
            options.minFreqHz = mhzToHz(value());
        } else if (arg == "--max-mhz") {
            options.maxFreqHz = mhzToHz(value());
        } else if (arg == "--span-mhz") {
            options.maxSpanHz = mhzToHz(value());
        } else if (arg == "--noise") {
            options.noiseFloorDbm = std::atoi(value());
        } else if (arg == "--carrier") {
            const char* text = value();
            const char* colon = std::strchr(text, ':');
            // The frequency is read from the text before the colon, because strtod stops there;
            // without a colon the amplitude is -40 dBm. "433.92:-40" gives 433920000 Hz at -40
            // dBm.
            options.carriers.push_back({ mhzToHz(text), colon ? std::atoi(colon + 1) : -40 });
        } else if (arg == "--interval-ms") {
            intervalMs = value();
        } else if (arg == "--no-sweeps") {
            options.sweeping = false;
        } else if (arg == "--stale") {
            options.faults.staleSweepsAfterRangeChange = std::atoi(value());
        } else if (arg == "--start-offset-khz") {
            // The value is in kilohertz, so "--start-offset-khz -5" adds -5000 Hz to every
            // reported start.
            options.faults.reportedStartOffsetHz = std::atoll(value()) * 1000;
        } else if (arg == "--short-every") {
            options.faults.shortSweepEvery = std::atoi(value());
        } else if (arg == "--cr-point") {
            options.faults.carriageReturnPoint = true;
        } else if (arg == "--garbage") {
            options.faults.garbageBetweenPackets = true;
        } else if (arg == "--bad-reports") {
            options.faults.badReportsBeforeGood = std::atoi(value());
        } else if (arg == "--unanswered") {
            options.faults.unansweredRequests = std::atoi(value());
        } else if (arg == "--log-frames") {
            options.frameReceived = [](const std::string& text) {
                // Flushed after each frame so that a process reading through a pipe sees every
                // frame as soon as it arrives.
                std::printf("frame %s\n", text.c_str());
                std::fflush(stdout);
            };
        } else if (arg == "--unplug-after-s") {
            unplugAfter = std::atoi(value());
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    // Checked after all options are read; atoi returns 0 for text that is not a number, so such
    // text fails here.
    if (options.points < 1 || options.points > 246) {
        std::fputs("--points must be 1 to 246\n", stderr);
        return 2;
    }
    if (intervalMs) {
        const std::optional<long long> ms = wholeNumber(intervalMs, 1, AnalyzerEmulator::maxSweepIntervalMs);
        if (!ms) {
            std::fprintf(stderr, "--interval-ms must be 1 to %d\n", AnalyzerEmulator::maxSweepIntervalMs);
            return 2;
        }
        options.sweepIntervalMs = static_cast<int>(*ms);
    }

    AnalyzerEmulator emulator(options);
    std::string error;
    // Failure to open the pseudo-terminal ends the program with status 1, keeping status 2 for bad
    // options.
    if (!emulator.start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Handlers are installed only after a successful start. The lambdas capture nothing, so they
    // convert to plain function pointers, and they only set the flag.
    std::signal(SIGINT, [](int) { interrupted = 1; });
    std::signal(SIGTERM, [](int) { interrupted = 1; });
    // The device path is the first line on stdout, so a script can read it and then connect.
    std::printf("%s\n", emulator.portPath().c_str());
    std::fflush(stdout);
    int seconds = 0;
    // sleep returns early when a signal handler runs, so the loop ends within about a second of an
    // interrupt.
    while (!interrupted) {
        sleep(1);
        // Seconds are counted only when unplugging is requested. The equality test makes it happen
        // exactly once: with 5, after the fifth sleep, with no replug afterwards.
        if (unplugAfter > 0 && ++seconds == unplugAfter) {
            emulator.unplug();
            std::printf("unplugged\n");
            std::fflush(stdout);
        }
    }
    return 0;
}
