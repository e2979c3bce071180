#pragma once

#include "vorq_ui_export.h"
#include "vorq_ui_base/AutoHideWidget.h"

#include <QString>
#include <QVector>

class QLeftbarItem;
class QVBoxLayout;

namespace vorq {

// The menu of the left bar's "more" button: the hidden navigation items under one title,
// the hidden tool items under another. Made for one opening; a choice or a click
// elsewhere closes it.
class VORQ_UI_EXPORT MainLeftbarMore : public AutoHideWidget
{
    Q_OBJECT
public:
    explicit MainLeftbarMore(QWidget* parent = nullptr);

    // Adds the sections and fixes the height; once, before the menu shows. The items stay
    // the caller's.
    void setItems(const QString& theme, const QVector<QLeftbarItem*>& navItems, const QVector<QLeftbarItem*>& toolItems);

signals:
    void sigClicked(QString itemID, int jumpType, QString url, QString evtID);

protected:
    void closeSelf() override;

private:
    void addSection(const QString& title, const QString& theme, const QVector<QLeftbarItem*>& items, bool withTexts);

    QVBoxLayout* m_contentLayout = nullptr;
    int m_menuHeight = 0;
};

} // namespace vorq
