#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>
#include <QVector>

class QTextDocument;
class QTextEdit;

namespace vorq {

// Colours the web links of the chat input. Each changed paragraph keeps its links beside
// it (its user data), and only the links in and near the view are its layout's formats,
// next to an input method's composing text: the layout walks every format range at each
// change of format, so a paragraph of many pictures and links costs about what it would
// without links. Nothing is written to the document, so undo, the sent text and copies
// never see a colour. A change inside one paragraph is searched again only in the words it
// touched, so typing into a long paragraph costs the same as into a short one. The editor
// is its parent.
class EditorHighlighter : public QObject
{
    Q_OBJECT
public:
    explicit EditorHighlighter(QTextEdit* edit);

    // What counts as a link: http, https and ftp addresses and "www." hosts.
    static const QRegularExpression& linkPattern();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void contentsChange(int from, int charsRemoved, int charsAdded);
    // at is the change's start inside the paragraph.
    void highlightChange(QTextBlock block, int at, int charsRemoved, int charsAdded);
    void highlightBlock(QTextBlock block);
    // Keeps the paragraph's links (placed in its text) and its length.
    void applyRanges(QTextBlock block, const QVector<QTextLayout::FormatRange>& ranges);
    // Makes the paragraph's layout formats its links inside the laid-out text.
    void layOutLinks(QTextBlock block);
    // Moves the laid-out text around the view once the view leaves it.
    void layOutLinksInView();

    struct Rule
    {
        QRegularExpression pattern;
        QTextCharFormat format;
    };
    QVector<Rule> m_rules;
    QTextEdit* m_edit;
    QTextDocument* m_document;
    // The text whose links are laid out; the cursors move with the edits.
    QTextCursor m_laidOutFrom;
    QTextCursor m_laidOutTo;
};

} // namespace vorq
