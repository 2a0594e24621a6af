#pragma once

#include "platform/serial/PacketDescriptor.h"

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

// What travels over the analyzer's serial port: port speed, command frames, and the packets
// cut from its stream.
class RFEProtocol {
public:
    static constexpr int32_t kBaudRate = 500000;
    static constexpr int32_t kVendorId = 0x10C4;

    static QByteArray requestConfigurationFrame(); // "C0"
    static QByteArray screenOffFrame(); // "L0"
    // "C2-F:" with start and stop in kHz (remainder dropped), amplitude top -1 and bottom -120.
    static QByteArray setSweepRangeFrame(uint64_t startHz, uint64_t stopHz);

    // '$' ... '\r', at most 250 bytes; framed by its point count when that count lands on the '\r'.
    static PacketDescriptor sweepDescriptor();
    // "#C" ... '\r', at most 100 bytes.
    static PacketDescriptor reportDescriptor();

    // Amplitudes of a sweep packet: -(b >> 1) dBm for bytes 3 to n - 2. Nothing for a packet of
    // fewer than 4 bytes.
    static std::optional<std::vector<int64_t>> decodeSweep(const QByteArray& packet);

private:
    static QByteArray frame(const QByteArray& text);
};
