#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/SessionTypes.h"
#include "vorq_ui/reception/AskedChat.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QMap>
#include <QStringList>

#include <memory>
#include <string>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class ComboBoxWidget;
class CountTextEdit;
class LineEdit;
class LoadingWidget;
class PhoneNumSelWidget;

// One line of a template: fixed texts and blanks side by side within the line's width.
class VORQ_UI_EXPORT SmsTemplateBar : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // The width the line lays its items out in, known before the line is laid out.
    SmsTemplateBar(int lineWidth, QWidget* parent = nullptr);

    // result 0 all placed, 1 a part placed (the rest in remainder), -1 nothing: the line
    // is full. A line with nothing on it always takes at least one character.
    void addLabel(const QString& text, QString& remainder, int& result);
    // result -1 when the line has no room; an empty line always takes the blank.
    LineEdit* addLineEdit(const QString& placeholder, int& result);
    int itemCount() const { return m_itemCount; }
    void adjustForDpi() override {}

private:
    int spaceLeft() const;
    void insertItem(QWidget* item, int width);

    int m_lineWidth;
    int m_usedWidth = 0;
    int m_itemCount = 0;
    QHBoxLayout* m_layout = nullptr;
};

// A template as editable text: its fixed parts as labels, its blanks as fields, in lines.
class VORQ_UI_EXPORT SmsTemplateWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // "&" and "#" both delimit blanks; the parts at odd places are the blanks' names.
    static QStringList splitTemplate(const QString& text);

    explicit SmsTemplateWidget(QWidget* parent = nullptr);

    void setTemplate(const QString& text);
    // The trimmed texts of the blanks in order; true when one of them is empty.
    bool collectInputs(QStringList& inputs) const;
    const QList<LineEdit*>& blanks() const { return m_blanks; }
    int lineCount() const;
    void addItem(SmsTemplateBar*& line, int kind, const QString& text);
    void adjustForDpi() override {}

private:
    int lineWidth() const;

    QScrollArea* m_scrollArea = nullptr;
    BaseWidget* m_contents = nullptr;
    QVBoxLayout* m_lines = nullptr;
    int m_lineCounter = 0;
    QList<LineEdit*> m_blanks;
};

// The text message to the customer of a consultation: a number, a template of the shop
// with its blanks filled, and the wait of at most 30 s for the delivery report. One at a
// time; confirm waits with the report, so a message is sent once.
class VORQ_UI_EXPORT MessageDialog : public DialogBase
{
    Q_OBJECT
public:
    static void showDialog(const QString& customerApp, const QString& customerPin, const QAccountBalance& account,
                           QWidget* parent);
    static void closeDialog();
    static MessageDialog* instance();
    // {"1": first, "2": second, ...} as indented JSON.
    static QString buildSmsContent(const QStringList& inputs);

    MessageDialog(const QString& customerApp, const QString& customerPin, const QAccountBalance& account,
                  QWidget* parent);
    ~MessageDialog() override;

    void confirmAction() override;
    void cancelAction() override;
    bool isWaiting() const { return m_sendTimer != nullptr; }

public slots:
    void slotButtonToggled(int btnID, bool bFlag);

private:
    void initUi();
    void startSmsSendTimer();
    void stopSmsSendTimer();
    void showLoading();
    void hideLoading();
    void setConfirmEnabled(bool enabled);
    void onTemplates(const QString& text);
    void onSent(int code, const QString& message);
    void onResult(int statusCode, const std::string& statusText);
    void onTimeout();
    void showResult(const QString& text);

    std::shared_ptr<WeakFlag> m_alive;
    QString m_customerApp;
    QString m_customerPin;
    AskedChat m_asked;
    int m_mode = 1;
    QMap<QString, int> m_templateIds;
    QMap<QString, QString> m_templateContents;
    QAccountBalance m_account;
    QTimer* m_sendTimer = nullptr;
    QLabel* m_remainingLabel = nullptr;
    PhoneNumSelWidget* m_numberSelector = nullptr;
    ComboBoxWidget* m_templateBox = nullptr;
    SmsTemplateWidget* m_templateView = nullptr;
    CountTextEdit* m_contentEdit = nullptr;
    QLabel* m_replyHint = nullptr;
    LoadingWidget* m_loading = nullptr;
    QLabel* m_resultLabel = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
};

} // namespace vorq
