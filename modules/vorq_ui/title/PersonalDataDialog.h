#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/UserTypes.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;
class WeakFlag;

namespace vorq {

class HorizontalNavBar;
class ImgCroppingWidget;
class Label;
class LineEdit;
class PushButton;
class UserHeadWidget;

// The agent's own profile: avatar, account and nickname, and the encouragement count;
// the nickname is changed here, the avatar through ModifyHeadDialog.
class VORQ_UI_EXPORT PersonalDataDialog : public DialogBase
{
    Q_OBJECT
public:
    // Longer names are refused; the field takes a little more so that a paste is seen.
    static constexpr int kMaxNicknameLength = 50;

    PersonalDataDialog(const QString& app, const QString& pin, const QString& avatarPath, quint16 count,
                       QWidget* parent = nullptr);
    ~PersonalDataDialog() override;

    void confirmAction() override;

public slots:
    void slotModifyHead();

private:
    void updateUser(const QUserInfo& user);
    void showCount(quint16 count);
    void toast(int level, const QString& text);

    std::shared_ptr<WeakFlag> m_life;
    QString m_app;
    QString m_pin;
    QString m_avatarPath;
    quint16 m_count;
    QUserInfo m_user;
    QUserObserver* m_observer = nullptr;
    QPointer<QWidget> m_opener;
    UserHeadWidget* m_head = nullptr;
    QLabel* m_nicknameHeading = nullptr;
    QLabel* m_countLabel = nullptr;
    LineEdit* m_account = nullptr;
    LineEdit* m_nickname = nullptr;
};

// The page that invites the agent to import a picture; any press is a click.
class VORQ_UI_EXPORT LoadPhotoWidget : public ClickableCard, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit LoadPhotoWidget(QWidget* parent = nullptr);

    void adjustForDpi() override;

protected:
    bool event(QEvent* event) override;

private:
    void setAddState(const char* state);

    Label* m_add;
    Label* m_text;
};

// Chooses the agent's avatar: one of twelve built-in heads, or an imported picture
// cropped to a square; confirm hands it to the user service as a local JPEG file.
class VORQ_UI_EXPORT ModifyHeadDialog : public DialogBase
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
    static constexpr int kHeadCount = 12;

    // (parent, caption, start folder, filter) -> the chosen file, empty for none.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)>;
    // An empty chooser brings the system's file dialog back.
    static void setFileChooser(FileChooser chooser);

    ModifyHeadDialog(const QUserInfo& user, QWidget* parent = nullptr);
    ~ModifyHeadDialog() override;

    void confirmAction() override;
    // Where a new crop goes: <data root>/<pin as one name>/temps/<UUID>.jpg; empty when the
    // pin cannot be one file name.
    static QString grabAvatarPath(const QString& pin);
    // The file of the last crop; empty before the first.
    QString cropPath() const { return m_cropPath; }

signals:
    void sigUpdatePhoto(QString strFilePath);

public slots:
    void slotNavBarSwitch(int btnID);
    void slotPreviewHead(QString headPath);
    void slotLoadPhoto();
    void slotCutImg(QPixmap pixmap);
    void slotUpdatePhoto(QString path);

private:
    void sendAvatar(const QString& avatar);
    void showTip(const QString& text);
    // Logged and told, the cropping page not shown.
    void refusePhoto(const QString& message);

    std::shared_ptr<WeakFlag> m_life;
    QUserInfo m_user;
    UserHeadWidget* m_preview = nullptr;
    ImgCroppingWidget* m_cropper = nullptr;
    LoadPhotoWidget* m_loadPage = nullptr;
    PushButton* m_reload = nullptr;
    BaseWidget* m_cropPage = nullptr;
    BaseWidget* m_headsPage = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPointer<QWidget> m_owner;
    QString m_cropPath;
    QString m_defaultAvatar;
};

} // namespace vorq
