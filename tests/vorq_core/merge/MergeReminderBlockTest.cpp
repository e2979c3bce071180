/*
 * Checks the byte layout and the limits of the shared block that names the selected account and
 * the joined accounts. Either MergeReminderBlock writes and the raw bytes are compared, or raw
 * bytes are put in and MergeReminderBlock reads them back. Both sides are attached to one segment
 * in this process, under a key made for the test. The selected account and the list have separate
 * areas of fixed size, with JSON text at the start and zeros after it. Markers placed in and
 * behind the areas show whether a write or a read strays.
 */
#include "MergeReminderFixture.h"

#include "vorq_core/chat/MergeReminderBlock.h"

#include <QSharedMemory>

#include <cstring>

using mergetest::placesFor;

namespace {

class MergeReminderBlockTest : public ::testing::Test
{
protected:
    // The block attaches before the view, since QSharedMemory::attach only finds a segment that
    // already exists. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        key = placesFor(folder).blockKey;
        block = std::make_unique<MergeReminderBlock>(key);
        ASSERT_TRUE(block->attach());
        block->allocateBuffer();
        // The test's own view of the same block.
        view = std::make_unique<QSharedMemory>(QString::fromStdString(key));
        ASSERT_TRUE(view->attach());
    }

    // The explicit size keeps zero bytes in the result, where a plain C string would end at the
    // first one. The range is not checked against the segment.
    std::string bytes(int offset, int size) const
    {
        return std::string(static_cast<const char*>(view->constData()) + offset, size_t(size));
    }
    // Copies the characters of text without an ending zero, so older bytes behind it stay. A short
    // text put over a longer one must bring its own zeros.
    void put(int offset, const std::string& text)
    {
        std::memcpy(static_cast<char*>(view->data()) + offset, text.data(), text.size());
    }
    static MRAccountInfo account(const std::string& pin, int key, const std::string& className = "C",
                                 const std::string& title = "T")
    {
        MRAccountInfo a;
        a.appID = "a";
        a.pin = pin;
        a.className = className;
        a.title = title;
        a.key = key;
        return a;
    }

    // Members are destroyed in reverse order: the view detaches first, then the block, and the
    // folder goes last.
    coretest::TempFolder folder;
    std::string key;
    std::unique_ptr<MergeReminderBlock> block;
    std::unique_ptr<QSharedMemory> view;
};

} // namespace

TEST_F(MergeReminderBlockTest, ANewBlockReadsAsNobodyAndNoList)
{
    EXPECT_EQ(view->size(), MergeReminderBlock::kBlockSize);
    EXPECT_EQ(bytes(0, MergeReminderBlock::kBlockSize), std::string(MergeReminderBlock::kBlockSize, '\0'));
    MRAccountInfo selected;
    std::list<MRAccountInfo> list;
    EXPECT_TRUE(block->readSelectedAccount(selected));
    EXPECT_TRUE(block->readAllAccount(list));
    EXPECT_TRUE(selected.appID.empty() && selected.pin.empty());
    EXPECT_EQ(selected.key, 0);
    EXPECT_TRUE(list.empty());

    // Without the scratch copy nothing is read.
    block->releaseBuffer();
    EXPECT_FALSE(block->readSelectedAccount(selected));
    EXPECT_FALSE(block->readAllAccount(list));
}

TEST_F(MergeReminderBlockTest, AreasAreWrittenWholeAndAlone)
{
    put(MergeReminderBlock::kListOffset, "x");
    ASSERT_TRUE(block->writeSelectedAccount(account("p", 1)));
    // Keys stand in alphabetical order without spaces. The text is 59 bytes, so 453 zeros must
    // fill the rest of the 512.
    const std::string text = R"({"appID":"a","className":"C","key":1,"pin":"p","title":"T"})";
    EXPECT_EQ(bytes(0, MergeReminderBlock::kSelectedSize), text + std::string(512 - text.size(), '\0'));
    EXPECT_EQ(bytes(MergeReminderBlock::kListOffset, 1), "x"); // the list area is not touched

    // Empty texts are left out and read back empty.
    ASSERT_TRUE(block->writeSelectedAccount(account("p", 3, "", "")));
    // These 21 bytes reach from the brace to the comma after the key; className would stand
    // between appID and key if it were written.
    EXPECT_EQ(bytes(0, 21), std::string(R"({"appID":"a","key":3,)"));
    MRAccountInfo back;
    ASSERT_TRUE(block->readSelectedAccount(back));
    EXPECT_EQ(back.pin, "p");
    EXPECT_EQ(back.className, "");
    EXPECT_EQ(back.key, 3);

    // An empty account clears the area; an empty list is no text at all.
    ASSERT_TRUE(block->writeSelectedAccount(MRAccountInfo()));
    EXPECT_EQ(bytes(0, 512), std::string(512, '\0'));
    std::list<MRAccountInfo> list{account("p", 1)};
    ASSERT_TRUE(block->writeAllAccount(list));
    list.clear();
    ASSERT_TRUE(block->writeAllAccount(list));
    EXPECT_EQ(bytes(MergeReminderBlock::kListOffset, MergeReminderBlock::kListSize),
              std::string(MergeReminderBlock::kListSize, '\0'));
    ASSERT_TRUE(block->readAllAccount(list));
    EXPECT_TRUE(list.empty());
}

TEST_F(MergeReminderBlockTest, AListFillingItsWholeAreaReadsBack)
{
    // Entries padded with a long title until the text is exactly 51,200 bytes.
    std::list<MRAccountInfo> list;
    // A hundred entries of about 460 bytes make some 46,000 bytes, which leaves room for the
    // padding; the last title then grows by about 5,000 characters.
    for (int i = 0; i < 100; ++i)
        list.push_back(account("p" + std::to_string(i), i + 1, "C", std::string(400, 't')));
    std::string text = MergeReminderBlock::accountListToJson(list);
    ASSERT_LT(text.size(), size_t(MergeReminderBlock::kListSize));
    list.back().title += std::string(MergeReminderBlock::kListSize - text.size(), 't');
    text = MergeReminderBlock::accountListToJson(list);
    ASSERT_EQ(text.size(), size_t(MergeReminderBlock::kListSize));
    put(MergeReminderBlock::kListOffset, text);
    // No zero separates the full list from this marker, so the read has to stop at the area's
    // size. Running on would add the marker to the JSON and spoil it.
    put(MergeReminderBlock::kListOffset + MergeReminderBlock::kListSize, "tailbytes!");

    std::list<MRAccountInfo> back;
    ASSERT_TRUE(block->readAllAccount(back));
    ASSERT_EQ(back.size(), 100u);
    EXPECT_EQ(back.back().title, list.back().title);
    EXPECT_EQ(back.back().key, 100);

    // Elements that are no objects read as empty accounts; a text that is no array
    // gives nothing, and neither is an error of the read.
    put(MergeReminderBlock::kListOffset, std::string(R"([7,"x",{"pin":"q","key":"5"}])") + std::string(40000, '\0'));
    back.clear();
    ASSERT_TRUE(block->readAllAccount(back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_TRUE(back.front().pin.empty());
    EXPECT_EQ(back.front().key, 0);
    EXPECT_EQ(back.back().pin, "q");
    // The key was given as the text "5" and still reads as a number.
    EXPECT_EQ(back.back().key, 5);
    put(MergeReminderBlock::kListOffset, std::string(R"({"pin":"q"})") + std::string(40, '\0'));
    back.clear();
    ASSERT_TRUE(block->readAllAccount(back));
    EXPECT_TRUE(back.empty());
}

TEST_F(MergeReminderBlockTest, TextsLongerThanTheirAreaNeverReachPastIt)
{
    put(0, "selected-before");
    put(MergeReminderBlock::kListOffset, "list-before");
    put(MergeReminderBlock::kListOffset + MergeReminderBlock::kListSize, "tailbytes!");
    // A title of 500 characters makes a selected text of 558 bytes, over the 512 of its area. The
    // snapshot covers the whole block, so a partial write would show anywhere.
    const std::string before = bytes(0, MergeReminderBlock::kBlockSize);

    // A selected account that cannot fit is refused, and nothing is touched.
    EXPECT_FALSE(block->writeSelectedAccount(account("p", 1, "C", std::string(500, 't'))));
    EXPECT_EQ(bytes(0, MergeReminderBlock::kBlockSize), before);

    // A list too long loses whole entries, the oldest first, until it fits.
    std::list<MRAccountInfo> list;
    for (int i = 0; i < 200; ++i)
        list.push_back(account("p" + std::to_string(i), 1, "C", std::string(400, 't')));
    // Trimming happens in the caller's own list, which is why its size is checked afterwards. The
    // 200 entries need over 90,000 bytes for an area of 51,200.
    ASSERT_TRUE(block->writeAllAccount(list));
    ASSERT_LT(list.size(), 200u);
    EXPECT_EQ(list.back().pin, "p199");
    // Only entries from the front may be missing: if 110 stay, the first is p90 and the last p199.
    EXPECT_EQ(list.front().pin, "p" + std::to_string(200 - list.size()));
    std::list<MRAccountInfo> back;
    ASSERT_TRUE(block->readAllAccount(back));
    EXPECT_EQ(back.size(), list.size());
    EXPECT_EQ(bytes(0, 15), "selected-before");
    EXPECT_EQ(bytes(MergeReminderBlock::kListOffset + MergeReminderBlock::kListSize, 10), "tailbytes!");
}
