#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/PopupWidget.h"

#include <QList>
#include <QString>

#include <vector>

class QGridLayout;
class QReceptionData;

namespace vorq {

class DataLabel;
class PushButton;

// Today's reception figures five to sixteen, dropped down under the reception screen's
// top bar, which holds the first four and hands every new list on. Two of the figures
// ("consultNoOrder", "orderNoPay") are clickable jumps to their sessions.
class VORQ_UI_EXPORT MainDataWidget : public PopupWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    static constexpr int kLabelCount = 12;

    explicit MainDataWidget(QWidget* parent = nullptr);

    void init();
    // The code is not looked at.
    void updateReceptionData(int code, const std::vector<QReceptionData>& items);
    // The figure's display name; empty for a key it does not know.
    static QString dataItemName(const QString& key);
    void adjustForDpi() override;

    const QList<DataLabel*>& dataLabels() const { return m_labels; }

signals:
    void sigSeeMoreData(QString strWidgetName);
    void sigSortData();
    void sigDataClicked(DataLabel* lbl);

public slots:
    void slotSeeMoreData();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applySizes();

    QList<DataLabel*> m_labels;
    PushButton* m_seeMore = nullptr;
    QGridLayout* m_grid = nullptr;
    QWidget* m_separator = nullptr;
    bool m_built = false;
};

} // namespace vorq
