// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A relay between this process's sound clients and a server's socket that can hold back
// what the server sends: an answer the server has given is then still on its way to the
// client, for as long as the test wants. Every connection made to the relay's socket is
// passed on to the server's.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class Relay {
public:
    Relay(const std::string& listenAt, std::string serverAt)
        : serverAt_(std::move(serverAt)), listen_(Socket()) {
        const sockaddr_un address = Address(listenAt);
        ok_ = listen_ >= 0 &&
              ::bind(listen_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(listen_, 8) == 0;
        thread_ = std::thread([this] { Run(); });
    }

    ~Relay() {
        done_ = true;
        thread_.join();
        for (const Pair& pair : pairs_) {
            ::close(pair.client);
            ::close(pair.server);
        }
        ::close(listen_);
    }

    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    bool Ok() const { return ok_; }

    // While on, what the server sends is kept; turned off, what was kept goes on first.
    void HoldReplies(bool on) {
        std::lock_guard lock(mutex_);
        hold_ = on;
    }

    // Bytes the server has sent since replies were held.
    std::size_t Held() const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const Pair& pair : pairs_) {
            n += pair.held.size();
        }
        return n;
    }

private:
    struct Pair {
        int client;
        int server;
        std::vector<char> held;
    };

    static int Socket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

    static sockaddr_un Address(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        return address;
    }

    static bool WriteAll(int fd, const char* data, std::size_t n) {
        while (n > 0) {
            const ssize_t w = ::write(fd, data, n);
            if (w <= 0) {
                return false;
            }
            data += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }

    void Accept() {
        const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = Socket();
        const sockaddr_un address = Address(serverAt_);
        if (client < 0 || server < 0 ||
            ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        std::lock_guard lock(mutex_);
        pairs_.push_back({client, server, {}});
    }

    // Passes on what one side sent; false once either side has closed.
    bool Pass(Pair& pair, bool fromServer) {
        char buffer[65536];
        const ssize_t n = ::read(fromServer ? pair.server : pair.client, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        std::lock_guard lock(mutex_);
        if (!fromServer) {
            return WriteAll(pair.server, buffer, static_cast<std::size_t>(n));
        }
        if (hold_) {
            pair.held.insert(pair.held.end(), buffer, buffer + n);
            return true;
        }
        return WriteAll(pair.client, buffer, static_cast<std::size_t>(n));
    }

    void Run() {
        constexpr int kPoll_ms = 2; // how soon a release of held replies is noticed
        while (!done_) {
            std::vector<pollfd> fds = {{listen_, POLLIN, 0}};
            for (const Pair& pair : pairs_) {
                fds.push_back({pair.client, POLLIN, 0});
                fds.push_back({pair.server, POLLIN, 0});
            }
            ::poll(fds.data(), fds.size(), kPoll_ms);
            std::vector<std::size_t> closed;
            for (std::size_t i = 0; i < pairs_.size(); ++i) {
                const bool fromClient = fds[1 + 2 * i].revents != 0;
                const bool fromServer = fds[2 + 2 * i].revents != 0;
                if ((fromClient && !Pass(pairs_[i], false)) ||
                    (fromServer && !Pass(pairs_[i], true)) || !Release(pairs_[i])) {
                    closed.push_back(i);
                }
            }
            for (auto i = closed.rbegin(); i != closed.rend(); ++i) {
                std::lock_guard lock(mutex_);
                ::close(pairs_[*i].client);
                ::close(pairs_[*i].server);
                pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(*i));
            }
            if (fds[0].revents != 0) {
                Accept();
            }
        }
    }

    // Sends on what was held once holding has ended.
    bool Release(Pair& pair) {
        std::lock_guard lock(mutex_);
        if (hold_ || pair.held.empty()) {
            return true;
        }
        const bool ok = WriteAll(pair.client, pair.held.data(), pair.held.size());
        pair.held.clear();
        return ok;
    }

    const std::string serverAt_;
    const int listen_;
    bool ok_ = false;
    std::thread thread_;
    std::atomic<bool> done_{false};
    mutable std::mutex mutex_;
    bool hold_ = false;
    std::vector<Pair> pairs_; // changed by the relay's thread only, under mutex_
};
