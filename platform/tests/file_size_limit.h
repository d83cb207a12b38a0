#pragma once
// A disk that fills up, for tests: while a FileSizeLimit lives, the kernel refuses
// every byte written past `bytes` in any file of this process (as a full disk
// refuses them), and the signal it would send for that is ignored.
#include <csignal>
#include <sys/resource.h>

namespace tilm {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit saved_ {};
    void (*handler_)(int) = nullptr;
};

}  // namespace tilm
