// What the group windows make of outsized or broken data from the server.
#include "GroupWindowsTest.h"

#include "common/TestSupport.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_ui/group/GroupInfoWidget.h"
#include "vorq_ui/group/GroupMemberWidget.h"
#include "vorq_ui/group/GroupTextWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vorq;

namespace {

class GroupBadInputTest : public GroupWindowsTest
{
};

// A 50,000-character name and notice, 10,000 members and an avatar file that is no
// picture: shown, bounded, no crash.
TEST_F(GroupBadInputTest, OutsizedGroupsAndBrokenAvatarsAreShown)
{
    // Declared before the widgets, so it is destroyed after them and the avatar file exists for as
    // long as they may read it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString brokenAvatar = folder.filePath("avatar.png");
    QFile file(brokenAvatar);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is plain text, so the file opens and only decoding it
    // as an image can fail.
    file.write("not a picture");
    file.close();

    QGroupInfo group;
    group.pin = "gm-bad";
    group.nickname = QString(50000, QLatin1Char('N'));
    group.notice = QString(50000, QLatin1Char('n'));
    group.intro = QString();
    group.flag = 3;
    QVector<QGroupMemberInfo*> members;
    for (int i = 0; i < 10000; ++i) {
        auto* member = new QGroupMemberInfo;
        member->app = "vi.ridiru";
        member->pin = QStringLiteral("m%1").arg(i);
        // Every member shares the one broken file, while the pins m0 to m9999 stay distinct.
        member->avatar = brokenAvatar;
        members.append(member);
    }

    GroupInfoWidget info;
    info.initUi();
    info.resize(DpiTool::scaleDefault(QSize(350, 700)));
    info.show();
    info.resetGroup(group.pin);
    info.setGroupInfo(2, group);
    info.setMembers(group.pin, 2, members);
    // The tree holds five nodes although 10,000 members went in, so this panel does not add a node
    // per member.
    EXPECT_EQ(info.memberTree()->nodeCount(), 5);
    EXPECT_EQ(info.rowText(1), GroupTextWidget::noIntroText()) << "an empty text is refused by the splitter";
    // repaint() draws at once, where update() would only queue it, so the long texts are really
    // painted within the test.
    info.repaint();

    GroupMemberWidget page;
    page.resize(DpiTool::scaleDefault(QSize(350, 600)));
    page.show();
    page.setMembers(group, 2, members);
    // The title counts the whole list handed in, however many rows are on view.
    EXPECT_EQ(page.title(), "Members (10000)");
    // An item view draws its rows on the viewport, so that is the widget to repaint.
    page.tree()->viewport()->repaint();
    testsupport::pumpFor(300);

    GroupTextWidget editor(1);
    editor.initUi();
    editor.show();
    editor.setFieldInfo(group, 2, 2, group.notice);
    // Only an upper bound is checked: of the 50,000 characters given, at most 5000 may remain in
    // the editor.
    EXPECT_LE(editor.editor()->getContent().size(), 5000);
}

} // namespace
