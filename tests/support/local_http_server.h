#pragma once
// A small HTTP server on 127.0.0.1 for the web client's tests. Each route writes a raw
// response (or misbehaves on purpose); the server closes the connection afterwards.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vantor::test {

class LocalHttpServer {
 public:
  using Handler = std::function<void(int client)>;

  LocalHttpServer();  // listens on a free port of 127.0.0.1
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void route(const std::string& path, Handler handler);
  // A route that answers with these exact bytes.
  void routeBytes(const std::string& path, std::string response);
  std::string url(const std::string& path) const;
  // The request heads received so far, oldest first.
  std::vector<std::string> requests() const;

 private:
  void serve();
  void handle(int client);

  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Handler> routes_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// "HTTP/1.1 <status> X" with Content-Length, Connection: close and the extra header lines
// (each ending in CR LF), then the body.
std::string httpResponse(int status, std::string_view body, std::string_view extraHeaders = "");
// Sends every byte it can; a peer that went away is not an error here.
void sendAll(int fd, std::string_view bytes);
// Waits until the peer closes the connection, at most `seconds`.
void waitForPeerClose(int fd, int seconds);

}  // namespace vantor::test
