/*
 * Appends each chunk to a buffer that lasts across calls and walks it: findStart finds the
 * earliest position where a prefix begins, findEnd decides whether that packet is whole, given up
 * or still arriving, and feed cuts whole packets out and advances. Everything before the last
 * position reached is removed, so an unfinished packet or a prefix cut off at the buffer's end
 * stays for the next feed, and reset throws it away. A packet's descriptorIndex indexes the
 * filtered descriptors_, which descriptors() exposes, not the vector given to the constructor.
 */
#include "platform/serial/PacketSplitter.h"

#include <algorithm>

PacketSplitter::PacketSplitter(std::vector<PacketDescriptor> descriptors)
    : descriptors_(std::move(descriptors))
{
    // A descriptor that can never match anything would only hold bytes back.
    std::erase_if(descriptors_, [](const PacketDescriptor& d) {
        // Removing entries shifts the indices of the ones after them; a maximum below prefix plus
        // suffix could never hold both.
        return d.prefix.isEmpty() || d.suffix.isEmpty()
            || d.maximumLength < d.prefix.size() + d.suffix.size();
    });
}

void PacketSplitter::reset()
{
    buffer_.clear();
}

PacketSplitter::Match PacketSplitter::findStart(qsizetype from) const
{
    const qsizetype size = buffer_.size();
    // At one position a whole prefix wins over a partial one: with prefixes "AB" and "A" and a
    // buffer ending in "A", "A" matches; if only partial matches remain, the bytes from here are
    // kept.
    for (qsizetype position = from; position < size; ++position) {
        bool partial = false;
        for (size_t d = 0; d < descriptors_.size(); ++d) {
            const QByteArray& prefix = descriptors_[d].prefix;
            const qsizetype available = std::min(prefix.size(), size - position);
            if (QByteArrayView(buffer_).sliced(position, available)
                != QByteArrayView(prefix).first(available))
                continue;
            if (available == prefix.size())
                return { position, static_cast<int>(d) };
            partial = true;
        }
        if (partial)
            return { position, -1 };
    }
    // No prefix anywhere: every byte from `from` on may be dropped.
    return { size, -1 };
}

bool PacketSplitter::startsAnotherPacket(const PacketDescriptor& descriptor, QByteArrayView candidate) const
{
    for (const PacketDescriptor& other : descriptors_) {
        // The search begins after the packet's own prefix, and kinds sharing that prefix are
        // skipped, so the packet never counts as starting another.
        if (other.prefix != descriptor.prefix
            && candidate.indexOf(QByteArrayView(other.prefix), descriptor.prefix.size()) >= 0)
            return true;
    }
    return false;
}

PacketSplitter::Outcome PacketSplitter::findEnd(
    qsizetype start, const PacketDescriptor& descriptor, qsizetype& length) const
{
    const QByteArrayView view(buffer_);
    const qsizetype available = buffer_.size() - start;

    if (descriptor.countByteIndex) {
        const qsizetype countIndex = *descriptor.countByteIndex;
        if (countIndex >= available)
            return Outcome::NeedMore;
        // Example: count byte at offset 2 holding 5 and a one-byte suffix give 2 + 1 + 5 + 1 = 9
        // bytes.
        const qsizetype counted
            = countIndex + 1 + static_cast<uint8_t>(view[start + countIndex]) + descriptor.suffix.size();
        // A count beyond the maximum, or a suffix missing at the counted end, falls through to the
        // plain suffix search.
        if (counted <= descriptor.maximumLength) {
            if (counted > available)
                return Outcome::NeedMore;
            if (view.sliced(start + counted - descriptor.suffix.size(), descriptor.suffix.size())
                == QByteArrayView(descriptor.suffix)) {
                length = counted;
                return Outcome::Packet;
            }
        }
    }

    // The suffix is sought only after the prefix and only within the maximum length.
    const qsizetype searchLength = std::min(available, descriptor.maximumLength);
    const qsizetype found = view.sliced(start, searchLength)
                                .indexOf(QByteArrayView(descriptor.suffix), descriptor.prefix.size());
    if (found >= 0) {
        // A counted packet whose count misses has lost bytes; if another kind of packet starts
        // inside it, that one is whole and must not be swallowed.
        if (descriptor.countByteIndex && startsAnotherPacket(descriptor, view.sliced(start, found)))
            return Outcome::Abandon;
        length = found + descriptor.suffix.size();
        return Outcome::Packet;
    }
    // No suffix within the maximum, once that many bytes are there, gives the prefix up; fewer
    // bytes may still complete it.
    return available >= descriptor.maximumLength ? Outcome::Abandon : Outcome::NeedMore;
}

std::vector<PacketSplitter::Packet> PacketSplitter::feed(QByteArrayView bytes)
{
    std::vector<Packet> packets;
    buffer_.append(bytes);
    qsizetype position = 0;
    while (position < buffer_.size()) {
        const Match match = findStart(position);
        position = match.position;
        if (match.descriptorIndex < 0)
            break; // nothing left, or a prefix still arriving
        const PacketDescriptor& descriptor = descriptors_[static_cast<size_t>(match.descriptorIndex)];
        qsizetype length = 0;
        const Outcome outcome = findEnd(position, descriptor, length);
        if (outcome == Outcome::NeedMore)
            break;
        if (outcome == Outcome::Abandon) {
            // Skipping a single byte lets a prefix inside the abandoned span still be found.
            ++position;
            continue;
        }
        packets.push_back({ match.descriptorIndex, buffer_.mid(position, length) });
        position += length;
    }
    // After a break, position is where an unfinished packet or partial prefix starts, so those
    // bytes survive.
    buffer_.remove(0, position);
    return packets;
}
