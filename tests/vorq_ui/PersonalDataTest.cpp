#include "OutsidePictures.h"
#include "KeyWalk.h"
#include "Questions.h"
#include "SettingsPanelFixture.h"

#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/UserService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/title/PersonalDataDialog.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ImgCroppingWidget.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UserHeadWidget.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <sys/resource.h>
#include <zlib.h>

#include <memory>

using vorq::ModifyHeadDialog;
using vorq::PersonalDataDialog;

namespace {

using uitest::TipCatcher;

QByteArray pngBytes(int width, int height)
{
    // The pixel format has no alpha, so the PNG holds one flat opaque colour. The buffer writes
    // straight into the byte array, which is complete once save() returns.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    // A PNG chunk is length, type, data and checksum, with both numbers big-endian. The length
    // counts the data alone while the CRC covers type and data, so the two are built from
    // different byte ranges. The framing is 12 bytes: an IEND chunk with no data is exactly 12
    // long.
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    const QByteArray typed = QByteArray(type, 4) + data;
    char crc[4];
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))), crc);
    return QByteArray(length, 4) + typed + QByteArray(crc, 4);
}

// A valid black PNG of one bit a pixel, the file filled up to `fileSize` with a private
// ancillary chunk: it would decode to width * height * 4 bytes.
QByteArray hugePng(quint32 width, quint32 height, int fileSize)
{
    // Bytes 0 to 3 take the width, 4 to 7 the height and 8 the bit depth. The remaining four stay
    // zero, which in PNG means greyscale, the standard compression and filtering, and no
    // interlacing.
    char header[13] = {};
    qToBigEndian(width, header);
    qToBigEndian(height, header + 4);
    header[8] = 1; // bit depth, grey
    QByteArray pixels;
    z_stream zs{};
    deflateInit(&zs, 9);
    // One row serves for the whole picture, so the raw pixels are never held in memory together.
    // For a width of 20000 it is 1 + 20007 / 8 = 2501 bytes; the + 7 rounds a part-filled byte up.
    const QByteArray row(int(1 + (width + 7) / 8), '\0'); // filter byte, then the pixels
    QByteArray out(1 << 16, '\0');
    for (quint32 y = 0; y < height; ++y) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        zs.avail_in = uInt(row.size());
        // The stream is ended with the last row alone. Without Z_FINISH there, zlib would keep
        // back its final block and checksum and the IDAT data would be cut off.
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means that zlib may hold more, so deflate runs again with the
        // buffer emptied. The loop ends when it leaves room, and then this row's input has been
        // taken.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(out.data());
            zs.avail_out = uInt(out.size());
            deflate(&zs, flush);
            // The bytes produced are the buffer's size less the room left: 65536 with 65000 free
            // gives 536 to append.
            pixels.append(out.constData(), int(out.size() - int(zs.avail_out)));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", QByteArray(header, 13)) +
                     pngChunk("IDAT", pixels);
    const QByteArray end = pngChunk("IEND", QByteArray());
    // The 12 is the filler chunk's own framing. With 5000 bytes so far and a target of 10000, the
    // filler is 10000 - 5000 - 12 - 12 = 4976, and 5000 + 4988 + 12 is 10000 again. If there is no
    // room for the chunk, none is added and the size differs from the target, so the caller checks
    // it.
    const int filler = fileSize - png.size() - end.size() - 12;
    if (filler >= 0)
        png += pngChunk("fiLl", QByteArray(filler, 'f'));
    return png + end;
}

// Returns the path so that the call can stand inside another one, or an empty string when the file
// can't be opened. Padding is zero bytes after the content, and a `paddedTo` no larger than the
// content adds nothing. The file is flushed and closed on return, so a reader sees all of it.
QString writeFile(const QString& path, const QByteArray& bytes, qint64 paddedTo = 0)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(bytes);
    if (paddedTo > bytes.size())
        out.write(QByteArray(int(paddedTo - bytes.size()), '\0'));
    return path;
}

// The label's text each time the window hides.
class HideWatcher : public QObject
{
public:
    // The filter sits on the window while the text is read from the label. Reading at the Hide
    // event catches the last text on show, which could not be asked for once a dialog that deletes
    // itself is gone.
    HideWatcher(QWidget* window, QLabel* label)
        : m_label(label)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && m_label)
            texts << m_label->text();
        // False lets the event go on to the window, so watching doesn't change how it closes.
        return false;
    }
    QStringList texts;

private:
    // Becomes null when the label is destroyed, so a later Hide records nothing instead of reading
    // a dead label.
    QPointer<QLabel> m_label;
};

// The process's highest resident memory so far, in KiB on Linux. It never falls, so a caller takes
// the difference of two readings, which shows how far the peak was pushed up between them.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class PersonalDataTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        me = VORQCore::shareInstance()->currentUser();
        ASSERT_FALSE(me.pin.isEmpty());
        m_card = cardOnStandIn();
        // Right after the process's login the core may not have the stand-in's answer yet (a new
        // store holds no card): the card found is the one the core holds once it has read it.
        const QString nickname = QString::fromStdString(m_card["nickname"].asString());
        // The wait compares the nickname, and for the avatar just whether there is one: a card
        // with an avatar waits for a non-empty value, and a card without one for an empty value.
        const bool avatar = !m_card["avatar"].asString().empty();
        ASSERT_TRUE(testsupport::pumpUntil(
            [nickname, avatar] {
                const QUserInfo now = VORQCore::shareInstance()->currentUser();
                return now.nickname == nickname && now.avatar.isEmpty() != avatar;
            },
            10000))
            << "the core never read the agent's card: " << VORQCore::shareInstance()->currentUser().nickname.toStdString();
        // Read a second time, since the first copy may date from before the card arrived. The
        // cases open dialogs with this avatar, and putBackCard() waits for these values.
        me = VORQCore::shareInstance()->currentUser();
        m_sentBefore = userInfoPackets().size();
        // The chooser holds its own share of the pair, so the pair lives as long as the chooser
        // does and doesn't depend on the fixture.
        auto chosen = m_chosen;
        ModifyHeadDialog::setFileChooser(
            [chosen](QWidget*, const QString&, const QString& folder, const QString&) {
                // Notes the folder the dialog wanted to start in and answers with the path set by
                // choose(), so no system dialog opens.
                chosen->second = folder;
                return chosen->first;
            });
    }
    void TearDown() override
    {
        ModifyHeadDialog::setFileChooser({});
        // A dialog with WA_DeleteOnClose is deleted by a posted event that may still be waiting
        // when the case ends. Delivering it here destroys such dialogs before the card is put
        // back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        putBackCard();
    }

    // The agent's card as the stand-in answers it now.
    Json::Value cardOnStandIn() const
    {
        Json::Value asked(Json::objectValue);
        asked["app"] = me.app.toStdString();
        asked["pin"] = me.pin.toStdString();
        Json::Value request(Json::objectValue);
        request["body"].append(asked);
        const devserver::Reply reply = standIn().handlerOf("get_card")(request);
        return reply.packets.empty() ? Json::Value() : reply.packets.front()["body"][0];
    }

    // A nickname or avatar the case saved goes: the stand-in holds the card again that the
    // case found, and the core reads it at a new login, so that the later cases of the
    // process show the agent's own.
    void putBackCard()
    {
        // Two cases need no repair: no "set_user_info" came since SetUp(), or the ones that came
        // left the card as it was, as refused saves do. This spares those cases the new login.
        if (userInfoPackets().size() == m_sentBefore || cardOnStandIn() == m_card)
            return;
        Json::Value script(Json::objectValue);
        script["cards"].append(m_card);
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(script);
        ASSERT_EQ(standIn().answerAs("/user/script", request).status, 200);
        pullSettingsAgain();
        // An ASSERT inside a called function returns from that function alone, so a failure has to
        // be asked for here to stop this one as well.
        ASSERT_FALSE(HasFatalFailure());
        // Asked again after the login, because a save still on its way could have replaced the
        // card in the meantime.
        EXPECT_TRUE(cardOnStandIn() == m_card) << "a save came after the card was put back: "
                                               << cardOnStandIn().toStyledString();
        const QUserInfo found = me;
        EXPECT_TRUE(testsupport::pumpUntil(
            [found] {
                const QUserInfo now = VORQCore::shareInstance()->currentUser();
                return now.nickname == found.nickname && now.avatar == found.avatar;
            },
            10000))
            << "the core kept the saved card: " << VORQCore::shareInstance()->currentUser().avatar.toStdString();
    }

    // The dialog as the title area opens it: deleted on close, over an opener.
    QPointer<PersonalDataDialog> openPersonal(QWidget* opener)
    {
        // The returned pointer turns null when the dialog deletes itself. Cases wait on that to
        // learn that a save closed it, and have to test the pointer before using it after a
        // confirm.
        auto* dialog = new PersonalDataDialog(me.app, me.pin, me.avatar, 3, opener);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return dialog;
    }

    static void confirm(QWidget* dialog)
    {
        // Both dialogs name their button "confirmBtn", so one helper serves them. The button must
        // exist, as the result of the search isn't checked.
        QTest::mouseClick(dialog->findChild<QPushButton*>("confirmBtn"), Qt::LeftButton);
    }

    static void typeNickname(PersonalDataDialog* dialog, const QString& text)
    {
        // Goes through key events and not setText(), so the field treats the text as typed. Delete
        // clears the old name first; an empty text then sends no keys and leaves the field empty.
        auto* field = dialog->findChild<vorq::LineEdit*>("NicknameEdit");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    // Chooses the file through "Upload avatar" and the load page, as the agent does.
    void choose(ModifyHeadDialog& dialog, const QString& path)
    {
        // Set before the clicks, because the chooser hands back this path as soon as the dialog
        // asks for it.
        m_chosen->first = path;
        // The button is found by its translated text, so the search follows the language in use.
        // If none matches, nothing is clicked and the check of the load page below fails.
        for (auto* button : dialog.findChildren<vorq::PushButton*>())
            if (button->text() == QCoreApplication::translate("vorq::ModifyHeadDialog", "Upload Avatar"))
                QTest::mouseClick(button, Qt::LeftButton);
        auto* load = dialog.findChild<vorq::LoadPhotoWidget*>();
        ASSERT_TRUE(load && load->isVisible());
        QTest::mouseClick(load, Qt::LeftButton);
        // The cropper reads the picture through the shared reader: the page or the tip
        // follows its answer.
        ASSERT_TRUE(outsidepictures::allPicturesIn());
        testsupport::pumpFor(100);
    }

    static bool onCropPage(ModifyHeadDialog& dialog)
    {
        // Visibility takes the parents into account, so this can be true just for a dialog that
        // has been shown.
        return dialog.findChild<vorq::ImgCroppingWidget*>()->isVisible();
    }

    static void crop(ModifyHeadDialog& dialog)
    {
        // A press and release at the centre, without a move, leaves the frame in place and is
        // enough to make the dialog write a crop, whose path is then in cropPath().
        auto* frame = dialog.findChild<vorq::ImgCroppingWidget*>()->findChild<QFrame*>();
        QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, frame->rect().center());
        QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, frame->rect().center());
    }

    QString folder() const { return m_folder.path(); }

    // The control over a default head of the dialog.
    static QAbstractButton* headCard(ModifyHeadDialog* dialog, int head)
    {
        // Heads are found by object name, "Head5" for 5. Null is returned if the head or its
        // button is missing, so a caller can assert on it.
        auto* shown = dialog->findChild<vorq::UserHeadWidget*>(QString("Head%1").arg(head));
        return shown ? shown->findChild<QAbstractButton*>("HeadButton") : nullptr;
    }

    static std::vector<Json::Value> userInfoPackets()
    {
        std::vector<Json::Value> packets;
        for (const Json::Value& packet : standIn().received())
            if (packet["type"].asString() == "set_user_info")
                packets.push_back(packet);
        return packets;
    }

    QUserInfo me;
    Json::Value m_card;
    size_t m_sentBefore = 0;
    // First is the path the chooser will answer with, second the folder it was last asked to start
    // in.
    std::shared_ptr<std::pair<QString, QString>> m_chosen = std::make_shared<std::pair<QString, QString>>();

private:
    QTemporaryDir m_folder;
};

TEST_F(PersonalDataTest, NicknamesAreCheckedBeforeTheyAreSent)
{
    struct Row
    {
        QString nickname;
        bool sent;
    };
    // The rows with 51 and 50 characters stand on either side of the length limit. A comma or an
    // inner space is allowed, but a name of spaces alone is not.
    const std::vector<Row> rows = {
        {"Li=Wei", false}, {"Li\\Wei", false}, {"<b>", false},    {"a/b", false},
        {"", false},       {"   ", false},    {QString(51, 'n'), false},
        {"Li, Wei", true}, {"Li Wei", true},  {QString(50, 'm'), true},
    };
    QWidget opener;
    opener.resize(600, 400);
    opener.show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nickname.toStdString());
        const size_t before = userInfoPackets().size();
        QPointer<PersonalDataDialog> dialog = openPersonal(&opener);
        // Typing waits until the agent's own nickname is in the field, so that the case replaces a
        // loaded name and doesn't race with its arrival.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return !dialog->findChild<vorq::LineEdit*>("NicknameEdit")->text().isEmpty(); }, 10000))
            << "the agent's nickname is there from the start";
        typeNickname(dialog, row.nickname);
        confirm(dialog);
        if (!row.sent) {
            // That nothing is sent can't be waited for, so the loop runs a while to give a wrong
            // packet time to come before the count is compared.
            testsupport::pumpFor(150);
            EXPECT_EQ(userInfoPackets().size(), before);
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(toastTexts(dialog).size(), 1);
            dialog->close();
            continue;
        }
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog; }, 10000)) << "saved: closed and deleted";
        ASSERT_EQ(userInfoPackets().size(), before + 1);
        const Json::Value packet = userInfoPackets().back();
        EXPECT_EQ(packet["ver"].asString(), "4.1");
        EXPECT_EQ(packet["body"]["profile"]["nickname"].asString(), row.nickname.toStdString());
        // A change of name alone must not carry the avatar, or it could overwrite the picture on
        // the card.
        EXPECT_FALSE(packet["body"]["profile"].isMember("avatar"));
        EXPECT_TRUE(toastTexts(&opener).contains("Saved")) << "the toast outlives the dialog";
        // The opener is shared by all rows. A toast left on it would satisfy the next accepted
        // row's check even if that save showed none.
        dropToasts(&opener);
    }
}

TEST_F(PersonalDataTest, ASuccessShowsTheSavedNameBeforeClosing)
{
    QWidget opener;
    opener.show();
    QPointer<PersonalDataDialog> dialog = openPersonal(&opener);
    auto* heading = dialog->findChild<QLabel*>("nickname");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return heading->text() != "nickname"; }, 10000));
    typeNickname(dialog, "Saved Name");
    // Installed after the typing and just before Confirm, so the one text expected is from the
    // closing itself. Two hides, or the old name, would make the lists differ.
    HideWatcher hidden(dialog, heading);
    confirm(dialog);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog; }, 10000));
    EXPECT_EQ(hidden.texts, QStringList{"Saved Name"});
}

TEST_F(PersonalDataTest, TheServersRefusalKeepsTheDialogWithItsMessage)
{
    // fail() takes the place of the handler, so the working one is kept here and set again after
    // the loop for the cases that follow.
    const devserver::PacketHandler original = standIn().handlerOf("set_user_info");
    QWidget opener;
    opener.show();
    // One refusal comes with a message and one without. The first expects "Saving failed", a line
    // separator and "Server: nickname in use"; the second expects the dialog's words alone, with
    // no empty server line.
    for (const QString& message : {QString("nickname in use"), QString()}) {
        standIn().fail("set_user_info", 403, message.toStdString());
        QPointer<PersonalDataDialog> dialog = openPersonal(&opener);
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return !dialog->findChild<vorq::LineEdit*>("NicknameEdit")->text().isEmpty(); }, 10000));
        typeNickname(dialog, "Refused Name");
        confirm(dialog);
        // The dialog's own words, the server's below them.
        const QString expected =
            message.isEmpty() ? QString("Saving failed") : QString::fromUtf8("Saving failed\u2028Server: ") + message;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog && toastTexts(dialog).contains(expected); }, 10000))
            << toastTexts(dialog).join("|").toStdString();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->findChild<vorq::LineEdit*>("NicknameEdit")->text(), "Refused Name");
        dialog->close();
    }
    standIn().handle("set_user_info", original);
}

TEST_F(PersonalDataTest, TheCountAndAPastedNameAreBounded)
{
    // The two ends of the 16-bit count: 0 has a sentence of its own, and 65535 gives the longest
    // number the line must hold.
    for (quint16 count : {quint16(0), quint16(65535)}) {
        // No user to observe: the count given is the one shown.
        PersonalDataDialog dialog(QString(), QString(), QString(), count);
        EXPECT_EQ(dialog.findChild<QLabel*>("CountLabel")->text(),
                  count == 0 ? QString("No customer has encouraged you yet")
                             : QString("Encouraged by customers %1 times").arg(count));
        // The largest count fits its line too.
        dialog.show();
        const QStringList faults = testsupport::fitFaults(&dialog);
        EXPECT_TRUE(faults.isEmpty()) << count << ": " << faults.join("; ").toStdString();
    }
    QWidget opener;
    opener.show();
    QPointer<PersonalDataDialog> dialog = openPersonal(&opener);
    const size_t before = userInfoPackets().size();
    auto* field = dialog->findChild<vorq::LineEdit*>("NicknameEdit");
    QApplication::clipboard()->setText(QString(50000, 'p'));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    // The field may keep one character more than the limit. That lets Confirm see that the paste
    // was too long and refuse it, where a cut to the exact limit would be sent as a name the agent
    // never chose.
    EXPECT_LE(field->text().size(), PersonalDataDialog::kMaxNicknameLength + 1);
    confirm(dialog);
    testsupport::pumpFor(150);
    EXPECT_EQ(userInfoPackets().size(), before);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
}

TEST_F(PersonalDataTest, PicturesAreCheckedBeforeTheyAreDecoded)
{
    const QByteArray small = pngBytes(64, 48);
    struct Row
    {
        QString name;
        QByteArray bytes;
        qint64 padded;
        QString tip; // empty: accepted, the crop page shows
    };
    // The first two rows differ by one byte around the size limit; zeros after a PNG's end leave
    // it readable. "over-text.png" is both too large and no picture, and fixes that the type is
    // reported first. "broken.png" has a true signature with junk behind it, and "?" accepts
    // whichever tip appears.
    const std::vector<Row> rows = {
        {"exact.png", small, ModifyHeadDialog::kMaxFileBytes, QString()},
        {"over.png", small, ModifyHeadDialog::kMaxFileBytes + 1, "The picture must be 4 MB or smaller"},
        {"text.png", QByteArray("just some words\n"), 0, "This file type is not supported"},
        {"over-text.png", QByteArray("words"), ModifyHeadDialog::kMaxFileBytes + 1,
         "This file type is not supported"},
        {"broken.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'), 0, "?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        TipCatcher tips;
        ModifyHeadDialog dialog(me);
        dialog.show();
        choose(dialog, writeFile(folder() + "/" + row.name, row.bytes, row.padded));
        EXPECT_EQ(m_chosen->second, QDir::homePath()) << "the chooser starts at home";
        if (row.tip.isEmpty()) {
            EXPECT_TRUE(onCropPage(dialog));
            EXPECT_TRUE(tips.texts().isEmpty()) << tips.texts().join("|").toStdString();
        } else {
            EXPECT_FALSE(onCropPage(dialog));
            ASSERT_FALSE(tips.texts().isEmpty());
            if (row.tip != "?") {
                EXPECT_TRUE(tips.texts().contains(row.tip)) << tips.texts().join("|").toStdString();
            }
        }
    }

    // 20000 by 20000 in 4 MiB: refused from the header, never decoded (about 1.6 GB).
    TipCatcher tips;
    ModifyHeadDialog dialog(me);
    dialog.show();
    // Taken before the picture is built, so the builder's own memory counts towards the limit
    // below as well.
    const long before = peakKiB();
    const QByteArray huge = hugePng(20000, 20000, int(ModifyHeadDialog::kMaxFileBytes));
    ASSERT_EQ(huge.size(), ModifyHeadDialog::kMaxFileBytes);
    // The reader takes the size from the header without decoding. This proves that the file is a
    // PNG Qt can read, so the refusal that follows is due to its pixels and not to a broken file.
    ASSERT_EQ(QImageReader(writeFile(folder() + "/probe.png", huge)).size(), QSize(20000, 20000));
    choose(dialog, writeFile(folder() + "/huge.png", huge));
    EXPECT_FALSE(onCropPage(dialog));
    EXPECT_TRUE(tips.texts().contains("The picture has too many pixels")) << tips.texts().join("|").toStdString();
    // The limit is 204800 KiB, while decoding would need 20000 * 20000 * 4 bytes, about 1562500
    // KiB, so even one decode would go far past it.
    EXPECT_LT(peakKiB() - before, 200 * 1024) << "KiB";
}

// The twelve default heads are stops in their order, each named for the reader,
// and Space on one shows it in the preview as a click does.
TEST_F(PersonalDataTest, TheDefaultHeadsAreReachedAndChosenByKeysAlone)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        // Made before the dialog, whose texts are translated when it is built, and held to the end
        // of the round. In the English round it is null and changes nothing.
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        QWidget owner;
        owner.show();
        auto* dialog = new ModifyHeadDialog(me, &owner);
        dialog->show();
        ASSERT_TRUE(keywalk::holdKeyboard(dialog));
        ASSERT_NE(headCard(dialog, 1), nullptr) << "the heads are no controls";
        ASSERT_GE(keywalk::tabTo(headCard(dialog, 1)), 0) << "Tab never reaches the first head";
        // One Tab per head: eleven presses lead from head 1 to head 12, and a stop in between or a
        // changed order fails at the head where it occurs.
        for (int head = 2; head <= 12; ++head) {
            keywalk::press(Qt::Key_Tab);
            ASSERT_TRUE(headCard(dialog, head) && headCard(dialog, head)->hasFocus()) << "head " << head;
            EXPECT_EQ(headCard(dialog, head)->accessibleName(),
                      QCoreApplication::translate("vorq::ModifyHeadDialog", "Default avatar %1").arg(head));
        }
        // Seven presses of Shift+Tab, for 12 down to 6, end on head 5, which checks the way back
        // too.
        for (int head = 12; head > 5; --head)
            keywalk::press(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(headCard(dialog, 5)->hasFocus());
        keywalk::press(Qt::Key_Space);
        auto* preview = dialog->findChild<vorq::UserHeadWidget*>("AvatarPreview");
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->getLogoUrl(), QStringLiteral(":/png/systemHead/5.jpg"));
        delete dialog;
    }
}

TEST_F(PersonalDataTest, BuiltInHeadsAreSentAsTheDefaultOrAsANewJpeg)
{
    // The new JPEG goes into the workbench's own temporary folder, never the system's.
    const QDir temps(FileUtils::appTempPath());
    // A guard before anything is written: if the temporary folder lay outside the test's root, the
    // case would stop here.
    ASSERT_TRUE(temps.absolutePath().startsWith(testsupport::startUiWorkbench().root.path()))
        << temps.absolutePath().toStdString();
    // Head 1 stands for the default and is sent as an empty avatar with no upload. Head 5 takes
    // the other path: a JPEG is written, uploaded, and its address sent.
    for (int head : {1, 5}) {
        SCOPED_TRACE(head);
        const int pictures = temps.entryList({"*.jpg"}, QDir::Files).size();
        const size_t before = userInfoPackets().size();
        const size_t uploads = standIn().httpRequestsTo("/file/uploadImg.action");
        QWidget owner;
        owner.show();
        auto* dialog = new ModifyHeadDialog(me, &owner);
        QPointer<ModifyHeadDialog> alive(dialog);
        dialog->show();
        // The click lands on the card over the head.
        QTest::mouseClick(headCard(dialog, head), Qt::LeftButton);
        confirm(dialog);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return userInfoPackets().size() == before + 1; }, 15000));
        const Json::Value profile = userInfoPackets().back()["body"]["profile"];
        ASSERT_TRUE(profile["avatar"].isString());
        if (head == 1) {
            EXPECT_EQ(profile["avatar"].asString(), "") << "the default avatar";
            EXPECT_EQ(standIn().httpRequestsTo("/file/uploadImg.action"), uploads);
        } else {
            EXPECT_EQ(profile["avatar"].asString().rfind(standIn().httpBase(), 0), 0u) << profile["avatar"];
            EXPECT_EQ(standIn().httpRequestsTo("/file/uploadImg.action"), uploads + 1) << "the JPEG went up first";
            EXPECT_EQ(temps.entryList({"*.jpg"}, QDir::Files).size(), pictures + 1);
        }
        // This dialog isn't set to delete itself on close, so after the save it must be hidden but
        // still exist. The delete below relies on that.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return alive && !alive->isVisible(); }, 10000));
        EXPECT_TRUE(toastTexts(&owner).contains("Saved"));
        delete dialog;
    }
}

TEST_F(PersonalDataTest, ConfirmWithoutAChoiceSendsNothing)
{
    // The second user's avatar names a file that doesn't exist, so a picture that can't be loaded
    // must not be taken for a new choice either.
    QUserInfo missing = me;
    missing.avatar = folder() + "/gone.jpg";
    for (const QUserInfo& user : {me, missing}) {
        ModifyHeadDialog dialog(user);
        dialog.show();
        const size_t before = userInfoPackets().size();
        confirm(&dialog);
        testsupport::pumpFor(300);
        EXPECT_EQ(userInfoPackets().size(), before) << user.avatar.toStdString();
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(PersonalDataTest, TwoCropsLeaveOneFileAndTheLastIsSent)
{
    ModifyHeadDialog dialog(me);
    dialog.show();
    choose(dialog, writeFile(folder() + "/face.png", pngBytes(400, 300)));
    ASSERT_TRUE(onCropPage(dialog));
    crop(dialog);
    const QString first = dialog.cropPath();
    ASSERT_TRUE(QFile::exists(first));
    // The pictures earlier cases of the process left beside it stay.
    QStringList kept = QFileInfo(first).dir().entryList(QDir::Files);
    kept.removeOne(QFileInfo(first).fileName());
    crop(dialog);
    const QString second = dialog.cropPath();
    EXPECT_NE(first, second);
    EXPECT_FALSE(QFile::exists(first));
    const QFileInfo saved(second);
    ASSERT_TRUE(saved.exists());
    QStringList expected = kept << saved.fileName();
    expected.sort();
    QStringList listed = QDir(saved.path()).entryList(QDir::Files);
    listed.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(QImage(second).size(), QSize(90, 90) * 1) << "the frame's square";
    EXPECT_EQ(QImageReader(second).format(), "jpeg");

    const size_t before = userInfoPackets().size();
    confirm(&dialog);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return userInfoPackets().size() == before + 1; }, 15000));
    EXPECT_EQ(userInfoPackets().back()["body"]["profile"]["avatar"].asString().rfind(standIn().httpBase(), 0), 0u);
}

// By keys alone: the arrows move the crop frame and Return there is the dialog's Confirm,
// which sends the crop; it pressed the "Default avatars" tab, the first button Qt found, and
// left the crop.
TEST_F(PersonalDataTest, ReturnInTheCropFrameSendsTheCrop)
{
    ModifyHeadDialog dialog(me);
    dialog.show();
    choose(dialog, writeFile(folder() + "/face.png", pngBytes(400, 300)));
    ASSERT_TRUE(onCropPage(dialog));
    QFrame* frame = dialog.findChild<vorq::ImgCroppingWidget*>()->findChild<QFrame*>();
    frame->setFocus(Qt::TabFocusReason);
    QTest::keyClick(frame, Qt::Key_Right);
    ASSERT_FALSE(dialog.cropPath().isEmpty()) << "the frame moved by its key gives its crop";
    // Counted after the arrow key, so a packet sent by moving the frame would not pass for the one
    // Return has to send.
    const size_t before = userInfoPackets().size();
    QTest::keyClick(frame, Qt::Key_Return);
    EXPECT_TRUE(onCropPage(dialog) || !dialog.isVisible()) << "Return turned the dialog to the default avatars";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return userInfoPackets().size() == before + 1; }, 15000));
    EXPECT_EQ(userInfoPackets().back()["body"]["profile"]["avatar"].asString().rfind(standIn().httpBase(), 0), 0u);
}

// The crop is the frame's square of the picture as its reader scales it to the cropper,
// whatever the format, the orientation, or a picture smaller than the cropper.
TEST_F(PersonalDataTest, ACropIsTakenFromThePictureAtTheCroppersSize)
{
    struct Case
    {
        const char* name;
        const char* format;
        QSize size;
    };
    // The cases cover a width-bound and a height-bound picture, a second format, and one that may
    // have to be enlarged.
    const Case cases[] = {{"wide.png", "PNG", {600, 400}},
                          {"tall.png", "PNG", {400, 600}},
                          {"wide.jpg", "JPG", {600, 400}},
                          {"small.png", "PNG", {120, 80}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture(c.size, QImage::Format_RGB32);
        // Red grows with x and green with y, so a crop from another place or scale has other
        // colours. A flat picture would match wherever it was cut.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 255 / picture.width(), y * 255 / picture.height(), (x + y) % 256));
        const QString path = folder() + "/" + c.name;
        ASSERT_TRUE(picture.save(path, c.format));
        ModifyHeadDialog dialog(me);
        dialog.show();
        choose(dialog, path);
        ASSERT_TRUE(onCropPage(dialog));
        crop(dialog);
        const QImage saved(dialog.cropPath());
        ASSERT_FALSE(saved.isNull());

        auto* cropper = dialog.findChild<vorq::ImgCroppingWidget*>();
        const QRect frame = cropper->findChild<QFrame*>()->geometry();
        // The picture is fitted into a square as wide as the cropper, keeping its shape. Were the
        // cropper 300 wide, 600 by 400 would become 300 by 200, and 120 by 80 would grow to the
        // same size.
        const QSize shown = c.size.scaled(cropper->width(), cropper->width(), Qt::KeepAspectRatio);
        QImageReader reader(path);
        // The reader scales while reading, as the existing rule for the crop demands; scaling a
        // finished image another way could give slightly different pixels.
        reader.setScaledSize(shown);
        const QImage expected = reader.read().copy(frame).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(saved.size(), expected.size());
        // Sums the red and green differences over all pixels. Blue is left out: it jumps from 255
        // to 0 where x + y passes 256, and JPEG smears such edges. For a 90 by 90 crop the sum is
        // over 16200 values, so it must stay below 64800.
        long difference = 0;
        for (int y = 0; y < saved.height(); ++y)
            for (int x = 0; x < saved.width(); ++x) {
                const QRgb a = saved.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b));
            }
        // JPEG's loss stays within a few levels on average; another scale or place is far off.
        EXPECT_LT(double(difference) / (2.0 * saved.width() * saved.height()), 4.0);
    }
}

TEST_F(PersonalDataTest, ThePinNeverLeadsOutOfTheDataRoot)
{
    const QString root = QDir(QString::fromStdString(VORQCore::shareInstance()->getCoreConfig().dataRoot)).absolutePath();
    // One ordinary pin, two that climb with "..", and one that looks like an absolute path.
    for (const QString& pin : {QString("plain"), QString("a/../../b"), QString("../x"), QString("/etc")}) {
        const QString path = ModifyHeadDialog::grabAvatarPath(pin);
        ASSERT_FALSE(path.isEmpty()) << pin.toStdString();
        EXPECT_TRUE(QDir::cleanPath(path).startsWith(root + "/")) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).dir().dirName(), "temps");
        // Dropping the last two parts must give the root: "/data/x/temps" becomes "/data". So the
        // pin makes exactly one folder below the root, whatever slashes it holds.
        EXPECT_EQ(QFileInfo(path).dir().absolutePath().section('/', 0, -3), root) << path.toStdString();
    }
    // These pins give no folder name of their own, so the answer is an empty path and not one in
    // the root or above it.
    for (const QString& pin : {QString(".."), QString("."), QString()})
        EXPECT_TRUE(ModifyHeadDialog::grabAvatarPath(pin).isEmpty()) << pin.toStdString();
}

class PersonalDataGoldenTest : public testsupport::InEachLanguage, public PersonalDataTest
{
};

TEST_P(PersonalDataGoldenTest, TheDialogsLookAsTheirGoldens)
{
    // The avatar is cleared for the crop page, so its golden doesn't depend on the picture the
    // agent has on the card.
    QUserInfo user = me;
    user.avatar.clear();
    const testsupport::GoldenResult personal = testsupport::matchesGolden(
        VORQ_UI_TESTS_DIR "/goldens", QString("personal_data_%1").arg(GetParam().dpi), GetParam().dpi, "geekblue",
        [this]() -> QWidget* {
            // The agent logged in on the stand-in: its account, nickname and picture as the
            // title area opens the dialog with them.
            auto* dialog = new PersonalDataDialog(me.app, me.pin, me.avatar, 128);
            dialog->move(0, 0);
            // The user's report fills the nickname when the cache had none yet.
            testsupport::pumpUntil(
                [dialog] { return !dialog->findChild<vorq::LineEdit*>("NicknameEdit")->text().isEmpty(); }, 10000);
            return dialog;
        });
    EXPECT_TRUE(personal.matched) << personal.message;

    const QString picture = writeFile(folder() + "/crop.png", [] {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(240, 200, 120));
        // A checkerboard of 40 by 30 tiles. Odd rows start at x = 40, so their last tile runs from
        // 360 to 399, and even rows end at 359: no pixel is set outside the picture.
        for (int y = 0; y < 300; y += 30)
            for (int x = (y / 30 % 2) * 40; x < 400; x += 80)
                for (int dy = 0; dy < 30; ++dy)
                    for (int dx = 0; dx < 40; ++dx)
                        image.setPixel(x + dx, y + dy, qRgb(60, 110, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }());
    // The sweep presses Confirm, which sends the crop as the agent's avatar: the stand-in refuses
    // it while the dialog is swept, so that the later cases find the agent's own, and gets its
    // own handler back once the change of every press (each upload first) has come.
    const auto avatarsSent = [] {
        size_t count = 0;
        for (const Json::Value& packet : userInfoPackets())
            count += packet["body"]["profile"].isMember("avatar") ? 1 : 0;
        return count;
    };
    const size_t sentBefore = avatarsSent();
    // Shared with the click handlers of the dialogs, which are built inside the callback and out
    // of reach from here.
    auto confirms = std::make_shared<size_t>(0);
    {
        // Remembers the handler before fail() replaces it and restores it at the end of the block.
        // The wait for the last avatar therefore has to stay inside the block, or a late one would
        // be accepted and change the card.
        KeptHandlers kept(standIn(), {"set_user_info"});
        standIn().fail("set_user_info", 403, "refused while swept");
        const testsupport::GoldenResult cropPage = testsupport::matchesGolden(
            VORQ_UI_TESTS_DIR "/goldens", QString("avatar_crop_%1").arg(GetParam().dpi), GetParam().dpi, "geekblue",
            [this, user, picture, confirms]() -> QWidget* {
                auto* dialog = new ModifyHeadDialog(user);
                dialog->move(0, 0);
                dialog->show();
                choose(*dialog, picture);
                // Connected after the picture is chosen, so that the count covers the presses made
                // on the finished crop page.
                QObject::connect(dialog->findChild<QPushButton*>("confirmBtn"), &QPushButton::clicked, dialog,
                                 [confirms] { ++*confirms; });
                return dialog;
            });
        EXPECT_TRUE(cropPage.matched) << cropPage.message;
        EXPECT_GT(*confirms, 0u) << "the sweep did not press Confirm";
        EXPECT_TRUE(testsupport::pumpUntil([&] { return avatarsSent() == sentBefore + *confirms; }, 30000))
            << avatarsSent() - sentBefore << " of the " << *confirms << " avatars the presses sent came";
    }
    // The refused changes must leave the core's own avatar as it was.
    EXPECT_EQ(VORQCore::shareInstance()->currentUser().avatar.toStdString(), me.avatar.toStdString());
}

// Runs the golden test once per case and names each run after its case, so a failure tells which
// one differs.
INSTANTIATE_TEST_SUITE_P(Dpi, PersonalDataGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
