#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiAdapterManager.h"

class QComboBox;
class QHBoxLayout;
class QLabel;

namespace vorq {

// The older settings dialog: language, skin and scale of the running process, applied at
// once through the widget library's managers and stored nowhere.
class VORQ_UI_EXPORT SettingDialog : public DialogFrame, public IDpiAdapter
{
    Q_OBJECT
public:
    // The scale list's last entry, the largest scale there is.
    static constexpr int kDpiMax = 100;

    explicit SettingDialog(QWidget* parent = nullptr);

    void init();
    void centerShow();
    void adjustForDpi() override;

protected:
    void adjustForLanguage();
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void slotIndexLanguageChanged();
    void slotIndexSkinChanged();
    void slotIndexScaleChanged();

private:
    void initUi();
    QHBoxLayout* initRow(QLabel*& label, QComboBox*& list, const std::vector<std::pair<const char*, int>>& entries);
    void initForDpi();
    void initConnectSignals();

    int m_defaultWidth;
    int m_defaultHeight;
    QLabel* m_header = nullptr;
    QLabel* m_languageLabel = nullptr;
    QComboBox* m_languages = nullptr;
    QLabel* m_skinLabel = nullptr;
    QComboBox* m_skins = nullptr;
    QLabel* m_scaleLabel = nullptr;
    QComboBox* m_scales = nullptr;
    bool m_built = false;
};

} // namespace vorq
