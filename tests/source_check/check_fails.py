#!/usr/bin/python3
"""The source check finds what it is there for. Each row adds code to a copy of a program
file: as written the copy gives exactly the row's findings, in the row's function; with the
row's mechanism in place it gives none. The copies as they stand give none either.

Usage: check_fails.py CHECK BUILD SOURCE [ROW...] (every row without one)."""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

WIDGET_FILE = "modules/vorq_ui/face/QuickEmojiWidget.cpp"
WIDGET_INCLUDE = '#include "QuickEmojiWidget.h"\n'
WAITER_FILE = "modules/vorq_waiter/inner/TipOffHttp.cpp"
WAITER_INCLUDE = '#include "TipOffHttp.h"\n'

# Over 200 Chinese characters, three bytes each in UTF-8, above the rows that need them: a
# check that takes characters for bytes stops seeing the lines below.
CHINESE = "// " + "客服工作台的快捷短语与欢迎语模板" * 14 + "\n"

# name: (file, include line, headers, code as written, code with the mechanism, findings)
ROWS = {
    "loop_picture_log": (WIDGET_FILE, WIDGET_INCLUDE, ["QDialog", "QLabel", "QPixmap"], r'''
namespace vorq {
void sourceCheckCase(QWidget* widget, const QString& picturePath, const QString& page)
{
    QDialog dialog(widget);
    dialog.exec();
    auto* label = new QLabel(widget);
    label->setPixmap(QPixmap(picturePath));
    LOG_WARN("the page asks for " << page.toStdString());
}
}
''', r'''
namespace vorq {
void sourceCheckCase(QWidget* widget, const QString& picturePath, const QString& page)
{
    NestedLoop loop(widget);
    QDialog dialog(widget);
    dialog.exec();
    auto* label = new QLabel(widget);
    label->setPixmap(QPixmap(QStringLiteral(":/emoji/add.png")));
    LOG_WARN("the page asks for " << LogMask::text(page.toStdString()) << picturePath.size());
}
}
''', ["log", "loop", "picture"]),
    # The log line below 200 Chinese characters.
    "log_below_chinese": (WIDGET_FILE, WIDGET_INCLUDE, [], CHINESE + r'''
void sourceCheckCase(const QString& page)
{
    LOG_WARN("the page asks for " << page.toStdString());
}
''', CHINESE + r'''
void sourceCheckCase(const QString& page)
{
    LOG_WARN("the page asks for " << LogMask::text(page.toStdString()));
}
''', ["log"]),
    # A local whose name says nothing, read from the host's JSON.
    "json_local": (WIDGET_FILE, WIDGET_INCLUDE, [], r'''
void sourceCheckCase(const Json::Value& params)
{
    const std::string app = JSONUtils::optString("capp", params);
    std::string shown;
    shown = app;
    LOG_WARN("params invalid " << shown);
}
''', r'''
void sourceCheckCase(const Json::Value& params)
{
    const std::string app = JSONUtils::optString("capp", params);
    std::string shown;
    shown = LogMask::text(app);
    LOG_WARN("params invalid " << shown);
}
''', ["log"]),
    # A member set from a reply in one function of its class, logged in another.
    "reply_member": (WAITER_FILE, WAITER_INCLUDE, [], r'''
namespace {
class SourceCheckHolder
{
public:
    void take(const std::shared_ptr<HttpResponse>& reply) { m_state = reply->msg; }
    void sourceCheckCase() const;

private:
    std::string m_state;
};
void SourceCheckHolder::sourceCheckCase() const
{
    LOG_WARN("the server says " << m_state);
}
}
''', r'''
namespace {
class SourceCheckHolder
{
public:
    void take(const std::shared_ptr<HttpResponse>& reply) { m_state = LogMask::text(reply->msg); }
    void sourceCheckCase() const;

private:
    std::string m_state;
};
void SourceCheckHolder::sourceCheckCase() const
{
    LOG_WARN("the server says " << m_state);
}
}
''', ["log"]),
    # A server's text in a public member that another class fills, handed through a delegate's
    # interface to its override, on to an observer's callback and from its lambda's parameter
    # to a function that logs it.
    "observer_parameter": (WIDGET_FILE, WIDGET_INCLUDE, ["functional"], r'''
namespace {
struct SourceCheckFailure
{
    std::string said;
};
class SourceCheckReader
{
public:
    void read(const Json::Value& reply, SourceCheckFailure* into) { into->said = JSONUtils::optString("msg", reply); }
};
struct SourceCheckObserver
{
    std::function<void(std::string description)> onFailure;
};
class SourceCheckDelegate
{
public:
    virtual ~SourceCheckDelegate() = default;
    virtual void failed(const std::string& reason) = 0;
};
class SourceCheckService : public SourceCheckDelegate
{
public:
    void failed(const std::string& reason) override
    {
        if (observer.onFailure)
            observer.onFailure(reason);
    }
    SourceCheckObserver observer;
};
void logSourceCheckFailure(std::string description)
{
    LOG_ERROR("login failure " << description);
}
void sourceCheckCase(SourceCheckService& service, SourceCheckDelegate& delegate, const Json::Value& reply)
{
    service.observer.onFailure = [](std::string description) { logSourceCheckFailure(std::move(description)); };
    SourceCheckFailure failure;
    SourceCheckReader().read(reply, &failure);
    delegate.failed(failure.said);
}
}
''', r'''
namespace {
struct SourceCheckFailure
{
    std::string said;
};
class SourceCheckReader
{
public:
    void read(const Json::Value& reply, SourceCheckFailure* into) { into->said = JSONUtils::optString("msg", reply); }
};
struct SourceCheckObserver
{
    std::function<void(std::string description)> onFailure;
};
class SourceCheckDelegate
{
public:
    virtual ~SourceCheckDelegate() = default;
    virtual void failed(const std::string& reason) = 0;
};
class SourceCheckService : public SourceCheckDelegate
{
public:
    void failed(const std::string& reason) override
    {
        if (observer.onFailure)
            observer.onFailure(reason);
    }
    SourceCheckObserver observer;
};
void logSourceCheckFailure(std::string description)
{
    LOG_ERROR("login failure " << LogMask::text(description));
}
void sourceCheckCase(SourceCheckService& service, SourceCheckDelegate& delegate, const Json::Value& reply)
{
    service.observer.onFailure = [](std::string description) { logSourceCheckFailure(std::move(description)); };
    SourceCheckFailure failure;
    SourceCheckReader().read(reply, &failure);
    delegate.failed(failure.said);
}
}
''', ["log"]),
    # A widget that answers the pointer and takes neither focus nor a key.
    "pointer_only": (WIDGET_FILE, WIDGET_INCLUDE, ["QMouseEvent"], r'''
namespace {
class SourceCheckTile : public QWidget
{
public:
    explicit SourceCheckTile(QWidget* parent) : QWidget(parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
void SourceCheckTile::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
}
''', r'''
namespace {
class SourceCheckTile : public QWidget
{
public:
    explicit SourceCheckTile(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
};
void SourceCheckTile::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
}
''', ["pointer"]),
    # A window made translucent by itself: black round its panel without a compositing manager.
    "translucent_window": (WIDGET_FILE, WIDGET_INCLUDE, ["vorq_ui_base/BaseWidget.h"], r'''
namespace vorq {
void sourceCheckCase(QWidget* window)
{
    window->setAttribute(Qt::WA_TranslucentBackground);
}
}
''', r'''
namespace vorq {
void sourceCheckCase(QWidget* window)
{
    BorderUtils::takeTranslucency(window);
    window->setAttribute(Qt::WA_TranslucentBackground, false);
}
}
''', ["translucent"]),
    # A menu opened from a click's signal, which a key gives too, at the pointer's place
    # through a local; a pointer event's handler may read the place.
    "cursor_placement": (WIDGET_FILE, WIDGET_INCLUDE, ["QCursor", "QMouseEvent", "vorq_ui_base/Menu.h"], r'''
namespace vorq {
void sourceCheckCase(QWidget* control, QMenu* menu)
{
    const QPoint at = QCursor::pos() + QPoint(4, 4);
    menu->popup(at);
}
}
''', r'''
namespace vorq {
void sourceCheckCase(QWidget* control, QMenu* menu)
{
    const QPoint at = Menu::openingPoint(control, QPoint(4, 4));
    menu->popup(at);
    if (menu->geometry().contains(QCursor::pos()))
        menu->setActiveAction(nullptr);
}
namespace {
class SourceCheckArea : public QWidget
{
protected:
    void mouseReleaseEvent(QMouseEvent*) override { m_menu.popup(QCursor::pos()); }
    void keyPressEvent(QKeyEvent*) override { m_menu.popup(Menu::openingPoint(this)); }

private:
    QMenu m_menu;
};
}
}
''', ["cursor"]),
}

KIND = re.compile(r": (loop|picture|log|pointer|translucent|cursor) in (\S+?):")


def run(check, build, source, original, copy):
    done = subprocess.run([sys.executable, check, "--build", build, "--source", source, "--replace", original, copy],
                          capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def copy_with(folder, source, original, include, headers, code):
    copy = os.path.join(folder, os.path.basename(original))
    with open(os.path.join(source, original), encoding="utf-8") as f:
        text = f.read()
    if code:
        added = "".join("#include <%s>\n" % header for header in headers)
        added += '#include "vorq_base/JSONUtils.h"\n#include "vorq_base/LogMask.h"\n#include "vorq_base/Logger.h"\n'
        added += '#include "vorq_ui_base/NestedLoop.h"\n' if original == WIDGET_FILE else ""
        text = text.replace(include, include + added, 1) + code
    with open(copy, "w", encoding="utf-8") as f:
        f.write(text)
    return copy


def check_row(check, build, source, name):
    original, include, headers, written, mended, expected = ROWS[name]
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        code, out = run(check, build, source, original, copy_with(folder, source, original, include, headers,
                                                                  written))
        findings = [line for line in out.splitlines() if line.startswith(original + ":")]
        kinds = sorted(KIND.search(line).group(1) for line in findings if KIND.search(line))
        if code != 1 or kinds != expected or not all("sourceCheckCase" in line or "SourceCheck" in line
                                                     for line in findings):
            problems.append("%s as written: expected %s in the row's code, exit 1; got %d:\n%s"
                            % (name, expected, code, out))
        code, out = run(check, build, source, original, copy_with(folder, source, original, include, headers,
                                                                  mended))
        if code != 0:
            problems.append("%s with its mechanism: expected no finding, exit 0; got %d:\n%s" % (name, code, out))
    return problems


def main():
    check, build, source = sys.argv[1:4]
    names = sys.argv[4:] or list(ROWS)
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        for original in sorted({ROWS[name][0] for name in names}):
            code, out = run(check, build, source, original,
                            copy_with(folder, source, original, None, [], None))
            if code != 0:
                problems.append("%s as it stands has findings:\n%s" % (original, out))
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for found in pool.map(lambda name: check_row(check, build, source, name), names):
            problems.extend(found)
    for problem in problems:
        print(problem)
    print("check_fails: %d row(s), %d problem(s)" % (len(names), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
