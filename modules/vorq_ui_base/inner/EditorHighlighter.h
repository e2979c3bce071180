#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QVector>

class QTextDocument;

namespace vorq {

// Colours the web links of the chat input. Each changed paragraph gets the links' formats
// as its layout's formats, next to an input method's composing text; unlike a syntax
// highlighter it keeps no format per character, so a long paste costs the links it holds.
// A change inside one paragraph is searched again only in the words it touched, so typing
// into a long paragraph costs the same as into a short one. The document is its parent.
class EditorHighlighter : public QObject
{
    Q_OBJECT
public:
    explicit EditorHighlighter(QTextDocument* document);

    // What counts as a link: http, https and ftp addresses and "www." hosts.
    static const QRegularExpression& linkPattern();

private:
    void contentsChange(int from, int charsRemoved, int charsAdded);
    // at is the change's start inside the paragraph.
    void highlightChange(QTextBlock block, int at, int charsRemoved, int charsAdded);
    void highlightBlock(QTextBlock block);
    // Remembers the paragraph's length with its links (its user state).
    void applyRanges(QTextBlock block, const QVector<QTextLayout::FormatRange>& ranges);

    struct Rule
    {
        QRegularExpression pattern;
        QTextCharFormat format;
    };
    QVector<Rule> m_rules;
    QTextDocument* m_document;
};

} // namespace vorq
