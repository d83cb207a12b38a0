#pragma once
// Speaks Japanese text: kakasi turns kanji into kana, espeak-ng's "ja" voice
// speaks it. speak() blocks until the text is spoken and is silent where the
// machine has no audio device or no voice.
#include <QString>
#include <cstdint>
#include <vector>

namespace tilm {

class Speech {
public:
    // Speaks through the audio device; returns false when nothing could be spoken.
    static bool speak(const QString &text);
    // Synthesizes into 16-bit mono samples instead of playing them.
    static std::vector<int16_t> synthesize(const QString &text, int *sampleRate = nullptr);
    // The text as espeak-ng receives it: kanji turned into hiragana.
    static QString toKana(const QString &text);
};

}  // namespace tilm
