#pragma once

#include <QByteArray>
#include <optional>
#include <utility>

// How to cut one kind of packet out of a serial byte stream: it begins with `prefix`, ends with
// the first `suffix` after the prefix, and is at most `maximumLength` bytes long, prefix and
// suffix included.
//
// With `countByteIndex`, the byte at that offset counts the payload bytes that follow it; when
// the suffix stands right after that payload the packet ends there, even if the payload holds
// the suffix byte itself. Otherwise the first suffix ends it.
struct PacketDescriptor {
    PacketDescriptor(QByteArray prefix, QByteArray suffix, qsizetype maximumLength)
        : prefix(std::move(prefix))
        , suffix(std::move(suffix))
        , maximumLength(maximumLength)
    {
    }

    QByteArray prefix;
    QByteArray suffix;
    qsizetype maximumLength;
    std::optional<qsizetype> countByteIndex;
};
