// The analyzer's byte stream, cut into packets all at once and in chunks chosen by the input:
// the packets must agree, match their descriptors, and decode to amplitudes of 0 to -127 dBm.
#include "device/RFEProtocol.h"
#include "platform/serial/PacketSplitter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte seeds the chunk sizes; the rest is the stream.
    unsigned seed = data[0];
    const QByteArrayView stream(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const std::vector<PacketDescriptor> descriptors { RFEProtocol::sweepDescriptor(),
        RFEProtocol::reportDescriptor() };

    PacketSplitter whole(descriptors);
    const auto expected = whole.feed(stream);

    PacketSplitter chunked(descriptors);
    std::vector<PacketSplitter::Packet> packets;
    qsizetype position = 0;
    while (position < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype chunk = std::min<qsizetype>(1 + (seed >> 16) % 300, stream.size() - position);
        for (auto& packet : chunked.feed(stream.sliced(position, chunk)))
            packets.push_back(std::move(packet));
        position += chunk;
    }
    if (packets != expected)
        std::abort();

    for (const auto& packet : expected) {
        const PacketDescriptor& descriptor = descriptors.at(static_cast<size_t>(packet.descriptorIndex));
        if (!packet.bytes.startsWith(descriptor.prefix) || !packet.bytes.endsWith(descriptor.suffix)
            || packet.bytes.size() > descriptor.maximumLength)
            std::abort();
        if (packet.descriptorIndex == 0) {
            const auto amplitudes = RFEProtocol::decodeSweep(packet.bytes);
            if (amplitudes.has_value() != (packet.bytes.size() >= 4))
                std::abort();
            if (amplitudes) {
                if (static_cast<qsizetype>(amplitudes->size()) != packet.bytes.size() - 4)
                    std::abort();
                for (int64_t a : *amplitudes)
                    if (a > 0 || a < -127)
                        std::abort();
            }
        }
    }
    return 0;
}
