// The library's one rule for texts from outside: labels show them as written, tool tips
// escape them, and a server's markup keeps its text styles only.
#include "UiTestSupport.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/UiUtils.h"

#include <QLabel>
#include <QTextDocument>

using vorq::UiUtils;

namespace {

// Parses the text as HTML and returns only its visible characters, with tags gone and entities
// resolved: "<b>Tom</b> &amp; co" gives "Tom & co".
QString plainOf(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// What the tool tip shows, read the way Qt reads a tool tip.
QString shownTip(const QString& tip)
{
    // Qt decides from the text itself whether it is markup. Text it takes for plain must not be
    // parsed here, or its entities and line breaks would change.
    return Qt::mightBeRichText(tip) ? plainOf(tip) : tip;
}

using PlainTextTest = UiTest;

TEST_F(PlainTextTest, LabelsOfTheLibraryShowTextAsWritten)
{
    vorq::Label label;
    vorq::ElidedLabelEx elided(12);
    vorq::CommonTipDialog dialog(vorq::ConfirmButton);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(elided.textFormat(), Qt::PlainText);
    dialog.setTipInfo("<b>x</b>");
    bool plainTip = false;
    // Text and format must match on the same label: a plain label elsewhere in the dialog does not
    // count.
    for (QLabel* shown : dialog.findChildren<QLabel*>())
        plainTip = plainTip || (shown->text() == "<b>x</b>" && shown->textFormat() == Qt::PlainText);
    EXPECT_TRUE(plainTip) << "the dialog's message";

    // Shortened, the full text goes to the tool tip, which shows it as written too.
    elided.resize(40, 20);
    elided.setLabelText("<b>Tom</b> & Jerry's shop");
    // U+2026 is the ellipsis, the sign that the text did not fit and was shortened.
    EXPECT_TRUE(elided.text().endsWith(QChar(0x2026))) << elided.text().toStdString();
    EXPECT_EQ(shownTip(elided.toolTip()), "<b>Tom</b> & Jerry's shop");
    // The second argument gives the tool tip its own text, apart from the label's, and it too must
    // show its markup as characters.
    elided.setLabelText("fits", "<img src=\"/dev/zero\">");
    EXPECT_EQ(shownTip(elided.toolTip()), "<img src=\"/dev/zero\">");
}

TEST_F(PlainTextTest, ToolTipsAndBoundsOfOutsideText)
{
    const QString cases[] = {
        "plain words",
        "Tom & Jerry",
        "&lt;b&gt; as sent",
        "<b>bold</b>",
        "<img src=\"file:///etc/hostname\">",
        "first line\n<h1>second</h1>",
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        const QString tip = UiUtils::plainToolTip(text);
        // A line separator counts as a newline here, so a break compares equal in whichever form
        // it comes back.
        EXPECT_EQ(shownTip(tip).replace(QChar(QChar::LineSeparator), '\n'), text);
        if (!Qt::mightBeRichText(text)) {
            EXPECT_EQ(tip, text) << "a text Qt does not take for markup stays as it is";
        }
    }

    const QString huge(1 << 20, 'w');
    const QString bounded = UiUtils::boundedText(huge);
    // The limit's worth of code units, plus one for the ellipsis.
    EXPECT_EQ(bounded.size(), UiUtils::kOutsideTextLimit + 1);
    EXPECT_TRUE(bounded.endsWith(QChar(0x2026)));
    EXPECT_EQ(UiUtils::boundedText("short"), "short");
    // A character of two code units is never cut in half.
    const QString pairs = QString(UiUtils::kOutsideTextLimit - 1, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + "z";
    // The pair's first half sits at index limit - 1 and its second at the limit, so a plain cut at
    // the limit would end in half a character. With the pair dropped whole, that index holds the
    // ellipsis.
    EXPECT_FALSE(UiUtils::boundedText(pairs).at(UiUtils::kOutsideTextLimit - 1).isHighSurrogate());

    QLabel label;
    UiUtils::setPlainText(&label, "<b>" + huge);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    // The bound is taken over the text as written, so the three characters of the tag count
    // towards it.
    EXPECT_EQ(label.text(), UiUtils::boundedText("<b>" + huge));
}

// A refusal reads as the program's own text first; the server's words, trimmed and bounded,
// follow on a line of their own and never stand alone.
TEST_F(PlainTextTest, ARefusalIsTheProgramsTextWithTheServersWordsBelow)
{
    struct Case
    {
        const char* server;
        QString shown;
    };
    const QString general = QStringLiteral("The report failed. Try again later");
    const QString longWords(300, 'w');
    // Empty or blank words from the server add no line at all, not even the "Server:" label. Of
    // the 300 letters, 200 are kept and an ellipsis follows.
    const Case table[] = {
        {"", general},
        {"  \n\t ", general},
        {"the shop is closed", general + "\nServer: the shop is closed"},
        {"  \u5e97\u94fa\u5df2\u5173\u95ed \n", general + QString::fromUtf8("\nServer: \u5e97\u94fa\u5df2\u5173\u95ed")},
        {nullptr, general + "\nServer: " + QString(200, 'w') + QChar(0x2026)},
    };
    for (const Case& c : table) {
        // A null entry stands for the long text, since an empty string is already a case of its
        // own.
        const QString server = c.server ? QString::fromUtf8(c.server) : longWords;
        SCOPED_TRACE(server.toStdString());
        EXPECT_EQ(UiUtils::refusalText(general, server), c.shown);
    }
}

TEST_F(PlainTextTest, ServerMarkupKeepsTextStylesAndWebLinksOnly)
{
    struct Case
    {
        const char* given;
        const char* markup;
    };
    // Tags that are not kept are escaped, not dropped, so the reader still sees them. A refused
    // link has its closing tag escaped too. In the crossed case </b> arrives while <i> is the
    // innermost open tag, so it becomes text; </i> then closes normally, and the <b> still open is
    // closed at the end.
    const Case cases[] = {
        {"<b>bold</b> and <i>it</i>", "<b>bold</b> and <i>it</i>"},
        {"<B class=\"x\">attributes go</B>", "<b>attributes go</b>"},
        {"a\nb<br/>c", "a<br>b<br>c"},
        {"<img src=\"/dev/zero\" width=9 height=9>", "&lt;img src=&quot;/dev/zero&quot; width=9 height=9&gt;"},
        {"<a href=\"https://shop.example/x?a=1&amp;b=2\">shop</a>", "<a href=\"https://shop.example/x?a=1&amp;b=2\">shop</a>"},
        {"<a href='http://shop.example'>x</a>", "<a href=\"http://shop.example\">x</a>"},
        {"<a href=\"file:///etc/passwd\">f</a>", "&lt;a href=&quot;file:///etc/passwd&quot;&gt;f&lt;/a&gt;"},
        {"<a href=\"javascript:alert(1)\">j</a>", "&lt;a href=&quot;javascript:alert(1)&quot;&gt;j&lt;/a&gt;"},
        {"<table><tr><td>x</td></tr></table>",
         "&lt;table&gt;&lt;tr&gt;&lt;td&gt;x&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;"},
        {"<b>open", "<b>open</b>"},
        {"</b>stray", "&lt;/b&gt;stray"},
        {"<b><i>crossed</b></i>", "<b><i>crossed&lt;/b&gt;</i></b>"},
        {"Tom &amp; Jerry & co &#65; &bogus;", "Tom &amp; Jerry &amp; co &#65; &amp;bogus;"},
        {"<style>p{}</style>", "&lt;style&gt;p{}&lt;/style&gt;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiUtils::safeMarkup(c.given), c.markup) << c.given;

    // Deep nesting stops at a few levels, and the rest shows as written.
    QString deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<b>";
    const QString kept = UiUtils::safeMarkup(deep + "x");
    // Only the first 8 of the 5000 tags stay markup; an escaped one no longer contains "<b>" and
    // is not counted.
    EXPECT_EQ(kept.count("<b>"), 8);
    // One character can grow to six, as a quote does in &quot;, so the result may be longer than
    // the limit but stays within six times it.
    EXPECT_LE(kept.size(), 6 * UiUtils::kOutsideTextLimit);
    // Measured on the visible text, where the one extra character is the ellipsis.
    EXPECT_TRUE(plainOf(UiUtils::safeMarkup(QString(1 << 20, 'w'))).size() <= UiUtils::kOutsideTextLimit + 1);
}

} // namespace
