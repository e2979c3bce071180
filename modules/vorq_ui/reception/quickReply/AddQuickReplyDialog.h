#pragma once

#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QMap>
#include <QPixmap>

#include <functional>
#include <memory>

class QLabel;
class QTeamInfo;
class WeakFlag;

namespace vorq {

class ComboBoxWidget;
class CountTextEdit;
class InputAddLineEdit;
class PushButton;

// The "import photo" tile of the editor: a card (ClickableCard) that asks for a picture
// on the pointer's press, as designed, and on Space or Return.
class VORQ_UI_EXPORT AddPhotoWidget : public ClickableCard
{
    Q_OBJECT
public:
    explicit AddPhotoWidget(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    QLabel* m_icon = nullptr;
};

// The chosen picture with its delete button; the picture is read once per path. The
// pointer deletes by the button, shown while it hovers the picture; the keyboard reaches
// the picture as a card (ClickableCard) that shows the button too, and Space or Return on
// it deletes as the button does.
class VORQ_UI_EXPORT DeletePhotoWidget : public ClickableCard
{
    Q_OBJECT
public:
    explicit DeletePhotoWidget(QWidget* parent = nullptr);
    void setImagePath(const QString& path);
    QString imagePath() const { return m_path; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The picture itself is no pointer's control: its delete button is.
    bool hitButton(const QPoint&) const override { return false; }

private:
    QString m_path;
    QPixmap m_pixmap;
    PushButton* m_delete = nullptr;
};

// Adds a quick-reply phrase or edits one: content with emoji, an optional image of at
// most 4 MiB, its group (a new one may be made when adding) and its quick code. Closes
// only when the service has saved the phrase.
class VORQ_UI_EXPORT AddQuickReplyDialog : public DialogBase
{
    Q_OBJECT
public:
    // Asks for an image file; empty when cancelled. Tests put their own.
    using FileChooser = std::function<QString(QWidget* parent)>;
    // Shows a message of the dialog; tests put their own.
    using MessageSink = std::function<void(const QString& message)>;

    explicit AddQuickReplyDialog(const QString& title = QString(), bool adding = true, int qrType = 1,
                                 QWidget* parent = nullptr);
    ~AddQuickReplyDialog() override;

    static void setFileChooser(FileChooser chooser);
    static void setMessageSink(MessageSink sink);

    void setCurQuickReplyPhrase(const QQuickReplyPhrase& phrase);
    void confirmAction() override;
    const QQuickReplyPhrase& phrase() const { return m_phrase; }

    CountTextEdit* contentEdit() const { return m_content; }
    CountTextEdit* codeEdit() const { return m_code; }
    ComboBoxWidget* groupBox() const { return m_groups; }
    InputAddLineEdit* groupField() const { return m_groupField; }
    DeletePhotoWidget* photo() const { return m_photo; }

public slots:
    void slotAddEmoji();
    void slotAddPhoto();
    void slotDeletePhoto();
    void slotAddGroup(const QString& strGroupName);
    void slotClickedEmojName(const QString& strEmojName, const QString& strCode);

private:
    void initUi();
    void initForDpi();
    void initConnectSignals();
    void queryCurGroupInfos();
    void initQuickReplyGroups(const QVector<QTeamInfo>& groups);
    void loadPhoto(const QString& path);
    bool checkContentValidity(const QString& content);
    void showMessage(const QString& message);
    void dropStagedPicture();

    bool m_adding;
    QMap<unsigned long long, QString> m_groupNames;
    QQuickReplyPhrase m_phrase;
    // The copy of the picked picture the upload reads, once a save was asked for.
    QString m_stagedPicture;
    std::shared_ptr<WeakFlag> m_alive;
    PushButton* m_emoji = nullptr;
    CountTextEdit* m_content = nullptr;
    AddPhotoWidget* m_addPhoto = nullptr;
    DeletePhotoWidget* m_photo = nullptr;
    ComboBoxWidget* m_groups = nullptr;
    InputAddLineEdit* m_groupField = nullptr;
    CountTextEdit* m_code = nullptr;
};

} // namespace vorq
