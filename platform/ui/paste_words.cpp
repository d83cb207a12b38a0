/*
 * Builds the Japanese words shown when a paste or drop into a memo is refused, and judges whether
 * a text that arrived whole may go in. Each message names the cause first and then the way on.
 * NotGiven maps each CopyRead ending to its words, handing LetGoDuring to NotHandedOver and every
 * other unlisted ending to NoAnswer. Judged checks the memo's limit before the size the copy
 * announced, and a refusal is a MemoTake with empty text and the message.
 */
#include "platform/ui/paste_words.h"

#include <QLocale>

namespace tilm {

namespace {

// Numbers are grouped as the Japanese locale writes them, so 1234567 reads "1,234,567".
QString Counted(qint64 n)
{
    return QLocale(QLocale::Japanese).toString(n);
}

}  // namespace

QString TooLongForAMemo(TextSize size, bool whole, const QString &way)
{
    const QString most = Counted(kMemoPasteMost);
    // Only a whole text has a known size, so only then are its characters and lines named beside
    // the limit.
    const QString why = whole ? QStringLiteral("貼り付けるテキストは %1 文字、%2 行あり、このメモで扱える大きさ（%3 文字まで）を超えるため、")
                                    .arg(Counted(size.characters), Counted(size.lines), most)
                              : QStringLiteral("貼り付けるテキストは、このメモで扱える %1 文字を超えるため、").arg(most);
    return why + QStringLiteral("貼り付けませんでした。%1 文字以内に分けて貼り付けてください。").arg(most) + way;
}

QString NoAnswer()
{
    return QStringLiteral("コピー元のプログラムが時間内に応答しなかったため、貼り付けませんでした。"
                          "コピー元のプログラムが動いているか確かめてから、もう一度貼り付けてください。");
}

QString NotHandedOver(NotHanded why, qint64 arrived, bool memo)
{
    const bool late = why == NotHanded::InTime;
    // With nothing arrived, an InTime ending says the text never came; with some arrived, it says
    // the handing did not finish.
    const QString did = late ? (arrived == 0 ? QStringLiteral("テキストを時間内に渡さなかった") : QStringLiteral("テキストを時間内に渡し終えなかった"))
                             : why == NotHanded::Broken ? QStringLiteral("テキストを渡す途中でやめた")
                                                        : QStringLiteral("テキストを渡す途中でコピーを手放したか終了した");
    // The count that arrived is told only when it is above zero.
    QString word = QStringLiteral("コピー元のプログラムが") + did +
                   (arrived == 0 ? QStringLiteral("ため、") : QStringLiteral("ため（届いたのは %1 文字まで）、").arg(Counted(arrived))) +
                   QStringLiteral("貼り付けませんでした。");
    // For a memo, the limit is stated, and "それ以内なら" leads straight into the closing advice that
    // follows.
    if (memo)
        word += QStringLiteral("%1 文字を超えるテキストは、このメモには貼り付けられません。それ以内なら、").arg(Counted(kMemoPasteMost));
    return word + (late ? QStringLiteral("コピー元のプログラムが動いているか確かめてから、もう一度貼り付けてください。")
                        : QStringLiteral("コピー元のプログラムでもう一度コピーしてから貼り付けてください。"));
}

QString NotGiven(CopyRead ended)
{
    const QString again = QStringLiteral("コピー元のプログラムでもう一度コピーしてから貼り付けてください。");
    switch (ended) {
    case CopyRead::Refused: return QStringLiteral("コピー元のプログラムがテキストとして渡すことを断ったため、貼り付けませんでした。") + again;
    case CopyRead::Elsewhere:
        return QStringLiteral("コピー元のプログラムが、求めたのとは別の場所にテキストを渡したため、貼り付けませんでした。") + again;
    case CopyRead::Unwritten:
        return QStringLiteral("コピー元のプログラムが、渡したと知らせたテキストを置いていなかったため、貼り付けませんでした。") + again;
    case CopyRead::Unreadable: return QStringLiteral("コピー元のプログラムが読めない形で渡したため、貼り付けませんでした。") + again;
    case CopyRead::LetGo:
        return QStringLiteral("コピー元のプログラムがテキストを渡す前にコピーを手放したため、貼り付けませんでした。") + again;
    case CopyRead::LetGoDuring: return NotHandedOver(NotHanded::LetGo, 0, false);
    case CopyRead::Overlong:
        return QStringLiteral("コピー元のプログラムが示した形式の一覧が長すぎる（%1 個を超える）ため、貼り付けませんでした。"
                              "テキストだけをコピーできるプログラムからコピーしてください。")
            .arg(Counted(kFormatsMost));
    case CopyRead::NoDisplay:
        return QStringLiteral("画面（X ディスプレイ）との接続が切れたため、貼り付けませんでした。もう一度貼り付けてください。");
    default: return NoAnswer();
    }
}

QString NoDisplayName()
{
    return QStringLiteral("このプログラムが表示している画面（X ディスプレイ）の名前が分からないため、ほかのプログラムのコピーを"
                          "貼り付けられませんでした。テキストをファイルに保存してから読み込んでください。");
}

QString NotText()
{
    return QStringLiteral("コピーされているものはテキストではないため、貼り付けませんでした。テキストをコピーしてから貼り付けてください。");
}

MemoTake Refused(const QString &refusal)
{
    return {QString(), refusal};
}

MemoTake Judged(const ArrivingText &text, std::optional<TextSize> said, const QString &way)
{
    const TextSize size = text.size();
    // The size check comes first, so a text both too long and changed is refused as too long.
    if (size.characters > kMemoPasteMost)
        return Refused(TooLongForAMemo(size, text.whole(), way));
    // Only the character counts are compared, so a difference in lines alone does not refuse the
    // text.
    if (said && size.characters != said->characters)
        return Refused(QStringLiteral("コピーしたテキストが貼り付けまでの間に変わったため（コピー元のファイルが変更された場合など）、"
                                      "貼り付けませんでした。コピー元でもう一度コピーしてから貼り付けてください。"));
    return {text.kept(), QString()};
}

}  // namespace tilm
