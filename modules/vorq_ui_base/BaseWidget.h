#pragma once

#include "vorq_ui_base_export.h"

#include <QWidget>

namespace vorq {

// A plain widget that paints its style-sheet background and border, as a QWidget
// subclass otherwise would not.
class VORQ_UI_BASE_EXPORT BaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BaseWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Whether the cursor lies inside the geometry, edges included; for top-level windows,
    // whose geometry is in screen pixels.
    bool cursorInside() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The soft drop shadow of every frameless dialog, popup and menu.
class VORQ_UI_BASE_EXPORT BorderUtils
{
public:
    // Black of the alpha, no offset; replaces an effect installed before.
    static void setDefaultShandow(QWidget* widget, int alpha = 40, int blurRadius = 10, bool translucent = false);
    // The same shadow for a panel inside a window, drawn behind it by a sibling
    // "PanelShadow" from a picture blurred once per look of panel, so a repaint of what the
    // panel holds costs no blur. The picture follows the panel's style-sheet background and
    // border (one colour, straight edges between its corners, as it is stretched along
    // them), not its children. Replaces an effect or panel shadow installed before.
    static void setPanelShadow(QWidget* panel, int alpha = 40, int blurRadius = 10);
    // Makes a popup translucent where the window system shows its clear pixels as clear;
    // false, leaving it opaque, where they would come out black (X11 without a compositing
    // manager): the popup then needs no clear margin and no shadow in one.
    static bool takeTranslucency(QWidget* window);
    // The panel of a popup: one BaseWidget of that name filling the window; where the popup
    // can be translucent, it is, but for a design margin of 4 in which the panel's shadow falls.
    static BaseWidget* addShadowedPanel(QWidget* window, const QString& objectName);
};

} // namespace vorq
