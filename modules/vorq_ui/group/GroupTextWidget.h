#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QString>

#include <memory>

class QGroupInfo;
class QLabel;
class QPushButton;
class QToolButton;
class WeakFlag;

namespace vorq {

class TextEdit;

// One text field of a group (1 intro, 2 notice, 3 threshold, 4 auto reply) in a read-only
// editor; the owner and administrators may edit it, emoji included, and save it. Mode 1
// is the detail window's page (with "Go Back"), mode 0 the notice popup's content (with
// its title and close button).
class VORQ_UI_EXPORT GroupTextWidget : public BaseWidget
{
    Q_OBJECT
public:
    enum Field
    {
        IntroField = 1,
        NoticeField = 2,
        ThresholdField = 3,
        AutoReplyField = 4
    };

    explicit GroupTextWidget(int mode, QWidget* parent = nullptr);
    ~GroupTextWidget() override;

    void initUi();
    void setFieldInfo(const QGroupInfo& group, int identity, int field, const QString& text);

    static QString introTitle();
    static QString noIntroText();
    static QString noticeTitle();
    static QString noNoticeText();
    static QString thresholdTitle();
    static QString noThresholdText();
    static QString autoReplyTitle();
    static QString noAutoReplyText();
    // The length a field's limit is checked against, and the counter shows: an emoji
    // code counts 2, as the group service counts it.
    static int contentLength(const QString& content);
    // 0 for the threshold, which is never edited.
    static int fieldLimit(int field);

    bool isEditing() const;
    TextEdit* editor() const { return m_editor; }
    // Before the page goes: the windows it holds open (a toast, the emoji picker) go with it,
    // so each is told hidden now; their own end, should it still come, says nothing more.
    void releaseSubWindows();

signals:
    void sigGoBack();
    void sigShowSubWindow(bool bShow);

public slots:
    void slotTextChanged();
    void slotEnableEdit();
    void slotAddEmoji();
    void slotEmojiClosed();
    void slotClickedEmoji(const QString& strEmojName, const QString& strCode);
    void slotCancle();
    void slotConfirm();

private:
    void setEditMode(bool editing);
    void refreshCount();
    void showToast(int level, const QString& text);
    void holdSubWindow(bool shown);

    std::shared_ptr<WeakFlag> m_alive;
    int m_mode = 1;
    int m_groupType = 1;
    QString m_groupId;
    int m_identity = 0;
    int m_field = NoticeField;
    int m_subWindows = 0;
    QString m_storedText;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_emoji = nullptr;
    TextEdit* m_editor = nullptr;
    BaseWidget* m_buttonBar = nullptr;
};

} // namespace vorq
