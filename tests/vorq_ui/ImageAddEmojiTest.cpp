// "Add this picture as a custom emoji" over the workbench's emoji service: a group made in
// the dialog is the one the picture lands in, whatever refills the list meanwhile.
#include "EmojiStandInTest.h"
#include "OutsidePictures.h"

#include "common/Pictures.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_ui/face/EmojiHandle.h"
#include "vorq_ui/face/ImageAddEmojiWidget.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/SearchFrame.h"

#include "vorq_base/LogCapture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using ImageAddEmojiTest = EmojiStandInTest;

// The group ids of the emoji additions the stand-in received.
std::vector<unsigned long long> addedTo(const devserver::DevServer& server)
{
    std::vector<unsigned long long> ids;
    for (const Json::Value& body : testsupport::gatewayBodies(server, "updateEmoji"))
        if (body["method"].asString() == "addEmojiList")
            ids.push_back(body["groupId"].asUInt64());
    return ids;
}

TEST_F(ImageAddEmojiTest, ANewGroupThenConfirmLandsThePictureInIt)
{
    QTemporaryDir folder;
    const QString picture = testsupport::writePng(folder.path(), 48, 48);
    QPointer<vorq::ImageAddEmojiWidget> dialog = vorq::ImageAddEmojiWidget::showWidget(picture, nullptr);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->handle()->customGroupNames().size() >= 2; }, 20000));
    QSignalSpy made(dialog->handle(), &vorq::EmojiHandle::sigGroupCreated);
    QSignalSpy refills(dialog->handle(), &vorq::EmojiHandle::sigLoadTeams);
    emit dialog->addGroupField()->sigAddText(QStringLiteral("fresh"));
    ASSERT_TRUE(made.wait(20000));
    const unsigned long long fresh = made.at(0).at(0).toULongLong();
    ASSERT_NE(fresh, 0u);
    EXPECT_EQ(dialog->groupBox()->getCurText(), QStringLiteral("fresh"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return refills.count() > 0 && dialog->handle()->customGroupNames().contains(fresh); }, 20000))
        << "the list was refilled with the new group";
    EXPECT_EQ(dialog->selectedGroupId(), fresh) << "the refill keeps the choice";

    const std::size_t before = addedTo(standIn()).size();
    QSignalSpy added(dialog->handle(), &vorq::EmojiHandle::sigEmojiAdded);
    dialog->confirmAction();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return addedTo(standIn()).size() > before; }, 20000))
        << (added.isEmpty() ? std::string("no answer") : "answered " + std::to_string(added.at(0).at(0).toInt()));
    EXPECT_EQ(addedTo(standIn()).back(), fresh);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog.isNull() || !dialog->isVisible(); }, 20000))
        << "the answer closes the dialog";
}

// A chat picture of 8000x6000 and one whose header claims 60000x60000: the dialog opens at
// once, the first is read off the main thread at the label's size, the second is refused
// with a log line and leaves the label empty.
TEST_F(ImageAddEmojiTest, AChatPictureOfAnySizeIsReadOffTheMainThreadAtTheLabelsSize)
{
    const auto& files = outsidepictures::files();
    ASSERT_TRUE(files.written);
    outsidepictures::Reads reads;
    LogCapture log;
    for (const QString& path : {files.large, files.claimsHuge}) {
        SCOPED_TRACE(path.toStdString());
        reads.hold();
        const int before = reads.finished();
        QPointer<vorq::ImageAddEmojiWidget> dialog = vorq::ImageAddEmojiWidget::showWidget(path, nullptr);
        ASSERT_TRUE(dialog);
        vorq::Label* label = dialog->pictureLabel();
        ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, before, 1));
        testsupport::pumpFor(50);
        const QPixmap shown = label->pixmap(Qt::ReturnByValue);
        if (path == files.large) {
            EXPECT_EQ(shown.size(), QSize(8000, 6000).scaled(label->size(), Qt::KeepAspectRatio));
        } else {
            EXPECT_TRUE(shown.isNull());
        }
        EXPECT_EQ(reads.of(path), 1);
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(testsupport::countOf(log.text(), "above the cap"), 1) << log.text();
}

TEST_F(ImageAddEmojiTest, AMissingPictureOpensNothing)
{
    EXPECT_EQ(vorq::ImageAddEmojiWidget::showWidget(QStringLiteral("/nowhere/none.png"), nullptr), nullptr);
}

} // namespace
