#pragma once
// A quote site on 127.0.0.1 for the quote windows' tests: detail pages
// ("/stocks/detail/?code=") and company pages ("/markets/company/index.aspx?scode=")
// made by the test in the sites' layout, per code a way to fail, and a log of every
// request with its headers. Nothing here reaches beyond the loopback address.
#include "platform/tests/loopback_server.h"
#include "platform/tests/hang_guard.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace tilm::testing {

// Held: answered only once the test releases the held pages (release()), or
// after a hang guard of 30 s.
enum class PageMode { Normal, NotFound, ServerError, Slow, Held, CutShort, ShiftJis, Redirect, Endless };

struct QuotePage {
    std::string body;  // UTF-8
    PageMode mode = PageMode::Normal;
    std::string redirectTo;  // for Redirect: the address sent in Location
};

struct Request {
    std::string target;  // path and query
    std::string agent, accept, cookie;
};

class QuoteServer {
public:
    explicit QuoteServer(LoopbackServer::Accepts accepts = LoopbackServer::Accepts::AtOnce)
    {
        http_.server.Get("/stocks/detail/", [this](const httplib::Request &q, httplib::Response &r) {
            serve(q, r, q.get_param_value("code"));
        });
        http_.server.Get("/markets/company/index.aspx", [this](const httplib::Request &q, httplib::Response &r) {
            serve(q, r, q.get_param_value("scode"));
        });
        http_.server.Get("/moved", [this](const httplib::Request &q, httplib::Response &r) {
            serve(q, r, q.get_param_value("code"));
        });
        http_.start(accepts);
    }
    ~QuoteServer()
    {
        release();
        http_.stop();
    }

    QString base() const { return http_.base(); }
    // A held server takes connections from now on.
    void letIn() { http_.letIn(); }
    void set(const QString &code, const QuotePage &page)
    {
        std::lock_guard lock(mutex_);
        pages_[code.toStdString()] = page;
    }
    void set(const QString &code, const QString &body) { set(code, QuotePage{body.toStdString(), PageMode::Normal, {}}); }
    std::vector<Request> requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The codes asked for, in order.
    QStringList codes()
    {
        QStringList out;
        for (const Request &r : requests()) {
            const std::string &t = r.target;
            out << QString::fromStdString(t.substr(t.find('=') + 1, t.find('&') == std::string::npos
                                                                         ? std::string::npos
                                                                         : t.find('&') - t.find('=') - 1));
        }
        return out;
    }
    // Every response carries this cookie when set.
    std::string setCookie;

    // Held pages are answered from now on.
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        releasedChanged_.notify_all();
    }
    // How many held pages have been answered.
    int heldAnswered()
    {
        std::lock_guard lock(mutex_);
        return heldAnswered_;
    }

private:
    void serve(const httplib::Request &q, httplib::Response &r, const std::string &code)
    {
        QuotePage page;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({q.target, q.get_header_value("User-Agent"), q.get_header_value("Accept"),
                                 q.get_header_value("Cookie")});
            auto it = pages_.find(code);
            if (it == pages_.end()) {
                r.status = 404;
                return;
            }
            page = it->second;
        }
        if (!setCookie.empty())
            r.set_header("Set-Cookie", setCookie);
        switch (page.mode) {
        case PageMode::NotFound: r.status = 404; return;
        case PageMode::ServerError: r.status = 500; return;
        case PageMode::Redirect:
            r.status = 302;
            r.set_header("Location", page.redirectTo);
            return;
        case PageMode::Slow: std::this_thread::sleep_for(std::chrono::milliseconds(2500)); break;
        case PageMode::Held: {
            std::unique_lock lock(mutex_);
            releasedChanged_.wait_for(lock, kHangGuard, [this] { return released_; });
            ++heldAnswered_;
            break;
        }
        case PageMode::CutShort: {
            const std::string body = page.body;
            r.set_content_provider(body.size() + 100, "text/html", [body](size_t offset, size_t, httplib::DataSink &sink) {
                if (offset == 0)
                    sink.write(body.data(), body.size());
                return offset == 0;
            });
            return;
        }
        case PageMode::Endless:
            // A body without end (chunked; the server itself gives up after 64 MB).
            r.set_chunked_content_provider("text/html", [](size_t offset, httplib::DataSink &sink) {
                static const std::string block(1024 * 1024, 'x');
                if (offset >= (size_t(64) << 20))
                    return false;
                return sink.write(block.data(), block.size());
            });
            return;
        case PageMode::ShiftJis: {
            // The page as Shift-JIS bytes: not UTF-8.
            r.set_content("<html>\x93\xfa\x8c\x6f</html>", "text/html");
            return;
        }
        case PageMode::Normal: break;
        }
        r.set_content(page.body, "text/html; charset=utf-8");
    }

    LoopbackServer http_;
    std::mutex mutex_;
    std::map<std::string, QuotePage> pages_;
    std::vector<Request> requests_;
    std::condition_variable releasedChanged_;
    bool released_ = false;
    int heldAnswered_ = 0;
};

// A close "during" a run, ordered on what it stands for: asked at each of the
// run's looks at its window, it says "close" once the server has the run's
// request. A held server is let in at the first look, so the request arrives
// only after the run has looked at its window, as on a loaded machine, and a
// close that came by a count of looks would find the server without it.
class CloseOnceAsked {
public:
    explicit CloseOnceAsked(QuoteServer &server) : server_(&server) {}
    bool operator()()
    {
        if (!server_->requests().empty())
            return true;
        server_->letIn();
        return false;
    }

private:
    QuoteServer *server_;
};

// Korsel/QuoteHosts.txt naming the server for both kinds of page.
inline void WriteQuoteHosts(const QString &korsel, const QString &base)
{
    QDir().mkpath(korsel);
    QFile file(korsel + QStringLiteral("/QuoteHosts.txt"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QStringLiteral("quote=%1\r\ncompany=%1\r\n").arg(base).toUtf8());
}

// A detail page: the code's label, the price, then blocks (the previous close,
// passed over, then open, high, low) and the volume, as the portal lays them out.
inline QString DetailPage(const QString &label, const QString &price, const QStringList &blocks,
                          const QString &volume)
{
    QString page = QStringLiteral("<html><head><title>株価</title></head><body>\n<div class=\"forAddPortfolio\">"
                                  "<dl><dt>%1</dt><dd>東証</dd></dl></div>\n<table><tr><td class=\"stoksPrice\">%2"
                                  "</td></tr></table>\n")
                       .arg(label, price);
    for (const QString &b : blocks)
        page += QStringLiteral("<dl><dd class=\"ymuiEditLink mar0\"><strong>%1</strong><span class=\"date yjSt\">"
                               "（15:00）</span></dd></dl>\n")
                    .arg(b);
    page += QStringLiteral("<dl><dd class=\"ymuiEditLink mar0\"><strong>%1</strong>株<span class=\"date yjSt\">"
                           "（15:00）</span></dd></dl>\n</body></html>\n")
                .arg(volume);
    return page;
}

// A company page with its price, open, high, low and volume blocks.
inline QString CompanyPage(const QString &code, const QString &price, const QString &open, const QString &high,
                           const QString &low, const QString &volume)
{
    return QStringLiteral("<html><head>\n<title>%1 会社情報</title></head><body>\n"
                          "<dl><dt>現在値</dt><dd class=\"m-stockPriceElm_value now stc-now\">%2</dd></dl>\n"
                          "<dl><dt>始値</dt><dd class=\"stc-opening\">%3</dd></dl>\n"
                          "<dl><dt>高値</dt><dd class=\"stc-high\">%4</dd></dl>\n"
                          "<dl><dt>安値</dt><dd class=\"stc-low\">%5</dd></dl>\n"
                          "<dl><dt>売買高</dt><dd class=\"stc-sales\">%6</dd></dl>\n</body></html>\n")
        .arg(code, price, open, high, low, volume);
}

// A company page giving the market as the selected option after "市場".
inline QString MarketPage(const QString &code, const QString &market)
{
    return QStringLiteral("<html><head>\n<title>%1 ABC【日経会社情報】</title></head><body>\n"
                          "<table><tr><th>市場</th><td><select name=\"m\"><option value=\"1\" selected>%2</option>"
                          "<option value=\"2\">東２</option></select></td></tr></table>\n</body></html>\n")
        .arg(code, market);
}

}  // namespace tilm::testing
