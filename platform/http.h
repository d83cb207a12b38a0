#pragma once
// One blocking HTTP GET with a timeout, the system's user agent and Accept
// header; the body comes back decoded as UTF-8.
#include <QString>

namespace tilm {

struct HttpResult {
    bool ok = false;       // a response arrived with status 200
    long status = 0;       // HTTP status, 0 when no response arrived
    QString body;          // the body as UTF-8 text
    QString error;         // what went wrong, when not ok
};

inline constexpr const char *kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

HttpResult HttpGet(const QString &url, int timeoutSeconds = 30);

}  // namespace tilm
