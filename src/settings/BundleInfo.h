#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The application's information dictionary: name, installed version and the addresses it uses.
// Any entry may be absent; the controllers that read it say what they do then.
struct BundleInfo {
    std::optional<QString> bundleName; // "CFBundleName"
    std::optional<QString> shortVersion; // "CFBundleShortVersionString"
    std::optional<QString> versionURL; // "Version URL"
    std::optional<QString> updateURL; // "Update URL"
    std::optional<QString> helpURL; // the help page

    // The values built into this program.
    static BundleInfo main();

    // An absolute https address made from `text`, or an invalid QUrl. Only https is ever fetched or
    // opened, so a plain-http or malformed entry counts as missing.
    static QUrl httpsUrl(const std::optional<QString>& text);
};
