/*
 * Splits, encodes and classifies web addresses as plain text, with no name lookup. `parseUrl` is
 * the gate for the rest: `originOf` and `isReachableServiceUrl` build on its lower-cased host and
 * filled-in port, and treat an address it rejects as empty or not reachable. Percent-encoding
 * works byte by byte, so UTF-8 text becomes one escape per byte outside the unreserved set.
 */
#include "platform/net/url.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace platform::net {

namespace {
std::string lower(std::string s)
{
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::string percentEncode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Unsigned, because a byte above 127 held as a negative char is not a valid argument to
    // isalnum and would print as more than two hex digits.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string percentDecode(const std::string& text, bool plusIsSpace)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must lie inside the text: "%41" gives "A", while "%4" and "%zz" pass through
        // character by character.
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += percentEncode(name) + "=" + percentEncode(value);
    }
    return out;
}

bool parseUrl(const std::string& url, UrlParts& out)
{
    auto sep = url.find("://");
    if (sep == std::string::npos) return false;
    UrlParts p;
    p.scheme = lower(url.substr(0, sep));
    if (p.scheme != "http" && p.scheme != "https") return false;
    std::string rest = url.substr(sep + 3);
    // The authority ends at the first of these, so "h?x=1" splits into host "h" and path "/?x=1".
    auto slash = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, slash);
    p.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (!p.path.empty() && p.path[0] != '/') p.path = "/" + p.path;
    if (authority.empty() || authority.find('@') != std::string::npos) return false;
    for (unsigned char c : authority) {
        if (std::isspace(c) || std::iscntrl(c)) return false;
    }
    std::string portText;
    // Brackets keep an IPv6 host's own colons apart from the port: "[::1]:8080" gives "::1" and
    // 8080. Without brackets the first colon starts the port, so a bare "::1" has an empty host
    // and is refused.
    if (authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) return false;
        p.host = authority.substr(1, close - 1);
        std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return false;
            portText = after.substr(1);
        }
    } else {
        auto colon = authority.find(':');
        p.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (p.host.empty()) return false;
    p.host = lower(p.host);
    p.port = p.scheme == "https" ? 443 : 80;
    if (!portText.empty()) {
        // Five digits at most keep atoi within int; a colon with nothing after it leaves the
        // scheme's default port.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), ::isdigit)) return false;
        p.port = std::atoi(portText.c_str());
        if (p.port <= 0 || p.port > 65535) return false;
    }
    out = p;
    return true;
}

std::string originOf(const std::string& url)
{
    UrlParts p;
    if (!parseUrl(url, p)) return {};
    // The parser stripped the brackets, so a host with a colon gets them back.
    std::string host = p.host.find(':') != std::string::npos ? "[" + p.host + "]" : p.host;
    const int standard = p.scheme == "https" ? 443 : 80;
    std::string port = p.port == standard ? std::string() : std::string(":").append(std::to_string(p.port));
    return p.scheme + "://" + host + port;
}

bool isLoopbackHost(const std::string& host)
{
    std::string h = lower(host);
    if (h == "localhost" || h == "::1") return true;
    // 127.x.y.z with four decimal parts.
    if (h.rfind("127.", 0) != 0) return false;
    int parts = 0;
    size_t i = 0;
    // `<=` lets a trailing dot yield an empty last part, which is refused; "127.1" is refused for
    // having two parts.
    while (i <= h.size()) {
        size_t dot = h.find('.', i);
        std::string part = h.substr(i, dot == std::string::npos ? std::string::npos : dot - i);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit) ||
            std::atoi(part.c_str()) > 255) {
            return false;
        }
        ++parts;
        if (dot == std::string::npos) break;
        i = dot + 1;
    }
    return parts == 4;
}

bool isReachableServiceUrl(const std::string& url, const std::string& plainHttpOrigin)
{
    UrlParts p;
    if (!parseUrl(url, p)) return false;
    if (p.scheme == "https") return true;
    if (isLoopbackHost(p.host)) return true;
    // Compared as text, so the setting must have the form `originOf` returns: lower case, no
    // trailing slash, port 80 left out.
    return !plainHttpOrigin.empty() && originOf(url) == plainHttpOrigin;
}

} // namespace platform::net
