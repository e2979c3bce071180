#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include <string>

namespace vorq::editortext {

inline std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

inline bool hasVisibleText(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return true;
    }
    return false;
}

// Calls visit(breaks, fragment) for every valid fragment in order. breaks holds one "\n"
// for each paragraph ended since the previous fragment, empty paragraphs included, so
// that breaks after the last fragment are never reported.
template <typename Visit>
void forEachFragment(const QTextDocument& document, Visit visit)
{
    QString pendingBreaks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            visit(pendingBreaks, fragment);
            pendingBreaks.clear();
        }
        pendingBreaks += '\n';
    }
}

} // namespace vorq::editortext
