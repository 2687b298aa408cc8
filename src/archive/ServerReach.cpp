/*
 * Tells an unknown host name from a silent or refusing server. The name is resolved first, then
 * its addresses are tried in turn until one accepts a TCP connection, which is closed at once with
 * nothing sent.
 */
#include "ServerReach.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace orvane {

namespace {

struct AddressesFree {
    void operator()(addrinfo* addresses) const { freeaddrinfo(addresses); }
};

bool connects(const addrinfo& address, int timeoutMs)
{
    // Non-blocking, so that connect returns at once with EINPROGRESS and poll sets the length of
    // the wait.
    const int socketFd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK, address.ai_protocol);
    if (socketFd < 0)
        return false;
    bool connected = ::connect(socketFd, address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting { socketFd, POLLOUT, 0 };
        int error = 0;
        socklen_t length = sizeof error;
        // A socket also turns writable when the connection fails, so SO_ERROR decides: 0 means
        // connected, ECONNREFUSED that the port is closed. poll gives 0 on a timeout.
        connected = poll(&waiting, 1, timeoutMs) == 1
            && getsockopt(socketFd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    close(socketFd);
    return connected;
}

} // namespace

ServerReach reachServer(const QString& host, int port, int timeoutMs)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return ServerReach::UnknownHost;
    // Owns the list from here, so it is freed on either return below.
    const std::unique_ptr<addrinfo, AddressesFree> addresses(found);
    for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
        if (connects(*address, timeoutMs))
            return ServerReach::Answers;
    }
    return ServerReach::NoAnswer;
}

} // namespace orvane
