#pragma once
// HTTP GET for the quote windows: one client per program run (one curl handle, so
// cookies stay in memory and connections are reused), the system's user agent and
// Accept header, a timeout, and no redirect to another scheme, host or port. A
// status other than 200, a transfer cut short and a body that does not decode are
// failures.
#include <QString>
#include <functional>
#include <memory>

namespace tilm {

struct HttpResult {
    bool ok = false;       // a whole response arrived with status 200 and decoded
    long status = 0;       // HTTP status, 0 when no response arrived
    QString body;          // the body as text
    QString error;         // what went wrong, when not ok
};

inline constexpr const char *kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageShiftJis = 932;
// No page of the quote sites comes near this; a body that grows past it is a
// failure ("ページが大きすぎます"), so an endless response cannot fill the memory.
inline constexpr size_t kMaxPageBytes = size_t(8) << 20;

class HttpClient {
public:
    explicit HttpClient(int timeoutSeconds = 30);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // The body decoded with the code page (65001 UTF-8 or 932); a byte sequence
    // that does not decode is a failure.
    HttpResult get(const QString &url, int codePage = kCodePageUtf8);
    void setTimeout(int seconds) { timeoutSeconds_ = seconds; }
    // Called about every 50 ms while a page is awaited or arrives, so the window
    // can repaint and be closed; returning false abandons the page ("中止しました").
    // Empty: nothing is called.
    void setWhileWaiting(std::function<bool()> whileWaiting) { whileWaiting_ = std::move(whileWaiting); }

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    int timeoutSeconds_;
    std::function<bool()> whileWaiting_;
};

// One GET on a client of its own.
HttpResult HttpGet(const QString &url, int timeoutSeconds = 30);

// The page as the quote windows read it: the body's lines, each followed by a
// line feed. Throws PlatformError naming the URL and the cause on any failure.
QString HttpGetText(HttpClient &client, const QString &url);
QString HttpGetTextCodePage(HttpClient &client, const QString &url, int codePage);

}  // namespace tilm
