#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <memory>

class QButtonGroup;
class QVBoxLayout;

namespace Json {
class Value;
}

class WeakFlag;

namespace vorq {

class ComboBoxWidget;
class PushButton;

// The two colour rows of the font popup, "customer" and "waiter": seven radio buttons of
// the palette each. A choice is signalled, not stored.
class VORQ_UI_EXPORT ChangeFontZavedWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit ChangeFontZavedWidget(QWidget* parent = nullptr);
    QButtonGroup* group(const QString& role) const;

signals:
    void SigFontZavedChanged(QColor fontZaved, QString role);

private:
    QButtonGroup* addRow(const QString& role, const Json::Value& stored, QVBoxLayout* layout);

    std::shared_ptr<WeakFlag> m_alive;
    QButtonGroup* m_customer = nullptr;
    QButtonGroup* m_waiter = nullptr;
};

// The popup above the input box's font button: the chat font's size and bold, stored at
// once in the font information, and the colour rows.
class VORQ_UI_EXPORT FontSettingWidget : public QDialog
{
    Q_OBJECT
public:
    explicit FontSettingWidget(QWidget* parent = nullptr);

    // The stored font information, an empty value when there is none or it does not parse.
    static Json::Value storedFontInfo();
    // Sizes 10 to 30 are honoured, anything else or none is 14.
    static int fontSizeOf(const Json::Value& info);
    // A boolean true, a non-zero number and the texts "true" and "TRUE" are bold.
    static bool fontBoldOf(const Json::Value& info);
    static void storeFontInfo(const Json::Value& info);

    ComboBoxWidget* sizeList() const { return m_sizes; }
    PushButton* boldButton() const { return m_bold; }
    ChangeFontZavedWidget* zavedWidget() const { return m_zaved; }

signals:
    void SigFontSizeChanged();
    void SigFontZavedChanged(QColor fontZaved, QString role);

public slots:
    void slotFontSize();
    void slotFontBold();

private:
    void loadFontInfo();

    ComboBoxWidget* m_sizes = nullptr;
    PushButton* m_bold = nullptr;
    ChangeFontZavedWidget* m_zaved = nullptr;
};

} // namespace vorq
