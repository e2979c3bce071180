#pragma once

#include "vorq_ui_export.h"
#include "vorq_ui_base/AutoHideWidget.h"

#include <QString>
#include <QVector>

class QLeftbarItem;
class QVBoxLayout;

namespace vorq {

class LeftbarButton;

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
    // The look every button of the left bar has, in the column and in this menu: the corner,
    // the font, the picture's width and the theme's overlay and text colours.
    static void styleButton(LeftbarButton& button, const QString& itemId, bool dark);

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
