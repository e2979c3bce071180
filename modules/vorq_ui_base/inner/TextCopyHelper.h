#pragma once

#include <QObject>
#include <QString>

#include "vorq_ui_base_export.h"

class QMimeData;

namespace vorq {

class TextEdit;

// Between the chat input's content and clipboard or drag data: a selection becomes the
// editor's own format with plain text (or a bare image for a lone picture), and pasted
// data becomes the editor's text, emoji and pictures. One for each paste, drop or copy.
class VORQ_UI_BASE_EXPORT TextCopyHelper : public QObject
{
    Q_OBJECT
public:
    // The editor's own clipboard format.
    static const char* const kEditFormat;
    // The rich-edit formats other chat clients put on the clipboard, read from the
    // library's data: an XML document of segments, and a marker that comes with a list
    // of picture files.
    static const QString& xmlRichEditFormat();
    static const QString& fileListRichEditFormat();

    explicit TextCopyHelper(TextEdit* edit);

    // New data owned by the caller; null for empty HTML.
    QMimeData* mimeDataFromHtml(const QString& html);
    // False when nothing suitable was found: the editor then pastes the plain text.
    bool pasteMimeData(const QMimeData* data);
    bool pasteEditFormat(const QMimeData* data);
    // Always true: a malformed document inserts nothing but counts as pasted.
    bool pasteRichEditFormat(const QMimeData* data);
    bool pasteImage(const QMimeData* data);
    // "#E-" and the base name for the built-in emoji pictures, else empty.
    static QString emojiCodeOfFile(const QString& path);

private:
    // True when it inserted anything.
    bool pasteHtml(const QString& html);

    TextEdit* m_edit;
};

} // namespace vorq
