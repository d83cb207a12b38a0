#include "platform/fullwidth.h"

#include "platform/errors.h"

#include <memory>
#include <mutex>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace tilm {

namespace {

icu::Transliterator &HalfToFull()
{
    static std::unique_ptr<icu::Transliterator> instance;
    static std::once_flag once;
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        instance.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Halfwidth-Fullwidth"), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            instance.reset();
    });
    if (!instance)
        throw PlatformError(QStringLiteral("ICU の全角変換 (Halfwidth-Fullwidth) が使えません"));
    return *instance;
}

std::mutex &TransliteratorLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

QString MapToFullWidth(const QString &text)
{
    icu::UnicodeString u(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
    {
        std::lock_guard<std::mutex> guard(TransliteratorLock());
        HalfToFull().transliterate(u);
    }
    return QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
}

}  // namespace tilm
