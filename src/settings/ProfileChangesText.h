#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

// The words of the "Profile Loaded with Changes" alert: one line per value of the profile that
// was not used as it was, each setting named as the window names it ("Monitored band 8",
// "Spectrum threshold") rather than by its key, and the alert's text, which lists a bounded number
// of them so that the box fits on a screen.
class ProfileChangesText {
public:
    static constexpr qsizetype maximumListedChanges = 20;

    // "Monitored frequency 3" for "monitoredFrequency2", and so on; an unknown key as it is.
    static QString nameOf(const QString& key);

    static QString partsLeftOut();
    static QString clamped(const QString& key, const QVariant& was, std::int64_t now);
    static QString textCut(const QString& key, qsizetype length);
    static QString idReplaced(const QString& key, const QString& id, const QString& now);
    // A value of the wrong kind, which the load left out.
    enum class Expected { number, frequency, boolean, item };
    static QString leftOut(const QString& key, const QVariant& value, Expected expected);
    // An item left out for one of its entries, missing or of the wrong kind.
    static QString itemLeftOut(const QString& key, const QString& entry, const QVariant& value);

    // The informative text of the alert: at most maximumListedChanges lines, then how many more.
    static QString informativeText(const QStringList& changes);
};
