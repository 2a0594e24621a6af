/*
 * Builds the command frames sent to the analyzer, describes how its sweep and report packets are
 * cut from the serial stream, and decodes a sweep's amplitude bytes. Each command is '#', then a
 * length byte that counts the text plus these two bytes, then the ASCII text.
 */
#include "device/RFEProtocol.h"

#include <charconv>

namespace {

// Decimal, zero-padded to `width` digits after an optional minus sign (as printf's "%0Nd").
void appendPadded(QByteArray& out, int64_t value, int width)
{
    char digits[24];
    // Negating in unsigned arithmetic keeps the most negative int64 from overflowing.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
    const int length = static_cast<int>(result.ptr - digits);
    int padded = width;
    if (value < 0) {
        out.append('-');
        --padded;
    }
    for (int i = length; i < padded; ++i)
        out.append('0');
    out.append(digits, length);
}

} // namespace

QByteArray RFEProtocol::frame(const QByteArray& text)
{
    QByteArray out;
    out.append('#');
    // For example, "C0" gives a length byte of 4.
    out.append(static_cast<char>(static_cast<uint8_t>(text.size() + 2)));
    out.append(text);
    return out;
}

QByteArray RFEProtocol::requestConfigurationFrame()
{
    return frame(QByteArrayLiteral("C0"));
}

QByteArray RFEProtocol::screenOffFrame()
{
    return frame(QByteArrayLiteral("L0"));
}

QByteArray RFEProtocol::setSweepRangeFrame(uint64_t startHz, uint64_t stopHz)
{
    QByteArray text = QByteArrayLiteral("C2-F:");
    // For example, 88,500,000 Hz becomes 88500 kHz, padded to "0088500".
    appendPadded(text, static_cast<int64_t>(startHz / 1000), 7);
    text.append(',');
    appendPadded(text, static_cast<int64_t>(stopHz / 1000), 7);
    text.append(',');
    // A width of 4 includes the sign: -1 becomes "-001" and -120 becomes "-120".
    appendPadded(text, -1, 4);
    text.append(',');
    appendPadded(text, -120, 4);
    return frame(text);
}

PacketDescriptor RFEProtocol::sweepDescriptor()
{
    PacketDescriptor descriptor(QByteArrayLiteral("$"), QByteArrayLiteral("\r"), 250);
    descriptor.countByteIndex = 2;
    return descriptor;
}

PacketDescriptor RFEProtocol::reportDescriptor()
{
    return PacketDescriptor(QByteArrayLiteral("#C"), QByteArrayLiteral("\r"), 100);
}

std::optional<std::vector<int64_t>> RFEProtocol::decodeSweep(const QByteArray& packet)
{
    if (packet.size() < 4)
        return std::nullopt;
    std::vector<int64_t> amplitudes;
    amplitudes.reserve(static_cast<size_t>(packet.size() - 4));
    // Skips bytes 0 to 2, where byte 2 is the count byte the sweep descriptor uses, and skips the
    // closing '\r'. For example, a byte of 200 gives -100 dBm.
    for (qsizetype i = 3; i <= packet.size() - 2; ++i)
        amplitudes.push_back(-static_cast<int64_t>(static_cast<uint8_t>(packet[i]) >> 1));
    return amplitudes;
}
