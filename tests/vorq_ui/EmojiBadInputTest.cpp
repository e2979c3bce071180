// The emoji picker with what a server may send that no agent would make: a group name of
// 50,000 characters and a group of 10,000 emojis.
#include "EmojiStandInTest.h"

#include "common/EmojiStandIn.h"
#include "common/TestSupport.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui/face/CustomizeEmojiWidget.h"
#include "vorq_ui/face/EmojiHandle.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/face/EmojiTabBar.h"
#include "vorq_ui/face/EmojiTabButton.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>
#include <vector>

namespace {

using vorq::EmojiMainWidget;

const int kLongName = 50000;

class EmojiBadInputTest : public EmojiStandInTest
{
protected:
    void SetUp() override
    {
        setUpEmojis([](testsupport::UiWorkbench& made) {
            Json::Value more = anew();
            more["groupName"] = std::string(kLongName, 'x');
            return testsupport::seedEmojis(made.server, "agent01", 1, 2, false, more);
        });
    }

    void TearDown() override
    {
        EmojiMainWidget::closeEmojiWidget();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static EmojiMainWidget* openPicker()
    {
        EmojiMainWidget* picker = EmojiMainWidget::showEmojiWidget(nullptr, false);
        EXPECT_TRUE(testsupport::pumpUntil([picker] { return picker->isVisible() && picker->currentPage(); }, 20000));
        return picker;
    }
};

// The name is kept whole and shown shortened within its tab; nothing grows.
TEST_F(EmojiBadInputTest, AGroupNameOfFiftyThousandCharactersIsShownElided)
{
    EmojiMainWidget* picker = openPicker();
    ASSERT_TRUE(testsupport::pumpUntil(
        [picker] {
            for (const QString& name : picker->handle()->customGroupNameList())
                if (name.size() == kLongName)
                    return true;
            return false;
        },
        20000));
    const QSize pickerSize = picker->size();
    vorq::EmojiTabButton* tab = nullptr;
    for (vorq::EmojiTabButton* button : picker->tabBar()->findChildren<vorq::EmojiTabButton*>())
        if (button->text().size() == kLongName)
            tab = button;
    ASSERT_NE(tab, nullptr);
    auto* label = tab->findChild<vorq::ElidedLabelEx*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelText().size(), kLongName) << "kept whole";
    EXPECT_LT(label->text().size(), 20) << "shown shortened";
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_LE(tab->width(), vorq::DpiTool::scaleDefault(56));
    EXPECT_EQ(picker->tabBar()->size(), vorq::DpiTool::scaleDefault(QSize(460, 30)));
    picker->tabBar()->setCurrentIndex(tab->index());
    ASSERT_TRUE(testsupport::pumpUntil(
        [picker] { return qobject_cast<vorq::CustomizeEmojiWidget*>(picker->currentPage()) != nullptr; }, 20000));
    EXPECT_EQ(picker->size(), pickerSize);
}

// Every emoji gets its cell (grey while its picture is missing), the page grows to hold them
// and scrolls to the last one.
TEST_F(EmojiBadInputTest, AGroupOfTenThousandEmojisLoadsAndScrolls)
{
    EmojiMainWidget* picker = openPicker();
    std::vector<std::unique_ptr<QEmoji>> owned;
    QVector<QEmoji*> emojis;
    for (int i = 0; i < 10000; ++i) {
        owned.push_back(std::make_unique<QEmoji>());
        owned.back()->emojiType = 3;
        owned.back()->groupID = 5;
        owned.back()->emojiID = u64(i + 1);
        owned.back()->localName = QStringLiteral("/nowhere/%1.png").arg(i);
        emojis.push_back(owned.back().get());
    }
    picker->showEmojis(3, 5, emojis);
    auto* page = qobject_cast<vorq::CustomizeEmojiWidget*>(picker->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->items().size(), 10000) << "no add cell at 100 emojis or more";
    vorq::EmojiItem* last = page->items().back();
    EXPECT_EQ(last->emojiID(), 10000u);
    EXPECT_GE(page->height(), last->geometry().bottom());
    QScrollBar* bar = picker->scrollArea()->verticalScrollBar();
    QWidget* view = picker->scrollArea()->viewport();
    ASSERT_GT(bar->maximum(), 0);
    // No event loop from here on: the workbench's own report of the groups would replace the
    // page the test made.
    bar->setValue(bar->maximum());
    const QRect shown(last->mapTo(view, QPoint(0, 0)), last->size());
    EXPECT_TRUE(view->rect().contains(shown)) << "the last cell in view after scrolling";
    EXPECT_FALSE(view->grab().isNull());
    EXPECT_FALSE(last->hasImage()) << "a missing picture stays a placeholder";
}

} // namespace
