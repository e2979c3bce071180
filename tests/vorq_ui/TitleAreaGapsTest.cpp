// The title area's dialogs where their store or their host fails them: the stores made
// to refuse a write from a second connection (a trigger, which holds as root too), the
// host workbench played through its two pipes.
#include "PutBack.h"
#include "RefusedWrites.h"
#include "SettingsPanelFixture.h"
#include "VersionOffer.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/UpgradeService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ipc/IpcTestSupport.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_ui/UpgradePopup.h"
#include "vorq_ui/setting/AboutDialog.h"
#include "vorq_ui/setting/SecuritySettings.h"
#include "vorq_ui/title/DataSortDialog.h"
#include "vorq_ui_base/BubbleNumWidget.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <json/json.h>

#include <memory>
#include <string>

namespace titleareagapstest {

using uitest::RefusedWrites;
using uitest::storeFile;

class TitleAreaGapsTest : public WorkbenchTest
{
protected:
    void TearDown() override
    {
        if (vorq::AboutDialog* open = vorq::AboutDialog::openDialog())
            open->close();
        vorq::UpgradePopup::closeDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The sort case saves the order it showed: the later cases of the process find
        // the figures in the program's own order.
        uitest::storeFigureOrder("");
    }
};

TEST_F(TitleAreaGapsTest, ASortTheStoreRefusesKeepsTheDialogOpenWithTheFailureToast)
{
    const std::string waiterStore = storeFile("waiter.db");
    ASSERT_FALSE(waiterStore.empty());
    const auto waiter = VORQCore::shareInstance()->waiterService();
    // The default order first, whatever was stored before.
    auto reset = std::make_shared<int>(0);
    waiter->sortWaiterReceptionData("", [reset](int code) { *reset = code; });
    ASSERT_TRUE(testsupport::pumpUntil([reset] { return *reset == 1; }, 5000));

    vorq::DataSortDialog dialog;
    dialog.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog.dataLabels().isEmpty() &&
                                                    !dialog.dataLabels().first()->isHidden(); },
                                       10000));
    {
        RefusedWrites refused(waiterStore, "DBKeyValue");
        QTest::mouseClick(dialog.findChild<QPushButton*>("confirmBtn"), Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return toastTexts(&dialog).contains("Setting failed. Try again later"); }, 10000))
            << toastTexts(&dialog).join("|").toStdString();
        testsupport::pumpFor(200);
        EXPECT_TRUE(dialog.isVisible()) << "a failed save keeps the dialog";
    }
    // With the store writing again, the same Save closes it.
    dropToasts(&dialog);
    QTest::mouseClick(dialog.findChild<QPushButton*>("confirmBtn"), Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !dialog.isVisible(); }, 10000));
    EXPECT_FALSE(toastTexts(&dialog).contains("Setting failed. Try again later"));
}

TEST_F(TitleAreaGapsTest, ARememberPasswordTheStoreRefusesSaysSetupFailed)
{
    const std::string sharedStore = storeFile("workbench.db");
    ASSERT_FALSE(sharedStore.empty());
    vorq::SecuritySettings tab;
    tab.init();
    tab.resize(900, 500);
    tab.show();
    const auto read = storedRememberPassword;
    const int before = read();
    QCheckBox* box = rememberPasswordBox(tab, before);
    ASSERT_TRUE(box) << "the box shows the stored choice";
    {
        RefusedWrites refused(sharedStore, "LoginAccount");
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(&tab).contains("Setting failed"); }, 10000))
            << toastTexts(&tab).join("|").toStdString();
        EXPECT_FALSE(toastTexts(&tab).contains("Setting saved"));
        EXPECT_EQ(read(), before) << "nothing was stored";
    }
    dropToasts(&tab);
    // The store writing again: the next click is stored and says so.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(&tab).contains("Setting saved"); }, 10000))
        << toastTexts(&tab).join("|").toStdString();
    EXPECT_EQ(read(), int(box->isChecked()));
}

// A case after which the core knows a newer version for good, which every later left bar of
// its process offers: a process of its own.
class TitleAreaHostUpgradeTest : public TitleAreaGapsTest
{
};

// The about dialog of a workbench a host started: the host upgrades, so the check is
// offered only for a known new version, and a click asks the host instead of opening
// the popup.
TEST_F(TitleAreaHostUpgradeTest, UnderAHostTheAboutDialogLeavesTheUpgradeToTheHost)
{
    ipctest::HostPipes host;
    ParvuChannelManager* channel = ParvuChannelManager::sharedInstance();
    ASSERT_TRUE(channel->startUp(host.item(), {}, {}));
    ASSERT_TRUE(host.waitConnected());
    ASSERT_TRUE(channel->isSupported());
    const auto upgrade = VORQCore::shareInstance()->upgradeService();
    ASSERT_FALSE(upgrade->hasNewVersion());

    vorq::AboutDialog::showDialog(nullptr);
    vorq::AboutDialog* dialog = vorq::AboutDialog::openDialog();
    ASSERT_TRUE(dialog);
    auto* check = dialog->findChild<QPushButton*>("CheckUpdateZaved");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isHidden()) << "no version to offer: the host checks by itself";
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The stand-in offers a new version to a check of the core.
    upgrade->addUpgradeObserver("1.0.0", new QUpgradeObserver);
    ASSERT_EQ(200, offerVersion(standIn(), "host-offer", 'h', false));
    auto answered = std::make_shared<bool>(false);
    upgrade->manualCheckUpgrade([answered](int, const QString&, const QString&, const QString&,
                                           unsigned long long) { *answered = true; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return *answered && upgrade->hasNewVersion(); }, 15000));

    vorq::AboutDialog::showDialog(nullptr);
    dialog = vorq::AboutDialog::openDialog();
    ASSERT_TRUE(dialog);
    check = dialog->findChild<QPushButton*>("CheckUpdateZaved");
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->isHidden());
    EXPECT_EQ(check->text(), "Upgrade");
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(host.waitMessages("UpgradeNewVersion", 1, 5000));
    EXPECT_EQ(vorq::UpgradePopup::openDialog(), nullptr) << "the host upgrades, not this process";

    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    host.closeReadPipe();
    EXPECT_TRUE(ipctest::channelEnded());
}

} // namespace titleareagapstest
