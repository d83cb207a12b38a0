#include "platform/http.h"

#include "platform/errors.h"
#include "platform/textfile.h"

#include <QStringDecoder>
#include <QUrl>
#include <curl/curl.h>
#include <chrono>
#include <mutex>
#include <string>

namespace tilm {

namespace {

struct Body {
    std::string bytes;
    bool tooLarge = false;
};

size_t AppendBody(char *data, size_t size, size_t count, void *target)
{
    Body &body = *static_cast<Body *>(target);
    const size_t n = size * count;
    if (body.bytes.size() + n > kMaxPageBytes) {
        body.tooLarge = true;
        return 0;  // anything but n ends the transfer
    }
    body.bytes.append(data, n);
    return n;
}

struct Waiting {
    const std::function<bool()> *call = nullptr;
    std::chrono::steady_clock::time_point next;
    bool abandoned = false;
};

// One transfer through the multi handle, waiting at most 50 ms at a time, so the
// caller's wait function runs about every 50 ms (not at first: a page that comes
// at once is not interrupted) and can abandon the page.
CURLcode Perform(CURLM *multi, CURL *curl, Waiting &waiting)
{
    if (curl_multi_add_handle(multi, curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (!running)
            break;
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        const auto now = std::chrono::steady_clock::now();
        if (waiting.call && *waiting.call && now >= waiting.next) {
            waiting.next = now + std::chrono::milliseconds(50);
            if (!(*waiting.call)()) {
                waiting.abandoned = true;
                code = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
        }
    }
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl && !waiting.abandoned)
            code = msg->data.result;
    }
    curl_multi_remove_handle(multi, curl);
    return code;
}

// Scheme, host and port of an address, the port filled in from the scheme.
QString OriginOf(const QString &url)
{
    const QUrl u(url);
    const int port = u.port(u.scheme() == QLatin1String("https") ? 443 : 80);
    return u.scheme().toLower() + QStringLiteral("://") + u.host().toLower() + QLatin1Char(':') + QString::number(port);
}

bool Decode(const std::string &bytes, int codePage, QString &text)
{
    const QByteArray raw(bytes.data(), qsizetype(bytes.size()));
    if (codePage == kCodePageShiftJis) {
        text = DecodeCp932(raw);
        return true;
    }
    if (codePage != kCodePageUtf8)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(raw);
    return !decoder.hasError();
}

}  // namespace

struct HttpClient::Handle {
    CURL *curl = nullptr;
    CURLM *multi = nullptr;  // keeps the connections from page to page
    curl_slist *headers = nullptr;
    ~Handle()
    {
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

HttpClient::HttpClient(int timeoutSeconds) : handle_(std::make_unique<Handle>()), timeoutSeconds_(timeoutSeconds)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL *curl = curl_easy_init();
    handle_->multi = curl_multi_init();
    if (!curl || !handle_->multi) {
        if (curl)
            curl_easy_cleanup(curl);
        return;
    }
    handle_->curl = curl;
    handle_->headers = curl_slist_append(nullptr, "Accept: text/html, */*");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle_->headers);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // cookies kept in memory for the run
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are followed below, same origin only
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
}

HttpClient::~HttpClient() = default;

HttpResult HttpClient::get(const QString &url, int codePage)
{
    HttpResult result;
    CURL *curl = handle_->curl;
    if (!curl) {
        result.error = QStringLiteral("curl could not start");
        return result;
    }
    const QString origin = OriginOf(url);
    QString address = url;
    Body body;
    // A page that comes at once is not interrupted.
    Waiting waiting{&whileWaiting_, std::chrono::steady_clock::now() + std::chrono::milliseconds(50), false};
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeoutSeconds_));
    for (int hop = 0;; ++hop) {
        body = Body();
        const QByteArray bytes = address.toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, bytes.constData());
        const CURLcode code = Perform(handle_->multi, curl, waiting);
        if (body.tooLarge) {
            result.error = QStringLiteral("ページが大きすぎます (%1 MB を超えました)").arg(kMaxPageBytes >> 20);
            return result;
        }
        if (waiting.abandoned) {
            result.error = QStringLiteral("中止しました");
            return result;
        }
        if (code != CURLE_OK) {
            result.error = QString::fromUtf8(curl_easy_strerror(code));
            return result;
        }
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
        char *next = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
        if (result.status < 300 || result.status >= 400 || !next)
            break;
        const QString target = QString::fromUtf8(next);
        if (OriginOf(target) != origin) {
            result.error = QStringLiteral("他のサーバーへの転送は受け付けません: %1").arg(target);
            return result;
        }
        if (hop == 5) {
            result.error = QStringLiteral("転送が多すぎます");
            return result;
        }
        address = target;
    }
    if (result.status != 200) {
        result.error = QStringLiteral("HTTP %1").arg(result.status);
        return result;
    }
    if (!Decode(body.bytes, codePage, result.body)) {
        result.error = codePage == kCodePageUtf8 ? QStringLiteral("本文が UTF-8 ではありません")
                                                 : QStringLiteral("コードページ %1 は読めません").arg(codePage);
        result.body.clear();
        return result;
    }
    result.ok = true;
    return result;
}

HttpResult HttpGet(const QString &url, int timeoutSeconds)
{
    HttpClient client(timeoutSeconds);
    return client.get(url);
}

QString HttpGetTextCodePage(HttpClient &client, const QString &url, int codePage)
{
    const HttpResult r = client.get(url, codePage);
    if (!r.ok)
        throw PlatformError(QStringLiteral("%1: %2").arg(url, r.error));
    QString text;
    for (const QString &line : SplitLines(r.body))
        text += line + QLatin1Char('\n');
    return text;
}

QString HttpGetText(HttpClient &client, const QString &url)
{
    return HttpGetTextCodePage(client, url, kCodePageUtf8);
}

}  // namespace tilm
