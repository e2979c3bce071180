/*
 * Drives the rich text editor through inserting, pasting, copying, drawing, clicking and undoing,
 * and compares what comes out with expected values. Two readings recur: content2Json gives typed
 * items, getContent gives one flat string in which a picture stands as its path and a mention as
 * its member JSON. The fixture supplies a running main queue and a folder for picture files.
 * Picture reads and writes finish off the main thread, so tests that need their result pump events
 * until it is in. Link colours are judged from rendered pixels, since the document's own text and
 * formats must not carry them.
 */
#include "ControlTestSupport.h"
#include "common/GoldenCases.h"
#include "common/Pictures.h"
#include "vorq_ui/OutsidePictures.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/inner/TextCopyHelper.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/MainQueue.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <json/json.h>

#include <sys/stat.h>

#include <algorithm>

using namespace vorq;

namespace {

// The kinds of inline picture an editor takes, joined as bits and handed over as the third
// constructor argument. Tests that pass Emoji alone, or 0, check what is turned away.
const int kAllKinds = TextEdit::Picture | TextEdit::Emoji | TextEdit::Mention;
// Kept without blanks because getContent gives a mention back as exactly this string, while
// content2Json gives it parsed under "user".
const QString kMemberJson = R"({"appPin":"lin","name":"Lin"})";

// A text that does not parse fails the test but does not stop it: the value is returned as it
// stands, and the text is printed with the failure.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    EXPECT_TRUE(JSONUtils::parseJSON(text, value)) << text;
    return value;
}

// Starts from an empty array, so an editor with nothing to send compares equal to "[]". The return
// value of content2Json is passed over here; the test of line breaks and blanks checks it.
Json::Value itemsOf(TextEdit& edit, bool* hasImage = nullptr)
{
    Json::Value out(Json::arrayValue);
    bool image = false;
    edit.content2Json(out, image);
    if (hasImage)
        *hasImage = image;
    return out;
}

// One-line form of a value for failure messages; the comparisons themselves are made on the parsed
// values, so key order and spacing do not matter.
std::string compact(const Json::Value& value)
{
    return JSONUtils::stringFromJSON(value);
}

// GoogleTest builds a new fixture for each test, so each one has its own folder and no picture
// file carries over to the next.
class TextEditTest : public UiTest
{
protected:
    // The asserts here are fatal: when one fails in SetUp, GoogleTest skips the test's body rather
    // than running it without a queue or a folder.
    void SetUp() override
    {
        UiTest::SetUp();
        // Pictures come back from the shared reader's queue on it.
        ASSERT_TRUE(MainQueue::startQueue());
        // Checked before the path is used, as a folder that could not be made has no path worth
        // handing on as the cache path.
        ASSERT_TRUE(dir.isValid());
        FileUtils::appCachePath(dir.path());
    }

    // A picture file of the size, in the test's folder.
    QString picture(const QString& name, int width, int height, const QColor& colour = QColor(40, 120, 200))
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        // QImage::save picks the format from the suffix, so the name decides it: "photo.jpg" is
        // written as JPEG, "a.png" as PNG. The path comes back even when saving failed, with the
        // failure noted.
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // The image characters of the document: their names in order (a row of equal ones is
    // one fragment).
    static QStringList imageNames(TextEdit& edit)
    {
        QStringList names;
        for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                // Text fragments are passed over, so codes that stayed plain text do not show up
                // in the list.
                if (!it.fragment().charFormat().isImageFormat())
                    continue;
                // An image takes one character of the document, so the fragment's length is the
                // number of images in it. "#E-s01" inserted three times is one fragment of length
                // 3 and gives three names; taking one name per fragment would count 1.
                for (int i = 0; i < it.fragment().length(); ++i)
                    names << it.fragment().charFormat().toImageFormat().name();
            }
        }
        return names;
    }

    // Removed with its files when the fixture is destroyed, so the paths are good only within the
    // test.
    QTemporaryDir dir;
};

} // namespace

// Counts out as text, emoji, text, line break, picture, two line breaks, mention. The break after
// "you?" is an item of its own and is not joined to the text before it, while the two blocks in a
// row join into a single "\n\n".
TEST_F(TextEditTest, AMessageOfTextEmojiPictureAndMentionBecomesSevenItems)
{
    TextEdit edit(nullptr, false, kAllKinds);
    const QString photo = picture("parcel.png", 200, 100);
    edit.insertText("Hello #E-s01 how are you?");
    edit.insertBlock();
    edit.insertImage(photo, "extra");
    edit.insertBlock();
    edit.insertBlock();
    edit.insertAtImage("Lin", kMemberJson, true);

    bool hasImage = false;
    const Json::Value items = itemsOf(edit, &hasImage);
    EXPECT_TRUE(hasImage);
    const Json::Value expected = parse(
        R"([{"type":"text","content":"Hello "},{"type":"emoji","content":"#E-s01"},)"
        R"({"type":"text","content":" how are you?"},{"type":"text","content":"\n"},)"
        R"({"type":"image","path":")"
        + photo.toStdString()
        + R"("},{"type":"text","content":"\n\n"},)"
          R"({"type":"at","content":"@Lin\u2005","user":{"appPin":"lin","name":"Lin"}}])");
    EXPECT_EQ(items, expected) << compact(items);
    // The flat form of the same message: the emoji is its code, the picture its path and the
    // mention its member JSON, not the "@Lin" that is shown.
    EXPECT_EQ(edit.getContent(), "Hello #E-s01 how are you?\n" + photo + "\n\n" + kMemberJson);
}

// Items and flat content treat blanks differently. Line breaks at the end are dropped from both,
// and a paragraph of blanks alone gives no item though getContent keeps it: "\n\n   " sends just
// "\n\n". Blanks around words stay in both.
TEST_F(TextEditTest, LineBreaksBlanksAndSoftBreaks)
{
    struct Case
    {
        QString typed; // "\n" is a paragraph break
        // "[]" also stands for a false return from content2Json.
        std::string items;
        QString content;
    };
    // The case with U+2028 is a soft break inside one paragraph: it does not split the text item,
    // becomes "\n" in the items, and stays U+2028 in getContent.
    const Case cases[] = {
        {"", "[]", ""},
        {"   ", "[]", "   "},
        {"\n\n   ", R"([{"type":"text","content":"\n\n"}])", "\n\n   "},
        {"\nhi\n\n", R"([{"type":"text","content":"\n"},{"type":"text","content":"hi"}])", "\nhi"},
        {QString("a") + QChar(0x2028) + "b", R"([{"type":"text","content":"a\nb"}])",
         QString("a") + QChar(0x2028) + "b"},
        {"  two words  ", R"([{"type":"text","content":"  two words  "}])", "  two words  "},
    };
    for (const Case& c : cases) {
        TextEdit edit(nullptr, false, kAllKinds);
        edit.insertText(c.typed);
        Json::Value out(Json::arrayValue);
        bool hasImage = false;
        // The return value tells whether an item came out, so three blanks give false although the
        // editor holds characters.
        EXPECT_EQ(edit.content2Json(out, hasImage), c.items != "[]") << c.typed.toStdString();
        EXPECT_EQ(out, parse(c.items)) << c.typed.toStdString() << " gave " << compact(out);
        EXPECT_EQ(edit.getContent(), c.content) << c.typed.toStdString();
        EXPECT_FALSE(hasImage);
    }
    // An empty editor leaves the caller's value as it was.
    TextEdit empty;
    // A string rather than an array, so that even a reset to an empty array would be noticed.
    Json::Value untouched("kept");
    bool hasImage = false;
    EXPECT_FALSE(empty.content2Json(untouched, hasImage));
    EXPECT_EQ(untouched, Json::Value("kept"));
}

// Three insertions, one picture. A member text that is not JSON still shows its mention; an empty
// name or an empty member text inserts nothing at all.
TEST_F(TextEditTest, AMentionWithBadMemberJsonIsLeftOutButShown)
{
    TextEdit edit(nullptr, false, kAllKinds);
    edit.insertText("to ");
    edit.insertAtImage("Lin", "{not json", true);
    edit.insertAtImage("", kMemberJson, true);
    edit.insertAtImage("Lin", "", true);
    EXPECT_EQ(imageNames(edit).size(), 1);
    // The mention shown has no item, because its member text cannot be parsed into "user".
    // getContent does no parsing and returns the raw "{not json".
    EXPECT_EQ(itemsOf(edit), parse(R"([{"type":"text","content":"to "}])"));
    EXPECT_EQ(edit.getContent(), "to {not json");
}

TEST_F(TextEditTest, InsertedJsonComesBackAsTheSameItems)
{
    const QString photo = picture("photo.jpg", 640, 480);
    // The mention's member has no "name" here: the text shown comes from "content", and "user"
    // must come back just as given. The last item is of a type the editor does not take.
    const Json::Value items = parse(
        R"([{"type":"text","content":"Order "},{"type":"emoji","content":"#E-s02"},)"
        R"({"type":"text","content":" is late"},{"type":"text","content":"\n"},)"
        R"({"type":"image","path":")"
        + photo.toStdString()
        + R"("},{"type":"at","content":"@Lin\u2005","user":{"appPin":"lin"}},)"
          R"({"type":"sticker","content":"skipped"}])");
    TextEdit edit(nullptr, false, kAllKinds);
    ASSERT_TRUE(edit.insertJson(items));
    Json::Value expected = items;
    // Drops the sticker from the expectation: seven items go in, six come back. An unknown type is
    // skipped without failing the insert.
    expected.resize(items.size() - 1);
    EXPECT_EQ(itemsOf(edit), expected) << compact(itemsOf(edit));

    // A value that is not an array, or an array without items, is refused. An array whose only
    // item is of an unknown type is accepted and leaves the editor empty, so true does not mean
    // that something was inserted.
    EXPECT_FALSE(edit.insertJson(Json::Value("text")));
    EXPECT_FALSE(edit.insertJson(Json::Value(Json::arrayValue)));
    TextEdit other;
    EXPECT_TRUE(other.insertJson(parse(R"([{"type":"video"}])")));
    EXPECT_TRUE(other.isEmpty());
}

// The expected sizes follow from a box of 336 by 96 and a shortest side of 24. 1000x200 shrinks by
// 0.336 to 336x67; 200x1000 shrinks to 19x96 and is widened to 24; 2000x10 would be under 2 high
// and is raised to 24; 100x50 fits and is left alone.
TEST_F(TextEditTest, PicturesAreShrunkIntoTheirBoxAndNeverEnlarged)
{
    struct Case
    {
        QSize file;
        QSize shown;
    };
    for (const Case& c : {Case{{1000, 200}, {336, 67}}, Case{{200, 1000}, {24, 96}}, Case{{2000, 10}, {336, 24}},
                          Case{{100, 50}, {100, 50}}}) {
        TextEdit edit(nullptr, false, kAllKinds);
        // The size goes into the file name, so each case has a file of its own and the shared
        // picture cache cannot answer with another case's picture.
        edit.insertImage(picture(QString("p%1x%2.png").arg(c.file.width()).arg(c.file.height()), c.file.width(),
                                 c.file.height()),
                         QString());
        // The picture is the only thing inserted, so it is the first fragment of the first block.
        const QTextImageFormat image = edit.document()->begin().begin().fragment().charFormat().toImageFormat();
        EXPECT_EQ(QSize(qRound(image.width()), qRound(image.height())), c.shown) << c.file.width();
        // Decoded once off the main thread, fitted in the size shown with its aspect (the
        // layout draws it over that box).
        EXPECT_TRUE(testsupport::pumpUntil(
            [] { return vorq::AvatarImageCache::shareCache()->picturesBeingRead() == 0; }));
        const QImage resource =
            qvariant_cast<QImage>(edit.document()->resource(QTextDocument::ImageResource, QUrl(image.name())));
        // The picture read keeps its aspect even where the box shown does not: 200x1000 in 24x96
        // gives 19x96, and 2000x10 in 336x24 gives 336x1. One pixel of difference allows for
        // rounding.
        const QSize fitted = c.file.scaled(c.shown, Qt::KeepAspectRatio);
        EXPECT_LE(std::abs(resource.width() - fitted.width()), 1) << c.file.width();
        EXPECT_LE(std::abs(resource.height() - fitted.height()), 1) << c.file.width();
        // The tolerance above works in both directions, so this pins the upper bound: the picture
        // must not be larger than the box it is shown in.
        EXPECT_TRUE(QRect(QPoint(), c.shown).contains(QRect(QPoint(), resource.size()))) << c.file.width();
    }
    TextEdit edit(nullptr, false, kAllKinds);
    edit.insertImage(dir.filePath("missing.png"), QString());
    EXPECT_TRUE(edit.isEmpty());
    // Without the picture kind nothing is inserted.
    TextEdit emojiOnly(nullptr, false, TextEdit::Emoji);
    emojiOnly.insertImage(picture("ok.png", 10, 10), QString());
    EXPECT_TRUE(emojiOnly.isEmpty());
}

// Plain b, i and br tags come through unchanged. Other tags are turned into text as a whole, with
// the quotes inside them becoming &quot;, while the closing </a> stays. A tag that is not closed
// has its "<" escaped as well.
TEST_F(TextEditTest, DangerousMarkupIsEscapedPlainTagsPass)
{
    struct Case
    {
        QString text;
        QString safe;
    };
    // The link case needs the html delimiter on its raw string, as its text contains )" and would
    // end a plain one. In "a < b and 3 > 2" everything from "< b" to ">" reads as one tag, so both
    // signs are escaped.
    const Case cases[] = {
        {"<b>bold</b> and <i>it</i><br/>", "<b>bold</b> and <i>it</i><br/>"},
        {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
        {"<svg onload=alert(1)>", "&lt;svg onload=alert(1)&gt;"},
        {R"html(<a href="javascript:alert(1)">x</a>)html", "&lt;a href=&quot;javascript:alert(1)&quot;&gt;x</a>"},
        {"<SCRIPT >alert(1)</script >", "&lt;SCRIPT &gt;alert(1)&lt;/script &gt;"},
        {"<!-- c --><?xml?>", "&lt;!-- c --&gt;&lt;?xml?&gt;"},
        {"open <img src=x onerror=alert(1)", "open &lt;img src=x onerror=alert(1)"},
        // Rich text reads "< b" as a tag (blanks after "<" are skipped); "< 2" is none.
        {"a < b and 3 > 2", "a &lt; b and 3 &gt; 2"},
        {"1 < 2 > 0", "1 < 2 > 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextEdit::safeRichText(c.text), c.safe) << c.text.toStdString();
}

TEST_F(TextEditTest, TheAgentsTextTravelsAsTyped)
{
    // Markup too: whoever shows a message as HTML escapes it there.
    for (const QString typed : {"x<y", "if a<b && c>d", "<svg onload=alert(1)>", "5 &lt; 6"}) {
        // The typed texts hold no quotes or backslashes, which is why they can be pasted straight
        // into the JSON literal below.
        TextEdit edit;
        edit.insertText(typed);
        Json::Value items = itemsOf(edit);
        EXPECT_EQ(items, parse(R"([{"type":"text","content":")" + typed.toStdString() + R"("}])")) << compact(items);
        // A draft's round trip shows what was typed.
        TextEdit draft;
        ASSERT_TRUE(draft.insertJson(items));
        // "5 &lt; 6" is the telling case: read as HTML anywhere on the way, it would come back as
        // "5 < 6".
        EXPECT_EQ(draft.toPlainText(), typed);
    }
}

TEST_F(TextEditTest, EmojiCodesBecomeEmojiWhateverTheirCase)
{
    TextEdit edit(nullptr, false, kAllKinds);
    // Two codes side by side, with no blank between them, must be told apart. "#e-S03" is expected
    // to stay text here, so this line relies on a file system that distinguishes letter case.
    edit.insertText("#E-s01#E-s02 and #e-S03 or #E-s99 #E-x01");
    // s99 has no picture: it stays text, as does a code of no group.
    EXPECT_EQ(imageNames(edit), QStringList({"#E-s01", "#E-s02"}));
    // A picture gives back the code it stands for, so the content reads as typed whether a code
    // became an emoji or stayed text. Only imageNames tells the two apart.
    EXPECT_EQ(edit.getContent(), "#E-s01#E-s02 and #e-S03 or #E-s99 #E-x01");

    // The folder holds s03.png: a code in other letter case finds it when the file
    // system does, and keeps its case.
    TextEdit lower(nullptr, false, kAllKinds);
    lower.insertText("#E-s03");
    EXPECT_EQ(imageNames(lower), QStringList({"#E-s03"}));
    // With no kinds allowed, a known code is dropped altogether: it becomes neither a picture nor
    // text, and the editor counts as empty.
    TextEdit textOnly(nullptr, false, 0);
    textOnly.insertText("#E-s01");
    EXPECT_TRUE(imageNames(textOnly).isEmpty());
    EXPECT_TRUE(textOnly.isEmpty());
}

// Nine images are inserted, but the document holds four image formats. Sharing a format makes
// equal neighbours one fragment, so whatever walks the fragments has to multiply by their length;
// the rest of the test checks that for items, content, cutting and copying.
TEST_F(TextEditTest, EqualImagesShareOneFormatAndEachCountsOnItsOwn)
{
    TextEdit edit(nullptr, false, kAllKinds);
    const QString photo = picture("twice.png", 40, 30);
    edit.insertText("#E-s01#E-s01#E-s01 x #E-s02#E-s01");
    edit.insertImage(photo, QString());
    edit.insertImage(photo, QString());
    edit.insertAtImage("Lin", kMemberJson, true);
    edit.insertAtImage("Lin", kMemberJson, true);

    // One format for each kind of picture, however often it stands in the text.
    QMap<QString, int> formats;
    // allFormats lists the distinct formats of the document, not their uses, so a count of 2 under
    // a name would mean that the same picture got two differing formats.
    for (const QTextFormat& format : edit.document()->allFormats()) {
        if (format.isImageFormat())
            ++formats[format.toImageFormat().name()];
    }
    // A mention is named by its shown text: "@", the name, and U+2005, the four-per-em space that
    // ends it.
    const QString mention = QString("@Lin") + QChar(0x2005);
    EXPECT_EQ(formats, (QMap<QString, int>{{"#E-s01", 1}, {"#E-s02", 1}, {photo, 1}, {mention, 1}}));

    // The emoji piece carries its comma so that it can be strung together; the mention piece has
    // none because it also ends the array.
    const std::string emoji = R"({"type":"emoji","content":"#E-s01"},)";
    const std::string at = R"({"type":"at","content":"@Lin\u2005","user":{"appPin":"lin","name":"Lin"}})";
    EXPECT_EQ(itemsOf(edit),
              parse("[" + emoji + emoji + emoji + R"({"type":"text","content":" x "},)"
                    + R"({"type":"emoji","content":"#E-s02"},)" + emoji + R"({"type":"image","path":")"
                    + photo.toStdString() + R"("},{"type":"image","path":")" + photo.toStdString() + R"("},)" + at
                    + "," + at + "]"))
        << compact(itemsOf(edit));
    EXPECT_EQ(edit.getContent(), "#E-s01#E-s01#E-s01 x #E-s02#E-s01" + photo + photo + kMemberJson + kMemberJson);

    // A cut keeps the whole images of a row that fit.
    TextEdit row(nullptr, false, kAllKinds);
    row.insertText("#E-s01#E-s01#E-s01");
    EXPECT_EQ(row.qrAutoMatchingText(), "");
    // The limit counts characters of getContent, where each code takes 6. Two codes make 12 and a
    // third would reach 18, over 17, so the third goes as a whole instead of leaving part of a
    // code. True reports that something was cut.
    EXPECT_TRUE(row.truncateContent(17));
    EXPECT_EQ(row.getContent(), "#E-s01#E-s01");
    EXPECT_EQ(imageNames(row), QStringList({"#E-s01", "#E-s01"}));

    // Copied, a row gives each of its images.
    row.selectAll();
    TextCopyHelper helper(&row);
    // The caller owns the data returned, hence the unique_ptr. The HTML comes from the selection,
    // so without selectAll there would be nothing to copy.
    const std::unique_ptr<QMimeData> copied(helper.mimeDataFromHtml(row.textCursor().selection().toHtml()));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), "#E-s01#E-s01");
}

// The two readings differ once a picture is in the paragraph: cursorPreviousText gives the text
// between the last picture and the cursor, while qrAutoMatchingText gives the text only when the
// paragraph is one run, and an empty string otherwise.
TEST_F(TextEditTest, TheTextBeforeTheCursorForThePopups)
{
    TextEdit edit(nullptr, false, kAllKinds);
    edit.insertText("hello");
    EXPECT_EQ(edit.qrAutoMatchingText(), "hello");
    EXPECT_EQ(edit.cursorPreviousText(), "hello");
    edit.insertText("#E-s01");
    edit.insertText("wor");
    EXPECT_EQ(edit.cursorPreviousText(), "wor");
    EXPECT_EQ(edit.qrAutoMatchingText(), "");
    edit.insertText("ld");
    QTextCursor cursor = edit.textCursor();
    // Two steps left of the end of "world" leaves "wor" before the cursor, so the text behind the
    // cursor must not be counted.
    cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 2);
    edit.setTextCursor(cursor);
    EXPECT_EQ(edit.cursorPreviousText(), "wor");
    EXPECT_EQ(edit.qrAutoMatchingText(), "");

    TextEdit lone(nullptr, false, kAllKinds);
    lone.insertText("#E-s01");
    // A single picture is one run too, and its text is the object replacement character U+FFFC.
    // Three equal pictures in a row gave an empty string, and so does the new empty paragraph
    // below.
    EXPECT_EQ(lone.qrAutoMatchingText(), QString(QChar(0xFFFC)));
    lone.insertBlock();
    EXPECT_EQ(lone.qrAutoMatchingText(), "");
}

TEST_F(TextEditTest, PastedDataIsReadInItsOrderOfPreference)
{
    const QString photo = picture("a.png", 50, 40);
    const QString second = picture("b.png", 60, 40);
    // The own format is this JSON in Base64. Its text item holds an emoji code, so pasting goes
    // through the same code recognition as typing.
    const std::string own =
        R"([{"type":"text","content":"own #E-s01"},{"type":"image","path":")" + photo.toStdString() + R"("}])";
    struct Case
    {
        const char* name;
        // Fills the data when the case runs, not when the table is built; it captures the test's
        // paths by reference.
        std::function<void(QMimeData&)> fill;
        QString content;
        // How many times sigDropFilePath is expected: once for each file of the list when the
        // files are left to the application, and 0 when the editor took the data itself.
        int dropped;
    };
    // Covers one source at a time. In the XML, type 0 is text, 1 a picture by path, 2 the shortcut
    // kept as text, and 9 is skipped. In the HTML, a source named s01.png turns into the code
    // #E-s01, while a local picture and one from the web are left out.
    const Case cases[] = {
        {"the own format beats HTML",
         [&](QMimeData& data) {
             data.setHtml("<b>html</b>");
             data.setData(TextCopyHelper::kEditFormat, QByteArray::fromStdString(own).toBase64());
         },
         "own #E-s01" + photo, 0},
        {"another client's XML",
         [&](QMimeData& data) {
             data.setText("plain");
             data.setData(TextCopyHelper::xmlRichEditFormat(),
                          ("<msg><s type=\"0\">hi #E-s01</s><s type=\"1\" filepath=\"" + photo
                           + "\"/><s type=\"2\" shortcut=\"[ok]\"/><s type=\"9\">x</s></msg>")
                              .toUtf8());
         },
         "hi #E-s01" + photo + "[ok]", 0},
        {"a file list with the marker inserts pictures",
         [&](QMimeData& data) {
             data.setUrls({QUrl::fromLocalFile(photo), QUrl::fromLocalFile(second)});
             data.setData(TextCopyHelper::fileListRichEditFormat(), "x");
         },
         photo + second, 0},
        {"a file list alone goes to the application",
         [&](QMimeData& data) { data.setUrls({QUrl::fromLocalFile(photo), QUrl::fromLocalFile(second)}); }, "", 2},
        {"HTML: emoji pictures, text, no files or web images",
         [&](QMimeData& data) {
             data.setHtml("<p>see <img src=\"" + dir.filePath("s01.png") + "\"> and <img src=\"" + photo
                          + "\"><img src=\"https://example.com/x.png\"></p><p>end</p>");
         },
         "see #E-s01  and \nend", 0},
        {"text that is not the first format comes through the fallback",
         [&](QMimeData& data) {
             data.setData("application/x-other", "x");
             data.setText("late #E-s02");
         },
         "late #E-s02", 0},
    };
    picture("s01.png", 24, 24);
    for (const Case& c : cases) {
        TextEdit edit(nullptr, false, kAllKinds);
        // Connected before the paste, as the signals for dropped files come while insertMimeData
        // runs.
        QSignalSpy dropped(&edit, &TextEdit::sigDropFilePath);
        QMimeData data;
        c.fill(data);
        edit.insertMimeData(&data);
        EXPECT_EQ(edit.getContent(), c.content) << c.name;
        EXPECT_EQ(dropped.count(), c.dropped) << c.name;
    }

    // A file list with image data: the image, saved as a new file, and none of the files.
    TextEdit edit(nullptr, false, kAllKinds);
    QMimeData data;
    // The list names a real picture, so the checks below can tell which of the two was taken: this
    // file lies in the test's folder, the saved one under appTempPath.
    data.setUrls({QUrl::fromLocalFile(photo)});
    QImage bitmap(30, 20, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    data.setImageData(bitmap);
    data.setData("text/image-format", "png");
    edit.insertMimeData(&data);
    // Written off the main thread, then inserted.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !imageNames(edit).isEmpty(); }));
    const QStringList names = imageNames(edit);
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names.first().startsWith(FileUtils::appTempPath() + "/"));
    EXPECT_TRUE(names.first().endsWith(".png"));

    // Own data that does not decode falls back to Qt's plain paste.
    TextEdit broken(nullptr, false, kAllKinds);
    QMimeData bad;
    bad.setData(TextCopyHelper::kEditFormat, "!!!");
    bad.setText("plain");
    broken.insertMimeData(&bad);
    EXPECT_EQ(broken.getContent(), "plain");
}

TEST_F(TextEditTest, PastedPathsOfPipesAndDevicesAreSkippedWithoutAHang)
{
    // Opening a pipe for reading waits until someone writes to it, and /dev/zero has no end, so a
    // paste that simply opened either path would hang the test. The pipe is named like a picture,
    // so its suffix cannot be what gives it away.
    const QString fifo = dir.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString photo = picture("real.png", 30, 20);
    const QString device = "/dev/zero";
    // The refused paths come first and the real picture last, which shows that a refusal skips one
    // item and the paste goes on.
    const std::string own = R"([{"type":"image","path":")" + device.toStdString() + R"("},{"type":"image","path":")"
                            + fifo.toStdString() + R"("},{"type":"text","content":"kept"},)"
                            + R"({"type":"image","path":")" + photo.toStdString() + R"("}])";
    struct Case
    {
        const char* name;
        std::function<void(QMimeData&)> fill;
    };
    const Case cases[] = {
        {"the own format",
         [&](QMimeData& data) { data.setData(TextCopyHelper::kEditFormat, QByteArray::fromStdString(own).toBase64()); }},
        {"another client's XML",
         [&](QMimeData& data) {
             data.setData(TextCopyHelper::xmlRichEditFormat(),
                          ("<msg><s type=\"1\" filepath=\"" + device + "\"/><s type=\"1\" filepath=\"" + fifo
                           + "\"/><s type=\"0\">kept</s><s type=\"1\" filepath=\"" + photo + "\"/></msg>")
                              .toUtf8());
         }},
        {"a file list with the marker",
         [&](QMimeData& data) {
             data.setUrls({QUrl::fromLocalFile(device), QUrl::fromLocalFile(fifo)});
             data.setData(TextCopyHelper::fileListRichEditFormat(), "x");
         }},
    };
    for (const Case& c : cases) {
        // One capture for each case, so that the count of two refusals, one for the device and one
        // for the pipe, belongs to this paste alone.
        LogCapture log;
        TextEdit edit(nullptr, false, kAllKinds);
        QMimeData data;
        c.fill(data);
        edit.insertMimeData(&data);
        // Only the regular picture file becomes a picture; each refusal is logged.
        const bool withPhoto = c.name != std::string("a file list with the marker");
        EXPECT_EQ(imageNames(edit), withPhoto ? QStringList{photo} : QStringList()) << c.name;
        EXPECT_EQ(testsupport::countOf(log.text(), "image refused"), 2) << c.name << log.text();
    }
}

TEST_F(TextEditTest, ASelectionCopiesAsTheOwnFormatOrALonePicture)
{
    const QString photo = picture("copy.png", 40, 30, Qt::green);
    // Both the editor and the helper are gone when this returns. Data that a later read still adds
    // to must therefore not depend on either of them.
    auto copied = [&](const std::function<void(TextEdit&)>& fill) {
        TextEdit edit(nullptr, false, kAllKinds);
        fill(edit);
        edit.selectAll();
        TextCopyHelper helper(&edit);
        return std::unique_ptr<QMimeData>(
            helper.mimeDataFromHtml(edit.textCursor().selection().toHtml()));
    };
    // Blanks on either side do not stop the picture from counting as alone. Such a copy carries
    // the image itself and neither text nor the own format, so other programs paste it as a
    // picture.
    const auto lone = copied([&](TextEdit& edit) {
        edit.insertText("  ");
        edit.insertImage(photo, QString());
        edit.insertText(" ");
    });
    ASSERT_TRUE(lone);
    // The picture joins the data once the shared reader has read it.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return lone->hasImage(); }));
    EXPECT_FALSE(lone->hasText());
    EXPECT_FALSE(lone->hasFormat(TextCopyHelper::kEditFormat));
    EXPECT_EQ(qvariant_cast<QImage>(lone->imageData()).pixelColor(5, 5), QColor(Qt::green));

    const auto mixed = copied([&](TextEdit& edit) {
        edit.insertText("#E-s01");
        edit.insertImage(photo, QString());
        edit.insertBlock();
        edit.insertText("words");
    });
    ASSERT_TRUE(mixed);
    EXPECT_FALSE(mixed->hasImage());
    // The plain text leaves the picture out but keeps the line break after it. The own format
    // below keeps the picture's path, holds the emoji as its code in a text item, and joins the
    // break to the words that follow.
    EXPECT_EQ(mixed->text(), "#E-s01\nwords");
    EXPECT_EQ(parse(QByteArray::fromBase64(mixed->data(TextCopyHelper::kEditFormat)).toStdString()),
              parse(R"([{"type":"text","content":"#E-s01"},{"type":"image","path":")" + photo.toStdString()
                    + R"("},{"type":"text","content":"\nwords"}])"));

    // Pasted back, the emoji code becomes the emoji again and the mention stays text.
    const auto mention = copied([&](TextEdit& edit) {
        edit.insertText("#E-s02 ");
        edit.insertAtImage("Lin", kMemberJson, true);
    });
    TextEdit target(nullptr, false, kAllKinds);
    target.insertMimeData(mention.get());
    EXPECT_EQ(imageNames(target), QStringList({"#E-s02"}));
    // The content ends in the shown "@Lin" and not in the member JSON, which is how a mention that
    // became text is told from a live one.
    EXPECT_EQ(target.getContent(), QString("#E-s02 @Lin") + QChar(0x2005));

    TextCopyHelper helper(&target);
    // An empty HTML string gives a null pointer rather than empty data, so callers have to check
    // the result.
    EXPECT_EQ(helper.mimeDataFromHtml(QString()), nullptr);
}

// Ctrl+C on a lone picture of 7000x7000: the shared reader reads it while the main thread
// keeps turning, and the clipboard's data holds it once in.
TEST_F(TextEditTest, ALoneHugePictureCopiedIsReadOffTheMainThread)
{
    const QString large = dir.filePath("large-7000x7000.png");
    ASSERT_TRUE(testsupport::writeZeroPng(large, 7000, 7000));
    TextEdit edit(nullptr, false, kAllKinds);
    edit.show();
    edit.insertImage(large, QString());
    // Inserting the picture causes a read of its own. It has to be finished before reads are
    // counted, or it would be taken for the copy's.
    ASSERT_TRUE(outsidepictures::allPicturesIn());
    outsidepictures::Reads reads;
    // Held before the key is pressed, so that the copy's read cannot finish before the test has
    // seen the main thread still answering.
    reads.hold();
    // Puts something known on the clipboard first, so an image found there later can only have
    // come from this copy.
    QApplication::clipboard()->setText("before");
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(reads.of(large), 1);
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    // 7000 exceeds the reader's largest edge, so the square picture arrives as 4096 by 4096 and
    // not in its full size.
    EXPECT_EQ(copied.size(), QSize(4096, 4096)) << "at the shared reader's largest edge";
    EXPECT_EQ(copied.pixelColor(5, 5), QColor(Qt::black));
}

TEST_F(TextEditTest, ClipboardImagesAreSavedAsNewFiles)
{
    TextEdit edit(nullptr, false, kAllKinds);
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Taken before the refused calls: a null image, and an image for an editor without the picture
    // kind, must not leave a file behind either.
    const int before = QDir(FileUtils::appTempPath()).entryList(QDir::Files).size();
    EXPECT_FALSE(edit.insertClipboardImage(QImage(), "png"));
    TextEdit noPictures(nullptr, false, TextEdit::Emoji);
    EXPECT_FALSE(noPictures.insertClipboardImage(image, "png"));
    EXPECT_EQ(QDir(FileUtils::appTempPath()).entryList(QDir::Files).size(), before);

    // An empty format falls back to JPEG, which the .jpg ending of the first name confirms below.
    ASSERT_TRUE(edit.insertClipboardImage(image, ""));
    ASSERT_TRUE(edit.insertClipboardImage(image, "png"));
    // Written off the main thread, then inserted in the order asked.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return imageNames(edit).size() == 2; }));
    const QStringList names = imageNames(edit);
    ASSERT_EQ(names.size(), 2);
    // File names are UUIDs in upper case without braces, followed by the suffix, so two images
    // saved in a row do not overwrite each other.
    const QRegularExpression saved("/[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.(jpg|png)$");
    EXPECT_TRUE(saved.match(names[0]).hasMatch() && names[0].endsWith(".jpg")) << names[0].toStdString();
    EXPECT_TRUE(saved.match(names[1]).hasMatch() && names[1].endsWith(".png")) << names[1].toStdString();
    EXPECT_TRUE(QFile::exists(names[0]) && QFile::exists(names[1]));
}

TEST_F(TextEditTest, APastedImagesFormatNamesOnlyAKnownPictureFormat)
{
    // The clipboard's own word for the format becomes the file's suffix and the writer.
    struct Case
    {
        QByteArray format;
        const char* suffix;
    };
    // Letter case does not matter: "BMP" gives .bmp. A GIF is saved as PNG, since Qt reads GIF but
    // does not write it. An empty or unknown word gives .jpg, and so does one with path parts,
    // which must not become part of the file's name.
    const Case cases[] = {{"png", ".png"},         {"BMP", ".bmp"},      {"jpg", ".jpg"}, {"gif", ".png"},
                          {"", ".jpg"},            {"svg", ".jpg"},      {"../../escaped", ".jpg"},
                          {"png/../../x", ".jpg"}};
    QImage bitmap(16, 12, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    for (const Case& c : cases) {
        TextEdit edit(nullptr, false, kAllKinds);
        QMimeData data;
        data.setImageData(bitmap);
        data.setData("text/image-format", c.format);
        edit.insertMimeData(&data);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !imageNames(edit).isEmpty(); })) << c.format.toStdString();
        const QStringList names = imageNames(edit);
        ASSERT_EQ(names.size(), 1) << c.format.toStdString();
        // The file has to lie directly in the temp folder, whatever the clipboard's word
        // contained.
        EXPECT_EQ(QFileInfo(names[0]).absolutePath(), QFileInfo(FileUtils::appTempPath()).absoluteFilePath())
            << c.format.toStdString();
        EXPECT_TRUE(names[0].endsWith(c.suffix)) << c.format.toStdString() << " gave " << names[0].toStdString();
        // Reading the file back shows that its contents form a whole picture and that the name did
        // not run ahead of the writing.
        EXPECT_EQ(QImage(names[0]).size(), QSize(16, 12)) << c.format.toStdString();
    }
    // A pasted image obeys the kinds the editor takes, as an inserted one does.
    TextEdit emojiOnly(nullptr, false, TextEdit::Emoji);
    QMimeData data;
    data.setImageData(bitmap);
    emojiOnly.insertMimeData(&data);
    EXPECT_TRUE(emojiOnly.isEmpty());
}

// The editor is destroyed while its own context menu handler is still on the stack, waiting in the
// menu's loop. After the menu returns, that handler must not touch the editor's members, and the
// menu must be gone with the editor.
TEST_F(TextEditTest, AnEditorDeletedWhileItsMenuIsOpenTakesTheMenuWithIt)
{
    auto* edit = new TextEdit(nullptr, false, kAllKinds);
    edit->resize(400, 200);
    edit->show();
    edit->insertText("draft");
    bool menuOutlivedEditor = false;
    bool menuOpened = false;
    // Fires inside the menu's own loop, while this call waits in it.
    QTimer push;
    push.setSingleShot(true);
    QObject::connect(&push, &QTimer::timeout, [&] {
        // A QPointer turns null when the menu is destroyed, which makes it possible to ask after
        // the delete whether the menu still exists.
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuOpened = true;
        QAction* clear = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == "Clear")
                clear = action;
        }
        // A push from the server closes the session and its editor.
        delete edit;
        menuOutlivedEditor = !menu.isNull();
        // Reached only by a menu that survived: triggering Clear then acts on an editor that is
        // gone, and closing the menu lets its loop end.
        if (menu && clear) {
            clear->trigger();
            menu->close();
        }
    });
    // A delay of 0 fires on the first turn of an event loop. sendEvent below is a direct call, so
    // that first turn comes inside the menu.
    push.start(0);
    const QPoint at(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->viewport()->mapToGlobal(at));
    QApplication::sendEvent(edit->viewport(), &event);
    EXPECT_TRUE(menuOpened);
    EXPECT_FALSE(menuOutlivedEditor);
}

namespace {

// A pixel of the link colour, or of its edge blended with the paper.
bool linkBlue(QRgb pixel)
{
    // Asks how much blue exceeds red, so greys of any brightness give 0. A pixel of (190, 210,
    // 255) has 65 and counts; (200, 220, 255) has 55 and does not, which drops the faintest edges.
    return qBlue(pixel) - qRed(pixel) > 60;
}

// A pixel of plain text: dark and grey.
bool plainInk(QRgb pixel)
{
    // The two limits on blue over red, under 30 here and over 60 for links, keep a pixel from
    // counting as both. Light grey such as (200, 200, 200) counts as neither, so soft glyph edges
    // do not disturb the result.
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 160 && qBlue(pixel) - qRed(pixel) < 30;
}

QImage shownOf(QTextEdit& edit)
{
    // Converted to one fixed format so that pixels read the same whatever the platform grabs. The
    // rectangles used on it are in the viewport's coordinates, which takes one image pixel per
    // viewport unit.
    return edit.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the viewport shows the laid-out text [from, to) of the first paragraph, composing
// text included; a part of one line.
QRect shownRect(QTextEdit& edit, int from, int to)
{
    const QTextBlock block = edit.document()->firstBlock();
    const QTextLine line = block.layout()->lineForTextPosition(from);
    // The end is exclusive, so the last character is at to - 1. With the ends on two lines the
    // rectangle below would be meaningless, so that is reported as a failure.
    EXPECT_EQ(line.lineNumber(), block.layout()->lineForTextPosition(to - 1).lineNumber()) << from << " " << to;
    // The line's own coordinates start at the paragraph. Adding the paragraph's place in the
    // document and taking off the scroll positions gives the place in the viewport.
    const QPointF origin = edit.document()->documentLayout()->blockBoundingRect(block).topLeft()
                           - QPointF(edit.horizontalScrollBar()->value(), edit.verticalScrollBar()->value());
    // A pixel in from either side: the glyphs next to it are not its own.
    const QRectF text(QPointF(line.cursorToX(from) + 1, line.y()),
                      QPointF(line.cursorToX(to) - 1, line.y() + line.height()));
    return text.translated(origin).toRect();
}

struct Ink
{
    int blue = 0;
    int plain = 0;
    // Rows drawn in plain ink across nearly the whole width: an underline.
    int underlines = 0;
};

// Counts both inks over the rectangle, edges included. It does not check the rectangle against the
// image, so callers pass parts that are in view.
Ink inkOf(const QImage& shown, const QRect& rect)
{
    Ink ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        int rowInk = 0;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            ink.blue += linkBlue(pixel) ? 1 : 0;
            rowInk += plainInk(pixel) ? 1 : 0;
        }
        ink.plain += rowInk;
        // Whole numbers stand in for nine tenths: in a rectangle 40 wide a row needs 36 plain
        // pixels to count as an underline. Rows through letters have gaps and fall short.
        ink.underlines += rowInk * 10 >= rect.width() * 9 ? 1 : 0;
    }
    return ink;
}

// The viewport's link-blue pixels, white on black.
QImage linkMask(QTextEdit& edit)
{
    // Reducing the picture to two colours lets two editors be compared with ==, without a caret or
    // differing shades of plain text getting in the way.
    const QImage shown = shownOf(edit);
    QImage mask(shown.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            mask.setPixel(x, y, linkBlue(shown.pixel(x, y)) ? 0xFFFFFFFF : 0xFF000000);
    }
    return mask;
}

// Gives failures a figure to show, and lets a test make sure that two equal masks are not simply
// both black.
int whiteCount(const QImage& mask)
{
    int count = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x)
            count += qGray(mask.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

// Every word of the first paragraph on the lines wholly in view is drawn in the link colour
// when it is a link (a host under www. or http:// with a path), in plain ink otherwise; the
// words drawn wrong.
QStringList wronglyDrawnWords(QTextEdit& edit)
{
    static const QRegularExpression link(R"(^(www\.|http://)[a-z0-9.]+\.(com|org)/\w*$)");
    const QImage shown = shownOf(edit);
    const QTextBlock block = edit.document()->firstBlock();
    const QTextLayout* layout = block.layout();
    // The paragraph's text is used with positions of its layout. The two agree only while no input
    // method is composing, because composing text is in the layout but not in the block's text.
    const QString text = block.text();
    QStringList wrong;
    int words = 0;
    const qreal top =
        edit.document()->documentLayout()->blockBoundingRect(block).top() - edit.verticalScrollBar()->value();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // A line cut off at the top or bottom has only some of its pixels, and could look
        // uncoloured for that reason alone.
        if (top + line.y() < 0 || top + line.y() + line.height() > edit.viewport()->height())
            continue;
        const int end = line.textStart() + line.textLength();
        for (int at = line.textStart(); at < end;) {
            int wordEnd = at;
            while (wordEnd < end && !text.at(wordEnd).isSpace())
                ++wordEnd;
            if (wordEnd > at) {
                // A link may be broken across lines: it is told by its whole word.
                int wordStart = at;
                while (wordStart > 0 && !text.at(wordStart - 1).isSpace())
                    --wordStart;
                int wholeEnd = wordEnd;
                while (wholeEnd < text.size() && !text.at(wholeEnd).isSpace())
                    ++wholeEnd;
                const QString word = text.mid(wordStart, wholeEnd - wordStart);
                const Ink ink = inkOf(shown, shownRect(edit, at, wordEnd));
                const bool inLinkColour = ink.blue > 0 && ink.plain == 0;
                const bool inPlainInk = ink.blue == 0 && ink.plain > 0;
                // Stricter than looking for some blue: a link must have no plain ink and a plain
                // word no blue, so a word coloured in part is wrong either way.
                if (link.match(word).hasMatch() ? !inLinkColour : !inPlainInk)
                    wrong << word;
                ++words;
            }
            at = wordEnd + 1;
        }
    }
    // Guards against passing with nothing examined, for example when no line was wholly in view.
    EXPECT_GT(words, 10);
    return wrong;
}

// What a fresh editor of the same size shows of the same text, scrolled as edit is.
QImage freshLinkMask(QTextEdit& edit)
{
    // The order counts: the size sets where lines break, and the text sets the scroll range, so
    // both come before the scroll position, which the bar would otherwise clamp. The check after
    // it confirms that both editors show the same stretch.
    TextEdit fresh;
    fresh.resize(edit.size());
    fresh.setPlainText(edit.toPlainText());
    fresh.show();
    fresh.verticalScrollBar()->setValue(edit.verticalScrollBar()->value());
    EXPECT_EQ(fresh.verticalScrollBar()->value(), edit.verticalScrollBar()->value());
    return linkMask(fresh);
}

} // namespace

TEST_F(TextEditTest, LinksAreColouredAndKeepTheComposingTextsFormat)
{
    TextEdit edit;
    edit.resize(700, 100);
    edit.show();
    // Parts of the shown text, placed in the laid-out text (composing text included): each
    // drawn wholly in the link colour or in plain ink, never both.
    struct Part
    {
        int from;
        int to;
        bool link;
    };
    // Thresholds of 10 pixels ask for a properly drawn word rather than a stray edge, and the
    // other ink has to be exactly 0.
    auto expectShown = [&](const std::vector<Part>& parts, const char* when) {
        const QImage shown = shownOf(edit);
        for (const Part& part : parts) {
            const Ink ink = inkOf(shown, shownRect(edit, part.from, part.to));
            if (part.link) {
                EXPECT_GT(ink.blue, 10) << when << ": " << part.from;
                EXPECT_EQ(ink.plain, 0) << when << ": " << part.from;
            } else {
                EXPECT_EQ(ink.blue, 0) << when << ": " << part.from;
                EXPECT_GT(ink.plain, 10) << when << ": " << part.from;
            }
        }
    };
    edit.insertText("see www.example.com and ftp://files.example.org/x");
    expectShown({{0, 3, false}, {4, 19, true}, {20, 23, false}, {24, 49, true}}, "typed");
    // Breaking a link takes its colour away.
    QTextCursor cursor(edit.document());
    cursor.setPosition(15);
    cursor.insertText(" ");
    expectShown({{4, 15, false}, {16, 20, false}, {21, 24, false}, {25, 50, true}}, "broken");

    // While an input method composes at the start, its underline stays and the links are
    // drawn after the composing text, a link typed meanwhile too.
    edit.moveCursor(QTextCursor::Start);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    // Composing text of two characters is laid out but is not yet in the document, so each part
    // moves by 2 in the layout: the ftp link is now at 27-52. The attribute underlines exactly
    // those two characters.
    QInputMethodEvent composing("zh",
                                {{QInputMethodEvent::TextFormat, 0, 2, QVariant::fromValue<QTextFormat>(underline)}});
    QApplication::sendEvent(&edit, &composing);
    // This cursor works on the document, so the link is added at the end while composing goes on
    // at the start. Its colour has to take account of the same shift of 2.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(" www.example.net");
    expectShown({{2, 5, false}, {6, 17, false}, {23, 26, false}, {27, 52, true}, {53, 68, true}}, "composing");
    const QImage shown = shownOf(edit);
    // The underline is the input method's own format. It must survive the link colouring on "zh"
    // and must not spread to "see" beside it.
    EXPECT_GT(inkOf(shown, shownRect(edit, 0, 2)).underlines, 0);
    EXPECT_EQ(inkOf(shown, shownRect(edit, 2, 5)).underlines, 0);

    // The composed text, longer than what was composing, puts the links after it.
    QInputMethodEvent commit;
    commit.setCommitString("zhong");
    QApplication::sendEvent(&edit, &commit);
    ASSERT_EQ(edit.toPlainText().toStdString(),
              "zhongsee www.example .com and ftp://files.example.org/x www.example.net");
    // Five committed characters replace the two composed ones, so the shift is now 5: the ftp link
    // stands at 30-55 and the added one at 56-71.
    expectShown({{0, 8, false}, {26, 29, false}, {30, 55, true}, {56, 71, true}}, "committed");
}

TEST_F(TextEditTest, EditsInsideALongParagraphColourItsLinksAsAFreshEditorWould)
{
    QString words;
    // Makes one paragraph far taller than the editor, with 200 links that differ by number, so
    // that a given link can be found again by its text.
    for (int i = 0; i < 200; ++i)
        words += QString("see www.shop%1.example.com/p and ").arg(i);
    TextEdit edit;
    edit.resize(400, 200);
    edit.show();
    edit.insertText(words);
    // Each page of the paragraph, scrolled to, shows its links as a fresh editor shows them
    // there; scrolling changes nothing of the content.
    auto expectPagesAsFresh = [&](const std::string& after) {
        // sigContentsChange must stay silent while pages are scrolled and drawn; colouring that
        // changed the document would show up here.
        QSignalSpy changes(&edit, &TextEdit::sigContentsChange);
        QScrollBar* bar = edit.verticalScrollBar();
        ASSERT_GT(bar->maximum(), bar->pageStep());
        // The bar clamps its value, so the last step shows the very end. With a maximum of 500 and
        // a page of 200 it visits 0, 200, 400 and, for 600, 500, and then stops.
        for (int top = 0;; top += bar->pageStep()) {
            bar->setValue(top);
            // Two checks that cover for each other: the words are judged against a rule, and the
            // mask against a fresh editor. Both editors being wrong in the same way would pass the
            // second but not the first.
            const QStringList wrong = wronglyDrawnWords(edit);
            EXPECT_TRUE(wrong.isEmpty()) << after << " at " << bar->value() << ": " << wrong.join(", ").toStdString();
            const QImage shown = linkMask(edit);
            const QImage fresh = freshLinkMask(edit);
            EXPECT_TRUE(shown == fresh) << after << " at " << bar->value() << ": " << whiteCount(shown)
                                        << " link pixels against " << whiteCount(fresh);
            if (top >= bar->maximum())
                break;
        }
        EXPECT_EQ(changes.count(), 0) << after;
    };
    expectPagesAsFresh("inserted");
    // Each edit: breaking a link, mending it, typing one before it, taking text away
    // across two links, and a new link typed at the end.
    const int middle = words.indexOf("www.shop100") + 8;
    struct Step
    {
        // A negative place means the end of the document. Otherwise the edit starts here, takes
        // away the given number of characters and types the text in their place.
        int at;
        int removed;
        QString typed;
    };
    // Places are looked up in the text as first inserted. The "x" typed before link 50 moves what
    // follows by one, so the 40 characters taken away start at the dot before "shop120" and run to
    // "shop1" of the next link, leaving "www21.example.com/p", a plain word.
    const Step steps[] = {{middle, 0, " "}, {middle, 1, ""}, {words.indexOf("see www.shop50"), 0, "x"},
                          {words.indexOf("shop120"), 40, ""}, {-1, 0, " http://new.example.org/q"}};
    for (const Step& step : steps) {
        QTextCursor cursor(edit.document());
        if (step.at < 0) {
            cursor.movePosition(QTextCursor::End);
        } else {
            cursor.setPosition(step.at);
            cursor.setPosition(step.at + step.removed, QTextCursor::KeepAnchor);
        }
        // Replaces the selection: with nothing selected it only types, and with an empty text it
        // only deletes.
        cursor.insertText(step.typed);
        expectPagesAsFresh(std::to_string(step.at) + " " + step.typed.toStdString());
    }
    // A wider and taller editor shows more of the paragraph at once.
    edit.resize(600, 500);
    expectPagesAsFresh("resized");
}

TEST_F(TextEditTest, AMessageWithLinksIsSentAsTheRunsOfTextItHolds)
{
    // Links are coloured where they are shown, never in what is sent, drafted or copied:
    // the text around and inside them is one run up to the next picture, typed or inserted.
    TextEdit edit(nullptr, false, kAllKinds);
    edit.resize(400, 200);
    edit.show();
    edit.insertText("see www.example.com/a#E-s01 and https://shop.example.com/b?c=1");
    // The second half goes in as real key presses, one character at a time, so the last link grows
    // while it is being coloured. It must still join the inserted text in one item.
    QTest::keyClicks(&edit, " www.x.org ok");
    const QString typed = "see www.example.com/a#E-s01 and https://shop.example.com/b?c=1 www.x.org ok";
    const Json::Value items = parse(
        R"([{"type":"text","content":"see www.example.com/a"},{"type":"emoji","content":"#E-s01"},)"
        R"({"type":"text","content":" and https://shop.example.com/b?c=1 www.x.org ok"}])");
    EXPECT_EQ(itemsOf(edit), items) << compact(itemsOf(edit));
    EXPECT_EQ(edit.getContent().toStdString(), typed.toStdString());

    TextEdit draft(nullptr, false, kAllKinds);
    ASSERT_TRUE(draft.insertJson(items));
    EXPECT_EQ(itemsOf(draft), items) << compact(itemsOf(draft));

    edit.selectAll();
    TextCopyHelper helper(&edit);
    const std::unique_ptr<QMimeData> copied(helper.mimeDataFromHtml(edit.textCursor().selection().toHtml()));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text().toStdString(), typed.toStdString());
    TextEdit pasted(nullptr, false, kAllKinds);
    pasted.insertMimeData(copied.get());
    // The copy carries the emoji as its code, and pasting turns it back into a picture, so the
    // message gives the same three items as before.
    EXPECT_EQ(itemsOf(pasted), items) << compact(itemsOf(pasted));

    // A cut inside a link keeps its first characters.
    EXPECT_TRUE(edit.truncateContent(typed.indexOf("shop") + 4));
    EXPECT_EQ(edit.getContent().toStdString(), "see www.example.com/a#E-s01 and https://shop");

    // The quick-reply popup reads a block of links as the one run it is.
    TextEdit popup;
    popup.resize(400, 200);
    popup.show();
    QTest::keyClicks(&popup, "hi www.example.com/x and ftp://f.example.org");
    EXPECT_EQ(popup.qrAutoMatchingText().toStdString(), "hi www.example.com/x and ftp://f.example.org");
    EXPECT_EQ(popup.cursorPreviousText().toStdString(), "hi www.example.com/x and ftp://f.example.org");
}

// A plain QTextEdit gets the same keys and serves as the measure. Colouring that went through the
// document's formats would add undo steps or split them, and the two histories would drift apart.
TEST_F(TextEditTest, UndoAndRedoOfTypedLinksStepAsInAPlainEditor)
{
    TextEdit edit;
    QTextEdit plain;
    for (QTextEdit* editor : {static_cast<QTextEdit*>(&edit), &plain}) {
        editor->resize(400, 200);
        editor->show();
        // Typing a link, breaking it, mending it, a new paragraph and a link taken back.
        QTest::keyClicks(editor, "go www.example.com now");
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(editor, Qt::Key_Left);
        QTest::keyClicks(editor, " x");
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, "see http://a.example.org/q");
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(editor, Qt::Key_Backspace);
    }
    ASSERT_EQ(edit.toPlainText().toStdString(), plain.toPlainText().toStdString());
    ASSERT_GT(plain.document()->availableUndoSteps(), 1);
    EXPECT_EQ(edit.document()->availableUndoSteps(), plain.document()->availableUndoSteps());
    // The links shown are those a fresh editor shows.
    EXPECT_GT(whiteCount(linkMask(edit)), 0);
    EXPECT_TRUE(linkMask(edit) == freshLinkMask(edit));

    // Each step back and forth gives the plain editor's text, its links coloured.
    auto step = [&](const QKeySequence& keys) {
        for (QTextEdit* editor : {static_cast<QTextEdit*>(&edit), &plain})
            QTest::keySequence(editor, keys);
        EXPECT_EQ(edit.toPlainText().toStdString(), plain.toPlainText().toStdString()) << keys.toString().toStdString();
        EXPECT_TRUE(linkMask(edit) == freshLinkMask(edit)) << edit.toPlainText().toStdString();
    };
    // The plain editor drives the loop. That the tested one has nothing left to undo right after
    // shows that both had equally many steps.
    while (plain.document()->isUndoAvailable())
        step(QKeySequence::Undo);
    EXPECT_FALSE(edit.document()->isUndoAvailable());
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    while (plain.document()->isRedoAvailable())
        step(QKeySequence::Redo);
    EXPECT_FALSE(edit.document()->isRedoAvailable());
    EXPECT_EQ(edit.toPlainText().toStdString(), "go www.example.com now\nsee http://a.example");
}

TEST_F(TextEditTest, MouseOnLinksAndPicturesAndTheScreenshotGuard)
{
    // A guard far longer than the clicks take, so that a loaded machine cannot outlast it.
    vorq::UiTimings timings;
    // Set before the screenshot goes in, since inserting it is what starts the guard.
    timings.screenshotGuard = 60000;
    vorq::UiTimings::set(timings);
    TextEdit edit(nullptr, false, kAllKinds);
    edit.resize(400, 200);
    edit.show();
    QSignalSpy opened(&edit, &TextEdit::sigOpenUrl);
    QSignalSpy viewed(&edit, &TextEdit::sigShowImageViewer);
    edit.insertText("go to https://shop.example.com/a?b=1 now");
    // At the link's first character boundary nothing opens; inside it, the whole link.
    auto clickAt = [&](int position) {
        // Works on a copy of the cursor, so the editor's own is not moved by the test; only the
        // click does that. cursorRect is in the viewport's coordinates, which is what the click
        // needs.
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(position);
        const QPoint point = edit.cursorRect(cursor).center();
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    };
    clickAt(6);
    EXPECT_EQ(opened.count(), 0);
    clickAt(12);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), "https://shop.example.com/a?b=1");

    QImage shot(200, 80, QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    edit.clearText();
    edit.insertScreenshot(shot);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !imageNames(edit).isEmpty(); }));
    const QString path = imageNames(edit).value(0);
    ASSERT_FALSE(path.isEmpty());
    QTextCursor start = edit.textCursor();
    start.setPosition(0);
    // The cursor's rectangle at position 0 starts at the picture's left edge; 20 pixels right and
    // down of that lands on the picture.
    const QPoint onPicture = edit.cursorRect(start).topLeft() + QPoint(20, 20);
    QTest::mouseDClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, onPicture);
    // While the guard runs, a double click just after a screenshot must not open the viewer.
    EXPECT_EQ(viewed.count(), 0);
    // A second shot with a short guard re-arms it; once that has run out, the first picture opens.
    timings.screenshotGuard = 1;
    // Has to come before the second insert, which re-arms the guard with the value in force at
    // that moment.
    vorq::UiTimings::set(timings);
    edit.insertScreenshot(shot);
    // Outlasts the short guard and keeps the event loop turning meanwhile, so whatever is pending
    // can run.
    QTest::qWait(100);
    QTest::mouseDClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, onPicture);
    ASSERT_EQ(viewed.count(), 1);
    EXPECT_EQ(viewed.at(0).at(0).toString(), path);
    // Puts the default timings back, as they are set for the whole program and not for this editor
    // alone.
    vorq::UiTimings::set(vorq::UiTimings());
}

TEST_F(TextEditTest, TheMenuOffersWhatTheEditorAndThePointerAllow)
{
    const QString photo = picture("menu.png", 100, 60);
    // Gives the texts of the menu opened at a point, with "|" for a separator. Sending the event
    // does not return until the menu is closed, so the list is full by then.
    auto entries = [](TextEdit& edit, const QPoint& at) {
        QStringList seen;
        // Fires inside the menu's own loop; gone with this call when no menu opened.
        QTimer reader;
        reader.setSingleShot(true);
        QObject::connect(&reader, &QTimer::timeout, [&seen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                seen << (action->isSeparator() ? "|" : action->text());
            // Ends the menu's loop; without this the send below would keep waiting.
            menu->close();
        });
        reader.start(0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit.viewport()->mapToGlobal(at));
        QApplication::sendEvent(edit.viewport(), &event);
        return seen;
    };
    TextEdit edit(nullptr, false, kAllKinds);
    edit.resize(400, 200);
    edit.show();
    edit.insertImage(photo, QString());
    QTextCursor start = edit.textCursor();
    start.setPosition(0);
    const QPoint onPicture = edit.cursorRect(start).topLeft() + QPoint(20, 20);
    const QPoint elsewhere(380, 180);
    // With nothing selected and no picture under the pointer there is nothing to copy or cut. On
    // the picture, Copy, "Add to emojis" and "Save as" come in; with a selection, Copy and Cut.
    EXPECT_EQ(entries(edit, elsewhere), QStringList({"Paste", "|", "Select all", "Clear"}));
    EXPECT_EQ(entries(edit, onPicture),
              QStringList({"Paste", "Copy", "Add to emojis", "Save as", "|", "Select all", "Clear"}));
    edit.selectAll();
    EXPECT_EQ(entries(edit, elsewhere), QStringList({"Paste", "Copy", "Cut", "|", "Select all", "Clear"}));
    // Read-only takes away the entries that change the text, Paste, Cut and Clear, while the
    // selection can still be copied.
    edit.setReadOnly(true);
    EXPECT_EQ(entries(edit, elsewhere), QStringList({"Copy", "|", "Select all"}));
    // Moving the cursor drops the selection, so Copy in the next list comes from the picture under
    // the pointer. "Add to emojis" is not offered in a read-only editor.
    edit.moveCursor(QTextCursor::End);
    EXPECT_EQ(entries(edit, onPicture), QStringList({"Copy", "Save as", "|", "Select all"}));
}

TEST_F(TextEditTest, TheSlashKeyPutsASlashBackOnlyForACommaJustBeforeTheCursor)
{
    TextEdit edit(nullptr, true, kAllKinds);
    // U+3001 is the ideographic comma. The cursor stands behind "b", so the earlier comma must be
    // left alone and the call reports false.
    edit.insertText(QString("a") + QChar(0x3001) + "b");
    EXPECT_FALSE(edit.replaceCommaBeforeCursor());
    edit.insertText(QChar(0x3001));
    // The comma is now directly before the cursor and is replaced by a slash; the first one stays
    // as typed.
    EXPECT_TRUE(edit.replaceCommaBeforeCursor());
    EXPECT_EQ(edit.toPlainText(), QString("a") + QChar(0x3001) + "b/");
}

namespace {

// The window's requests for the keyboard as the box takes the focus: the window refuses
// the keyboard, so that each request is told as Qt's warning of it.
QStringList activationRequests;

// Qt's message handler is a plain function without captures, which is why the list it fills lives
// outside the test. Other messages that arrive meanwhile are ignored.
void countActivationRequests(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.contains(QStringLiteral("requestActivate")))
        activationRequests << text;
}

} // namespace

// Tells Qt's active window from the window that holds the keyboard in the window system. Focusing
// the box asks for activation only when the two differ; asking when its own window already has the
// keyboard would be needless.
TEST_F(TextEditTest, TheBoxAsksForItsWindowOnlyWhenAnotherWindowHoldsTheKeyboard)
{
    struct Case {
        const char* name;
        bool anotherWindowHoldsIt;
        bool asks;
    };
    const Case cases[] = {{"its window holds the keyboard", false, false}, {"another window holds it", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QPushButton(QStringLiteral("other"), &window);
        auto* edit = new TextEdit(&window, true, kAllKinds);
        layout->addWidget(other);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus starts on the button, so that setting it on the box is a real change and its
        // focus handling runs.
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
        QWidget toast;
        if (c.anotherWindowHoldsIt) {
            // A window shown takes the keyboard (the offscreen platform activates it); Qt's
            // active window is the box's again while the window system's stays the other.
            toast.resize(50, 20);
            toast.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&toast));
            QApplication::setActiveWindow(&window);
            ASSERT_NE(QGuiApplication::focusWindow(), window.windowHandle());
        }
        // With this flag QWindow::requestActivate prints a warning and does not activate, so a
        // request can be counted without changing the state. It is set only now because the window
        // had to become active first.
        window.windowHandle()->setFlags(window.windowHandle()->flags() | Qt::WindowDoesNotAcceptFocus);
        activationRequests.clear();
        // Installed for the one call under test and taken out right after, so that warnings from
        // the setup are not counted and later messages go the usual way.
        const QtMessageHandler previous = qInstallMessageHandler(countActivationRequests);
        edit->setFocus(Qt::MouseFocusReason);
        qInstallMessageHandler(previous);
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(!activationRequests.isEmpty(), c.asks) << activationRequests.join('\n').toStdString();
    }
}

namespace {

// Joins the parameters of the golden cases with the picture folder and queue of the ordinary
// fixture, so the test below runs once for each case.
class TextEditGoldenTest : public testsupport::InEachLanguage, public TextEditTest
{
};

} // namespace

TEST_P(TextEditGoldenTest, AMessageOfTextEmojiPictureAndMentionLooksAsItsGolden)
{
    // A picture with something to see in it, shrunk into the editor's box.
    QImage drawing(200, 100, QImage::Format_RGB32);
    drawing.fill(QColor("#FFF7E6"));
    QPainter painter(&drawing);
    painter.fillRect(20, 20, 70, 60, QColor("#FA8C16"));
    painter.fillRect(110, 20, 70, 60, QColor("#2F54EB"));
    // Painting has to be ended before the image is saved, so that all of it is in the file.
    painter.end();
    const QString photo = dir.filePath("golden.png");
    // PNG keeps the colours exactly; a format with loss would put its own noise into the
    // comparison.
    ASSERT_TRUE(drawing.save(photo));

    // The dpi is part of the golden's name, so each scale is compared with a picture of its own.
    const QString name = QString("editor_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(QString(VORQ_UI_TEST_DIR) + "/goldens", name, GetParam().dpi, "geekblue", [&] {
            auto* edit = new TextEdit(nullptr, false, kAllKinds);
            // The size is scaled inside the callback and not beforehand, so it follows the scale
            // in force when the editor is built.
            edit->resize(DpiTool::scaleDefault(QSize(380, 190)));
            // No blinking caret in the picture.
            edit->setFocusPolicy(Qt::NoFocus);
            edit->insertText("Hello #E-s01 see www.example.com");
            edit->insertBlock();
            edit->insertImage(photo, QString());
            edit->insertBlock();
            edit->insertAtImage("Lin", kMemberJson, true);
            edit->insertText("thanks");
            return edit;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

// Supplies the cases for the parameterised test; without it GoogleTest would have no instance to
// run.
INSTANTIATE_TEST_SUITE_P(Dpi, TextEditGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);
