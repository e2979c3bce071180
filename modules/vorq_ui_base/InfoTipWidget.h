#pragma once

#include "DpiAdapterManager.h"
#include "vorq_ui_base_export.h"

#include <QWidget>

class QHBoxLayout;

namespace vorq {

class Label;
class PushButton;

// The library's red dot painted over the whole of the widget; the owner sizes and places it.
class VORQ_UI_BASE_EXPORT InfoAlertDot : public QWidget
{
    Q_OBJECT
public:
    explicit InfoAlertDot(QWidget* parent = nullptr);

    void init() {}
    void initUi() {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A one-line notice strip: icon ("warningIcon"), text ("InfoBtn"), an optional link
// ("DetailWebUrl") and a close button ("CloseBtn"), coloured as a whole by its state name
// (the "state" property) through the skin. Links are handed back through linkActivated;
// the bar opens nothing itself.
class VORQ_UI_BASE_EXPORT InfoTipWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit InfoTipWidget(QWidget* parent = nullptr);

    // Builds the bar; the constructor has, so a second call only applies the sizes again.
    void init();
    // Hides the link: set one after the text.
    void setInfo(QString text, const QString& state);
    // The text as the bar draws it now: cut with "…" where its room is narrower.
    QString shownText() const;
    // The address and the text are shown as given: neither can add markup. An empty address
    // hides the link, an empty text shows "view detail".
    void setLinkUrl(QString url, QString linkText);
    // "newIcon" is 27 by 14, any other name keeps the size.
    void setIconName(const QString& name);
    void setIconVisible(bool visible);
    void setCloseVisible(bool visible);
    void setTextFontSize(int size);
    // Whether the owner means to show the tip; closing clears it.
    void needDisplay(bool need) { m_needDisplay = need; }
    bool needDisplay() const { return m_needDisplay; }
    void adjustForDpi() override;

signals:
    void linkActivated(const QString& link);
    void sigCloseClicked();

protected slots:
    void slotClose();

private:
    void initUi();
    void initConnectSignals();
    void initForDpi();
    void changeDrawState(const QString& state);

    QString m_state;
    Label* m_iconLabel = nullptr;
    PushButton* m_textButton = nullptr;
    Label* m_linkLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    QHBoxLayout* m_layout = nullptr;
    bool m_needDisplay = false;
};

} // namespace vorq
