#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui/reception/AskedChat.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DialogBase.h"

#include <QDateTime>
#include <QMap>

#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QDateTimeEdit;
class QRadioButton;
class QStackedWidget;
class WeakFlag;

namespace vorq {

// The pages of the urge-order dialog: loading, the server's form for a customer's order
// (a tip and options, some with a date) and the result.
class VORQ_UI_EXPORT UrgeOrderWidget : public BaseWidget
{
    Q_OBJECT
public:
    // The page on show.
    enum Page
    {
        NoPage = 0,
        LoadingPage = 1,
        ResultPage = 2,
        FormForDelay = 3,  // reminder cause 1
        FormForOther = 4   // reminder cause 2
    };
    struct Option
    {
        int code = 0;
        int daysLimit = 0;
        std::string text;
        bool withCalendar = false;
    };

    explicit UrgeOrderWidget(QWidget* parent = nullptr);

    void showCheckWidget();
    void showResultWidget(const QString& message);
    // The form of the template (JSON with "data"), or the result page when it has none.
    void showSendProductWidget(const QString& templateText);

    int getCurrentWidget() const { return m_pageState; }
    QString getOrderId() const { return QString::fromStdString(m_orderId); }
    // The code of the checked option; 0 when none is.
    int getRadioSelect() const;
    // The date of the checked option's own picker; invalid for an option without one.
    QDateTime getSelectDate() const;

signals:
    void sigTitleChanged(const QString& title);

protected:
    void leaveEvent(QEvent* event) override;

private:
    void initUI();
    void switchWidget(QWidget* page);
    QWidget* createCheckWidget();
    QWidget* createInfoWidget(const QString& message);
    QWidget* createSendProductWidget(const QString& templateText);
    QRadioButton* createDefaultRadio(const QString& text);

    QStackedWidget* m_stack = nullptr;
    QWidget* m_currentPage = nullptr;
    int m_pageState = NoPage;
    QMap<int, QDateTimeEdit*> m_datePickers; // by option code, of the form page
    QButtonGroup* m_optionGroup = nullptr;
    std::vector<Option> m_options;
    std::string m_orderId;
};

// Urges a customer's order: submits the request, shows the server's form, sends the
// agent's choice. One dialog at a time.
class VORQ_UI_EXPORT UrgeOrderDialog : public DialogBase
{
    Q_OBJECT
public:
    // Closes the open dialog first.
    static UrgeOrderDialog* createDialog(QWidget* parent, const QString& customerAppId, const QString& customerPin,
                                         const QString& actionCode, const QString& param, const QString& venderId);
    static void closeDialog();

    explicit UrgeOrderDialog(QWidget* parent = nullptr);
    ~UrgeOrderDialog() override;

    void sendUrgeOrderRequest(const QString& customerAppId, const QString& customerPin, const QString& actionCode,
                              const QString& param, const QString& venderId);
    void confirmAction() override;
    void cancelAction() override;

public slots:
    void slotCloseClicked();
    void slotTitleChanged(const QString& title);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void initUi();
    void showCheck();
    void showProductProcess(const QString& templateText);
    void showResult(const QString& message);

    std::shared_ptr<WeakFlag> m_alive;
    UrgeOrderWidget* m_content = nullptr;
    QString m_customerAppId;
    QString m_customerPin;
    QString m_venderId;
    AskedChat m_asked;
    static UrgeOrderDialog* m_dialog;
};

} // namespace vorq
