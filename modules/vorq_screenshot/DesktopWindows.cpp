#include "DesktopWindows.h"

#include "vorq_base/Logger.h"

#include <QGuiApplication>
#include <QScreen>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The CARDINAL or WINDOW list of a property; empty when it is missing.
std::vector<std::uint32_t> readList(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                    xcb_atom_t type, std::uint32_t maximum)
{
    std::vector<std::uint32_t> values;
    if (property == XCB_ATOM_NONE)
        return values;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, maximum), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return values;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    values.assign(data, data + count);
    return values;
}

// Windows bottom to top: the window manager's stacking list with each frame's extents
// where it offers one, else the root's children.
QVector<QRect> readWindows(xcb_connection_t* connection, xcb_window_t root, xcb_window_t exclude)
{
    const xcb_atom_t stackingAtom = internAtom(connection, "_NET_CLIENT_LIST_STACKING");
    const xcb_atom_t extentsAtom = internAtom(connection, "_NET_FRAME_EXTENTS");
    std::vector<std::uint32_t> windows = readList(connection, root, stackingAtom, XCB_ATOM_WINDOW, 4096);
    const bool managed = !windows.empty();
    if (!managed) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    // All requests first, then the answers: one round trip for the whole list.
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    std::vector<xcb_translate_coordinates_cookie_t> positions;
    for (std::uint32_t window : windows) {
        attributes.push_back(xcb_get_window_attributes(connection, window));
        geometries.push_back(xcb_get_geometry(connection, window));
        positions.push_back(xcb_translate_coordinates(connection, window, root, 0, 0));
    }
    QVector<QRect> rects;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attribute(
            xcb_get_window_attributes_reply(connection, attributes[i], nullptr));
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometries[i], nullptr));
        Reply<xcb_translate_coordinates_reply_t> position(
            xcb_translate_coordinates_reply(connection, positions[i], nullptr));
        if (windows[i] == exclude || !attribute || !geometry || !position
            || attribute->map_state != XCB_MAP_STATE_VIEWABLE || attribute->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        QRect rect(position->dst_x - geometry->border_width, position->dst_y - geometry->border_width,
                   geometry->width + 2 * geometry->border_width, geometry->height + 2 * geometry->border_width);
        if (managed) {
            const auto extents = readList(connection, windows[i], extentsAtom, XCB_ATOM_CARDINAL, 4);
            if (extents.size() == 4)
                rect.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
        }
        rects.append(rect);
    }
    return rects;
}

} // namespace

DesktopWindows::DesktopWindows(QVector<QRect> topmostFirst)
    : m_windows(std::move(topmostFirst))
{
}

DesktopWindows DesktopWindows::enumerate(std::uintptr_t exclude)
{
    if (!QX11Info::isPlatformX11())
        return {};
    xcb_connection_t* connection = QX11Info::connection();
    if (!connection)
        return {};
    const QVector<QRect> bottomUp =
        readWindows(connection, static_cast<xcb_window_t>(QX11Info::appRootWindow()), static_cast<xcb_window_t>(exclude));
    // Native pixels to the logical pixels of the scene.
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
    QVector<QRect> topmostFirst;
    topmostFirst.reserve(bottomUp.size());
    for (auto it = bottomUp.crbegin(); it != bottomUp.crend(); ++it) {
        const QRect& r = *it;
        topmostFirst.append(ratio == 1 ? r
                                       : QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio)
                                             .toAlignedRect());
    }
    LOG_INFO("DesktopWindows::enumerate: " << topmostFirst.size() << " top-level windows");
    return DesktopWindows(topmostFirst);
}

QRect DesktopWindows::windowAt(const QPoint& screenPoint) const
{
    for (const QRect& window : m_windows) {
        if (window.contains(screenPoint))
            return window;
    }
    return QRect();
}
