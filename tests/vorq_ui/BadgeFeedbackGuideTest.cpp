// The native cards and dialogs around the web pages, driven as the agent drives them: the
// badge card over the main window, the feedback reasons of a chat-page function and the
// new-feature guide with its step bubble.
#include "GatewayCalls.h"
#include "WorkbenchTest.h"

#include "common/AnimatedFrames.h"
#include "common/Clips.h"
#include "common/GoldenMutations.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/guide/GuideWidget.h"
#include "vorq_ui/guide/StepTipsWidget.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/todo/TodoPanelWidget.h"
#include "vorq_ui/webPage/BadgeDialog.h"
#include "vorq_ui/webPage/FunFeedbackDialog.h"
#include "vorq_ui_base/AnimatedPicture.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::toastTexts;
using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace badgefeedbackguidetest {

// Adjacent literals are joined at compile time, so VORQ_UI_TESTS_DIR has to expand to a string
// literal, not to a variable.
const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

// Sends a real left click to a button, or to a check box at the spot where it reacts. ASSERT_NE
// leaves just this helper when the button is null: the failure is recorded, but the calling test
// goes on with its next line.
void click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    // A check box takes clicks on its box and text only, at its left.
    const QPoint at = qobject_cast<QCheckBox*>(button) ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// A picture file of the size and colour in the folder.
QString pictureFile(const QTemporaryDir& folder, const QString& name, const QColor& colour, const char* format = "PNG")
{
    // The white block covers x 40 to 159 and y 40 to 119 of the 347 by 226 picture. It lies off
    // the centre, so a shifted, mirrored or cropped picture looks different from a correct one.
    QImage image(347, 226, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(40, 40, 120, 80, Qt::white);
    // Painting has to be finished before the image is saved, while the painter is still in scope.
    painter.end();
    const QString path = folder.filePath(name);
    image.save(path, format);
    return path;
}

// Gives each case a shown owner window and a temporary picture folder, with helpers that offer a
// badge card and open a feedback dialog on scripted reasons. Cards belong to m_owner, while
// feedback dialogs have no parent and are top-level windows, which is why TearDown looks for those
// itself.
class NativeCardsTest : public WorkbenchTest
{
protected:
    // A failed assertion here makes googletest skip the test's body but still run TearDown, which
    // therefore has to cope with an m_owner that was never created.
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // Dpi and skin are set before the first widget is built, so that sizes in the cases start
        // from the same scale whatever ran earlier in the process.
        testsupport::useDpiAndSkin(96, "geekblue");
        ASSERT_TRUE(m_pictures.isValid());
        m_owner.reset(new BaseWidget(nullptr, Qt::Window));
        m_owner->resize(900, 700);
        m_owner->move(100, 80);
        m_owner->show();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return m_owner->isVisible(); }));
    }
    void TearDown() override
    {
        // A toast may be a window of a dialog deleted before it.
        QList<QPointer<QWidget>> left;
        // The widgets are collected first and deleted in a second pass, because a deletion changes
        // the set of top-level windows.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<Toast*>(widget) || qobject_cast<DialogBase*>(widget))
                left << widget;
        // A QPointer turns null when its widget goes with a parent deleted earlier in this loop,
        // and deleting null does nothing, so no widget is deleted twice.
        for (const QPointer<QWidget>& widget : left)
            delete widget.data();
        m_owner.reset();
        // What the closing windows posted to the event loop gets 50 ms to run within this test,
        // not in the next one.
        testsupport::pumpFor(50);
    }
    // Offers a badge over the owner window, with a picture file named after the badge. With wear
    // true the card asks "Wear" and its outcome is stored under the name; with false it asks
    // "Accept" and stores nothing when closed.
    void offer(bool wear, const QString& name)
    {
        BadgeDialog::showBadgeDialog(wear, name, QStringLiteral("New badge"),
                                     pictureFile(m_pictures, name + ".png", QColor("#d4a017")),
                                     QStringLiteral("Gold service"), QStringLiteral("For 1000 happy customers"),
                                     m_owner.get());
    }
    // Scripts the gateway's answer to the question for feedback reasons. The list is filed under
    // the function's name, so a dialog finds it only when opened for that same function. Codes run
    // from 1 to count.
    static std::shared_ptr<GatewayCalls> reasonsAnswer(const std::string& function, int count)
    {
        Json::Value reasons(Json::arrayValue);
        for (int i = 1; i <= count; ++i) {
            Json::Value reason(Json::objectValue);
            reason["code"] = i;
            // Code 3 is the one that takes a text of its own, the same number as
            // FunFeedbackDialog::kOtherReason. A count of 4 gives "Reason 1", "Reason 2", "Other
            // reasons" and "Reason 4".
            reason["msg"] = i == 3 ? "Other reasons" : "Reason " + std::to_string(i);
            reasons.append(reason);
        }
        Json::Value data(Json::objectValue);
        data[function] = reasons;
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "0";
        answer["msg"] = "success";
        answer["data"] = data;
        return GatewayCalls::answer(standIn(), "getMsgFeedbackConfig", answer);
    }
    // The reasons arrive after the dialog is shown, so this waits up to 15 seconds for the
    // expected number of boxes. It uses EXPECT because ASSERT cannot be used in a function that
    // returns a value; on a timeout the dialog is returned all the same, with the boxes it has.
    static FunFeedbackDialog* openFeedback(const QString& function, int boxes)
    {
        FunFeedbackDialog* dialog = FunFeedbackDialog::showFeedbackDialog(function, QStringLiteral("{\"msgId\":\"m1\"}"),
                                                                          nullptr);
        EXPECT_TRUE(testsupport::pumpUntil([dialog, boxes] { return dialog->reasonBoxes().size() == boxes; }, 15000))
            << dialog->reasonBoxes().size();
        return dialog;
    }
    // Finds a reason's box by its code, not by its position or text. Returns null when the dialog
    // has no such reason, so callers test the result or pass it to click(), which reports a null
    // button.
    static CheckBox* boxOf(FunFeedbackDialog* dialog, int code)
    {
        for (CheckBox* box : dialog->reasonBoxes())
            if (box->userNumber() == code)
                return box;
        return nullptr;
    }
    // The reasons of "goldenReasons" in, "other" ticked.
    static QWidget* feedbackWithOther()
    {
        // Built directly and handed to the caller, as the golden helpers want a new widget from
        // each call. The wait for four boxes relies on reasonsAnswer("goldenReasons", 4) having
        // been called before; without it the picture would be taken with other reasons.
        auto* dialog = new FunFeedbackDialog(QStringLiteral("goldenReasons"), QString(), nullptr);
        testsupport::pumpUntil([dialog] { return dialog->reasonBoxes().size() == 4; }, 15000);
        if (CheckBox* other = boxOf(dialog, FunFeedbackDialog::kOtherReason))
            other->setChecked(true);
        return dialog;
    }

    // Declared before m_owner and so destroyed after it: the picture files outlast the window and
    // the cards that show them.
    QTemporaryDir m_pictures;
    std::unique_ptr<BaseWidget> m_owner;
};

// Follows the two forms of the card through repeated offers of one name: a second "Wear" offer
// leaves the first card in place, while each "Accept" offer puts a new card there.
TEST_F(NativeCardsTest, ABadgeIsOfferedToBeWornOnceAndAnAcceptCardEachTime)
{
    // The process id makes the name differ from run to run, so a choice kept from an earlier run
    // does not decide whether this card is offered.
    const QString name = QStringLiteral("gold-%1").arg(QCoreApplication::applicationPid());
    offer(true, name);
    QPointer<BadgeDialog> first = BadgeDialog::current();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // Only direct children are searched, so a button of the same name inside a nested dialog
    // cannot be taken for the card's own.
    EXPECT_EQ(first->findChild<QPushButton*>(QStringLiteral("badgeMainBtn"), Qt::FindDirectChildrenOnly)->text(), QStringLiteral("Wear"));
    offer(true, name);
    EXPECT_EQ(BadgeDialog::current(), first.data()) << "the same badge is offered once";

    // The accept form shows again for the same name, replacing the shown card.
    offer(false, name);
    QPointer<BadgeDialog> accept = BadgeDialog::current();
    ASSERT_TRUE(accept);
    EXPECT_NE(accept.data(), first.data());
    offer(false, name);
    // If the replaced card is already gone, accept is null, and otherwise it is the old pointer.
    // Either way a new current card differs from it.
    EXPECT_NE(BadgeDialog::current(), accept.data());
    EXPECT_EQ(BadgeDialog::current()->findChild<QPushButton*>(QStringLiteral("badgeMainBtn"), Qt::FindDirectChildrenOnly)->text(),
              QStringLiteral("Accept"));
    // Closing an accept card saves nothing.
    click(BadgeDialog::current()->findChild<QPushButton*>(QStringLiteral("closeBtn"), Qt::FindDirectChildrenOnly));
    // Read straight after the click with no waiting: an accept card closes at once and asks no
    // question, unlike the "Wear" form in the next case.
    EXPECT_FALSE(BadgeDialog::hasBadgeDialog());
}

// Walks through the values of badgeWearFlag: -1 while nothing is stored for the name, 0 once the
// agent has confirmed declining, 1 once the badge is worn.
TEST_F(NativeCardsTest, DecliningAsksFirstAndOnlyAConfirmedChoiceIsSaved)
{
    const QString name = QStringLiteral("silver-%1").arg(QCoreApplication::applicationPid());
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    offer(true, name);
    QPointer<BadgeDialog> card = BadgeDialog::current();
    ASSERT_TRUE(card);
    click(card->findChild<QPushButton*>(QStringLiteral("closeBtn"), Qt::FindDirectChildrenOnly));
    // The question is a child of the card, so it can be looked up there by its object name right
    // after the click that opens it.
    auto* confirm = card->findChild<CommonTipDialog*>(QStringLiteral("badgeDeclineConfirm"));
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([confirm] { return confirm->isVisible(); }));
    // "cancleBtn" is the object name as the dialog sets it; another spelling would find nothing
    // and click() would fail.
    click(confirm->findChild<QPushButton*>(QStringLiteral("cancleBtn")));
    testsupport::pumpFor(100);
    // The pointer is tested before isVisible(), since a card that had wrongly closed may already
    // be deleted.
    EXPECT_TRUE(card && card->isVisible()) << "cancelling keeps the card";
    EXPECT_EQ(core->badgeWearFlag(name), -1) << "and saves nothing";

    click(card->findChild<QPushButton*>(QStringLiteral("closeBtn"), Qt::FindDirectChildrenOnly));
    // Looked up again because the earlier question was closed, and the plain pointer to it does
    // not turn null if the dialog was deleted.
    confirm = card->findChild<CommonTipDialog*>(QStringLiteral("badgeDeclineConfirm"));
    ASSERT_NE(confirm, nullptr);
    click(confirm->findChild<QPushButton*>(QStringLiteral("confirmBtn")));
    // Qt holds back deleteLater() while events are merely being processed in a nested way, so the
    // deferred deletions are sent by hand in each round. The lambda holds a copy of the QPointer,
    // which turns null together with the original.
    ASSERT_TRUE(testsupport::pumpUntil([card] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return card.isNull();
    }));
    EXPECT_EQ(core->badgeWearFlag(name), 0);
    EXPECT_FALSE(BadgeDialog::hasBadgeDialog());

    // Worn: saved as worn.
    const QString worn = name + "-worn";
    // A second name is needed here: the first one has its answer stored as 0 by now.
    offer(true, worn);
    ASSERT_TRUE(BadgeDialog::current());
    click(BadgeDialog::current()->findChild<QPushButton*>(QStringLiteral("badgeMainBtn"), Qt::FindDirectChildrenOnly));
    EXPECT_EQ(core->badgeWearFlag(worn), 1);
}

// Covers the ways a card ends without the agent's click: closed by the program, or destroyed with
// its owner. Both store 0 without asking. In between, the card has to hide, return and centre
// itself with its window.
TEST_F(NativeCardsTest, QuittingDeclinesAndTheCardFollowsItsWindow)
{
    const QString name = QStringLiteral("bronze-%1").arg(QCoreApplication::applicationPid());
    offer(true, name);
    QPointer<BadgeDialog> card = BadgeDialog::current();
    ASSERT_TRUE(card);
    // Gives the offset of the card's centre from the window's. At its set place the window covers
    // x 100 to 999 and y 80 to 779, and QRect::center() cuts 549.5 and 429.5 to 549 and 429. Such
    // rounding on both rectangles is why up to 2 pixels are allowed.
    const auto centred = [this, &card] {
        const QPoint centre = m_owner->geometry().center();
        return card->geometry().center() - centre;
    };
    EXPECT_LE(centred().manhattanLength(), 2);

    m_owner->hide();
    EXPECT_FALSE(card->isVisible());
    // The window moves while it is hidden, so the card has to take its new place when the window
    // shows again and cannot just have followed a visible move.
    m_owner->move(240, 160);
    m_owner->show();
    ASSERT_TRUE(testsupport::pumpUntil([&card] { return card->isVisible(); }));
    EXPECT_LE(centred().manhattanLength(), 2) << "re-centred over the window";

    // Stands for quitting: no question is asked, and the undecided "Wear" card is stored as
    // declined.
    BadgeDialog::closeBadgeDialog();
    EXPECT_FALSE(BadgeDialog::hasBadgeDialog());
    EXPECT_EQ(VORQCore::shareInstance()->badgeWearFlag(name), 0) << "not worn";

    // A card that goes with its window counts as declined too.
    const QString other = name + "-other";
    offer(true, other);
    ASSERT_TRUE(BadgeDialog::current());
    // Deleting the owner takes the card with it. TearDown resets m_owner again, which does nothing
    // on an empty pointer.
    m_owner.reset();
    EXPECT_FALSE(BadgeDialog::hasBadgeDialog());
    EXPECT_EQ(VORQCore::shareInstance()->badgeWearFlag(other), 0);
}

// Runs a playable GIF, a broken GIF, a sound PNG and a broken PNG through the card. The broken
// ones must leave the label without a pixmap, while the card itself still opens.
TEST_F(NativeCardsTest, AnAnimationPlaysAndAPictureThatDoesNotDecodeLeavesItsPlaceEmpty)
{
    // A one-pixel GIF, a file that only starts like one, and a still picture.
    const QByteArray pixelGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");
    // movie and still say how the picture is expected to show. When both are false the file does
    // not decode and its label has to stay empty.
    struct Case
    {
        const char* file;
        QByteArray content;
        bool movie;
        bool still;
    };
    QImage still(20, 20, QImage::Format_RGB32);
    still.fill(Qt::red);
    QByteArray png;
    {
        // The inner block ends the buffer before png is used, so the bytes are complete and
        // nothing else holds the array.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        still.save(&buffer, "PNG");
    }
    // In the last case the escape \x89 ends at the P, which is no hex digit, so the content begins
    // with that one byte followed by "PNG broken".
    for (const Case& c : {Case{"pixel.gif", pixelGif, true, false}, Case{"broken.gif", "GIF89a not a picture", false, false},
                          Case{"still.png", png, false, true}, Case{"broken.png", "\x89PNG broken", false, false}}) {
        SCOPED_TRACE(c.file);
        QFile file(m_pictures.filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        // The accept form is used because the name "picture" repeats in each round, and a "Wear"
        // card of one name is offered just once.
        BadgeDialog::showBadgeDialog(false, QStringLiteral("picture"), QStringLiteral("tip"), file.fileName(),
                                     QStringLiteral("title"), QStringLiteral("subtitle"), m_owner.get());
        ASSERT_TRUE(BadgeDialog::current());
        // The file's name decides whether the label gets an AnimatedPicture child: broken.gif gets
        // one as well. The child therefore tells which way was taken, and the pixmap tells whether
        // anything was decoded.
        auto* picture = BadgeDialog::current()->findChild<QLabel*>(QStringLiteral("pictureLabel"));
        ASSERT_NE(picture, nullptr);
        // Read, and played, off the main thread: the picture shows once its first frame is in.
        EXPECT_EQ(picture->findChild<vorq::AnimatedPicture*>() != nullptr, QByteArray(c.file).endsWith(".gif"));
        if (c.movie || c.still) {
            EXPECT_TRUE(testsupport::pumpUntil([&] { return !picture->pixmap(Qt::ReturnByValue).isNull(); }))
                << "the animation has started, or the picture shows";
        } else {
            // That nothing appears cannot be waited for, so a late decode gets 300 ms to show
            // itself before the label is checked.
            testsupport::pumpFor(300);
            EXPECT_TRUE(picture->pixmap(Qt::ReturnByValue).isNull());
        }
        BadgeDialog::closeBadgeDialog();
    }
}

// The badge's animation plays with every frame decoded off the main thread: the main
// thread only shows them.
TEST_F(NativeCardsTest, TheBadgesAnimationIsDecodedOffTheMainThread)
{
    const QString gif = m_pictures.filePath(QStringLiteral("badge-moving.gif"));
    ASSERT_TRUE(testsupport::makeClip(gif, QSize(240, 240), 10, 4));
    // Made before the card is shown, so that the first frames read for it are counted too.
    const animatedframes::Reads reads;
    BadgeDialog::showBadgeDialog(false, QStringLiteral("picture"), QStringLiteral("tip"), gif, QStringLiteral("title"),
                                 QStringLiteral("subtitle"), m_owner.get());
    ASSERT_TRUE(BadgeDialog::current());
    auto* picture = BadgeDialog::current()->findChild<QLabel*>(QStringLiteral("pictureLabel"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !picture->pixmap(Qt::ReturnByValue).isNull(); }));
    // Round the loop and into the next one.
    EXPECT_TRUE(testsupport::pumpUntil([&reads] { return reads.read() >= 6; }, 30000))
        << reads.read() << " frames read through the animated picture";
    // Zero reads on the main thread mean something only because at least six reads were seen
    // before; without that wait an animation that never started would pass.
    EXPECT_EQ(reads.onMainThread(), 0) << "of " << reads.read() << " frames";
    BadgeDialog::closeBadgeDialog();
}

// The dialog keeps a lowest height of 364 design pixels however few reasons there are, and a long
// list raises it.
TEST_F(NativeCardsTest, MoreReasonsNeverShrinkTheDialog)
{
    const int floor = DpiTool::scaleDefault(364);
    struct Case
    {
        const char* function;
        int reasons;
        int minimum;
    };
    // Twenty reasons give 18 * 17 + 230 = 536 design pixels, above the floor of 364. Four and ten
    // reasons both stay at the floor.
    for (const Case& c : {Case{"fourReasons", 4, floor}, Case{"tenReasons", 10, floor},
                          Case{"twentyReasons", 20, DpiTool::scaleDefault(18 * 17 + 230)}}) {
        SCOPED_TRACE(c.function);
        reasonsAnswer(c.function, c.reasons);
        FunFeedbackDialog* dialog = openFeedback(QString::fromLatin1(c.function), c.reasons);
        EXPECT_EQ(dialog->minimumHeight(), c.minimum);
        EXPECT_GE(dialog->height(), floor);
        dialog->close();
    }
}

// Takes one dialog through what stops a submission: no reason ticked, "Other" without a text, and
// a server that refuses. Each step builds on the state the one before left, so their order
// matters.
TEST_F(NativeCardsTest, OtherReasonsNeedsItsTextAndFailuresKeepTheDialog)
{
    // An answer without reasons gives the three defaults.
    Json::Value empty(Json::objectValue);
    empty["code"] = "0";
    empty["subCode"] = "0";
    // The key has to be the function the dialog is opened for. jsoncpp creates the "data" object
    // on this first access.
    empty["data"]["emptyReasons"] = Json::Value(Json::arrayValue);
    GatewayCalls::answer(standIn(), "getMsgFeedbackConfig", empty);
    FunFeedbackDialog* dialog = openFeedback(QStringLiteral("emptyReasons"), 3);
    QStringList texts;
    for (CheckBox* box : dialog->reasonBoxes())
        texts << box->text();
    EXPECT_EQ(texts, (QStringList{"Recognition error", "Abnormal consultation", "Other"}));

    Json::Value failed(Json::objectValue);
    failed["code"] = "1";
    failed["subCode"] = "1";
    failed["msg"] = "";
    // Registered before the first click, so the count of submissions covers the two clicks that
    // must send nothing as well as the one that must send.
    std::shared_ptr<GatewayCalls> submits = GatewayCalls::answer(standIn(), "submitMsgFeedback", failed);
    QPushButton* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmBtn"));
    click(confirm);
    EXPECT_TRUE(toastTexts().contains("Choose a reason")) << "nothing checked";

    CheckBox* other = boxOf(dialog, FunFeedbackDialog::kOtherReason);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(dialog->reasonEdit()->isVisible());
    click(other);
    EXPECT_TRUE(dialog->reasonEdit()->isVisible());
    click(confirm);
    testsupport::pumpFor(300);
    // The 300 ms before this give a wrongly sent request time to reach the gateway; without them
    // the count could be 0 merely because it was read too early.
    EXPECT_EQ(submits->count(), 0u) << "an empty other reason submits nothing";

    // A pasted text far over the limit is held to it.
    QApplication::clipboard()->setText(QString(50000, QLatin1Char('x')));
    QTextEdit* edit = dialog->reasonEdit()->findChild<QTextEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // paste() takes the way of an agent's paste, so the limit is tested on inserted text and not
    // on text set by the program. Of the 50000 characters kMaxText remain.
    edit->paste();
    EXPECT_EQ(dialog->reasonEdit()->getContent().size(), FunFeedbackDialog::kMaxText);
    click(confirm);
    ASSERT_TRUE(testsupport::pumpUntil([&submits] { return submits->count() == 1; }, 15000));
    // Just the ticked reason is sent. The default "Other", which came with no server list, carries
    // code 3 like the scripted one.
    const Json::Value sent = submits->last()["feedback"]["submit"];
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["code"].asInt(), 3);
    ASSERT_TRUE(testsupport::pumpUntil(
        [] { return toastTexts().contains("Feedback failed. Try again later"); }, 15000))
        << toastTexts().join('|').toStdString();
    // The dialog stays open so that the agent can try again without choosing and typing anew.
    EXPECT_TRUE(dialog->isVisible()) << "a failure keeps the dialog";

    click(other);
    EXPECT_FALSE(dialog->reasonEdit()->isVisible());
    dialog->close();
}

// Checks first how the guide counts and steps through its pictures, then how its confirm button
// ends it, and last the step bubble by itself.
TEST_F(NativeCardsTest, TheGuideCountsItsPicturesStepsAndEndsThroughTheSettings)
{
    const QString one = pictureFile(m_pictures, "one.png", Qt::darkCyan);
    const QString two = pictureFile(m_pictures, "two.png", Qt::darkMagenta);
    GuideWidget guide(m_owner.get());
    // A new guide starts with its built-in picture if the program's resources hold it, so the
    // expected number depends on whether that resource is linked in.
    EXPECT_EQ(guide.pictureCount(), QFileInfo::exists(":/png/guide/guide1.png") ? 1 : 0);
    // The list grows to 15 entries: three here and twelve from the loop. The first ten are one,
    // missing, two and seven times one; without the missing file that makes 9.
    QStringList pictures{one, m_pictures.filePath("missing.png"), two};
    for (int i = 0; i < 12; ++i)
        pictures << (i < 8 ? one : two);
    guide.setPictures(pictures);
    EXPECT_EQ(guide.pictureCount(), 9) << "existing files among the first ten";
    EXPECT_EQ(guide.currentPicture(), one);

    guide.slotNextButtonClick();
    EXPECT_EQ(guide.currentStep(), 2);
    // Steps go by entries of the list, the missing file included, although pictureCount() leaves
    // it out. Step 2 is therefore the missing picture and not the second existing one.
    EXPECT_EQ(guide.currentPicture(), m_pictures.filePath("missing.png"));
    guide.slotPreButtonClick();
    guide.slotPreButtonClick();
    EXPECT_EQ(guide.currentStep(), 1) << "never below the first step";
    EXPECT_EQ(guide.currentPicture(), one);

    // The spies are in place before the click, as a QSignalSpy records nothing emitted before it
    // was made.
    QSignalSpy jumps(AppSetting::instance(), &AppSetting::sigJumpSetting);
    QSignalSpy finished(&guide, &GuideWidget::sigFinish);
    guide.show();
    click(guide.findChild<QPushButton*>(QStringLiteral("confirmBtn")));
    // ASSERT, because the next line takes the first emission and its first argument, and front()
    // on an empty list is undefined.
    ASSERT_EQ(jumps.size(), 1);
    EXPECT_EQ(jumps.front().front().toInt(), 3);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(guide.isVisible());
    // The guide version is waited for, as it need not be stored yet when the click returns.
    ASSERT_TRUE(testsupport::pumpUntil([] { return VORQCore::shareInstance()->getGuideVersion() == 23; }));

    StepTipsWidget tips(3, StepTipsWidget::ArrowRight, 40, QSize(16, 8));
    QSignalSpy next(&tips, &StepTipsWidget::sigNextStep);
    QSignalSpy done(&tips, &StepTipsWidget::sigFinish);
    // On the first of three steps there is nothing to go back to, so the back button is hidden.
    // The empty last argument leaves the content label hidden as well.
    tips.setData(280, 150, 1, QStringLiteral("Inbox"), QString());
    tips.show();
    auto* prev = tips.findChild<QPushButton*>(QStringLiteral("prevStepBtn"));
    auto* forward = tips.findChild<QPushButton*>(QStringLiteral("nextStepBtn"));
    EXPECT_FALSE(prev->isVisible());
    EXPECT_EQ(forward->text(), QStringLiteral("Next"));
    EXPECT_FALSE(tips.findChild<QLabel*>(QStringLiteral("stepContent"))->isVisible());
    click(forward);
    EXPECT_EQ(next.size(), 1);
    // The same bubble is moved on to its last step, where the forward button emits sigFinish
    // instead of sigNextStep. That is why next stays at 1 below while done becomes 1.
    tips.setData(280, 150, 3, QStringLiteral("Inbox"), QStringLiteral("Done"));
    EXPECT_TRUE(prev->isVisible());
    EXPECT_EQ(forward->text(), QStringLiteral("Done"));
    EXPECT_EQ(tips.findChild<QLabel*>(QStringLiteral("stepText"))->text(), QStringLiteral("3/3"));
    click(forward);
    EXPECT_EQ(done.size(), 1);
    EXPECT_EQ(next.size(), 1);
}

// Repeats the fixture for each golden case. The given texts are a member, so they are in force
// from before SetUp until after TearDown. "Reason " stands for the numbered reasons that
// reasonsAnswer builds; the third one has its own entry.
class NativeCardsGoldenTest : public testsupport::InEachLanguage, public NativeCardsTest
{
    // What a check of the language leaves out: the badge, the feedback reasons and the guide the servers send.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Congratulations"), QStringLiteral("Gold service"), QStringLiteral("For 1000 happy customers"),
        QStringLiteral("Reason "), QStringLiteral("Other reasons"), QStringLiteral("Sorted inbox"),
        QStringLiteral("The longest waiting customer first.")}};
};

TEST_P(NativeCardsGoldenTest, TheCardsLookAsTheirGoldens)
{
    const QString badgePicture = pictureFile(m_pictures, "badge.png", QColor("#d4a017"));
    const QString guidePicture = pictureFile(m_pictures, "guide.png", QColor("#eef1f6"));
    // Has to come before the feedback goldens, because feedbackWithOther asks the gateway for
    // these four reasons each time it is called.
    reasonsAnswer("goldenReasons", 4);
    const int dpi = GetParam().dpi;
    SCOPED_TRACE(dpi);
    testsupport::GoldenResult badge = testsupport::matchesGolden(
        kGoldens, QStringLiteral("badge_dialog_%1").arg(dpi), dpi, "geekblue", [&] {
            // The constructor is called directly, not showBadgeDialog, so the name "golden" can be
            // used for each parameter without running into the rule that a badge is offered once.
            return new BadgeDialog(true, QStringLiteral("golden"), QStringLiteral("Congratulations"), badgePicture,
                                   QStringLiteral("Gold service"), QStringLiteral("For 1000 happy customers"),
                                   nullptr);
        });
    EXPECT_TRUE(badge.matched) << badge.message;

    testsupport::GoldenResult feedback = testsupport::matchesGolden(
        kGoldens, QStringLiteral("fun_feedback_%1").arg(dpi), dpi, "geekblue", feedbackWithOther);
    EXPECT_TRUE(feedback.matched) << feedback.message;
    // The counterpart of the match above: it expects the comparison to fail for each altered form,
    // which shows that the golden would notice such a change.
    testsupport::expectEveryMutationFails(kGoldens, QStringLiteral("fun_feedback_%1").arg(dpi), dpi, "geekblue",
                                          feedbackWithOther);

    testsupport::GoldenResult guide = testsupport::matchesGolden(
        kGoldens, QStringLiteral("guide_overlay_%1").arg(dpi), dpi, "geekblue", [&]() -> QWidget* {
            // Sizes are scaled inside the builder, not before it, so they use the scale in force
            // when the widget is made.
            auto* widget = new GuideWidget;
            widget->setPictures({guidePicture});
            // The bubble is a child of the guide, so it is shown, drawn and deleted with it. Step
            // 2 of 3 is a middle step, with a way back and a way on.
            auto* tips = new StepTipsWidget(3, StepTipsWidget::ArrowRight, DpiTool::scaleDefault(40),
                                            DpiTool::scaleDefault(QSize(16, 8)), widget);
            tips->setData(DpiTool::scaleDefault(260), DpiTool::scaleDefault(140), 2,
                          QStringLiteral("Sorted inbox"), QStringLiteral("The longest waiting customer first."));
            tips->move(DpiTool::scaleDefault(40), DpiTool::scaleDefault(60));
            return widget;
        });
    EXPECT_TRUE(guide.matched) << guide.message;
}

// Only the TEST_P case is repeated per golden case; the TEST_F cases above run once.
INSTANTIATE_TEST_SUITE_P(Dpi, NativeCardsGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

// Compares two failures for both the to-do board and the feedback dialog: a refusal asks the agent
// to try later, being offline asks the agent to go online or away first.
TEST_F(NativeCardsTest, OfflineAndRefusedAnswersShowTheirTexts)
{
    // The board's cancellation, confirmed by the agent, refused by the server.
    Json::Value refused(Json::objectValue);
    refused["code"] = "1";
    refused["subCode"] = "9";
    refused["msg"] = "";
    std::shared_ptr<GatewayCalls> cancels = GatewayCalls::answer(standIn(), "waiterCancelTodo", refused);
    TodoPanelWidget panel(m_owner.get());
    panel.show();
    // Sends the message the board's page would send and then confirms the question. The ASSERT
    // inside leaves just this lambda, so after a missing question the test runs on to its next
    // wait.
    const auto cancel = [&panel](u64 id) {
        Json::Value request(Json::objectValue);
        request["function"] = "cancelTodo";
        // The cast names jsoncpp's own 64-bit type; where u64 is a different integer type of the
        // same size, the plain value would leave the overload unclear.
        request["todoItemId"] = Json::UInt64(id);
        request["venderId"] = VORQCore::shareInstance()->getVenderId();
        panel.slotTodoPageRequest(QStringLiteral("todo_frame_browser"),
                                  QString::fromStdString(JSONUtils::stringFromJSON(request)));
        auto* confirm = panel.findChild<CommonTipDialog*>(QStringLiteral("todoCancelConfirm"));
        ASSERT_NE(confirm, nullptr);
        click(confirm->findChild<QPushButton*>(QStringLiteral("confirmBtn")));
    };
    // Another view's request opens nothing.
    panel.slotTodoPageRequest(QStringLiteral("other_frame"), QStringLiteral("{\"function\":\"cancelTodo\"}"));
    EXPECT_EQ(panel.findChild<CommonTipDialog*>(QStringLiteral("todoCancelConfirm")), nullptr);
    cancel(61);
    ASSERT_TRUE(testsupport::pumpUntil(
        [] { return toastTexts().contains("The to-do was not canceled. Try again later"); }, 15000))
        << toastTexts().join('|').toStdString();
    EXPECT_EQ(cancels->count(), 1u);

    // Offline the service answers -1001 for both the board and the feedback.
    reasonsAnswer("offlineReasons", 4);
    // The dialog is opened while still online, since its reasons have to be fetched from the
    // gateway first.
    FunFeedbackDialog* dialog = openFeedback(QStringLiteral("offlineReasons"), 4);
    {
        OfflineClient offline(standIn());
        ASSERT_TRUE(offline.offline());
        // Going offline takes a moment to reach the core. Cancelling before isLogged() turns false
        // could still send the request and give the other text.
        ASSERT_TRUE(testsupport::pumpUntil([] { return !VORQCore::shareInstance()->isLogged(); }, 15000));
        cancel(62);
        ASSERT_TRUE(testsupport::pumpUntil(
            [] {
                return toastTexts().contains(
                    "The to-do was not canceled. Go online or away and try again");
            },
            15000))
            << toastTexts().join('|').toStdString();
        // Reason 1 needs no text, so nothing but the lost connection can stop this submission.
        click(boxOf(dialog, 1));
        click(dialog->findChild<QPushButton*>(QStringLiteral("confirmBtn")));
        ASSERT_TRUE(testsupport::pumpUntil(
            [] { return toastTexts().contains("Feedback failed. Go online or away and try again"); },
            15000))
            << toastTexts().join('|').toStdString();
    }
    // The one call is still that of to-do 61; the cancellation of 62 ended in the client.
    EXPECT_EQ(cancels->count(), 1u) << "nothing went out while offline";
    dialog->close();
}

// Sends one jump request twice, first from a foreign frame and then from the board's own, and
// watches both the switch of the chat panel and the consulting list.
TEST_F(NativeCardsTest, TheBoardsJumpOpensTheCustomersConsultation)
{
    // The lists are shared with the callbacks by value, so a callback that runs late still writes
    // to a living list.
    auto switched = std::make_shared<QStringList>();
    auto* observer = new QSessionSwitchObserver;
    observer->panelSwitched = [switched](int, const QSessionInfo& info) { switched->append(info.pin); };
    std::shared_ptr<SessionService> sessions = VORQCore::shareInstance()->sessionService();
    sessions->addSwitchObserver(observer);
    auto consulting = std::make_shared<QStringList>();
    // Each notice replaces the whole content, so consulting holds the latest list. switched, in
    // contrast, gathers each customer switched to since the start.
    const u64 listening = sessions->addSessionListListener(1, [consulting](std::vector<QSessionInfo> list, int, int) {
        consulting->clear();
        for (const QSessionInfo& info : list)
            consulting->append(info.pin);
    });
    TodoPanelWidget panel(m_owner.get());
    Json::Value request(Json::objectValue);
    request["function"] = "jumpToChat";
    request["todoItemId"] = Json::UInt64(71);
    request["venderId"] = VORQCore::shareInstance()->getVenderId();
    request["customerApp"] = "bsc.customer";
    request["customerPin"] = "todo-jump-buyer";
    // The request is the same as in the second call, so the name of the frame is the only thing
    // that can make the difference.
    panel.slotTodoPageRequest(QStringLiteral("other_frame"), QString::fromStdString(JSONUtils::stringFromJSON(request)));
    testsupport::pumpFor(300);
    EXPECT_FALSE(switched->contains(QStringLiteral("todo-jump-buyer"))) << "another view's jump is ignored";
    panel.slotTodoPageRequest(QStringLiteral("todo_frame_browser"),
                              QString::fromStdString(JSONUtils::stringFromJSON(request)));
    EXPECT_TRUE(testsupport::pumpUntil([switched] { return switched->contains(QStringLiteral("todo-jump-buyer")); },
                                       15000))
        << switched->join('|').toStdString();
    EXPECT_TRUE(testsupport::pumpUntil(
        [consulting] { return consulting->contains(QStringLiteral("todo-jump-buyer")); }, 15000))
        << "the customer is in the consulting list: " << consulting->join('|').toStdString();
    // The checks since the registration are EXPECTs, so a failure still reaches these removals and
    // leaves no listener behind in the shared service. The number is the one
    // addSessionListListener returned.
    sessions->removeSessionListListener(1, listening);
    sessions->remvoeSwitchObserver(observer);
}

} // namespace badgefeedbackguidetest
