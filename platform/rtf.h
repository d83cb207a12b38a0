#pragma once
// Plain-text rich text (RTF) in code page 932: what a rich-edit control writes
// when it saves lines of text with one font and no formatting, and a reader that
// gives the paragraphs of such a document back.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tilm {

// One paragraph per line, in the font `fontName`; no line, no paragraph. Text
// outside ASCII is written as code page 932 bytes (\'hh); "\", "{" and "}" are escaped.
QByteArray PlainTextRtf(const QStringList &lines, const QString &fontName = QStringLiteral("ＭＳ 明朝"));

// The paragraphs of an RTF document: the text of the body (font tables, colour
// tables, style sheets and other destinations left out), cut at every \par;
// text after the last \par is a paragraph of its own. \'hh bytes are read as
// code page 932, \uN as the character N. Throws PlatformError for a document
// that does not begin with "{\rtf".
QStringList RtfParagraphs(const QByteArray &rtf);

}  // namespace tilm
