/*
 * Checks the edits that show a counter of the form length/maximum. The line field drops plain
 * spaces and never holds more than its maximum, while the text edit only marks its counter when
 * the text is too long, unless setLimitMaxText is on and cuts it. Text goes in through the outer
 * edit or the TextEdit inside it, and the results are read from the content, the signals and the
 * counter label.
 */
#include "ControlTestSupport.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/TextEdit.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorq;

namespace {

class CountEditsTest : public UiTest
{
protected:
    // A small picture file for an emoji.
    QString emojiPicture()
    {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(QColor(250, 200, 20));
        const QString path = m_dir.filePath("s01.png");
        image.save(path);
        return path;
    }

    // One directory for each test, removed with its files when the fixture is destroyed, so the
    // picture must not be used after that.
    QTemporaryDir m_dir;
};

// Gives null when the edit has no label of that object name. The line field and the text edit name
// theirs differently.
Label* counterOf(QWidget* edit, const char* name)
{
    return edit->findChild<Label*>(name);
}

} // namespace

TEST_F(CountEditsTest, ALineFieldCountsAndTakesSpacesOut)
{
    CountLineEdit field(20);
    Label* counter = counterOf(&field, "LineEditCnt");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), "0/20");
    EXPECT_EQ(field.maxLength(), 20);

    // Three keys leave two characters, and the cursor must step back with the removed space: it
    // ends at 2, not 3.
    QTest::keyClicks(&field, "a b");
    EXPECT_EQ(field.text(), "ab");
    EXPECT_EQ(field.cursorPosition(), 2);
    EXPECT_EQ(counter->text(), "2/20");

    // Only the plain space goes; a tab and a non-breaking space stay.
    field.insert(QString("\t") + QChar(0x00A0) + " ");
    // Of the three characters inserted only the last is dropped, so the count goes from 2 to 4.
    EXPECT_EQ(field.text(), QString("ab\t") + QChar(0x00A0));
    EXPECT_EQ(counter->text(), "4/20");

    field.setText(QString(30, 'x'));
    EXPECT_EQ(field.text().size(), 20);
    EXPECT_EQ(counter->text(), "20/20");
}

TEST_F(CountEditsTest, WithoutTheLimitLongTextStaysAndTheCounterIsMarked)
{
    CountTextEdit edit(10);
    Label* counter = counterOf(&edit, "TextEditCnt");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(), "0/10");
    QSignalSpy changed(&edit, &CountTextEdit::textChanged);

    edit.setNewText("abcdefghijkl");
    EXPECT_EQ(edit.getContent(), "abcdefghijkl");
    EXPECT_EQ(counter->text(), "12/10");
    // editCntStatus is true while the length is within the maximum, the maximum itself included:
    // false at 12/10, true again at 10/10 after two deletions.
    EXPECT_FALSE(counter->property("editCntStatus").toBool());
    EXPECT_EQ(changed.count(), 1);

    auto* editor = edit.findChild<TextEdit*>();
    ASSERT_NE(editor, nullptr);
    // Backspace deletes before the cursor, so the cursor is put at the end first instead of
    // relying on where setNewText leaves it.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(counter->text(), "10/10");
    EXPECT_TRUE(counter->property("editCntStatus").toBool());
}

TEST_F(CountEditsTest, WithTheLimitTheTextIsCutAtTheMaximum)
{
    CountTextEdit edit(10);
    edit.setLimitMaxText(true);
    Label* counter = counterOf(&edit, "TextEditCnt");
    auto* editor = edit.findChild<TextEdit*>();
    QSignalSpy changed(&edit, &CountTextEdit::textChanged);

    // Goes into the inner editor, past the outer edit's own methods, so the cut has to follow from
    // the editor's change. Twelve characters become ten, with the cursor after the tenth.
    editor->insertPlainText("abcdefghijkl");
    EXPECT_EQ(edit.getContent(), "abcdefghij");
    EXPECT_EQ(editor->textCursor().position(), 10);
    EXPECT_EQ(counter->text(), "10/10");
    EXPECT_TRUE(counter->property("editCntStatus").toBool());
    // The cut reports once more from inside.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(CountEditsTest, EmojiCountAsTheirCodesAndACutNeverBreaksOne)
{
    const QString emoji = emojiPicture();
    CountTextEdit edit(10);
    edit.setLimitMaxText(true);
    edit.insertText("abc");
    edit.insertEmoji(emoji, "#E-s01");
    // The content gives each picture back as its code, so "abc" and the six characters of "#E-s01"
    // count as 9, although the editor holds just one object character for the picture.
    EXPECT_EQ(edit.getContent(), "abc#E-s01");
    EXPECT_EQ(counterOf(&edit, "TextEditCnt")->text(), "9/10");

    // Two more characters: one fits; the second emoji would end past the maximum and goes
    // whole, where a cut of the plain text would leave object characters in its place.
    edit.insertPlainText("d");
    edit.insertEmoji(emoji, "#E-s01");
    EXPECT_EQ(edit.getContent(), "abc#E-s01d");
    EXPECT_EQ(counterOf(&edit, "TextEditCnt")->text(), "10/10");
    auto* editor = edit.findChild<TextEdit*>();
    // Five characters in the document stand for the ten counted: a picture appears in plain text
    // as U+FFFC.
    EXPECT_EQ(editor->toPlainText(), QString("abc") + QChar(0xFFFC) + "d");
}

TEST_F(CountEditsTest, ParagraphsCountOneEachAndTheCutKeepsTheFirstOnes)
{
    CountTextEdit edit(6);
    edit.setLimitMaxText(true);
    // Each paragraph break counts as one character: 2 letters, 3 breaks and 4 letters make 9, and
    // the first 6 end with the "c".
    edit.insertPlainText("ab\n\n\ncdef");
    EXPECT_EQ(edit.getContent(), "ab\n\n\nc");
    edit.setNewText("abcdef");
    // The text is already at its maximum of 6, so the breaks and the letter added after it all go
    // and no empty paragraph remains.
    edit.appendContent("\n\nx");
    EXPECT_EQ(edit.getContent(), "abcdef");
}

TEST_F(CountEditsTest, EnablingIsShownToTheStyleAndThePlaceholderResetsTheFont)
{
    CountTextEdit edit(10);
    edit.setEditEnable(false);
    EXPECT_FALSE(edit.isEditEnable());
    EXPECT_FALSE(edit.property("enableStatus").toBool());
    edit.setEditEnable(true);
    EXPECT_TRUE(edit.isEditEnable());
    EXPECT_TRUE(edit.property("enableStatus").toBool());

    auto* editor = edit.findChild<TextEdit*>();
    // A font far from the expected one, so the last check can pass only if setting the placeholder
    // replaced it.
    editor->setFont(QFont("Sans", 30));
    edit.setPlaceholderText("Describe the problem");
    EXPECT_EQ(editor->placeholderText(), "Describe the problem");
    EXPECT_EQ(editor->font().pixelSize(), DpiTool::scaleDefault(12));
}
