#include "EditorHighlighter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace vorq {

EditorHighlighter::EditorHighlighter(QTextDocument* document)
    : QObject(document)
    , m_document(document)
{
    QTextCharFormat link;
    link.setForeground(QBrush(QColor("#3768FA")));
    m_rules.append({linkPattern(), link});
    connect(document, &QTextDocument::contentsChange, this, &EditorHighlighter::contentsChange);
}

const QRegularExpression& EditorHighlighter::linkPattern()
{
    static const QRegularExpression pattern(
        R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\,\-~!@#$%^&*+?:_/=<>]*)?))"
        R"(|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\,\-~!@#$%^&*+?:_/=<>]*)?))",
        // Only the whole link is read.
        QRegularExpression::DontCaptureOption);
    return pattern;
}

void EditorHighlighter::contentsChange(int from, int charsRemoved, int charsAdded)
{
    // Every paragraph the change touched, the one after a removal too.
    const QTextBlock last = m_document->findBlock(from + charsAdded + (charsRemoved > 0 ? 1 : 0));
    const int end = last.isValid() ? last.position() + last.length() : m_document->characterCount();
    for (QTextBlock block = m_document->findBlock(from); block.isValid() && block.position() < end;
         block = block.next())
        highlightBlock(block);
}

void EditorHighlighter::highlightBlock(const QTextBlock& block)
{
    QTextLayout* layout = block.layout();
    if (!layout)
        return;
    // Formats inside the composing text are the input method's; the links are placed in
    // the layout's text, where the composing text stands inside the paragraph's.
    const int preeditStart = layout->preeditAreaPosition();
    const int preeditLength = layout->preeditAreaText().length();
    QVector<QTextLayout::FormatRange> ranges;
    if (preeditLength > 0) {
        for (const QTextLayout::FormatRange& range : layout->formats()) {
            if (range.start >= preeditStart && range.start + range.length <= preeditStart + preeditLength)
                ranges.append(range);
        }
    }
    const QString text = block.text();
    for (const Rule& rule : qAsConst(m_rules)) {
        QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            QTextLayout::FormatRange range{match.capturedStart(), match.capturedLength(), rule.format};
            if (range.length == 0)
                continue;
            if (preeditLength > 0) {
                if (range.start >= preeditStart)
                    range.start += preeditLength;
                else if (range.start + range.length >= preeditStart)
                    range.length += preeditLength;
            }
            ranges.append(range);
        }
    }
    if (ranges == layout->formats())
        return;
    layout->setFormats(ranges);
    m_document->markContentsDirty(block.position(), block.length());
}

} // namespace vorq
