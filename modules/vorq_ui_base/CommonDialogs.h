#pragma once

#include "DialogBase.h"
#include "vorq_ui_base_export.h"

class QHBoxLayout;
class QLabel;

namespace vorq {

class BaseWidget;
class Label;
class LineEdit;

// A 340 by 180 message box: an optional info, warning or error icon, a word-wrapped
// message and the chosen bottom buttons. Every way of closing it other than confirm
// (cancel, the close button, Escape) reports sigCancel; both signals come before it closes.
class VORQ_UI_BASE_EXPORT CommonTipDialog : public DialogBase
{
    Q_OBJECT
public:
    explicit CommonTipDialog(DialogButtons buttons = ConfirmCancelButtons, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // Plain text by default; Qt::RichText for the program's own markup, whose links open
    // in the browser, web addresses only.
    void setTipInfo(const QString& text, Qt::TextFormat format = Qt::PlainText);
    // "info", "warn", anything else the error icon; an icon shown before stays.
    void setIconTips(const QString& type, const QString& caption = QString());
    // Kept for callers; the message is always laid out from the left.
    void setInfoAlignCenter();

    void confirmAction() override;
    void cancelAction() override;

signals:
    void sigConfirm();
    void sigCancel();

private:
    Label* m_tipLabel = nullptr;
    Label* m_infoIcon = nullptr;
    Label* m_warnIcon = nullptr;
    Label* m_errorIcon = nullptr;
};

// A 340 by 200 dialog asking for one line of text: confirm checks the trimmed text for
// emptiness and length, shows an error under the field, or hands the text over through
// sigText and closes.
class VORQ_UI_BASE_EXPORT CommonModifyInfoDialog : public DialogBase
{
    Q_OBJECT
public:
    explicit CommonModifyInfoDialog(const QString& title = QString(), const QString& labelText = QString(),
                                    QWidget* parent = nullptr);

    // Builds the content; the constructor has, so a second call does nothing.
    void init();
    void setCheckEmpty(bool check);
    // UTF-16 code units after trimming; 0 or less is no limit. The field itself is not
    // limited.
    void setMaxLength(int length);
    void setContentText(const QString& text);
    // An empty message only marks the field.
    void showErrorLabel(const QString& message);
    void hideErrorLabel();
    void updateFocusStyle(bool error);

    void confirmAction() override;

signals:
    void sigText(const QString& strText);

public slots:
    void slotTextChanged(const QString& text);

protected:
    // Return presses no button; the keypad's Enter still does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_checkEmpty = true;
    int m_maxLength = 0;
    QString m_labelText;
    QString m_title;
    Label* m_captionLabel = nullptr;
    LineEdit* m_lineEdit = nullptr;
    BaseWidget* m_contentPanel = nullptr;
    QHBoxLayout* m_contentLayout = nullptr;
    QLabel* m_errorLabel = nullptr;
};

} // namespace vorq
