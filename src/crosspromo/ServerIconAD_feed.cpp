// The feed of ServerIconAD: the request loop and the reading of a 200 answer.
#include <algorithm>

#include "crosspromo/ServerIconAD.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/web.h"

namespace kr {

namespace {

constexpr size_t kMaxLoggedChars = 2048;

// Downloaded text goes into the log on one line and within bounds: control characters are escaped (a
// newline in a feed cannot forge a log line) and a long text is cut with its length noted.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, kMaxLoggedChars)) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7f)
            out += "\\x" + std::string(1, "0123456789abcdef"[u >> 4]) + "0123456789abcdef"[u & 15];
        else
            out += c;
    }
    if (text.size() > kMaxLoggedChars) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace

void ServerIconAD::LogText(const std::string& text) const {
    engine().log().Info("ServerIconAD: " + OneLine(text));
}

// One routine for the whole fetch: each pass of the loop is one try. An offline device, a network error
// and a non-200 answer all wait `waitTime` before the next try, so a dead server is not asked in a tight
// loop.
Routine ServerIconAD::GetRequest(std::string uri) {
    for (;;) {
        if (engine().device().reachability() == Reachability::NotReachable) {
            co_await WaitSeconds(waitTime);
            waitTime = std::min(waitTime + 1, kLongestWait);
            continue;
        }
        WebOptions options;
        options.maxBytes = kMaxFeedBytes;
        std::shared_ptr<WebRequest> request = engine().web().Get(uri, options);
        co_await WaitWeb(request);
        Log& log = engine().log();
        log.Info("ServerIconAD: response code " + std::to_string(request->status));
        if (!request->error.empty() || request->status != 200) {
            log.Info(std::string("ServerIconAD: feed request failed, network error: ") +
                     (request->error.empty() ? "false" : "true"));
            log.Info("ServerIconAD: " +
                     (request->error.empty() ? "HTTP " + std::to_string(request->status) : request->error));
            co_await WaitSeconds(waitTime);
            waitTime = std::min(waitTime + 1, kLongestWait);
            continue;
        }
        ProcessFeed(request->body);
        co_return;
    }
}

// Only the entries a slot can show have their icon fetched: the rest stay in the list, never ready, as an
// entry whose icon failed does.
void ServerIconAD::ProcessFeed(const std::string& body) {
    LogText("feed " + body);
    if (!ParsePieces(body)) return;
    RemoveUnwanted();
    const size_t shown = std::min(fetchedAds.size(), iconsPlacements.size());
    for (size_t i = 0; i < shown; ++i) {
        engine().log().Info("fetched " + std::to_string(i));
        StartRoutine(GetTextureForAds(i));
    }
    LogText("feed " + body);
    adsFetched = true;
    ShowPlacements();
    if (fetchedAds.empty()) SetActive(AdsPanel, false);
}

// The feed is read object by object: the text is cut at every "}", each piece but the last loses its
// first character (the "[" or the "," before the object) and gets its "}" back. A piece that is not an
// object stops the reading; what was read so far stays, unfiltered, and no image is fetched. Only the
// first kMaxFeedEntries objects are read; the rest are counted and passed over.
bool ServerIconAD::ParsePieces(const std::string& body) {
    const auto pieces = static_cast<size_t>(std::count(body.begin(), body.end(), '}'));
    engine().log().Info("ServerIconAD: " + std::to_string(pieces) + " feed entries");
    if (pieces > kMaxFeedEntries)
        engine().log().Info("ServerIconAD: only the first " + std::to_string(kMaxFeedEntries) +
                            " feed entries are read");
    size_t start = 0;
    for (size_t i = 0; i < std::min(pieces, kMaxFeedEntries); ++i) {
        const size_t close = body.find('}', start);
        const std::string piece = body.substr(start, close - start);
        start = close + 1;
        LogText("entry " + piece);
        std::optional<IconAd> ad;
        std::string why = "empty";
        if (!piece.empty()) ad = IconAd::CreateIconFromJSON(piece.substr(1) + "}", &why);
        if (!ad) {
            engine().log().Error("ServerIconAD: feed entry " + std::to_string(i) + " is not a JSON object (" +
                                 why + "); the rest of the feed is ignored");
            return false;
        }
        fetchedAds.push_back(std::move(*ad));
    }
    return true;
}

void ServerIconAD::RemoveUnwanted() {
    const std::string self = engine().device().packageIdentifier();
    std::erase_if(fetchedAds, [&](const IconAd& ad) { return !ad.active || ad.bundle_id == self; });
}

void ServerIconAD::ShowPlacements() {
    const size_t shown = std::min(fetchedAds.size(), iconsPlacements.size());
    for (size_t i = 0; i < shown; ++i) SetActive(iconsPlacements[i], true);
}

}  // namespace kr
