#pragma once

#include "platform/serial/PacketDescriptor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// Cuts a byte stream into packets by their descriptors. Bytes may arrive in any chunking; the
// packets come out the same. Bytes outside packets are dropped; a prefix whose packet would
// exceed its maximum length is given up and the search goes on at the next byte.
class PacketSplitter {
public:
    struct Packet {
        int descriptorIndex;
        QByteArray bytes;
        bool operator==(const Packet&) const = default;
    };

    explicit PacketSplitter(std::vector<PacketDescriptor> descriptors);

    // Appends the bytes and returns every packet they complete, in stream order.
    std::vector<Packet> feed(QByteArrayView bytes);
    void reset();

    const std::vector<PacketDescriptor>& descriptors() const { return descriptors_; }

private:
    enum class Outcome { Packet, Abandon, NeedMore };
    struct Match {
        qsizetype position;
        int descriptorIndex; // -1: a prefix cut off by the end of the buffer
    };

    Match findStart(qsizetype from) const;
    Outcome findEnd(qsizetype start, const PacketDescriptor& descriptor, qsizetype& length) const;
    bool startsAnotherPacket(const PacketDescriptor& descriptor, QByteArrayView candidate) const;

    std::vector<PacketDescriptor> descriptors_;
    QByteArray buffer_;
};
