#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QVector>

class QTextBlock;
class QTextDocument;

namespace vorq {

// Colours the web links of the chat input. Each changed paragraph gets the links' formats
// as its layout's formats, next to an input method's composing text; unlike a syntax
// highlighter it keeps no format per character, so a long paste costs the links it holds.
// The document is its parent.
class EditorHighlighter : public QObject
{
    Q_OBJECT
public:
    explicit EditorHighlighter(QTextDocument* document);

    // What counts as a link: http, https and ftp addresses and "www." hosts.
    static const QRegularExpression& linkPattern();

private:
    void contentsChange(int from, int charsRemoved, int charsAdded);
    void highlightBlock(const QTextBlock& block);

    struct Rule
    {
        QRegularExpression pattern;
        QTextCharFormat format;
    };
    QVector<Rule> m_rules;
    QTextDocument* m_document;
};

} // namespace vorq
