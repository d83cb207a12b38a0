/*
 * Turns Japanese text into kana with kakasi, then speaks it with espeak-ng or collects the speech
 * as 16-bit samples. speak and synthesize both convert the text first and then take the shared
 * lock. Initialise restarts espeak-ng whenever a call needs the other output mode, so alternating
 * speak and synthesize reinitialises each time.
 */
#include "platform/speech.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>
#include <espeak-ng/speak_lib.h>
#include <mutex>

extern "C" {
#include <libkakasi.h>
}

namespace tilm {

namespace {

// One lock serialises the kakasi and espeak-ng calls, whose state (the options, g_mode, g_rate) is
// process-wide.
std::mutex &SpeechLock()
{
    static std::mutex lock;
    return lock;
}

// The kakasi library works in EUC-JP: its UTF-8 options give nothing back.
bool KakasiReady()
{
    // The options are set once per process; if that fails, every later toKana returns its text
    // unchanged.
    static bool ready = [] {
        static char a0[] = "kakasi", a1[] = "-ieuc", a2[] = "-oeuc", a3[] = "-JH", a4[] = "-KH";
        char *argv[] = {a0, a1, a2, a3, a4};
        return kakasi_getopt_argv(5, argv) == 0;
    }();
    return ready;
}

int CollectSamples(short *wav, int count, espeak_EVENT *events)
{
    // user_data is the vector synthesize passes as espeak_Synth's last argument; each callback
    // appends its samples.
    auto *out = static_cast<std::vector<int16_t> *>(events->user_data);
    if (wav && count > 0 && out)
        out->insert(out->end(), wav, wav + count);
    return 0;
}

enum class Mode { None, Playback, Synchronous };
Mode g_mode = Mode::None;
// The sample rate espeak_Initialize returned, or 0 after a failed initialisation or voice
// selection.
int g_rate = 0;

bool Initialise(Mode mode)
{
    // The same mode again is not retried: an earlier failure keeps returning false.
    if (g_mode == mode)
        return g_rate > 0;
    if (g_mode != Mode::None)
        espeak_Terminate();
    g_mode = mode;
    g_rate = espeak_Initialize(mode == Mode::Playback ? AUDIO_OUTPUT_SYNCH_PLAYBACK : AUDIO_OUTPUT_SYNCHRONOUS,
                               0, nullptr, 0);
    if (g_rate <= 0)
        return false;
    if (espeak_SetVoiceByName("ja") != EE_OK) {
        g_rate = 0;
        return false;
    }
    if (mode == Mode::Synchronous)
        espeak_SetSynthCallback(CollectSamples);
    return true;
}

}  // namespace

QString Speech::toKana(const QString &text)
{
    std::lock_guard<std::mutex> guard(SpeechLock());
    if (!KakasiReady())
        return text;
    QStringEncoder toEuc("EUC-JP");
    QByteArray euc = toEuc.encode(text);
    if (toEuc.hasError())
        return text;
    char *converted = kakasi_do(euc.data());
    if (!converted)
        return text;
    QStringDecoder fromEuc("EUC-JP");
    const QString result = fromEuc.decode(QByteArray(converted));
    kakasi_free(converted);
    return result.isEmpty() ? text : result;
}

bool Speech::speak(const QString &text)
{
    // Converted before the guard: toKana takes the same non-recursive mutex, so converting under
    // the guard would deadlock.
    const QByteArray utf8 = toKana(text).toUtf8();
    std::lock_guard<std::mutex> guard(SpeechLock());
    if (!Initialise(Mode::Playback))
        return false;
    // The length counts the terminating NUL; espeak_Synchronize blocks until the speech has been
    // played.
    return espeak_Synth(utf8.constData(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr) == EE_OK
        && espeak_Synchronize() == EE_OK;
}

std::vector<int16_t> Speech::synthesize(const QString &text, int *sampleRate)
{
    const QByteArray utf8 = toKana(text).toUtf8();
    std::vector<int16_t> samples;
    std::lock_guard<std::mutex> guard(SpeechLock());
    if (!Initialise(Mode::Synchronous))
        return samples;
    espeak_Synth(utf8.constData(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
    espeak_Synchronize();
    if (sampleRate)
        *sampleRate = g_rate;
    return samples;
}

}  // namespace tilm
