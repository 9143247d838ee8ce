#pragma once
// Web addresses as the game builds and checks them: percent-encoding, form
// bodies, the origin of an address and which addresses may be reached.
#include <string>
#include <utility>
#include <vector>

namespace platform::net {

// Percent-encodes every byte but the unreserved characters (RFC 3986).
std::string percentEncode(const std::string& text);
// Decodes %XX escapes (and "+" as a blank when `plusIsSpace`); a broken escape
// is kept as it is.
std::string percentDecode(const std::string& text, bool plusIsSpace = false);
// "a=1&b=x%20y": every name and value percent-encoded, in the given order.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);

// The parts of an absolute http or https address.
struct UrlParts {
    std::string scheme; // lower case
    std::string host;   // lower case, without brackets
    int port = 0;       // the given or the scheme's default port
    std::string path;   // from the first "/" on (with query), "/" when empty
};
// False for anything but a well-formed http or https address without
// credentials.
bool parseUrl(const std::string& url, UrlParts& out);
// "scheme://host[:port]" (the port only when it is not the scheme's default),
// or "" for an address that does not parse.
std::string originOf(const std::string& url);
// 127.0.0.0/8, "localhost" and ::1.
bool isLoopbackHost(const std::string& host);
// Whether the game may send a request to this address: https anywhere, plain
// http to a loopback address or to `plainHttpOrigin` ("http://host[:port]",
// a service explicitly configured without encryption; empty: none).
bool isReachableServiceUrl(const std::string& url, const std::string& plainHttpOrigin = {});

} // namespace platform::net
