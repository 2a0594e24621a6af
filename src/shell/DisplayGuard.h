#pragma once

#include <QtGlobal>
#include <QString>
#include <mutex>
#include <vector>

// A start without a usable display ends with one line saying so and exit status 1, where Qt
// would print several lines and abort with a core dump.
//
//   if (!DisplayGuard::displayNamed(platform)) -> print noDisplayLine(), exit 1
//   { DisplayGuard guard(...); QApplication app(...); } -> a failed connection exits in the guard
//
// While a guard lives, Qt's messages are held back: a start that fails shows only the one line,
// a start that succeeds prints them when the guard goes.
class DisplayGuard {
public:
    static constexpr int exitStatus = 1;

    // Whether a display is named at all: a platform chosen (`platform`, the value of -platform,
    // or QT_QPA_PLATFORM), DISPLAY or WAYLAND_DISPLAY set.
    static bool displayNamed(const QString& platform);
    // The line for a start without a display, ending in a newline.
    static QString noDisplayLine(const QString& program);

    DisplayGuard(const QString& program, const QString& platform);
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

private:
    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& message);

    struct Held {
        QtMsgType type;
        const char* file;
        int line;
        const char* function;
        const char* category;
        QString message;
    };
    static inline QtMessageHandler previous_ = nullptr;
    // Qt logs from threads of its own too (a display's event reader) while the application is made.
    static inline std::mutex heldMutex_;
    static inline std::vector<Held> held_; // guarded by heldMutex_
    static inline QString program_;
    static inline QString platform_;
};
