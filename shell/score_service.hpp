#pragma once
// The score service's requests and replies, as plain functions of their parts.
// Every part of an address and of a form is percent-encoded; the service's base
// address comes from the build settings.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell {

// The origin of a score service configured with plain http to a host that is
// not this machine ("http://host[:port]"), or "" (https, or a loopback test
// service): the one address the game then reaches unencrypted.
std::string plainHttpServiceOrigin(const std::string& configured);

// The base address without a final "/".
std::string serviceBase(const std::string& configured);
// base + "/get/vorlix/currentrank/" + score + "/".
std::string rankQueryUrl(const std::string& base, int64_t score);
// base + "/post/vorlix/score/".
std::string scoreSubmitUrl(const std::string& base);
// base + "/get/vorlix/webviewleaderboard/alltime/" + score + "/" + device.
std::string leaderboardUrl(const std::string& base, int64_t score, const std::string& deviceId);
// The four fields of a score submission; `userData` is {"levelNumber": N}.
std::vector<std::pair<std::string, std::string>> scoreForm(const std::string& deviceId, int64_t score,
                                                           int64_t level);
// `{"levelNumber": N}`, written by the JSON writer (one blank after the colon).
std::string levelUserData(int64_t level);
// The rank a reply body holds, in plain digits: one JSON value that is a whole
// number from 1 to kMaxRank (a number, or its digits as text); anything else
// (0, -5, 3.75, 30 digits, words) is no rank.
std::optional<std::string> rankText(const std::string& body);

// The largest rank shown, and the longest rank reply read.
constexpr int64_t kMaxRank = 1000000000;
constexpr size_t kMaxRankReplyBytes = 1024;

} // namespace shell
