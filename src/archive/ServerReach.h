#pragma once

#include <QString>

namespace orvane {

// What the network says of a database server that refused a connection,
// read without the client library's words, which come in the user's
// language: whether its name is known and whether it takes TCP connections.
enum class ServerReach { UnknownHost, NoAnswer, Answers };

// Looks the host up and tries a TCP connection to the port, waiting at most
// timeoutMs for it.
ServerReach reachServer(const QString& host, int port, int timeoutMs);

} // namespace orvane
