#pragma once

#include <QByteArray>
#include <QString>

// A file the user names is written at exactly the bytes of its name, or not at all. The program
// holds names as text; a name whose bytes are not UTF-8 reaches it with U+FFFD in place of them
// (from the command line, a file dialog, a folder listing), and that text names another file.
class ExactName {
public:
    // Whether `bytes` are UTF-8, so that the text read from them gives them back.
    static bool isText(const QByteArray& bytes);
    // `bytes` for a message: UTF-8 as it is, every other byte as \xHH.
    static QString shown(const QByteArray& bytes);

    // Why a file cannot be written at the native path `bytes`; empty when it can be.
    static QString refusal(const QByteArray& bytes);
    // Why a file cannot be written at the text `path`: a U+FFFD in it stands for bytes that were
    // not UTF-8 where its folder holds a name of such bytes that reads as the same text, or a link
    // there leads to a name that is not UTF-8. Empty when the path's own bytes name the file meant.
    static QString refusal(const QString& path);

    // The reason, naming the part of the path (`name`, a file or folder name) that is not UTF-8.
    static QString notUtf8Text(const QByteArray& name);
};
