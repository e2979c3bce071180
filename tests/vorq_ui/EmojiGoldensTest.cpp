// The emoji pages and the tab bar as the agent sees them, at 96 and 144 DPI.
#include "WorkbenchTest.h"

#include "common/Goldens.h"
#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui/face/ClassicEmojiWidget.h"
#include "vorq_ui/face/CustomizeEmojiWidget.h"
#include "vorq_ui/face/EmojiHandle.h"
#include "vorq_ui/face/EmojiTabBar.h"
#include "vorq_ui_base/DpiTool.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");

class EmojiGoldensTest : public WorkbenchTest, public ::testing::WithParamInterface<int>
{
protected:
    void expectGolden(const QString& name, const std::function<QWidget*()>& make)
    {
        const QString full = name + QStringLiteral("_%1").arg(GetParam());
        const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, full, GetParam(), "geekblue", make);
        EXPECT_TRUE(result.matched) << full.toStdString() << ": " << result.message;
    }
};

// Every built-in face of the classic group, from the workbench's emoji service.
TEST_P(EmojiGoldensTest, TheClassicPage)
{
    auto handle = std::make_unique<vorq::EmojiHandle>(true);
    QSignalSpy teams(handle.get(), &vorq::EmojiHandle::sigLoadTeams);
    ASSERT_TRUE(teams.wait(20000));
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    handle->currentGroupAndEmojis(group, emojis);
    ASSERT_GT(emojis.size(), 11);
    vorq::EmojiHandle* raw = handle.get();
    expectGolden(QStringLiteral("emoji_classic"), [raw, group, emojis] {
        auto* page = new vorq::ClassicEmojiWidget(nullptr, group.teamType, group.numericID, raw);
        page->setFixedWidth(vorq::DpiTool::scaleDefault(460));
        page->showEmojis(emojis);
        return page;
    });
}

// A custom group in edit mode: the add cell, pictures of several shapes and their badges.
TEST_P(EmojiGoldensTest, TheCustomPageInEditMode)
{
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QEmoji>> owned;
    QVector<QEmoji*> emojis;
    const QSize sizes[] = {{64, 64}, {120, 60}, {40, 90}, {300, 300}, {10, 10}, {200, 100}, {80, 80}};
    for (int i = 0; i < 7; ++i) {
        auto emoji = std::make_unique<QEmoji>();
        emoji->emojiType = 3;
        emoji->groupID = 7;
        emoji->emojiID = u64(100 + i);
        emoji->localName = testsupport::writePng(folder.path(), sizes[i].width(), sizes[i].height());
        emojis.push_back(emoji.get());
        owned.push_back(std::move(emoji));
    }
    expectGolden(QStringLiteral("emoji_custom_edit"), [emojis] {
        auto* page = new vorq::CustomizeEmojiWidget(nullptr, 3, 7, nullptr);
        page->setFixedWidth(vorq::DpiTool::scaleDefault(460));
        page->setEditMode(true);
        page->showEmojis(emojis);
        return page;
    });
}

// Eight tabs paged to the last one, which is current.
TEST_P(EmojiGoldensTest, ThePagedTabBar)
{
    expectGolden(QStringLiteral("emoji_tabbar"), [] {
        auto* bar = new vorq::EmojiTabBar;
        bar->setFixedTabs({QStringLiteral("classic"), QStringLiteral("MIRT")});
        for (int i = 2; i < 8; ++i)
            bar->addTab(QStringLiteral("group %1 with a long name").arg(i), true);
        bar->setCurrentIndex(7);
        bar->setTabAreaWidth(336);
        return bar;
    });
}

INSTANTIATE_TEST_SUITE_P(Dpi, EmojiGoldensTest, ::testing::Values(96, 144));

} // namespace
