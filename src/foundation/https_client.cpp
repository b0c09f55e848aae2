// The system's one call for fetching an address into memory: "https://" through libcurl with
// verification always on, "http://" handed to the plain HTTP client.
#include "foundation/https_client.h"

#include "foundation/plain_http.h"
#include "foundation/text.h"
#include "foundation/url.h"

#include <curl/curl.h>

#include <sys/socket.h>

#include <atomic>

namespace {

// curl's global state is made once, on the first HTTPS request, and never torn down; when making it
// fails, HTTPS stays off for the rest of the run.
bool curlReady()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// UTF-16 units of a UTF-8 text: one per sequence, two for the four-byte ones.
std::size_t utf16Length(const char* text)
{
    std::size_t units = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        if (!isUtf8Continuation(*at))
            units += static_cast<unsigned char>(*at) >= 0xF0 ? 2 : 1;
    }
    return units;
}

class UrlHandle
{
public:
    UrlHandle() : handle(curl_url()) {}
    ~UrlHandle() { curl_url_cleanup(handle); }
    UrlHandle(const UrlHandle&) = delete;
    UrlHandle& operator=(const UrlHandle&) = delete;

    // The UTF-16 length of one part, 0 when the address has none.
    std::size_t partLength(CURLUPart part) const
    {
        char* text = nullptr;
        if (curl_url_get(handle, part, &text, 0) != CURLUE_OK || text == nullptr)
            return 0;
        const std::size_t length = utf16Length(text);
        curl_free(text);
        return length;
    }

    CURLU* handle;
};

// Splits the address and checks it: "https" and parts no longer than the limits. User name and
// password parts are removed, so they are never sent anywhere.
bool prepareAddress(const std::string& url, UrlHandle& address, bool allowPlain)
{
    if (address.handle == nullptr || curl_url_set(address.handle, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return false;
    char* scheme = nullptr;
    if (curl_url_get(address.handle, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr)
        return false;
    const bool accepted = std::string(scheme) == "https" || (allowPlain && std::string(scheme) == "http");
    curl_free(scheme);
    if (!accepted)
        return false;
    curl_url_set(address.handle, CURLUPART_USER, nullptr, 0);
    curl_url_set(address.handle, CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(address.handle, CURLUPART_OPTIONS, nullptr, 0);
    const std::size_t query = address.partLength(CURLUPART_QUERY);
    const std::size_t fragment = address.partLength(CURLUPART_FRAGMENT);
    // The query limit counts the text after the path, its '?' and any fragment included.
    const std::size_t extra = (query > 0 ? query + 1 : 0) + (fragment > 0 ? fragment + 1 : 0);
    return address.partLength(CURLUPART_HOST) <= httpsMaxHostChars &&
           address.partLength(CURLUPART_PATH) <= httpsMaxPathChars && extra <= httpsMaxQueryChars;
}

// Every descriptor of the program is close-on-exec, curl's connections included.
curl_socket_t openCloseOnExecSocket(void*, curlsocktype, curl_sockaddr* address)
{
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

struct BodySink
{
    std::string* body;
    bool capped = false; // reading stopped because the body grew past the cap
};

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    const size_t bytes = size * count;
    sink->body->append(data, bytes);
    if (sink->body->size() > httpsBodyCap) {
        sink->capped = true;
        return 0; // a short count makes curl stop reading
    }
    return bytes;
}

// A non-zero answer makes curl give up the transfer.
int progressStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// One GET through curl. allowPlain lets "http://" through as well (redirects stay https only); a
// stop flag, when given, is looked at by curl's progress callback.
bool curlGet(const std::string& url, std::string& body, uint32_t& status, const HttpsTrust& trust,
             bool allowPlain, const std::atomic<bool>* stop)
{
    status = 0;
    body.clear();
    if (!isSendableUrl(url))
        return false;
    UrlHandle address;
    if (!prepareAddress(url, address, allowPlain) || !curlReady())
        return false;
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
        return false;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    BodySink sink{&body};

    curl_easy_setopt(curl, CURLOPT_CURLU, address.handle);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, allowPlain ? "https,http" : "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, httpsMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trust.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, trust.caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, openCloseOnExecSocket);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // any thread: no alarm signals for time-outs
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, httpsConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, httpsReceiveTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, httpsUserAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (stop != nullptr) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progressStop);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode result = curl_easy_perform(curl);
    long code = 0;
    if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code > 0)
        status = static_cast<uint32_t>(code);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    // A body cut short by the connection is a failed request, whatever its status said; only the
    // cap's own stop keeps the answer good.
    const bool transferred = result == CURLE_OK || (result == CURLE_WRITE_ERROR && sink.capped);
    return transferred && status >= 200 && status <= 299;
}

} // namespace

bool httpsGet(const std::string& url, std::string& body, uint32_t& status, const HttpsTrust& trust)
{
    return curlGet(url, body, status, trust, false, nullptr);
}

bool httpGetStoppable(const std::string& url, std::string& body, uint32_t& status, const std::atomic<bool>& stop)
{
    return curlGet(url, body, status, HttpsTrust{}, true, &stop);
}

bool httpGet(const std::string& url, std::string& body, uint32_t& status)
{
    if (isHttpUrl(url))
        return plainHttpGet(url, body, status, -1, 0, nullptr);
    return httpsGet(url, body, status, HttpsTrust{});
}
