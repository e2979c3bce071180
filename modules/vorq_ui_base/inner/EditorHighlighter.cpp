#include "EditorHighlighter.h"

#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>

namespace vorq {

namespace {

// Links hold no blanks: a change is coloured again within the words it touched, at most
// this far on either side, and the rest of its paragraph keeps its links.
const int kLinkReach = 2048;

bool endsLink(QChar c)
{
    return c.isSpace() || c == QChar::ObjectReplacementCharacter;
}

bool linkRangeOverlaps(const QTextLayout::FormatRange& range, int start, int end)
{
    return range.start < end && start < range.start + range.length;
}

// The text laid out with its links reaches at least this far past the view on either side,
// so that scrolling lays a long paragraph out again only once in several pages.
const int kLaidOutMargin = 2048;

// A paragraph's links, placed in its text.
struct BlockLinks : QTextBlockUserData
{
    QVector<QTextLayout::FormatRange> links;
};

BlockLinks* linksOf(const QTextBlock& block)
{
    return dynamic_cast<BlockLinks*>(block.userData());
}

} // namespace

EditorHighlighter::EditorHighlighter(QTextEdit* edit)
    : QObject(edit)
    , m_edit(edit)
    , m_document(edit->document())
    , m_laidOutFrom(m_document)
    , m_laidOutTo(m_document)
{
    QTextCharFormat link;
    link.setForeground(QBrush(QColor("#3768FA")));
    m_rules.append({linkPattern(), link});
    // Text typed at the start of the laid-out text falls inside it, as does text typed at
    // its end.
    m_laidOutFrom.setKeepPositionOnInsert(true);
    connect(m_document, &QTextDocument::contentsChange, this, &EditorHighlighter::contentsChange);
    // Each paint first checks that the links in view are laid out, so that scrolling,
    // resizing and edits all colour what they bring into it.
    edit->viewport()->installEventFilter(this);
}

bool EditorHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == m_edit->viewport())
        layOutLinksInView();
    return false;
}

const QRegularExpression& EditorHighlighter::linkPattern()
{
    // A host is at most 253 characters: the bound keeps a long run without a dot from
    // costing a search back over all of it at every start.
    static const QRegularExpression pattern(
        R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]{1,253}\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\,\-~!@#$%^&*+?:_/=<>]*)?))"
        R"(|(www\.[a-zA-Z0-9\.\-]{1,253}\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\,\-~!@#$%^&*+?:_/=<>]*)?))",
        // Only the whole link is read.
        QRegularExpression::DontCaptureOption);
    return pattern;
}

void EditorHighlighter::contentsChange(int from, int charsRemoved, int charsAdded)
{
    const QTextBlock first = m_document->findBlock(from);
    // Every paragraph the change touched, the one after a removal too.
    const QTextBlock last = m_document->findBlock(from + charsAdded + (charsRemoved > 0 ? 1 : 0));
    if (first.isValid() && first == last) {
        highlightChange(first, from - first.position(), charsRemoved, charsAdded);
        return;
    }
    const int end = last.isValid() ? last.position() + last.length() : m_document->characterCount();
    for (QTextBlock block = first; block.isValid() && block.position() < end; block = block.next())
        highlightBlock(block);
}

void EditorHighlighter::highlightChange(QTextBlock block, int at, int charsRemoved, int charsAdded)
{
    QTextLayout* layout = block.layout();
    const BlockLinks* kept = linksOf(block);
    const QString text = block.text();
    // The paragraph's length at its last colouring tells whether the change stayed inside
    // it (no paragraph joined or split): only then do its other links still stand.
    const bool inside = block.userState() == text.size() - charsAdded + charsRemoved;
    if (!layout || !kept || !inside || !layout->preeditAreaText().isEmpty()) {
        highlightBlock(block);
        return;
    }
    int start = at;
    while (start > 0 && at - start < kLinkReach && !endsLink(text.at(start - 1)))
        --start;
    int end = std::min(at + charsAdded, static_cast<int>(text.size()));
    const int changedEnd = end;
    while (end < text.size() && end - changedEnd < kLinkReach && !endsLink(text.at(end)))
        ++end;

    QVector<QTextLayout::FormatRange> found;
    for (const Rule& rule : qAsConst(m_rules)) {
        QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text, start);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (match.capturedStart() >= end)
                break;
            if (match.capturedLength() > 0)
                found.append({match.capturedStart(), match.capturedLength(), rule.format});
        }
    }
    for (const QTextLayout::FormatRange& range : qAsConst(found))
        end = std::max(end, range.start + range.length);

    // The links before the change stay, those after it move with it, those it touched
    // or that lie in the words searched again give way to what was found there.
    const int shift = charsAdded - charsRemoved;
    QVector<QTextLayout::FormatRange> ranges;
    for (QTextLayout::FormatRange range : kept->links) {
        if (range.start >= at + charsRemoved)
            range.start += shift;
        else if (range.start + range.length > at)
            continue;
        if (!linkRangeOverlaps(range, start, end))
            ranges.append(range);
    }
    ranges += found;
    std::sort(ranges.begin(), ranges.end(),
              [](const QTextLayout::FormatRange& a, const QTextLayout::FormatRange& b) { return a.start < b.start; });
    applyRanges(block, ranges);
}

void EditorHighlighter::highlightBlock(QTextBlock block)
{
    if (!block.layout())
        return;
    QVector<QTextLayout::FormatRange> ranges;
    const QString text = block.text();
    for (const Rule& rule : qAsConst(m_rules)) {
        QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (match.capturedLength() > 0)
                ranges.append({match.capturedStart(), match.capturedLength(), rule.format});
        }
    }
    applyRanges(block, ranges);
}

void EditorHighlighter::applyRanges(QTextBlock block, const QVector<QTextLayout::FormatRange>& ranges)
{
    block.setUserState(block.text().size());
    BlockLinks* kept = linksOf(block);
    if (!kept) {
        kept = new BlockLinks;
        block.setUserData(kept);
    }
    kept->links = ranges;
    // The paragraph keeps its laid-out text until it changes: the cursor and the paint would
    // otherwise itemize and shape a long paragraph anew at every key.
    block.layout()->setCacheEnabled(true);
    layOutLinks(block);
}

void EditorHighlighter::layOutLinks(QTextBlock block)
{
    QTextLayout* layout = block.layout();
    const BlockLinks* kept = linksOf(block);
    if (!layout || !kept)
        return;
    // Formats inside the composing text are the input method's; the links are placed in
    // the layout's text, where the composing text stands inside the paragraph's.
    const int preeditStart = layout->preeditAreaPosition();
    const int preeditLength = layout->preeditAreaText().length();
    QVector<QTextLayout::FormatRange> formats;
    if (preeditLength > 0) {
        for (const QTextLayout::FormatRange& range : layout->formats()) {
            if (range.start >= preeditStart && range.start + range.length <= preeditStart + preeditLength)
                formats.append(range);
        }
    }
    const int from = m_laidOutFrom.position() - block.position();
    const int to = m_laidOutTo.position() - block.position();
    for (QTextLayout::FormatRange range : kept->links) {
        if (range.start >= to)
            break;
        if (range.start + range.length <= from)
            continue;
        if (preeditLength > 0) {
            if (range.start >= preeditStart)
                range.start += preeditLength;
            else if (range.start + range.length >= preeditStart)
                range.length += preeditLength;
        }
        formats.append(range);
    }
    if (formats == layout->formats())
        return;
    layout->setFormats(formats);
    m_document->markContentsDirty(block.position(), block.length());
}

void EditorHighlighter::layOutLinksInView()
{
    const QRect view = m_edit->viewport()->rect();
    const int first = m_edit->cursorForPosition(view.topLeft()).position();
    const int last = m_edit->cursorForPosition(view.bottomRight()).position();
    const int margin = std::max(kLaidOutMargin, last - first);
    const int oldFrom = m_laidOutFrom.position();
    const int oldTo = m_laidOutTo.position();
    // Text typed or pasted inside it widens it: past twice its size it is cut down again.
    if (oldFrom <= first && last <= oldTo && oldTo - oldFrom <= 2 * (last - first + 2 * margin))
        return;
    m_laidOutFrom.setPosition(std::max(0, first - margin));
    m_laidOutTo.setPosition(std::min(m_document->characterCount() - 1, last + margin));
    // The paragraphs that leave the laid-out text drop their links, those that come into it
    // take theirs.
    auto layOutBetween = [this](int from, int to) {
        for (QTextBlock block = m_document->findBlock(from); block.isValid() && block.position() <= to;
             block = block.next())
            layOutLinks(block);
    };
    layOutBetween(oldFrom, oldTo);
    layOutBetween(m_laidOutFrom.position(), m_laidOutTo.position());
}

} // namespace vorq
