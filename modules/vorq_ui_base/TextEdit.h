#pragma once

#include "vorq_ui_base_export.h"

#include <QAbstractNativeEventFilter>
#include <QTextEdit>

#include <functional>

namespace Json {
class Value;
}

class QImage;
class QTimer;

namespace vorq {

class EditorHighlighter;

// The chat input: plain text with inline emoji, pictures and @-mentions, each one image
// character whose format carries its kind and payload, so the document itself is the
// content. Its content becomes message JSON and back. GUI thread only.
class VORQ_UI_BASE_EXPORT TextEdit : public QTextEdit, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // The kind of an image character, also its bit in the mask of kinds an editor takes.
    enum TextImageType
    {
        Picture = 1,
        Emoji = 2,
        Mention = 8
    };

    // nativeFilter installs the editor as an application-wide native event filter;
    // imageTypes is the mask of TextImageType an insertion may add.
    explicit TextEdit(QWidget* parent = nullptr, bool nativeFilter = false, int imageTypes = Emoji);
    ~TextEdit() override;

    // Appends the message JSON items of the document to out, its text as typed; hasImage
    // is set (never cleared) when a picture is written. True when out is then a non-empty
    // array.
    bool content2Json(Json::Value& out, bool& hasImage);
    // Inserts message JSON at the cursor; false unless items is a non-empty array.
    bool insertJson(const Json::Value& items);
    // Plain text at the cursor, emoji codes ("#E-s01") becoming emoji.
    void insertText(const QString& text);
    // The emoji read from path, named by its code; the code as text when it does not read.
    void insertEmoji(const QString& path, const QString& code);
    // A picture file shown at most 336 by 96 (at 96 DPI); extra is kept with it. Only a
    // regular file of at most 50 MB and ImageUtils::kMaxPixels is read.
    void insertImage(const QString& path, const QString& extra);
    // A mention drawn as a label: "@" + name + U+2005 with addAt, else name as it stands.
    void insertAtImage(const QString& name, const QString& userJson, bool addAt);
    void insertBlock();
    void appendContent(QString& text);
    // Clears the document and the image resources it holds.
    void clearText();
    // The content as one text: emoji codes, picture paths and the mentions' member JSON.
    QString getContent();
    // Keeps the first maxLength characters of getContent, cut inside text but never
    // through an image; true when it took something away.
    bool truncateContent(int maxLength);
    bool isEmpty();
    // The text between the last image before the cursor (or the block's start) and it.
    QString cursorPreviousText();
    // The block's text when it is one run that ends at the cursor; empty otherwise.
    QString qrAutoMatchingText();
    // The text with every tag escaped but plain tags without attributes (<b>, </i>, <br/>)
    // of harmless elements.
    static QString safeRichText(const QString& text);
    void resetFocus();
    // The document from start to end as a reader says it: each image character by what it
    // shows (a face by its name, a mention by its label, a picture as one), line breaks as
    // "\n". Offsets are the document's.
    QString saidText(int start, int end) const;

    // Pastes clipboard or drag data as the editor's own content (Qt's plain paste when
    // nothing in it suits).
    void insertMimeData(const QMimeData* mime);
    // Saves the image as a new file in the application's temporary folder, off the main
    // thread, and inserts it as a picture once written: the format (any case) is png, bmp or
    // jpg, a GIF is kept as PNG, and any other word, an empty one included, gives jpg. True
    // when the image is taken.
    bool insertClipboardImage(const QImage& image, const QString& format);
    // The same for a picture's bytes (a plug-in's copy), decoded off the main thread too;
    // refused is called when they hold no picture, or one over the pixel cap. False for
    // no bytes.
    bool insertPictureData(const QByteArray& bytes, const QString& format, std::function<void()> refused);
    // As a clipboard image; double clicks are ignored for a second after it.
    void insertScreenshot(const QImage& image);
    // Hands a pasted or dropped file to the application (sigDropFilePath).
    void dropFilePath(const QString& path);
    // Puts "/" back for an "、" just before the cursor, which an input method makes of
    // the "/" key; true when it did.
    bool replaceCommaBeforeCursor();

    // The release of the "/" key while the editor has the focus runs
    // replaceCommaBeforeCursor. Never consumes the event.
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

signals:
    void sigDropFilePath(QString filePath);
    void sigContentsChange(int from, int charsRemoved, int charsAdded);
    void sigShowImageViewer(QString filePath);
    void sigAddEmoji(QString filePath);
    void sigOpenUrl(QString url);

protected:
    // Activates the window when the editor gets the focus.
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A click inside a link reports it (sigOpenUrl).
    void mouseReleaseEvent(QMouseEvent* event) override;
    // On a picture reports it (sigShowImageViewer).
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* mime) const override;
    void insertFromMimeData(const QMimeData* mime) override;
    // The document never reads an image file by itself: every image is a resource the
    // editor added (a missing one draws empty).
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void insertImage(TextImageType type, const QString& name, int width, int height, const QString& extra,
                     const QString& userJson);
    bool addImageResource(const QString& path, QSize& size);
    void addPicture(const QString& name, const QImage& image);
    // On the editor's queue: the image made, written as a new file, then inserted.
    void writePicture(std::function<QImage()> make, const QString& format, std::function<void()> refused);
    bool hasImageResource(const QString& name);
    static void imageScaledSize(int& width, int& height);
    bool accepts(TextImageType type) const { return (m_imageTypes & type) != 0; }

    EditorHighlighter* m_highlighter;
    QTimer* m_screenshotTimer = nullptr;
    bool m_nativeFilter;
    int m_imageTypes;
};

} // namespace vorq
