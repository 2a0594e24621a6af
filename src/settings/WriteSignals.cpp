/*
 * Sets SIGXFSZ and SIGPIPE together to one disposition, with no flags and an empty mask, for both
 * ignore and restoreDefaults.
 */
#include "settings/WriteSignals.h"

#include <csignal>

namespace {

void setAll(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : { SIGXFSZ, SIGPIPE })
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

void WriteSignals::ignore()
{
    setAll(SIG_IGN);
}

void WriteSignals::restoreDefaults()
{
    setAll(SIG_DFL);
}
