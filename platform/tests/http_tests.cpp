// The HTTP client against a server on 127.0.0.1: one handle that keeps cookies,
// the system's headers, redirects only within the same scheme, host and port, and
// every way a page can fail.
#include "platform/errors.h"
#include "platform/http.h"
#include "platform/tests/hang_guard.h"
#include "platform/tests/loopback_server.h"

#include <gtest/gtest.h>
#include <mutex>

using namespace tilm;

namespace {

// The handlers run on the server's threads: what they note is kept under a
// lock, and the threads are stopped before it goes.
struct Server : tilm::testing::LoopbackServer {
    Server()
    {
        auto log = [this](const httplib::Request &q) {
            const std::lock_guard lock(mutex_);
            cookies_.push_back(q.get_header_value("Cookie"));
            paths_.push_back(q.path);
        };
        server.Get("/one", [=](const httplib::Request &q, httplib::Response &r) {
            log(q);
            r.set_header("Set-Cookie", "session=abc; Path=/");
            r.set_content("一行目\r\n二行目\r三行目", "text/html; charset=utf-8");
        });
        server.Get("/two", [=](const httplib::Request &q, httplib::Response &r) {
            log(q);
            r.set_content("二", "text/html");
        });
        server.Get("/here", [=](const httplib::Request &q, httplib::Response &r) {
            log(q);
            r.status = 301;
            r.set_header("Location", "/two");
        });
        server.Get("/away", [=](const httplib::Request &q, httplib::Response &r) {
            log(q);
            r.status = 302;
            r.set_header("Location", q.get_param_value("to"));
        });
        server.Get("/status", [=](const httplib::Request &q, httplib::Response &r) {
            log(q);
            r.status = 500;
            r.set_content("oops", "text/plain");
        });
        server.Get("/slow", [=](const httplib::Request &q, httplib::Response &r) {
            log(q);
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            r.set_content("late", "text/plain");
        });
        server.Get("/short", [=](const httplib::Request &q, httplib::Response &r) {
            log(q);
            r.set_content_provider(50, "text/html", [](size_t offset, size_t, httplib::DataSink &sink) {
                if (offset == 0)
                    sink.write("half", 4);
                return offset == 0;
            });
        });
        server.Get("/sjis", [=](const httplib::Request &q, httplib::Response &r) {
            log(q);
            r.set_content("\x93\xfa\x8c\x6f\r\n", "text/html");
        });
        start();
    }
    ~Server() { stop(); }
    QString url(const char *path) const { return base() + path; }
    // The Cookie header and the path of every request so far.
    std::vector<std::string> cookies() const
    {
        const std::lock_guard lock(mutex_);
        return cookies_;
    }
    std::vector<std::string> paths() const
    {
        const std::lock_guard lock(mutex_);
        return paths_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> cookies_, paths_;
};

}  // namespace

TEST(HttpClient, KeepsCookiesFollowsOwnRedirectsAndGivesLines)
{
    Server s;
    HttpClient client(tilm::testing::kHangGuardMs / 1000);  // a hang guard
    EXPECT_EQ(HttpGetText(client, s.url("/one")), QStringLiteral("一行目\n二行目\n三行目\n"));
    EXPECT_EQ(HttpGetText(client, s.url("/two")), QStringLiteral("二\n"));
    EXPECT_EQ(HttpGetText(client, s.url("/here")), QStringLiteral("二\n"));
    const std::vector<std::string> cookies = s.cookies();
    ASSERT_EQ(cookies.size(), 4u);
    EXPECT_EQ(cookies[0], "");
    EXPECT_EQ(cookies[1], "session=abc");
    EXPECT_EQ(cookies[3], "session=abc");
    // The code page of the caller: Shift-JIS decoded when asked for.
    EXPECT_EQ(HttpGetTextCodePage(client, s.url("/sjis"), kCodePageShiftJis), QStringLiteral("日経\n"));
}

TEST(HttpClient, EveryFailureNamesItsAddressAndCause)
{
    Server s;
    Server other;
    HttpClient client;
    struct Case {
        QString url;
        QString cause;
    };
    const QString elsewhere = other.url("/two");
    const QString otherPort = QStringLiteral("/away?to=") + elsewhere;
    const QString otherScheme = QStringLiteral("/away?to=https://127.0.0.1:%1/two").arg(s.port());
    const QString otherHost = QStringLiteral("/away?to=http://localhost:%1/two").arg(s.port());
    const std::vector<Case> cases = {
        {s.url("/status"), "HTTP 500"},
        {s.url("/none"), "HTTP 404"},
        {s.url("/slow"), "Timeout"},
        {s.url("/short"), "Transferred a partial file"},
        {s.url("/sjis"), "UTF-8"},
        {s.url("") + otherPort, "他のサーバーへの転送"},
        {s.url("") + otherScheme, "他のサーバーへの転送"},
        {s.url("") + otherHost, "他のサーバーへの転送"},
    };
    for (const Case &c : cases) {
        // Only the slow page, answered late whatever the machine's speed, meets
        // a short timeout; for the others it is a hang guard.
        client.setTimeout(c.cause == "Timeout" ? 1 : tilm::testing::kHangGuardMs / 1000);
        try {
            HttpGetText(client, c.url);
            ADD_FAILURE() << c.url.toStdString();
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().startsWith(c.url)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(c.cause)) << e.text().toStdString();
        }
    }
    EXPECT_TRUE(other.paths().empty());
    // The handle is still usable after every failure.
    EXPECT_EQ(HttpGetText(client, s.url("/two")), QStringLiteral("二\n"));
}
