// Route and link changes from the kernel: a netlink socket subscribed to the link, address and
// IPv4 route groups, read on the network thread. Where no such socket can be made, the routes are
// looked at every 2 seconds instead.

#include "platform/network/RouteWatcher.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <atomic>
#include <cerrno>

#include "platform/network/NetworkThread.h"

namespace platform::network::detail {

namespace {

constexpr int kPollMilliseconds = 2000;

std::atomic<bool> started{false};

int openRouteSocket() {
  const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return -1;
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads every queued message; their content does not matter, only that something changed.
void drain(int fd) {
  std::array<char, 8192> buffer;
  for (;;) {
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    return;  // EAGAIN: nothing more; ENOBUFS: messages were lost, which is a change all the same
  }
}

}  // namespace

void watchRoutes(std::function<void()> onChange) {
  if (started.exchange(true)) return;
  postToNetworkThread([onChange = std::move(onChange)] {
    // The watcher lives on the network thread until the process ends.
    const int fd = openRouteSocket();
    if (fd >= 0) {
      auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
      QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd, onChange] {
        drain(fd);
        onChange();
      });
      addShutdownTask([notifier, fd] {
        delete notifier;
        ::close(fd);
      });
      return;
    }
    auto* timer = new QTimer();
    timer->setInterval(kPollMilliseconds);
    QObject::connect(timer, &QTimer::timeout, timer, onChange);
    timer->start();
    addShutdownTask([timer] { delete timer; });
  });
}

}  // namespace platform::network::detail
