#pragma once

#include <QByteArrayView>
#include <QString>

// Reads the latest version out of the update check's XML version document: the text of the last
// element named exactly "version" (no namespace prefix) that holds any, trimmed. Text inside child
// elements of "version" is not part of it. A version longer than maximumVersionLength makes the
// document malformed: no real version is that long, and it would be shown in full.
class VersionDocument {
public:
    enum class Status {
        Found, // `version` holds the latest version
        NoVersion, // well-formed, but no "version" element with text
        Malformed, // empty or not well-formed XML
    };

    struct Result {
        Status status = Status::Malformed;
        QString version;
    };

    static constexpr qsizetype maximumVersionLength = 64;

    static Result parse(QByteArrayView data);
};
