#include "Accessibility.h"

#include "Menu.h"
#include "TextEdit.h"
#include "inner/KeyboardHandOver.h"
#include "tree/TreeWidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QEvent>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace vorq {

namespace {

QString plainText(const QString& text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// The caption without its mnemonic marks ("&Save" says "Save", "&&" says "&").
QString withoutMnemonic(QString text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&'))
            text.remove(i, 1);
    }
    return text;
}

// The group's own helper of that type: they have no meta-object of their own, so findChild
// would take any child for one.
template <class Helper>
Helper* helperOf(const QObject* group)
{
    for (QObject* child : group->children())
        if (auto* helper = dynamic_cast<Helper*>(child))
            return helper;
    return nullptr;
}

// The label a group of choices is under, kept beside the group.
class GroupLabel : public QObject
{
public:
    GroupLabel(QButtonGroup* group, QWidget* label) : QObject(group), m_label(label) {}
    QWidget* label() const { return m_label; }

private:
    QPointer<QWidget> m_label;
};

// Down and Up in a group of choices laid out in one row: Qt looks for a choice below or
// above and finds none, so they move along the row as Right and Left do.
class ArrowsAlongRow : public QObject
{
public:
    explicit ArrowsAlongRow(QButtonGroup* group) : QObject(group), m_group(group) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) || modifiers != Qt::NoModifier || !inOneRow())
            return false;
        QKeyEvent along(QEvent::KeyPress, key->key() == Qt::Key_Down ? Qt::Key_Right : Qt::Key_Left, key->modifiers(),
                        QString(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(watched, &along);
        return true;
    }

private:
    // Each shown choice's middle within the height of the first: choices of other heights
    // sit centred on one line.
    bool inOneRow() const
    {
        QRect first;
        int shown = 0;
        for (QAbstractButton* button : m_group->buttons()) {
            if (!button->isVisibleTo(button->window()))
                continue;
            const QRect at(button->mapTo(button->window(), QPoint()), button->size());
            if (first.isNull())
                first = at;
            else if (at.center().y() < first.top() || at.center().y() > first.bottom())
                return false;
            ++shown;
        }
        return shown > 1;
    }

    QButtonGroup* m_group;
};

// Whether the widget itself holds the keyboard. Qt's own interfaces say "focused" of every
// widget whose focus proxy holds it, so that a reader would find the field and each of its
// holders focused at once.
bool holdsKeyboard(const QWidget* widget)
{
    return widget && QApplication::focusWidget() == widget;
}

// A plain widget, as Qt's own interface for it, focused only while it holds the keyboard.
class PlainAccessible : public QAccessibleWidget
{
public:
    explicit PlainAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = holdsKeyboard(widget());
        return state;
    }
};

// The property of a button that opens a field's values: kOpens, or kOpensRequired when
// the field must be filled.
const char kOpensChoices[] = "vorqOpensChoices";
const int kOpens = 1;
const int kOpensRequired = 2;
// The property of a button that opens a menu or a popup.
const char kOpensMenu[] = "vorqOpensMenu";

// A push, tool, painted or radio button of ours: its caption, else its tooltip, names it;
// a checkable one in an exclusive set is a tab of the page it switches to, a radio button
// is a choice under its group's label.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
        if (button->isCheckable())
            addControllingSignal(QStringLiteral("toggled(bool)"));
        else
            addControllingSignal(QStringLiteral("clicked()"));
    }

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(object()); }

    QAccessible::Role role() const override
    {
        const QAbstractButton* b = button();
        if (decorative())
            return QAccessible::Graphic;
        if (qobject_cast<const QRadioButton*>(b))
            return QAccessible::RadioButton;
        if (opens())
            return QAccessible::ComboBox;
        if (b->property(kOpensMenu).toBool())
            return QAccessible::ButtonMenu;
        if (b->isCheckable())
            return exclusive() ? QAccessible::PageTab : QAccessible::CheckBox;
        return QAccessible::PushButton;
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString name = ownName();
            return name.isEmpty() ? plainText(button()->toolTip()) : name;
        }
        case QAccessible::Description:
            if (!button()->accessibleDescription().isEmpty() || ownName().isEmpty()
                || ownName() == plainText(button()->toolTip()))
                return button()->accessibleDescription();
            // The field's mark says so on the screen; the bridge has no state for it.
            if (opens() == kOpensRequired)
                return QCoreApplication::translate("vorq::Accessibility", "Required");
            return plainText(button()->toolTip());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        state.focused = holdsKeyboard(b);
        state.checkable = b->isCheckable();
        state.checked = b->isChecked();
        state.pressed = b->isDown();
        state.hasPopup = b->property(kOpensMenu).toBool();
        return state;
    }

    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        if (!(match & QAccessible::Label) || !button()->group())
            return related;
        const auto* kept = helperOf<GroupLabel>(button()->group());
        if (QAccessibleInterface* label = kept && kept->label() ? QAccessible::queryAccessibleInterface(kept->label()) : nullptr)
            related.append({label, QAccessible::Label});
        return related;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled() && !decorative())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (!widget()->isEnabled() || decorative())
            return;
        // As a click does: the button's own clicked() runs what it stands for.
        if (name == pressAction() || name == toggleAction())
            button()->animateClick();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QString ownName() const
    {
        const QString name = button()->accessibleName();
        if (!name.isEmpty())
            return name;
        const QString text = withoutMnemonic(button()->text());
        // A text shortened to its room keeps its whole in the tool tip, which an agent by
        // keys never sees: the reader says the whole.
        const int cut = text.indexOf(QChar(0x2026));
        const QString tip = plainText(button()->toolTip());
        if (cut >= 0 && tip.size() > text.size() && tip.startsWith(text.left(cut)))
            return tip;
        return text;
    }

    // A button that takes neither clicks nor the focus only draws a picture inside the
    // control around it; one the keyboard reaches is a button, whatever the mouse does.
    bool decorative() const
    {
        return button()->testAttribute(Qt::WA_TransparentForMouseEvents) && button()->focusPolicy() == Qt::NoFocus;
    }

    int opens() const { return button()->property(kOpensChoices).toInt(); }

    bool exclusive() const
    {
        const QAbstractButton* b = button();
        return b->autoExclusive() || (b->group() && b->group()->exclusive());
    }
};

class TreeAccessible;

// One row of a TreeWidget, followed through its model's resets by a persistent index.
class TreeRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TreeRowAccessible(TreeWidget* view, const QModelIndex& row)
        : m_view(view)
        , m_row(row)
    {
    }

    bool isValid() const override { return m_view && m_row.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return QString();
        return m_view->accessibleText(m_row);
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect inView = m_view->visualRect(m_row);
        return QRect(m_view->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }

    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        const QItemSelectionModel* selection = m_view->selectionModel();
        // Selected is what the list chose; the current index alone is where the keys are,
        // which Qt moves on to the next row when the current one goes.
        state.selected = selection && selection->isSelected(m_row);
        state.focused = m_view->currentIndex() == m_row && m_view->hasFocus();
        if (m_view->model()->hasChildren(m_row)) {
            state.expandable = true;
            state.expanded = m_view->isExpanded(m_row);
            state.collapsed = !state.expanded;
        }
        const QRect shown = m_view->viewport()->rect();
        if (!m_view->isVisible() || !shown.intersects(m_view->visualRect(m_row))) {
            state.offscreen = true;
            state.invisible = !m_view->isVisible();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void doAction(const QString& name) override
    {
        if (name != pressAction() || !isValid())
            return;
        // Later, from the event loop: the row's click may run a menu or a dialog, and the
        // reader's call must not wait for it.
        QPointer<TreeWidget> view = m_view;
        const QPersistentModelIndex row = m_row;
        QTimer::singleShot(0, view, [view, row] {
            if (view && row.isValid())
                view->activate(row);
        });
    }

    const QPersistentModelIndex& row() const { return m_row; }

private:
    TreeAccessible* tree() const;

    QPointer<TreeWidget> m_view;
    QPersistentModelIndex m_row;
};

// A TreeWidget: its rows are its children. Row interfaces live until the model resets
// or the rows go; the reader is told that the children changed.
class TreeAccessible : public QAccessibleWidget
{
public:
    explicit TreeAccessible(TreeWidget* tree)
        : QAccessibleWidget(tree, QAccessible::Tree)
        , m_guard(new QObject)
    {
        QAbstractItemModel* model = tree->model();
        if (!model)
            return;
        // Each row that comes or goes is told on its own: Qt's bridge sends a reorder of
        // the whole tree with the child as a bare string, which every reader drops as
        // malformed.
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, m_guard.get(), [this] {
            rowsGo(view()->rootIndex(), 0, childCount() - 1);
            forgetRows();
        });
        QObject::connect(model, &QAbstractItemModel::modelReset, m_guard.get(),
                         [this] { rowsCome(view()->rootIndex(), 0, childCount() - 1); });
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, m_guard.get(),
                         [this](const QModelIndex& parent, int first, int last) { rowsGo(parent, first, last); });
        // The rows kept keep their interfaces: their persistent indexes follow them.
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, m_guard.get(), [this] { forgetGoneRows(); });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, m_guard.get(),
                         [this](const QModelIndex& parent, int first, int last) { rowsCome(parent, first, last); });
        // A moved row leaves its place and comes to the new one.
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeMoved, m_guard.get(),
                         [this](const QModelIndex& parent, int first, int last) { rowsGo(parent, first, last); });
        QObject::connect(model, &QAbstractItemModel::rowsMoved, m_guard.get(),
                         [this](const QModelIndex& parent, int first, int last, const QModelIndex& to, int row) {
                             const int count = last - first + 1;
                             const int at = to == parent && row > first ? row - count : row;
                             rowsCome(to, at, at + count - 1);
                         });
        if (QItemSelectionModel* selection = tree->selectionModel())
            QObject::connect(selection, &QItemSelectionModel::currentChanged, m_guard.get(),
                             [this](const QModelIndex& current) { currentMoved(current); });
        tree->installEventFilter(&m_focusWatch);
    }

    ~TreeAccessible() override { forgetRows(); }

    TreeWidget* view() const { return static_cast<TreeWidget*>(object()); }

    int childCount() const override
    {
        const QAbstractItemModel* model = view()->model();
        return model ? model->rowCount(view()->rootIndex()) : 0;
    }

    QAccessibleInterface* child(int index) const override { return childOf(view()->rootIndex(), index); }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* row = dynamic_cast<const TreeRowAccessible*>(child);
        if (!row || !row->row().isValid() || row->row().parent() != view()->rootIndex())
            return -1;
        return row->row().row();
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint inView = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex found = view()->indexAt(inView);
        if (!found.isValid())
            return nullptr;
        // The top-level row the point is in; the readers go down from there.
        QModelIndex top = found;
        while (top.parent() != view()->rootIndex() && top.parent().isValid())
            top = top.parent();
        return rowFor(top);
    }

    // The interface of the row-th child row of the parent; null past the rows.
    QAccessibleInterface* childOf(const QModelIndex& parent, int row) const
    {
        const QAbstractItemModel* model = view()->model();
        if (!model || row < 0 || row >= model->rowCount(parent))
            return nullptr;
        return rowFor(model->index(row, 0, parent));
    }

    QAccessibleInterface* rowFor(const QModelIndex& index) const
    {
        for (const auto& [row, id] : m_rows) {
            if (row == index)
                return QAccessible::accessibleInterface(id);
        }
        auto* made = new TreeRowAccessible(view(), index);
        m_rows.emplace_back(QPersistentModelIndex(index), QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // The current row says it has the keyboard; the tree only while it has no current row.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = holdsKeyboard(view()) && !view()->currentIndex().isValid();
        return state;
    }

    // The reader follows the focus into the tree to its current row.
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? rowFor(current) : nullptr;
    }

private:
    // Only the rows a reader can reach: those of the root and of open groups.
    bool shown(const QModelIndex& parent) const
    {
        return parent == view()->rootIndex() || (parent.isValid() && view()->isExpanded(parent));
    }

    void rowsCome(const QModelIndex& parent, int first, int last) const
    {
        if (!QAccessible::isActive() || !shown(parent))
            return;
        const QAbstractItemModel* model = view()->model();
        for (int row = first; row <= last; ++row) {
            QAccessibleEvent event(rowFor(model->index(row, 0, parent)), QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&event);
        }
    }

    void rowsGo(const QModelIndex& parent, int first, int last) const
    {
        if (!QAccessible::isActive() || !shown(parent))
            return;
        const QAbstractItemModel* model = view()->model();
        for (int row = first; row <= last; ++row) {
            // Only the rows a reader was given: the others it never heard of.
            const QModelIndex index = model->index(row, 0, parent);
            for (const auto& entry : m_rows) {
                if (entry.first != index)
                    continue;
                QAccessibleEvent event(QAccessible::accessibleInterface(entry.second), QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&event);
                break;
            }
        }
    }

    // The current row moved while the tree has the focus: the reader speaks the row.
    void currentMoved(const QModelIndex& current) const
    {
        if (!QAccessible::isActive() || !current.isValid() || !view()->hasFocus())
            return;
        QAccessibleEvent event(rowFor(current), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }

    // Tells the focus to the current row once the tree itself has taken it.
    class FocusWatch : public QObject
    {
    public:
        explicit FocusWatch(TreeAccessible* owner) : m_owner(owner) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::FocusIn) {
                QPointer<TreeWidget> view = m_owner->view();
                QTimer::singleShot(0, this, [this, view] {
                    if (view)
                        m_owner->currentMoved(view->currentIndex());
                });
            }
            return false;
        }

    private:
        TreeAccessible* m_owner;
    };

    void forgetGoneRows() const
    {
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (it->first.isValid()) {
                ++it;
                continue;
            }
            const QAccessible::Id id = it->second;
            it = m_rows.erase(it);
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    void forgetRows() const
    {
        const auto rows = std::move(m_rows);
        m_rows.clear();
        for (const auto& entry : rows)
            QAccessible::deleteAccessibleInterface(entry.second);
    }

    std::unique_ptr<QObject> m_guard;
    mutable std::vector<std::pair<QPersistentModelIndex, QAccessible::Id>> m_rows;
    FocusWatch m_focusWatch{this};
};

TreeAccessible* TreeRowAccessible::tree() const
{
    return m_view ? dynamic_cast<TreeAccessible*>(QAccessible::queryAccessibleInterface(m_view.data())) : nullptr;
}

QAccessibleInterface* TreeRowAccessible::parent() const
{
    TreeAccessible* owner = tree();
    if (!owner || !m_row.isValid())
        return owner;
    const QModelIndex above = m_row.parent();
    return above.isValid() && above != m_view->rootIndex() ? owner->rowFor(above) : owner;
}

QAccessibleInterface* TreeRowAccessible::child(int index) const
{
    TreeAccessible* owner = tree();
    return owner && childCount() > 0 ? owner->childOf(m_row, index) : nullptr;
}

int TreeRowAccessible::childCount() const
{
    // The rows of a closed group are not on the screen.
    if (!isValid() || !m_view->isExpanded(m_row))
        return 0;
    return m_view->model()->rowCount(m_row);
}

int TreeRowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* row = dynamic_cast<const TreeRowAccessible*>(child);
    if (!row || !row->row().isValid() || row->row().parent() != QModelIndex(m_row))
        return -1;
    return row->row().row();
}

QAccessibleInterface* TreeRowAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* row = child(i);
        if (row && row->rect().contains(x, y))
            return row;
    }
    return nullptr;
}

// One announcement: a notification with no widget behind it, named by what it says, that
// shows once (readers speak a notification that shows). Its text never changes, so a reader
// that comes to its event late, or prunes an older event of one node for a newer one, still
// hears each announcement with its own words.
class VoiceAccessible : public QAccessibleInterface
{
public:
    explicit VoiceAccessible(QString text) : m_text(std::move(text)) { m_age.start(); }

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return QGuiApplication::focusWindow(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_text : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return QAccessible::State(); }

    qint64 age() const { return m_age.elapsed(); }

private:
    const QString m_text;
    QElapsedTimer m_age;
};

// How long announcements that come together are gathered into one.
constexpr int kTogetherMs = 150;
// How long an announcement stays for a reader behind the program to read it.
constexpr qint64 kVoiceKeptMs = 10 * 60 * 1000;

// Says the text through a node of its own, on an accessible path no object had before: Qt
// hands out its last id again once that id's interface is gone (a menu just closed, a voice
// that had its time), and a reader that knew the path as another object's drops what comes
// on it, or takes a later object there for a voice. A placeholder takes that id, and keeps
// it from every object after.
void say(const QString& text)
{
    static std::vector<QAccessible::Id> voices;
    const auto old = std::partition(voices.begin(), voices.end(), [](QAccessible::Id id) {
        const auto* voice = static_cast<const VoiceAccessible*>(QAccessible::accessibleInterface(id));
        return voice && voice->age() < kVoiceKeptMs;
    });
    for (auto it = old; it != voices.end(); ++it)
        QAccessible::deleteAccessibleInterface(*it);
    voices.erase(old, voices.end());
    const QAccessible::Id placeholder = QAccessible::registerAccessibleInterface(new VoiceAccessible(QString()));
    auto* voice = new VoiceAccessible(text);
    voices.push_back(QAccessible::registerAccessibleInterface(voice));
    QAccessible::deleteAccessibleInterface(placeholder);
    QAccessibleEvent shown(voice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// The property of a text that is a button while it is true.
const char kTextButton[] = "vorqTextButton";

// A label the keyboard and the pointer open as a button (textButton): its text names it,
// a button while the property holds, else the text it shows.
class TextButtonAccessible : public QAccessibleWidget
{
public:
    explicit TextButtonAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override { return button() ? QAccessible::PushButton : QAccessible::StaticText; }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = holdsKeyboard(widget());
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        const auto* label = qobject_cast<const QLabel*>(widget());
        if (!label)
            return QString();
        return label->textFormat() == Qt::PlainText ? label->text() : plainText(label->text());
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (button() && widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name != pressAction() || !button() || !widget()->isEnabled()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // As the agent's Space does: the widget's own key handling opens it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget(), &press);
        QCoreApplication::sendEvent(widget(), &release);
    }

private:
    bool button() const { return widget()->property(kTextButton).toBool(); }
};

// The web engine's view of a page: the engine's own interface for it, whose one child is the
// page's tree, focused only while the view itself holds the keyboard. The engine's says it
// has the keyboard while its page has it, beside the page's node that has it.
class WebViewAccessible : public QAccessibleWidget
{
public:
    WebViewAccessible(QWidget* view, QAccessibleInterface* engine)
        : QAccessibleWidget(view), m_engine(engine), m_engineId(QAccessible::uniqueId(engine))
    {
    }
    // The cache frees the engine's interface no more once this one stands for the view (unless
    // it frees them all, at the end).
    ~WebViewAccessible() override
    {
        if (QAccessible::accessibleInterface(m_engineId) == m_engine)
            QAccessible::deleteAccessibleInterface(m_engineId);
    }

    bool isValid() const override { return QAccessibleWidget::isValid() && m_engine->isValid(); }
    int childCount() const override { return m_engine->childCount(); }
    QAccessibleInterface* child(int index) const override { return m_engine->child(index); }
    int indexOfChild(const QAccessibleInterface* child) const override { return m_engine->indexOfChild(child); }
    QAccessibleInterface* childAt(int x, int y) const override { return m_engine->childAt(x, y); }
    QAccessibleInterface* focusChild() const override
    {
        QAccessibleInterface* focus = m_engine->focusChild();
        return focus == m_engine ? const_cast<WebViewAccessible*>(this) : focus;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = holdsKeyboard(widget());
        return state;
    }

private:
    QAccessibleInterface* m_engine;
    QAccessible::Id m_engineId;
};

// The view of a holder's page stands for itself with its own interface over the engine's,
// from before it shows (or from the holder's first question).
void standInForView(QObject* view)
{
    if (!view->inherits("QWebEngineView"))
        return;
    QAccessibleInterface* engine = QAccessible::queryAccessibleInterface(view);
    if (!engine || dynamic_cast<WebViewAccessible*>(engine))
        return;
    // Registered for the view, it is the one the cache gives for it from now on.
    QAccessible::registerAccessibleInterface(new WebViewAccessible(static_cast<QWidget*>(view), engine));
}

// The property that marks a widget holding a page of the web engine.
const char kPageHolder[] = "vorqPageHolder";

// A widget holding a web page: its children, the page's tree among them, only while it is
// on the screen, and the reader told when they come and go with it.
class PageHolderAccessible : public QAccessibleWidget
{
public:
    explicit PageHolderAccessible(QWidget* holder)
        : QAccessibleWidget(holder)
    {
        holder->installEventFilter(&m_showWatch);
        // A reader may come after the page's view did.
        for (QObject* child : holder->children())
            standInForView(child);
    }

    int childCount() const override { return shown() ? QAccessibleWidget::childCount() : 0; }
    QAccessibleInterface* child(int index) const override { return shown() ? QAccessibleWidget::child(index) : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return shown() ? QAccessibleWidget::indexOfChild(child) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override { return shown() ? QAccessibleWidget::childAt(x, y) : nullptr; }
    QAccessibleInterface* focusChild() const override { return shown() ? QAccessibleWidget::focusChild() : nullptr; }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = holdsKeyboard(widget());
        return state;
    }

private:
    bool shown() const { return widget()->isVisible(); }

    // Each child comes when the holder shows and goes when it hides, one event each (a
    // reorder of the holder reaches the readers malformed).
    void tellChildren(QAccessible::Event change)
    {
        if (!QAccessible::isActive())
            return;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* inside = QAccessibleWidget::child(i);
            if (!inside)
                continue;
            QAccessibleEvent event(inside, change);
            QAccessible::updateAccessibility(&event);
        }
    }

    class ShowWatch : public QObject
    {
    public:
        explicit ShowWatch(PageHolderAccessible* owner) : m_owner(owner) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ChildPolished)
                standInForView(static_cast<QChildEvent*>(event)->child());
            // Sent to the holder for its own show and hide and for those of every parent.
            if (event->type() == QEvent::Show)
                m_owner->tellChildren(QAccessible::ObjectCreated);
            else if (event->type() == QEvent::Hide)
                m_owner->tellChildren(QAccessible::ObjectDestroyed);
            return false;
        }

    private:
        PageHolderAccessible* m_owner;
    };

    ShowWatch m_showWatch{this};
};

// A switch or a choice of one of our menus (Menu::setToggle, Menu::setChoice): a check box or
// a radio button, so that a reader says "not checked" of one that is off, which it never
// says of a plain menu item. Otherwise as Qt's own menu item.
class MenuCheckAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuCheckAccessible(Menu* menu, QAction* action) : m_menu(menu), m_action(action) {}

    bool isValid() const override { return m_menu && m_action; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!m_action)
            return QString();
        if (t == QAccessible::Name)
            return QString(m_action->text()).remove(QLatin1Char('&'));
        if (t == QAccessible::Accelerator)
            return m_action->shortcut().toString(QKeySequence::NativeText);
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect entry = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(entry.topLeft()), entry.size());
    }
    QAccessible::Role role() const override
    {
        return m_action && m_action->property(Menu::kChoiceProperty).toBool() ? QAccessible::RadioButton
                                                                            : QAccessible::CheckBox;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.invisible = !m_menu->isVisible() || !m_action->isVisible();
        state.disabled = !m_action->isEnabled();
        state.focusable = true;
        state.focused = m_menu->activeAction() == m_action;
        state.checkable = true;
        state.checked = m_action->isChecked();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override
    {
        if (name == toggleAction() && m_action && m_action->isEnabled())
            m_action->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<Menu> m_menu;
    QPointer<QAction> m_action;
};

// A message editor as a reader reads it: an image character (a face, a mention, a
// picture) is said by what it shows, where Qt's own text edit says "object replacement
// character". Offsets are the document's, one for each image.
class TextEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit TextEditAccessible(TextEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !edit()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = holdsKeyboard(edit());
        state.readOnly = edit()->isReadOnly();
        state.editable = !state.readOnly;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return edit()->saidText(0, -1);
        return QAccessibleWidget::text(kind);
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        const QTextCursor cursor = edit()->textCursor();
        if (index == 0 && cursor.hasSelection()) {
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.clearSelection();
        edit()->setTextCursor(cursor);
    }
    void setSelection(int, int start, int end) override
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(clamped(start));
        cursor.setPosition(clamped(end), QTextCursor::KeepAnchor);
        edit()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(clamped(position));
        edit()->setTextCursor(cursor);
    }
    QString text(int start, int end) const override { return edit()->saidText(start, end); }
    int characterCount() const override
    {
        QTextCursor cursor(edit()->document());
        cursor.movePosition(QTextCursor::End);
        return cursor.position();
    }

    // A character, a word, a line as the editor lays it out, a paragraph (a sentence too):
    // the range in the document's offsets, its text as said.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        const int count = characterCount();
        if (boundary == QAccessible::NoBoundary) {
            *start = 0;
            *end = count;
            return edit()->saidText(0, count);
        }
        QTextCursor cursor(edit()->document());
        cursor.setPosition(clamped(offset));
        switch (boundary) {
        case QAccessible::CharBoundary:
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            break;
        case QAccessible::WordBoundary:
            cursor.movePosition(QTextCursor::StartOfWord);
            cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
            break;
        case QAccessible::LineBoundary:
            if (!laidOut(cursor))
                break;
            cursor.movePosition(QTextCursor::StartOfLine);
            cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            break;
        default:
            cursor.movePosition(QTextCursor::StartOfBlock);
            cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            if (cursor.position() == cursor.anchor())
                cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            break;
        }
        *start = cursor.selectionStart();
        *end = cursor.selectionEnd();
        return edit()->saidText(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        int atStart = 0;
        int atEnd = 0;
        textAtOffset(offset, boundary, &atStart, &atEnd);
        if (atStart <= 0) {
            *start = *end = 0;
            return QString();
        }
        return textAtOffset(atStart - 1, boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        int atStart = 0;
        int atEnd = 0;
        textAtOffset(offset, boundary, &atStart, &atEnd);
        if (atEnd >= characterCount() || atEnd <= offset) {
            *start = *end = characterCount();
            return QString();
        }
        return textAtOffset(atEnd, boundary, start, end);
    }

    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(edit()->document());
        cursor.setPosition(clamped(offset));
        QRect rect = edit()->cursorRect(cursor);
        cursor.movePosition(QTextCursor::NextCharacter);
        const QRect next = edit()->cursorRect(cursor);
        if (next.top() == rect.top() && next.left() > rect.left())
            rect.setRight(next.left() - 1);
        return QRect(edit()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return edit()->cursorForPosition(edit()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int start, int) override
    {
        QTextCursor cursor(edit()->document());
        cursor.setPosition(clamped(start));
        const QRect rect = edit()->cursorRect(cursor);
        if (!edit()->viewport()->rect().contains(rect))
            edit()->verticalScrollBar()->setValue(edit()->verticalScrollBar()->value() + rect.top());
    }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = clamped(offset);
        *end = std::min(*start + 1, characterCount());
        return QString();
    }

    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(clamped(start));
        cursor.setPosition(clamped(end), QTextCursor::KeepAnchor);
        cursor.insertText(text);
        edit()->setTextCursor(cursor);
    }

private:
    TextEdit* edit() const { return static_cast<TextEdit*>(widget()); }
    int clamped(int offset) const { return std::max(0, std::min(offset, characterCount())); }
    // Lines exist once the document is laid out (a hidden editor's may not be).
    static bool laidOut(const QTextCursor& cursor) { return cursor.block().layout() && cursor.block().layout()->lineCount() > 0; }
};

QAccessibleInterface* widgetFactory(const QString& className, QObject* object)
{
    if (auto* action = qobject_cast<QAction*>(object)) {
        // A submenu's entry belongs to the submenu: Qt's own entry, in the menu that shows it.
        auto* menu = qobject_cast<Menu*>(action->parent());
        return menu && action->isCheckable() && !action->menu() ? new MenuCheckAccessible(menu, action) : nullptr;
    }
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto* tree = qobject_cast<TreeWidget*>(object))
        return new TreeAccessible(tree);
    if (auto* edit = qobject_cast<TextEdit*>(object))
        return new TextEditAccessible(edit);
    if (object->property(kPageHolder).toBool())
        return new PageHolderAccessible(static_cast<QWidget*>(object));
    if (object->property(kTextButton).isValid())
        return new TextButtonAccessible(static_cast<QWidget*>(object));
    auto* button = qobject_cast<QAbstractButton*>(object);
    // Asked for a plain widget's class once no class of the widget had an interface of its own.
    if (!button && className == QLatin1String("QWidget"))
        return new PlainAccessible(static_cast<QWidget*>(object));
    // Qt's own interfaces say all of a check box and a tool button's menu.
    if (!button || qobject_cast<QCheckBox*>(object))
        return nullptr;
    if (auto* tool = qobject_cast<QToolButton*>(object); tool && tool->menu())
        return nullptr;
    return new ButtonAccessible(button);
}

// Names its widget again when the language changes.
class TranslatedName : public QObject
{
public:
    TranslatedName(QWidget* widget, const char* context, const char* source, bool tip)
        : QObject(widget), m_context(context), m_source(source), m_tip(tip)
    {
        name(widget);
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            name(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void name(QWidget* widget) const
    {
        const QString text = QCoreApplication::translate(m_context, m_source);
        widget->setAccessibleName(text);
        if (m_tip)
            widget->setToolTip(text);
    }

    const char* m_context;
    const char* m_source;
    bool m_tip;
};

void nameBy(QWidget* widget, const char* context, const char* source, bool tip)
{
    if (!widget || !context || !source)
        return;
    // A second call replaces the first.
    const QObjectList children = widget->children();
    for (QObject* child : children) {
        if (auto* before = dynamic_cast<TranslatedName*>(child))
            delete before;
    }
    new TranslatedName(widget, context, source, tip);
}

} // namespace

void Accessibility::nameTranslated(QWidget* widget, const char* context, const char* source)
{
    nameBy(widget, context, source, false);
}

void Accessibility::nameAndTipTranslated(QWidget* widget, const char* context, const char* source)
{
    nameBy(widget, context, source, true);
}

void Accessibility::choiceGroup(QButtonGroup* group, QWidget* label)
{
    if (!group)
        return;
    delete helperOf<GroupLabel>(group);
    if (label)
        new GroupLabel(group, label);
    auto* arrows = helperOf<ArrowsAlongRow>(group);
    if (!arrows)
        arrows = new ArrowsAlongRow(group);
    // Once each: Qt moves a filter installed again to the front.
    for (QAbstractButton* button : group->buttons())
        button->installEventFilter(arrows);
    // Qt takes the Tab stop from the other choices once one had the keyboard, and only
    // then; the window's chain holds it on the checked one as it shows, and this as the
    // choice changes.
    const auto tabOnChecked = [group] { inner::KeyboardHandOver::holdTabOnChecked(group->buttons()); };
    tabOnChecked();
    QObject::connect(group, &QButtonGroup::idToggled, group, tabOnChecked);
}

void Accessibility::opensChoices(QAbstractButton* opener, bool required)
{
    if (opener)
        opener->setProperty(kOpensChoices, required ? kOpensRequired : kOpens);
}

void Accessibility::opensMenu(QAbstractButton* opener)
{
    if (opener)
        opener->setProperty(kOpensMenu, true);
}

void Accessibility::textButton(QWidget* widget, bool button)
{
    if (widget)
        widget->setProperty(kTextButton, button);
}

void Accessibility::announce(const QString& text)
{
    if (text.trimmed().isEmpty() || !QAccessible::isActive())
        return;
    // A reader cuts one announcement short with the next: what comes together (a
    // consultation ended and the next one opened) is said as one.
    static QStringList pending;
    pending.append(text.simplified());
    if (pending.size() > 1)
        return;
    QTimer::singleShot(kTogetherMs, qApp, [] {
        const QStringList said = std::move(pending);
        pending.clear();
        say(said.join(QCoreApplication::translate("vorq::Accessibility", "; ")));
    });
}

void Accessibility::holdsPage(QWidget* holder)
{
    if (holder)
        holder->setProperty(kPageHolder, true);
}

namespace {

void keepSecrets(QAccessibleEvent* event);

// The platform's bridge takes the event while no handler is installed.
void deliver(QAccessibleEvent* event)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(keepSecrets);
}

// What a field that hides its text shows in place of these characters.
QString masked(const QLineEdit* field, const QString& text)
{
    return QString(text.size(), QChar(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field)));
}

// The web engine tells a text field's caret before its focus: a reader then takes the field
// for where it already is and never says it. The caret of a focused field not yet told
// focused waits for the field's focus event, and follows it (or goes on alone after a
// moment without one).
struct HeldCaret
{
    QAccessible::Id field = 0;
    int position = 0;
};
HeldCaret& heldCaret()
{
    static HeldCaret held;
    return held;
}
QAccessible::Id& toldFocused()
{
    static QAccessible::Id told = 0;
    return told;
}
const int kCaretWaitMs = 500;

// The web engine's interfaces come from a library built without type information, whose
// virtual tables the undefined-behaviour sanitizer takes for no object's: the functions that
// call interfaces of any origin (these and those below that read a page's nodes) are left
// out of its check of dynamic types.
__attribute__((no_sanitize("vptr"))) void deliverHeldCaret(QAccessible::Id field)
{
    HeldCaret& held = heldCaret();
    if (!field || held.field != field)
        return;
    held.field = 0;
    if (QAccessibleInterface* iface = QAccessible::accessibleInterface(field)) {
        QAccessibleTextCursorEvent told(iface, held.position);
        deliver(&told);
    }
}

// Whether the event is a caret that waits for its field's focus.
__attribute__((no_sanitize("vptr"))) bool caretHeld(QAccessibleEvent* event, QAccessibleInterface* iface)
{
    if (event->type() == QAccessible::Focus && iface) {
        toldFocused() = QAccessible::uniqueId(iface);
        return false;
    }
    if (event->type() != QAccessible::TextCaretMoved || !iface || !iface->isValid() || !iface->state().focused ||
        !iface->state().editable)
        return false;
    const QAccessible::Id field = QAccessible::uniqueId(iface);
    if (field == toldFocused())
        return false;
    heldCaret() = HeldCaret{field, static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()};
    QTimer::singleShot(kCaretWaitMs, qApp, [field] { deliverHeldCaret(field); });
    return true;
}

// The view of a web page's node: the widget of its nearest holder with one.
__attribute__((no_sanitize("vptr"))) QWidget* viewOf(QAccessibleInterface* iface)
{
    for (QAccessibleInterface* up = iface ? iface->parent() : nullptr; up; up = up->parent()) {
        if (auto* view = qobject_cast<QWidget*>(up->object()))
            return view;
    }
    return nullptr;
}

// Whether the node is a web page's (it has no object of its own) in a view that has not the
// keyboard: the page moves its focus out of readers' way when the keyboard leaves it, and
// the engine tells that focus as if the keyboard had come.
__attribute__((no_sanitize("vptr"))) bool pageFocusAway(QAccessibleInterface* iface)
{
    if (!iface || iface->object())
        return false;
    const QWidget* view = viewOf(iface);
    if (!view)
        return false;
    const QWidget* keyboard = QApplication::focusWidget();
    return !keyboard || (keyboard != view && !view->isAncestorOf(keyboard));
}

// A web page's node told it has the focus while its view had not the keyboard yet: a
// reader moving the focus into a page (its own move to a node of it) gets the node focused
// before Qt gives the view the keyboard, when the program's window is not active or under
// load. Held until the view has the keyboard, and dropped when the keyboard goes elsewhere
// first: the page's document and the node hidden from readers where the page's focus rests
// are never held, nor told later.
struct HeldPageFocus
{
    QAccessible::Id node = 0;
    QPointer<QWidget> view;
};
HeldPageFocus& heldPageFocus()
{
    static HeldPageFocus held;
    return held;
}

// Keeps the page's node whose focus is dropped for a view without the keyboard, when a reader
// can be on it: not the document, and on the screen (the node the focus rests on has no size).
__attribute__((no_sanitize("vptr"))) void holdPageFocus(QAccessibleInterface* iface)
{
    if (iface->role() == QAccessible::WebDocument || iface->rect().isEmpty())
        return;
    heldPageFocus() = HeldPageFocus{QAccessible::uniqueId(iface), viewOf(iface)};
}

// Tells the held page's node focused, while it still is and its view has the keyboard. A
// function of its own, not the timer's lambda: the sanitizer's exemption of the function
// that starts the timer does not reach a lambda's body.
__attribute__((no_sanitize("vptr"))) void tellHeldPageFocus(QAccessible::Id node)
{
    if (heldPageFocus().node != node)
        return;
    heldPageFocus() = HeldPageFocus{};
    QAccessibleInterface* iface = QAccessible::accessibleInterface(node);
    if (!iface || !iface->isValid() || !iface->state().focused || pageFocusAway(iface))
        return;
    QAccessibleEvent told(iface, QAccessible::Focus);
    keepSecrets(&told);
}

// A focus told: a page's node keeps no held focus, nor does a widget outside the held view.
__attribute__((no_sanitize("vptr"))) void focusTold(QAccessibleInterface* iface)
{
    HeldPageFocus& held = heldPageFocus();
    auto* widget = qobject_cast<QWidget*>(iface->object());
    if (!widget || !held.view || (widget != held.view && !held.view->isAncestorOf(widget)))
        held = HeldPageFocus{};
}

// Whether the node is a web page's document told it has the focus while a node of it that
// was told so before still has it. As Tab brings the keyboard into a page, the engine tells
// the stop Tab came to and then, from the moment before, when the page's focus rested out
// of readers' way, the document: a reader would speak the page over the stop, or take the
// keyboard to be on the document.
__attribute__((no_sanitize("vptr"))) bool documentBehindItsFocus(QAccessibleInterface* iface)
{
    if (!iface || iface->object() || iface->role() != QAccessible::WebDocument || iface->state().focused)
        return false;
    QAccessibleInterface* told = QAccessible::accessibleInterface(toldFocused());
    if (!told || told == iface || !told->isValid() || !told->state().focused)
        return false;
    for (QAccessibleInterface* up = told->parent(); up; up = up->parent()) {
        if (up == iface)
            return true;
    }
    return false;
}

// Qt's line edit tells every client of the bus the characters typed into and taken out of
// a password field. Such a field's text events carry only the mask the screen shows (none
// at all when it shows nothing): a reader hears that a character came or went, never which.
__attribute__((no_sanitize("vptr"))) void keepSecrets(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus && pageFocusAway(event->accessibleInterface())) {
        holdPageFocus(event->accessibleInterface());
        return;
    }
    if (event->type() == QAccessible::Focus && documentBehindItsFocus(event->accessibleInterface()))
        return;
    // The table took this change before the handler was called; the bridge tells readers
    // nothing of it, and a second delivery would move the table's rows twice.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    if (caretHeld(event, event->accessibleInterface()))
        return;
    if (event->type() == QAccessible::Focus && event->accessibleInterface()) {
        focusTold(event->accessibleInterface());
        deliver(event);
        deliverHeldCaret(QAccessible::uniqueId(event->accessibleInterface()));
        return;
    }
    QAccessibleInterface* iface = event->accessibleInterface();
    const auto* field = qobject_cast<const QLineEdit*>(iface ? iface->object() : event->object());
    const bool text = event->type() == QAccessible::TextInserted || event->type() == QAccessible::TextRemoved ||
                      event->type() == QAccessible::TextUpdated;
    if (!iface || !field || !text || field->echoMode() == QLineEdit::Normal) {
        deliver(event);
        return;
    }
    if (field->echoMode() == QLineEdit::NoEcho)
        return;
    if (event->type() == QAccessible::TextInserted) {
        const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
        QAccessibleTextInsertEvent told(iface, inserted->changePosition(), masked(field, inserted->textInserted()));
        told.setCursorPosition(inserted->cursorPosition());
        deliver(&told);
    } else if (event->type() == QAccessible::TextRemoved) {
        const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
        QAccessibleTextRemoveEvent told(iface, removed->changePosition(), masked(field, removed->textRemoved()));
        told.setCursorPosition(removed->cursorPosition());
        deliver(&told);
    } else {
        const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
        QAccessibleTextUpdateEvent told(iface, updated->changePosition(), masked(field, updated->textRemoved()),
                                        masked(field, updated->textInserted()));
        told.setCursorPosition(updated->cursorPosition());
        deliver(&told);
    }
}

} // namespace

__attribute__((no_sanitize("vptr"))) void Accessibility::pageTookKeyboard(QWidget* view, bool pageMovesFocus)
{
    HeldPageFocus& held = heldPageFocus();
    if (!held.node || held.view != view)
        return;
    if (pageMovesFocus) {
        held = HeldPageFocus{};
        return;
    }
    // After the view's own focus, which Qt tells once the view has taken the keyboard.
    const QAccessible::Id node = held.node;
    QTimer::singleShot(0, view, [node] { tellHeldPageFocus(node); });
}

void Accessibility::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(widgetFactory);
    QAccessible::installUpdateHandler(keepSecrets);
}

} // namespace vorq
