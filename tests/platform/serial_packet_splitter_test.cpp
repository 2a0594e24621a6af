#include "platform/serial/PacketSplitter.h"

#include <gtest/gtest.h>
#include <random>

namespace {

std::vector<PacketDescriptor> analyzerDescriptors()
{
    PacketDescriptor sweep(QByteArrayLiteral("$"), QByteArrayLiteral("\r"), 20);
    sweep.countByteIndex = 2;
    return { sweep, PacketDescriptor(QByteArrayLiteral("#C"), QByteArrayLiteral("\r"), 12) };
}

using Packets = std::vector<PacketSplitter::Packet>;

Packets feedInChunks(const QByteArray& stream, const std::vector<qsizetype>& chunkSizes)
{
    PacketSplitter splitter(analyzerDescriptors());
    Packets packets;
    qsizetype position = 0;
    size_t next = 0;
    while (position < stream.size()) {
        const qsizetype size = std::min(chunkSizes[next++ % chunkSizes.size()], stream.size() - position);
        for (auto& packet : splitter.feed(QByteArrayView(stream).sliced(position, size)))
            packets.push_back(std::move(packet));
        position += size;
    }
    return packets;
}

// Garbage, a report split around a lone '#', sweeps with and without a matching count, a sweep
// cut short right before a report, an over-long sweep that must be given up, and packets right
// at their maximum length.
const QByteArray kStream = QByteArray("xx#") + "#C2-F:12\r" // report after a stray '#'
    + QByteArray("$\x01\x05\x40", 4) + "#C9\r" // cut short: the report survives
    + QByteArray("$\x01\x03\x0D\x0D\x0D\r", 7) // count frames it
    + "junk" //
    + QByteArray("$\x01\x09\x40\r", 5) // count misses: first '\r'
    + "$" + QByteArray(25, 'z') // over-long, given up
    + "#C" + QByteArray(9, 'r') + "\r" // exactly 12 bytes
    + "#C" + QByteArray(10, 'r') + "\r" // 13 bytes: dropped
    + QByteArray("$\x01\x10", 3) + QByteArray(16, 'a') + "\r" // 20 via count
    + "tail#";

const Packets kExpected = {
    { 1, "#C2-F:12\r" },
    { 1, "#C9\r" },
    { 0, QByteArray("$\x01\x03\x0D\x0D\x0D\r", 7) },
    { 0, QByteArray("$\x01\x09\x40\r", 5) },
    { 1, "#C" + QByteArray(9, 'r') + "\r" },
    { 0, QByteArray("$\x01\x10", 3) + QByteArray(16, 'a') + "\r" },
};

} // namespace

TEST(PacketSplitter, CutsByPrefixSuffixAndMaximumLength)
{
    EXPECT_EQ(feedInChunks(kStream, { kStream.size() }), kExpected);
}

TEST(PacketSplitter, ChunkingDoesNotChangeThePackets)
{
    EXPECT_EQ(feedInChunks(kStream, { 1 }), kExpected);
    EXPECT_EQ(feedInChunks(kStream, { 2, 3 }), kExpected);
    std::mt19937 random(20240601);
    for (int round = 0; round < 50; ++round) {
        std::vector<qsizetype> sizes;
        std::uniform_int_distribution<qsizetype> size(1, 30);
        for (int i = 0; i < 40; ++i)
            sizes.push_back(size(random));
        EXPECT_EQ(feedInChunks(kStream, sizes), kExpected) << "round " << round;
    }
}

TEST(PacketSplitter, BufferStaysBoundedOnEndlessGarbage)
{
    PacketSplitter splitter(analyzerDescriptors());
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(splitter.feed(QByteArray(64, '$')).empty());
    // Whatever was held back cannot swallow a following packet beyond its maximum length.
    const auto packets = splitter.feed(QByteArray("\r#C1\r", 5));
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.back().bytes, QByteArray("#C1\r"));
}
