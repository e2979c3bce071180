#include "EditorHighlighter.h"

namespace vorq {

EditorHighlighter::EditorHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
    QTextCharFormat link;
    link.setForeground(QBrush(QColor("#3768FA")));
    m_rules.append({linkPattern(), link});
}

const QRegularExpression& EditorHighlighter::linkPattern()
{
    static const QRegularExpression pattern(
        R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\,\-~!@#$%^&*+?:_/=<>]*)?))"
        R"(|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\,\-~!@#$%^&*+?:_/=<>]*)?))");
    return pattern;
}

void EditorHighlighter::highlightBlock(const QString& text)
{
    for (const Rule& rule : qAsConst(m_rules)) {
        QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (match.capturedLength() > 0)
                setFormat(match.capturedStart(), match.capturedLength(), rule.format);
        }
    }
    setCurrentBlockState(0);
}

} // namespace vorq
