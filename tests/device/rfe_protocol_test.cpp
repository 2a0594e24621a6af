/*
 * Checks the analyzer's wire format as RFEProtocol builds and reads it. Command frames start with
 * '#' and a byte giving the whole frame's length, then text. Sweep packets are '$', a type byte, a
 * point count and one byte per point, closed by a carriage return. The last test puts the sweep
 * and report descriptors into a PacketSplitter, so framing and decoding are checked together.
 */
#include "device/RFEProtocol.h"
#include "platform/serial/PacketSplitter.h"

#include <gtest/gtest.h>

namespace {

// Builds a sweep whose count byte matches the amplitudes given; a test that wants a mismatched
// count overwrites byte 2 afterwards.
QByteArray sweepPacket(const QByteArray& amplitudeBytes)
{
    QByteArray packet("$");
    packet.append('\x01');
    packet.append(static_cast<char>(amplitudeBytes.size()));
    packet.append(amplitudeBytes);
    packet.append('\r');
    return packet;
}

} // namespace

TEST(RFEProtocol, CommandFrames)
{
    // The second byte, 0x04, is the frame's own length: '#', the length byte and two characters.
    EXPECT_EQ(RFEProtocol::requestConfigurationFrame(), QByteArray("\x23\x04\x43\x30", 4));
    EXPECT_EQ(RFEProtocol::screenOffFrame(), QByteArray("\x23\x04\x4C\x30", 4));

    // Frequencies go out in whole kHz as seven digits; 2 header bytes and 30 characters of text
    // make the 32 checked below, which is the 0x20 in the length byte.
    const struct {
        uint64_t start, stop;
        QByteArray text;
    } cases[] = {
        { 2400000000, 2500000000, "C2-F:2400000,2500000,-001,-120" },
        { 15000999, 15999999, "C2-F:0015000,0015999,-001,-120" }, // remainder dropped, not rounded
        { 0, 999, "C2-F:0000000,0000000,-001,-120" },
    };
    for (const auto& c : cases) {
        const QByteArray frame = RFEProtocol::setSweepRangeFrame(c.start, c.stop);
        ASSERT_EQ(frame.size(), 32);
        EXPECT_EQ(frame[0], '#');
        EXPECT_EQ(static_cast<uint8_t>(frame[1]), 0x20);
        EXPECT_EQ(frame.mid(2), c.text);
    }
    // The length byte follows the text actually built.
    const QByteArray wide = RFEProtocol::setSweepRangeFrame(10000000000ULL, 12000000000ULL);
    EXPECT_EQ(static_cast<uint8_t>(wide[1]), wide.size());
    EXPECT_EQ(wide.mid(2), QByteArray("C2-F:10000000,12000000,-001,-120"));
}

TEST(RFEProtocol, SweepDecoding)
{
    // Three bytes carry no point count and decode to nothing, while a count of zero decodes to an
    // empty sweep.
    EXPECT_FALSE(RFEProtocol::decodeSweep(QByteArray("$\x01\r", 3)));
    EXPECT_EQ(RFEProtocol::decodeSweep(QByteArray("$\x01\x00\r", 4)), std::vector<int64_t> {});
    EXPECT_EQ(RFEProtocol::decodeSweep(sweepPacket(QByteArray(112, '\x50')))->size(), 112u);

    const auto decoded = RFEProtocol::decodeSweep(sweepPacket(QByteArray("\x00\x01\x02\xF0\xFF\x0D", 6)));
    // Each expected value is its byte halved, rounded down and negated: 0xF0 = 240 gives -120,
    // 0xFF = 255 gives -127, 0x0D = 13 gives -6.
    EXPECT_EQ(decoded, (std::vector<int64_t> { 0, 0, -1, -120, -127, -6 }));
}

// A point of -6 dBm is the byte 0x0D, the packet's own terminator. The point count keeps such a
// sweep whole; without a matching count the first carriage return still ends the packet.
TEST(RFEProtocol, SweepWithACarriageReturnPointArrivesWhole)
{
    PacketSplitter splitter({ RFEProtocol::sweepDescriptor(), RFEProtocol::reportDescriptor() });
    QByteArray amplitudes(112, '\x60');
    amplitudes[40] = '\x0D';
    const QByteArray whole = sweepPacket(amplitudes);

    QByteArray wrongCount = whole;
    wrongCount[2] = 100;

    const auto packets = splitter.feed(whole + wrongCount);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].bytes, whole);
    const auto decoded = RFEProtocol::decodeSweep(packets[0].bytes);
    ASSERT_EQ(decoded->size(), 112u);
    EXPECT_EQ((*decoded)[40], -6);
    // With a count of 100 instead of 112, the splitter ends the second packet at the carriage
    // return of point 40: 3 header bytes, 40 points and the terminator. decodeSweep then returns
    // the 40 points present, not the count.
    EXPECT_EQ(packets[1].bytes, wrongCount.left(3 + 40 + 1));
    EXPECT_EQ(RFEProtocol::decodeSweep(packets[1].bytes)->size(), 40u);
}
