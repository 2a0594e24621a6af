#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

// Renders the moment a log row is written, "d MMM yyyy HH:mm" in the given locale (by default the
// system's, as the user set it) and local time. The clock can be replaced in tests.
class LogDateFormatter {
public:
    using Clock = std::function<QDateTime()>;

    explicit LogDateFormatter(QLocale locale = QLocale::system(), Clock clock = {});

    QString stringForCurrentDate() const;
    QString string(const QDateTime& moment) const;
    QLocale stampLocale() const { return locale; }

    static constexpr const char* pattern = "d MMM yyyy HH:mm";

private:
    QLocale locale;
    Clock clock;
};
