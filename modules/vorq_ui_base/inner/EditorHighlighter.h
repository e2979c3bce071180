#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

namespace vorq {

// Colours the web links of the chat input. The document is its parent.
class EditorHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit EditorHighlighter(QTextDocument* document);

    // What counts as a link: http, https and ftp addresses and "www." hosts.
    static const QRegularExpression& linkPattern();

protected:
    void highlightBlock(const QString& text) override;

private:
    struct Rule
    {
        QRegularExpression pattern;
        QTextCharFormat format;
    };
    QVector<Rule> m_rules;
};

} // namespace vorq
