#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QMetaObject>
#include <QVector>

#include <functional>

class QFrame;
class QTimer;

namespace vorq {

class Label;

// The customer's first named business tag as a pill in the colours of its level, or, for
// a shop that may tag and while the pointer is over the card or the keyboard on the area,
// a dashed "business" placeholder; a click on either, or Space or Return, runs the
// callback. A Tab stop while it can show either.
class VORQ_UI_EXPORT BizTagAreaWidget : public ClickableCard
{
    Q_OBJECT
public:
    explicit BizTagAreaWidget(QWidget* parent = nullptr);

    void setTags(const QVector<QCustomerBizTag>& tags);
    void setSid(const QString& sid);
    void setHovered(bool hovered);
    void setClickCallback(std::function<void()> callback) { m_clicked = std::move(callback); }
    // 0 when it shows nothing.
    int preferredWidth() const;
    bool hasNamedTag() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The placeholder's name and width in the new language.
    void changeEvent(QEvent* event) override;

private:
    const QCustomerBizTag* firstNamedTag() const;
    bool placeholderAllowed() const;
    void changed();

    QVector<QCustomerBizTag> m_tags;
    QString m_sid;
    bool m_hovered = false;
    std::function<void()> m_clicked;
};

// The customer card of the chat header: name, business tag, shop, typing hint, and on
// the right the consult entrance and the store, sharing the card's width by a fixed rule
// and elided where they do not fit.
class VORQ_UI_EXPORT ReceptionChatUserWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ReceptionChatUserWidget(QWidget* parent = nullptr);
    ~ReceptionChatUserWidget() override;

    void setUserInfo(const QString& displayName, const QString& userName, const QString& shopName);
    void setEntryInfo(const QString& entrance, const QString& searchTerm);
    void setStoreName(const QString& venderId, const QString& shopValue);
    void setTagContext(const QString& sid, const QString& customerPin);
    void setBizTagSkuId(const QString& skuId) { m_skuId = skuId; }
    void setCustomerBizTags(const QVector<QCustomerBizTag>& tags);
    void showCustomerTools(bool show);
    void showKeyTyping();
    void hideKeyTyping();
    void clearInfo();
    void adjustForDpi() override;
    // As tall as its tallest line needs, shown now or not: a name coming or going leaves
    // the card's height as it was.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The card's own texts follow the interface language.
    void changeEvent(QEvent* event) override;

private slots:
    void onBizTagAreaClicked();

private:
    void initUi();
    bool showsShop() const { return !m_userName.isEmpty() && !m_shopName.isEmpty(); }
    int naturalWidth(const Label* label, const QString& text) const;
    int linesHeight() const;
    void relayoutLabels();
    void applyWidth(Label* label, const QString& text, int width, bool visible);

    Label* m_nameLabel = nullptr;
    Label* m_shopLabel = nullptr;
    Label* m_typingLabel = nullptr;
    Label* m_entranceLabel = nullptr;
    QFrame* m_separator = nullptr;
    Label* m_storeLabel = nullptr;
    BizTagAreaWidget* m_tagArea = nullptr;
    QTimer* m_typingTimer = nullptr;
    QString m_displayName;
    QString m_userName;
    QString m_shopName;
    QString m_entrance;
    QString m_searchTerm;
    QString m_entranceText;
    QString m_storeText;
    // The session's shop, named with the store: its tags are kept under it.
    QString m_venderId;
    int m_nameWidth = 0;
    int m_shopWidth = 0;
    int m_typingWidth = 0;
    int m_entranceWidth = 0;
    int m_storeWidth = 0;
    QVector<QCustomerBizTag> m_tags;
    QString m_sid;
    QString m_customerPin;
    QString m_skuId;
    bool m_hovered = false;
    bool m_toolsShown = false;
    QMetaObject::Connection m_popupConnection;
};

} // namespace vorq
