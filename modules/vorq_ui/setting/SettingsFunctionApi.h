#pragma once

#include "vorq_ui_export.h"

#include <QFont>
#include <QObject>
#include <QString>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace vorq {

class PushButton;

// The rows of the tabbed settings, built by the settings page's builders with the tabs'
// own look (16-pixel check-box indicators). Everything comes back without a parent.
class VORQ_UI_EXPORT SettingsFunctionApi : public QObject
{
    Q_OBJECT
public:
    explicit SettingsFunctionApi(QObject* parent = nullptr);
    ~SettingsFunctionApi() override;

    QLabel* createSubTitleLabel(QString text);
    QLabel* createAdapterTxtLabel(QString text, QFont font, QString objectName);
    // The same label as createAdapterTxtLabel.
    QLabel* createStrechTxtLabel(QString text, QFont font, QString objectName);
    QCheckBox* createDefaultCheckBox(QString text);
    QRadioButton* createDefaultRadio(QString text);
    PushButton* createLocationBtn(QString text);
    // Null when either is null.
    QHBoxLayout* createRadioAndBtn(QRadioButton* radio, QPushButton* button);
    // Only 1 checks the box.
    void initCheckBoxState(int state, QCheckBox* box);

    // The tabs' layouts: spacing and left margin in design units, the other margins 0.
    static QHBoxLayout* createRow(int spacing, int left = 0);
    static QVBoxLayout* createColumn(int spacing, int left = 0);
    // 12 pixels, normal weight.
    static QFont defaultFont();
};

} // namespace vorq
