#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/DialogBase.h"

#include <QList>

#include <memory>
#include <utility>
#include <vector>

class QHBoxLayout;
class QSpacerItem;
class WeakFlag;

namespace vorq {

class CountTextEdit;
class Label;
class LineEdit;
class PushButton;

// One report type the server offers; each type button carries its index.
struct TipOffTypeCode
{
    int index = 0;
    QString code;
    QString name;
    QString desc;
};

} // namespace vorq

// A chat message chosen as evidence of a report.
struct ReportedMsg
{
    QString pin;
    QString app;
    QString time; // "yyyy-MM-dd hh:mm:ss"
    QString data;
    QString msgId;
    QString sid;
};

namespace vorq {

// The report form against the customer of a reception session: evidence messages
// chosen in the chat, a report type from the server, a description and a phone. Not
// modal; one at a time, and opening one closes any open result dialog and record list.
class VORQ_UI_EXPORT TipOffDialog : public DialogBase
{
    Q_OBJECT
public:
    // The dynamic property of a type button that holds its type's index.
    static const char* const kTypeIndexProperty;

    static TipOffDialog* showDialog(QWidget* opener, bool checkWarned, const QString& pin, const QString& app,
                                    const QString& avatarPath, const QString& displayName, const QString& sid);
    static TipOffDialog* instance();
    // The form with its result and record list.
    static void closeDialog();
    // The form alone.
    static void closeForm();

    TipOffDialog(QWidget* opener, bool checkWarned, const QString& pin, const QString& app, const QString& avatarPath,
                 const QString& displayName, const QString& sid);
    ~TipOffDialog() override;

    // Copies the records; the caller keeps its own.
    void setSelectMsgs(QList<ReportedMsg*> msgs);
    void getCustomerInfo(QString& pin, QString& app) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void cancelAction() override;

signals:
    void SigTipOffFinishShowResult(QString reportId);
    void SigTipOffManageFromRequire();
    void SigTipOffSelectMsg(QString msgs);

public slots:
    void slotSelectMsgRecord();
    void slotCodeButtonClicked();
    void slotTipOffManagerClicked();
    void slotCancelBtnClicked();
    void showQuitWarn();
    void slotRequireBtnClicked();

private:
    void initUi();
    void initTipRow();
    void initCustomerRow();
    void initTypeRow();
    // A new row of type buttons under the previous one, which is closed.
    QHBoxLayout* addTypeRow(QHBoxLayout* previous);
    void initRecordRow();
    void initPreviewRow();
    void initDescriptionRow();
    void initPhoneRow();
    // The gap after a row's caption (and its required mark), which alignFieldColumn widens.
    QSpacerItem* captionGap(QWidget* caption, int width);
    // The fields start at one column in any language, past the widest caption.
    void alignFieldColumn();
    void initButtonRow();
    void queryBusinessList();
    void showBusinessList(const QString& text);
    void showPreview();
    void point(const char* eventId) const;

    QString m_pin;
    QString m_app;
    QString m_avatarPath;
    QString m_displayName;
    QString m_sid;
    QVBoxLayout* m_mainLayout = nullptr;
    Label* m_countLabel = nullptr;
    CountTextEdit* m_descriptionEdit = nullptr;
    QObject* m_descriptionFocus = nullptr;
    LineEdit* m_phoneEdit = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QVBoxLayout* m_typeColumn = nullptr;
    QList<PushButton*> m_typeButtons;
    Label* m_noRecordLabel = nullptr;
    Label* m_senderTimeLabel = nullptr;
    Label* m_contentLabel = nullptr;
    Label* m_tipLabel = nullptr;
    QList<std::pair<QWidget*, QSpacerItem*>> m_captionGaps;
    QHBoxLayout* m_previewRow = nullptr;
    std::shared_ptr<WeakFlag> m_alive;
    std::vector<TipOffTypeCode> m_types;
    QString m_typeCode;
    std::vector<ReportedMsg> m_records;
    int m_reportType;
    QWidget* m_opener;
    bool m_submitting = false;
};

} // namespace vorq
