// The self-pipe of the terminal's waits. See WakePipe.h.
#include "frontend/WakePipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace z7x {
namespace {

// The read and write ends; -1 until made (written by open_wake_pipe before any handler runs).
int g_pipe[2] = {-1, -1};

// Without the pipe a signal may come between the check for it and poll(): look again this often.
constexpr int kWithoutPipeMs = 100;

}  // namespace

void open_wake_pipe() {
    if (g_pipe[0] >= 0) return;
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
        g_pipe[1] = fds[1];
        g_pipe[0] = fds[0];
    }
}

void wake_from_signal() {
    const int saved = errno;
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] ssize_t n = write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}

Woke wait_for_input(int fd, int timeout_ms) {
    if (g_pipe[0] < 0)
        timeout_ms = timeout_ms < 0 ? kWithoutPipeMs : std::min(timeout_ms, kWithoutPipeMs);
    pollfd fds[2] = {{fd, POLLIN, 0}, {g_pipe[0], POLLIN, 0}};
    const int n = poll(fds, g_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (n < 0) return errno == EINTR ? Woke::Signal : Woke::Timeout;
    Woke woke = Woke::Timeout;
    if (g_pipe[0] >= 0 && (fds[1].revents & POLLIN)) {
        char drain[64];
        while (read(g_pipe[0], drain, sizeof drain) > 0) {
        }
        woke = Woke::Signal;
    }
    // A terminal that hung up may still say it has input (its end): the hang-up comes first.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Woke::HangUp;
    if (fds[0].revents & POLLIN) return Woke::Input;
    return woke;
}

}  // namespace z7x
