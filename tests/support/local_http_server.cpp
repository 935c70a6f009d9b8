/*
 * Serves HTTP on a loopback port chosen by the kernel, one connection at a time on a background
 * thread. The constructor binds, listens and starts serve. serve polls the listening socket
 * together with a wake pipe, and the destructor sets stopping_ and writes to the pipe so that the
 * blocking poll returns before join. handle reads one request head, records it, and passes the raw
 * client socket to the handler registered for its path. routes_ and requests_ are shared with the
 * test thread under mutex_.
 */
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <stdexcept>

namespace vantor::test {

LocalHttpServer::LocalHttpServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed address leaves port 0, so bind picks a free port. getsockname then reads the chosen
  // port back into the same address.
  socklen_t size = sizeof address;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // The thread starts last, once listenFd_, port_ and wakeFds_ are all set.
  thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  (void)!::write(wakeFds_[1], "x", 1);
  // Joining before closing keeps the descriptors valid while serve may still be polling them.
  thread_.join();
  ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
}

void LocalHttpServer::route(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  // A later route for the same path replaces the earlier one.
  routes_[path] = std::move(handler);
}

void LocalHttpServer::routeBytes(const std::string& path, std::string response) {
  // The response is moved into the handler, and every request to the path sends these bytes again.
  route(path, [response = std::move(response)](int client) { sendAll(client, response); });
}

std::string LocalHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LocalHttpServer::serve() {
  while (!stopping_) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // A byte on the wake pipe ends serving, even when a connection is waiting too.
    if (fds[1].revents) return;
    int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Connections are handled one after another on this thread, so a slow handler delays the next
    // client.
    handle(client);
    ::shutdown(client, SHUT_WR);
    ::close(client);
  }
}

void LocalHttpServer::handle(int client) {
  // A client that stops sending makes recv fail after 5 s, which ends the read.
  timeval timeout{5, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string head;
  char buffer[4096];
  // Reading stops at the blank line that ends the head, or after 64 KiB. Body bytes that arrive in
  // the same chunk stay in head.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    // If the peer closes or times out before the head is complete, nothing is recorded and no
    // answer is sent.
    if (n <= 0) return;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  // "GET /path HTTP/1.1"
  auto first = head.find(' ');
  auto second = head.find(' ', first + 1);
  // For "GET /a HTTP/1.1", first is 3 and second is 6, which gives "/a". A head without two spaces
  // gives an empty path.
  std::string path = first == std::string::npos || second == std::string::npos
                         ? std::string()
                         : head.substr(first + 1, second - first - 1);
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(head);
    // The handler is copied out so that it runs without holding mutex_.
    if (auto it = routes_.find(path); it != routes_.end()) handler = it->second;
  }
  if (handler)
    handler(client);
  else
    sendAll(client, httpResponse(500, "no test route here"));
}

std::string httpResponse(int status, std::string_view body, std::string_view extraHeaders) {
  // The reason phrase is always "X", whatever the status.
  std::string response = "HTTP/1.1 " + std::to_string(status) + " X\r\n";
  response += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  response += "Connection: close\r\n";
  response += extraHeaders;
  response += "\r\n";
  response += body;
  return response;
}

void sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // Sending ends quietly when zero bytes go out or when an error such as a reset peer occurs.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void waitForPeerClose(int fd, int seconds) {
  char buffer[512];
  // Each round polls for 100 ms, so seconds * 10 rounds make up the limit. Any data read meanwhile
  // is discarded.
  for (int waited = 0; waited < seconds * 10; ++waited) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // End of stream or a hard error means the peer is gone. EAGAIN and EINTR keep the wait going.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
  }
}

}  // namespace vantor::test
