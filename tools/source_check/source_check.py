#!/usr/bin/python3
"""Finds, in the program's sources, every nested event loop, every picture decoded or
encoded, every log line writing a text from outside and every widget only the pointer can
work, and fails on those that do not go through their one mechanism:

- a nested loop (the exec of a dialog, a menu, an event loop or a drag; the static file,
  message, input, colour and font dialogs) runs under a vorq::NestedLoop of its function,
  or of the function it is handed to as a lambda;
- a picture is decoded or encoded (QPixmap, QImage, QIcon, QMovie or QImageReader from a
  path or data; load, loadFromData, fromData, save, read, write; ImageUtils' readers and
  writers) only inside the shared reader (AvatarImageCache) and its animations
  (AnimatedPicture), the media loader or the image library itself; a resource picture (a
  literal ":/" path) is not a finding;
- a log line streams a text that came from outside only through LogMask or a helper that
  bounds it: what a JSON reader, a reply, a page's or the host's message, a file or a
  database column gives, followed through the function's variables, the members it sets
  (a public member from any class), the parameters it passes (to each override of a virtual
  one), the callbacks and their lambdas' parameters and what functions return, and a string
  named as such texts are;
- a widget class that handles a mouse press or release (or filters one for a child) takes
  the focus or handles a key;
- a window takes translucency only through BorderUtils::takeTranslucency, which leaves it
  opaque without a compositing manager (X paints a translucent margin black there);
- the pointer's place (QCursor::pos) places a menu, popup, tip or window only inside a
  pointer event's handler or Menu::openingPoint, which reads it only when the pointer opened
  the popup: a popup opened by a key comes up at its control.

Anything else stands in the kept list with a one-line reason, or is a finding. An entry of
the kept list that matches nothing is a finding too, so the list never outlives the code.

The sources are parsed with libclang with the flags of compile_commands.json; in a unity
build each batch is parsed once, its files told apart by their own locations. What a parse
found is kept under build/source_check/ by the contents of every file it read, so a batch
none of whose files changed is not parsed again.
"""

import argparse
import bisect
import ctypes
import hashlib
import json
import multiprocessing
import os
import re
import shlex
import subprocess
import sys

import clang.cindex as ci

K = ci.CursorKind

CHECKED_FOLDERS = ("modules/", "src/", "tools/")
# Bump when what a parse records changes, so that no kept result of an older check is read.
CACHE_VERSION = "3"

# The classes whose exec runs a nested loop, and the static calls that run one.
LOOP_CLASSES = {"QDialog", "QMenu", "QEventLoop", "QDrag"}
LOOP_STATICS = {
    "QFileDialog": re.compile(r"^get"),
    "QMessageBox": re.compile(r"^(information|warning|critical|question|about|aboutQt)$"),
    "QInputDialog": re.compile(r"^get"),
    "QColorDialog": re.compile(r"^getColor$"),
    "QFontDialog": re.compile(r"^getFont$"),
}

PICTURE_CLASSES = {"QPixmap", "QImage", "QIcon", "QMovie", "QImageReader", "QImageWriter"}
PICTURE_METHODS = {
    "QPixmap": {"load", "loadFromData", "save", "fromImageReader"},
    "QImage": {"load", "loadFromData", "fromData", "save"},
    "QIcon": {"addFile"},
    "QMovie": {"setFileName", "setDevice", "start", "jumpToFrame", "jumpToNextFrame"},
    "QImageReader": {"read", "setFileName", "setDevice"},
    "QImageWriter": {"write"},
    "ImageUtils": {"readImage", "scaleImage", "saveRgbaImage", "makeQRCodeBitmap", "circleImage", "grayImage",
                   "convertImage"},
}
# Constructor parameters that make a picture from raw pixels or another picture, not a decode.
NOT_DECODING_PARAMS = re.compile(r"QSize|int|QPixmap|QImage|QIcon|uchar|unsigned char|QIconEngine|Qt::|QPlatform|"
                                 r"QObject|std::nullptr|QBitmap|QPaintDevice|QMovie &&|QPixmap &&|QImage &&")
# The mechanism's own files: the shared reader, its animations, the media loader, the image library.
PICTURE_MECHANISM = {
    "modules/vorq_base/ImageUtils.cpp",
    "modules/vorq_ui_base/AvatarImageCache.cpp",
    "modules/vorq_media/picture/ImageLoader.cpp",
    "modules/vorq_ui_base/AnimatedPicture.cpp",
}

LOG_MACRO = re.compile(rb"\b((?:[A-Z]+_)?LOG_(?:DEBUG|INFO|WARN|ERROR|TRACE|FATAL))\s*\(")
LOG_MASK_CLASS = "LogMask"
# Names that say a text came from a page, a customer, a server or a file.
OUTSIDE_NAMES = re.compile(
    r"(^|_)(url|urls|route|href|address|link|json|param|params|text|content|contents|message|msg|body|"
    r"file_name|filename|draft|title|reply|answer|payload|response|html|script|page|query|nick|remark)$", re.I)
OUTSIDE_TYPES = re.compile(r"^(const )?(Json::Value|QUrl|QJsonValue|QJsonObject|QJsonArray|QJsonDocument|QVariant)"
                           r"( &)?$")
# Helpers that bound a text for the log as LogMask does, under their own rules: what they
# give is no longer outside text. textForLog masks a message of the host's pipe, whose
# frames hold at most 2 KiB.
MASKING_HELPERS = {"WaiterNetwork::loggedText", "ParvuProcessMessage::textForLog", "waiter::replySummary", "pinForLog",
                   "logLine"}
# Readers of a JSON document, an address, a reply, a file or a database row: what they
# give is text from outside.
OUTSIDE_CALLS = {
    "Json::Value": {"asString", "asCString", "toStyledString", "operator[]", "get"},
    "Json::FastWriter": {"write"},
    "Json::StyledWriter": {"write"},
    "Json": {"writeString"},
    "JSONUtils": {"optString", "optLowerString", "stringFromJSON", "toString", "writeJson", "toJson", "stringify"},
    "QJsonValue": {"toString", "toVariant"},
    "QJsonValueRef": {"toString", "toVariant"},
    "QJsonObject": {"value", "operator[]"},
    "QJsonArray": {"at", "operator[]"},
    "QJsonDocument": {"toJson"},
    "QUrl": {"toString", "url", "toDisplayString", "toEncoded", "query", "fragment", "path", "fileName"},
    "QUrlQuery": {"queryItemValue", "toString", "query"},
    "HttpResponse": {"body"},
    "QIODevice": {"readAll", "readLine", "read", "peek"},
    "QProcess": {"readAllStandardOutput", "readAllStandardError"},
    "QTextStream": {"readAll", "readLine", "read"},
    "FileUtils": {"readFileText", "readFileAndDecrypt"},
    "CsvReader": {"readToList"},
    "ResultSet": {"optString"},
    "": {"sqlite3_column_text"},
}
# Writers of a JSON value: its text is the program's own when the value went through LogMask.
JSON_WRITERS = {"stringFromJSON", "writeJson", "toJson", "writeString", "write", "toStyledString"}
# Members that hold a reply's or a page's text.
OUTSIDE_FIELDS = {
    "HttpResponse": {"text", "msg", "zavedCode", "zavedSubCode"},
    "CEF_REQUEST_INFO": {"pin", "appId", "method", "message", "param", "frameOrigin", "reserved1", "reserved2",
                         "reserved3", "reserved4", "reserved5", "reserved6"},
    "ParvuProcessMessage": {"name", "source"},
}
# Readers that give their text through an argument: (owner, name) -> the argument's index.
OUTSIDE_OUT_ARGUMENTS = {("JSONUtils", "optStringArray"): 2, ("std", "getline"): 1}
STRING_TYPES = re.compile(r"std::(__cxx11::)?basic_string|std::string|QString|QByteArray|char \*|char\[|"
                          r"std::basic_string_view|QLatin1String|QStringRef|QStringView")

# Calls that only change a text's form or take a part of it: the text is the one they are given.
CONVERTERS = {"toStdString", "toUtf8", "c_str", "constData", "data", "toLocal8Bit", "toLatin1", "fromStdString",
              "fromUtf8", "fromLocal8Bit", "fromLatin1", "utf8", "trimmed", "simplified", "toLower", "toUpper",
              "basic_string", "QString", "QByteArray", "str", "toQString", "toStd", "asStdString", "left", "mid",
              "right", "substr", "arg", "toStdWString", "operator basic_string", "string", "at", "value", "front",
              "back", "first", "last", "join", "split", "operator[]", "operator*", "operator->", "get", "move",
              "forward"}
# Calls that put a text into their object.
MUTATORS = {"append", "push_back", "emplace_back", "prepend", "push_front", "insert", "operator+=", "operator=",
            "assign", "operator<<"}
PASS_THROUGH = (K.UNEXPOSED_EXPR, K.PAREN_EXPR, K.CSTYLE_CAST_EXPR, K.CXX_FUNCTIONAL_CAST_EXPR,
                K.CXX_STATIC_CAST_EXPR, K.CXX_CONST_CAST_EXPR, K.CXX_REINTERPRET_CAST_EXPR, K.UNARY_OPERATOR,
                K.ARRAY_SUBSCRIPT_EXPR, K.BINARY_OPERATOR, K.INIT_LIST_EXPR)
LITERALS = (K.STRING_LITERAL, K.INTEGER_LITERAL, K.CHARACTER_LITERAL, K.FLOATING_LITERAL, K.CXX_BOOL_LITERAL_EXPR,
            K.CXX_NULL_PTR_LITERAL_EXPR)
FUNCTION_KINDS = (K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR, K.FUNCTION_DECL, K.CONVERSION_FUNCTION,
                  K.FUNCTION_TEMPLATE)
CLASS_KINDS = (K.CLASS_DECL, K.STRUCT_DECL, K.CLASS_TEMPLATE)

# The pointer-only rule: the handlers it looks at, the events a filter or event() names, and
# the Qt classes that take the focus and handle keys of their own.
MOUSE_HANDLERS = ("mousePressEvent", "mouseReleaseEvent")
KEY_HANDLERS = ("keyPressEvent", "keyReleaseEvent")
EVENT_HANDLERS = ("eventFilter", "event")
MOUSE_EVENTS = {"MouseButtonPress", "MouseButtonRelease"}
KEY_EVENTS = {"KeyPress", "KeyRelease", "ShortcutOverride"}
KEYBOARD_QT_CLASSES = {"QAbstractButton", "QLineEdit", "QTextEdit", "QPlainTextEdit", "QAbstractItemView",
                       "QComboBox", "QAbstractSpinBox", "QAbstractSlider", "QTabBar", "QMenu", "QCalendarWidget",
                       "QKeySequenceEdit"}
KEY_QT_CLASSES = KEYBOARD_QT_CLASSES | {"QDialog"}

# The translucency rule's one mechanism, and the cursor rule's: the placement helper, the
# handlers of pointer events (with the tree delegates' hooks of the pointer's hover; a
# context menu's event comes from the Menu key too), and the calls that place something at
# a point.
TRANSLUCENCY_MECHANISM = "BorderUtils::takeTranslucency"
PLACEMENT_HELPER = "Menu::openingPoint"
POINTER_EVENT_HANDLERS = {"mousePressEvent", "mouseReleaseEvent", "mouseDoubleClickEvent", "mouseMoveEvent",
                          "enterEvent", "helpEvent", "wheelEvent", "showTooltip", "hoverProcess"}
PLACING_CALLS = {"exec", "popup", "move", "setGeometry", "showText", "show", "openingPoint", "placePopup"}
KINDS = ("loop", "picture", "log", "pointer", "translucent", "cursor")

EMPTY = frozenset()
# The class an edge into a public member names: any class may set one.
PUBLIC_FIELD = "*"
# The program headers this worker has walked already.
WALKED_HEADERS = set()
# What holds no expression the rules look at.
SKIPPED = (K.TYPE_REF, K.NAMESPACE_REF, K.TEMPLATE_REF, K.CXX_ACCESS_SPEC_DECL, K.USING_DECLARATION,
           K.USING_DIRECTIVE, K.TYPEDEF_DECL, K.TYPE_ALIAS_DECL, K.ENUM_DECL, K.STATIC_ASSERT, K.NULL_STMT,
           K.BREAK_STMT, K.CONTINUE_STMT, K.CXX_THIS_EXPR, K.LABEL_REF, K.GOTO_STMT)


_in_system_header = ci.conf.lib.clang_Location_isInSystemHeader
_in_system_header.argtypes = [ci.SourceLocation]
_in_system_header.restype = ctypes.c_int

# A cursor's kind without the bindings' range check: walked for every node.
_KINDS = ci.CursorKind._kinds
ci.Cursor.kind = property(lambda cursor: _KINDS[cursor._kind_id])

_overridden = ci.conf.lib.clang_getOverriddenCursors
_overridden.argtypes = [ci.Cursor, ctypes.POINTER(ctypes.POINTER(ci.Cursor)), ctypes.POINTER(ctypes.c_uint)]
_overridden.restype = None
_dispose_overridden = ci.conf.lib.clang_disposeOverriddenCursors
_dispose_overridden.argtypes = [ctypes.POINTER(ci.Cursor)]
_dispose_overridden.restype = None

_collected = []


@ci.callbacks["cursor_visit"]
def _collect(child, parent, data):
    _collected.append(child)
    return 1  # on to the next sibling


def children(cursor):
    """A cursor's children, as Cursor.get_children gives them without its check of each."""
    start = len(_collected)
    ci.conf.lib.clang_visitChildren(cursor, _collect, None)
    out = _collected[start:]
    del _collected[start:]
    tu = cursor._tu
    for child in out:
        child._tu = tu
    return out


def overridden(method):
    """The usrs of the virtual methods a method overrides."""
    found = ctypes.POINTER(ci.Cursor)()
    count = ctypes.c_uint()
    _overridden(method, ctypes.byref(found), ctypes.byref(count))
    usrs = [found[i].get_usr() for i in range(count.value)]
    if count.value:
        _dispose_overridden(found)
    return usrs


def rel(root, path):
    return os.path.relpath(path, root)


def qualified(cursor):
    """Class::method of a function, or the function's name."""
    names = []
    c = cursor
    while c is not None and c.kind in FUNCTION_KINDS + CLASS_KINDS:
        if c.spelling:
            names.append(c.spelling)
        c = c.semantic_parent
    return "::".join(reversed(names))


def class_chain(cls, seen=None):
    """The class and its bases, by name."""
    seen = seen if seen is not None else set()
    if cls is None:
        return seen
    definition = cls.get_definition() or cls
    name = definition.spelling
    if name in seen:
        return seen
    seen.add(name)
    for child in children(definition):
        if child.kind == K.CXX_BASE_SPECIFIER:
            base = child.referenced
            if base is not None:
                class_chain(base, seen)
    return seen


def owner_name(method):
    """The name of a method's class with its enclosing namespaces and classes."""
    parent = method.semantic_parent
    names = []
    while parent is not None and parent.kind in (K.CLASS_DECL, K.STRUCT_DECL, K.NAMESPACE, K.CLASS_TEMPLATE):
        names.append(parent.spelling)
        parent = parent.semantic_parent
    return "::".join(reversed(names))


def short_owner(method):
    parent = method.semantic_parent
    return parent.spelling if parent is not None else ""


def log_ranges(data):
    """The byte ranges of the log macros' arguments in a file's bytes (libclang's offsets
    count bytes), the parentheses inside literals and comments not counted."""
    ranges = []
    for m in LOG_MACRO.finditer(data):
        depth = 0
        i = m.end() - 1
        n = len(data)
        end = None
        while i < n:
            ch = data[i]
            if ch == 0x28:  # (
                depth += 1
            elif ch == 0x29:  # )
                depth -= 1
                if depth == 0:
                    end = i
                    break
            elif ch == 0x22 or ch == 0x27:  # " or '
                if ch == 0x22 and i > 0 and data[i - 1] == 0x52:  # R"delimiter( ... )delimiter"
                    open_paren = data.find(b"(", i)
                    close = data.find(b")" + data[i + 1:open_paren] + b'"', open_paren)
                    i = close + open_paren - i + 1 if close >= 0 else n
                else:
                    i += 1
                    while i < n and data[i] != ch:
                        i += 2 if data[i] == 0x5C else 1
            elif data.startswith(b"//", i):
                i = data.find(b"\n", i)
                i = n if i < 0 else i
            elif data.startswith(b"/*", i):
                i = data.find(b"*/", i)
                i = n if i < 0 else i + 1
            i += 1
        if end is not None:
            ranges.append((m.start(), end, m.group(1).decode()))
    return ranges


class FileScan:
    """What one parse finds in one source file."""

    def __init__(self, root, path, data):
        self.path = path
        self.rel = rel(root, path)
        self.log_ranges = log_ranges(data)
        self.log_starts = [r[0] for r in self.log_ranges]
        self.nested_loops = b"NestedLoop" in data

    def log_range(self, offset):
        i = bisect.bisect_right(self.log_starts, offset) - 1
        if i >= 0 and self.log_ranges[i][0] <= offset <= self.log_ranges[i][1]:
            return self.log_ranges[i]
        return None


def first_string_literal(cursor):
    for token in cursor.get_tokens():
        if token.kind == ci.TokenKind.LITERAL and token.spelling.startswith(('"', 'u8"', 'u"', 'L"', 'R"')):
            return token.spelling
    return None


def is_resource(cursor):
    literal = first_string_literal(cursor)
    if literal is None:
        return False
    body = literal[literal.index('"') + 1:]
    return body.startswith(":/") or body.startswith("qrc:")


def spaced(name):
    bare = name[2:] if name.startswith("m_") else name
    return re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", bare)


def token_span(cursor):
    """Where the expression is written (inside a macro's arguments too): its tokens' offsets."""
    tokens = list(cursor.get_tokens())
    if not tokens:
        return None
    return tokens[0].extent.start.offset, tokens[-1].extent.end.offset


def outside_name(decl):
    """A text whose name says it came from outside; a constant of the program's (kName) is
    the program's own."""
    name = decl.spelling
    return OUTSIDE_NAMES.search(spaced(name)) is not None and re.match(r"k[A-Z]", name) is None \
        and STRING_TYPES.search(decl.type.get_canonical().spelling) is not None


def member_pointer(expression):
    """The method of a pointer to member (&Class::method)."""
    for c in expression.walk_preorder():
        if c.kind == K.DECL_REF_EXPR and c.referenced is not None and c.referenced.kind == K.CXX_METHOD:
            return c.referenced
        if c.kind == K.LAMBDA_EXPR:
            return None
    return None


def call_object(c, ref):
    """The object a call is made on: a member call's object, an operator's first argument."""
    if ref.spelling.startswith("operator"):
        arguments = list(c.get_arguments())
        return arguments[0] if arguments else None
    for child in children(c):
        if child.kind == K.MEMBER_REF_EXPR and child.referenced is not None \
                and child.referenced.kind != K.FIELD_DECL:
            for base in children(child):
                return base
        return None
    return None


def is_outside_call(owner, name):
    for cls, names in OUTSIDE_CALLS.items():
        if name in names and (owner == cls or owner.endswith("::" + cls)):
            return True
    return False


def is_masking(owner, name):
    full = owner + "::" + name
    return owner.endswith(LOG_MASK_CLASS) or any(full == helper or full.endswith("::" + helper)
                                                 for helper in MASKING_HELPERS)


class Function:
    """What the walk gathers in one function (its lambdas included) before its variables are
    resolved: where each local gets its value from, the log operands, what it stores in
    members and passes to functions, and what it returns."""

    def __init__(self, cursor, usr, owner):
        self.usr = usr
        self.owner = owner  # the class usr of a method, else None
        self.name = cursor.spelling
        self.locals = {}
        self.candidates = []  # (finding, atoms)
        self.placements = []  # (finding, atoms): a placing call's arguments
        self.stores = []  # (node, atoms, field class usr or None)
        self.returns = set()
        self.guard = False
        self.mouse_events = False
        self.key_events = False


class Ctx:
    __slots__ = ("functions", "guards", "runner", "fn", "in_lambda")

    def __init__(self, functions, guards, runner, fn, in_lambda):
        self.functions = functions
        self.guards = guards
        self.runner = runner
        self.fn = fn
        self.in_lambda = in_lambda

    def but(self, **changes):
        c = Ctx(self.functions, self.guards, self.runner, self.fn, self.in_lambda)
        for key, value in changes.items():
            setattr(c, key, value)
        return c


def unnamed(atoms):
    """Without what only a name says: a name speaks for the function it is used in, not for
    the members, parameters and returns its value goes to."""
    out = set()
    for a in atoms:
        if a[0] == "c":
            out.add(("c", a[1], tuple(unnamed(x) for x in a[2])))
        elif a[0] != "m":
            out.add(a)
    return frozenset(out)


def atoms_json(atoms):
    out = []
    for a in atoms:
        if a[0] == "c":
            out.append(["c", a[1], [atoms_json(x) for x in a[2]]])
        else:
            out.append([a[0], a[1]])
    return sorted(out, key=json.dumps)


class Walk:
    """One translation unit's walk: the findings of the loop and picture rules, and the
    facts the log and pointer rules decide on once every unit is read."""

    def __init__(self, root, files):
        self.root = root
        self.files = files
        self.program = {}
        self.findings = []
        self.guards = set()
        self.candidates = []
        self.edges = []
        self.returns = []
        self.names = {}
        self.classes = {}
        self.focus = set()
        self.headers = {}
        self.declared = set()
        self.refs = {}
        self.params = {}
        self.locals = {}

    # -- where things are

    def program_file(self, cursor):
        """The file of a cursor relative to the source tree when it is the program's, else None."""
        f = cursor.location.file
        if f is None:
            return None
        name = f.name
        if name not in self.program:
            self.program[name] = program_relative(self.root, name)
        return self.program[name]

    def ref_info(self, ref):
        """A called declaration's kind, name, usr, owner, class and program file, read once."""
        h = ref.hash
        info = self.refs.get(h)
        if info is None:
            info = self.refs[h] = (ref.kind, ref.spelling, ref.get_usr(), owner_name(ref), short_owner(ref),
                                   self.program_file(ref))
        return info

    # -- the walk

    def unit(self, tu):
        for top in children(tu.cursor):
            loc = top.location
            if _in_system_header(loc):
                continue
            f = loc.file
            if f is None:
                continue
            self.declared.add(f.name)
            scan = self.files.get(f.name)
            if scan is None and f.name not in WALKED_HEADERS and self.program_file(top) is not None:
                # A program header: its classes, and what its inline functions return and
                # log; every unit that includes it finds the same, so each worker walks it once.
                scan = self.headers.get(f.name)
                if scan is None:
                    with open(f.name, "rb") as data:
                        scan = self.headers[f.name] = FileScan(self.root, f.name, data.read())
            if scan is not None:
                self.declaration(top, scan)

    def record_class(self, cursor, relative):
        usr = cursor.get_usr()
        if usr in self.classes:
            return self.classes[usr]
        info = {"name": qualified(cursor), "file": relative, "line": cursor.location.line, "bases": [],
                "qt": [], "handlers": {}, "mouse_events": None, "key_events": False}
        self.classes[usr] = info
        for child in children(cursor):
            if child.kind == K.CXX_BASE_SPECIFIER:
                base = child.referenced
                if base is None:
                    continue
                base = base.get_definition() or base
                if self.program_file(base) is not None:
                    info["bases"].append(base.get_usr())
                else:
                    info["qt"].extend(sorted(class_chain(base)))
            elif child.kind == K.CXX_METHOD and child.spelling in MOUSE_HANDLERS + KEY_HANDLERS + EVENT_HANDLERS:
                info["handlers"].setdefault(child.spelling, [relative, child.location.line])
        return info

    def declaration(self, cursor, scan):
        kind = cursor.kind
        if kind == K.NAMESPACE or kind == K.LINKAGE_SPEC:
            for child in children(cursor):
                loc = child.location.file
                if loc is None or loc.name == scan.path:
                    self.declaration(child, scan)
            return
        if kind in CLASS_KINDS:
            if cursor.is_definition():
                self.record_class(cursor, scan.rel)
            for child in children(cursor):
                self.declaration(child, scan)
            return
        if kind in FUNCTION_KINDS:
            if cursor.is_definition():
                self.function(cursor, scan)
            return
        self.visit(cursor, scan, Ctx((), 0, None, None, False))

    def function(self, cursor, scan):
        usr = cursor.get_usr()
        parent = cursor.semantic_parent
        owner = parent.get_usr() if parent is not None and parent.kind in CLASS_KINDS else None
        fn = Function(cursor, usr, owner)
        if owner is not None and cursor.spelling in MOUSE_HANDLERS + KEY_HANDLERS + EVENT_HANDLERS:
            info = self.record_class(parent.get_definition() or parent, self.program_file(parent))
            info["handlers"][cursor.spelling] = [scan.rel, cursor.location.line]
        ctx = Ctx((qualified(cursor),), 0, None, fn, False)
        field = None
        for child in children(cursor):
            if child.kind == K.MEMBER_REF and cursor.kind == K.CONSTRUCTOR:
                # A member's initialiser: the member gets the value of the expression after it.
                field = child.referenced if child.referenced is not None \
                    and child.referenced.kind == K.FIELD_DECL else None
                continue
            atoms = self.visit(child, scan, ctx)
            if field is not None:
                self.store(fn, self.field_node(field), atoms, field)
                field = None
        if cursor.kind == K.CXX_METHOD and cursor.is_virtual_method():
            # A call through the interface reaches every override: its parameters get what
            # the interface's are passed (an observer's or a delegate's handler).
            for base in overridden(cursor):
                for i, _ in enumerate(cursor.get_arguments()):
                    key = "P:%s#%d" % (usr, i)
                    self.names.setdefault(key, "%s(#%d)" % (qualified(cursor), i + 1))
                    fn.stores.append((key, frozenset({("n", "P:%s#%d" % (base, i))}), None))
        if fn.guard:
            self.guards.add(usr)
        if owner is not None and (fn.mouse_events or fn.key_events):
            info = self.classes.get(owner)
            if info is not None:
                if fn.mouse_events:
                    info["mouse_events"] = fn.name
                if fn.key_events:
                    info["key_events"] = True
        self.resolve(fn)

    def visit(self, c, scan, ctx):
        """Walks a statement or expression; gives what the expression's value is made of:
        ("r", reason) a text from outside, ("l", key) a local variable, ("n", key) a member,
        parameter or global, ("c", usr, arguments) what a program function returns."""
        kind = c.kind
        if kind in LITERALS:
            return EMPTY
        fn = ctx.fn
        if kind == K.COMPOUND_STMT:
            local = ctx
            for child in children(c):
                self.visit(child, scan, local)
                if scan.nested_loops and child.kind == K.DECL_STMT and any(
                        d.kind == K.VAR_DECL and d.type.get_canonical().spelling.endswith("vorq::NestedLoop")
                        for d in children(child)):
                    local = local.but(guards=local.guards + 1)
            return EMPTY
        if kind == K.CALL_EXPR:
            return self.call(c, scan, ctx)
        if kind == K.DECL_REF_EXPR or kind == K.MEMBER_REF_EXPR:
            return self.reference(c, scan, ctx)
        if kind in FUNCTION_KINDS or kind in SKIPPED:
            return EMPTY
        if kind == K.LAMBDA_EXPR:
            inner = ctx.but(functions=ctx.functions + ("lambda",), guards=0, in_lambda=True)
            for child in children(c):
                if child.kind == K.VARIABLE_REF:
                    target = child.referenced
                    # An init-capture declares its variable where it is written.
                    if target is not None and target.kind == K.VAR_DECL and target.location == child.location:
                        self.visit(target, scan, inner)
                else:
                    self.visit(child, scan, inner)
            return EMPTY
        if kind == K.VAR_DECL:
            atoms = EMPTY
            for child in children(c):
                found = self.visit(child, scan, ctx)
                if found:
                    atoms = atoms | found
            if fn is not None:
                if scan.nested_loops and c.type.get_canonical().spelling.endswith("vorq::NestedLoop"):
                    fn.guard = True
                if atoms:
                    self.assign_decl(fn, c, atoms)
            return EMPTY
        if kind == K.RETURN_STMT:
            atoms = EMPTY
            for child in children(c):
                atoms = atoms | self.visit(child, scan, ctx)
            if fn is not None and not ctx.in_lambda:
                fn.returns |= atoms
            return EMPTY
        if kind == K.CXX_FOR_RANGE_STMT:
            kids = children(c)
            for child in kids:
                atoms = self.visit(child, scan, ctx)
                if child is kids[1] and fn is not None and atoms and kids[0].kind == K.VAR_DECL:
                    self.assign_decl(fn, kids[0], atoms)
            return EMPTY
        if kind == K.CONDITIONAL_OPERATOR:
            atoms = EMPTY
            for i, child in enumerate(children(c)):
                found = self.visit(child, scan, ctx)
                if i > 0:
                    atoms = atoms | found
            return atoms
        if kind in PASS_THROUGH:
            atoms = EMPTY
            for child in children(c):
                found = self.visit(child, scan, ctx)
                if found:
                    atoms = atoms | found
            return atoms
        for child in children(c):
            self.visit(child, scan, ctx)
        return EMPTY

    # -- values

    def local_key(self, decl):
        h = decl.hash
        key = self.locals.get(h)
        if key is None:
            loc = decl.location
            key = self.locals[h] = "%s:%d" % (self.program_file(decl) or (loc.file.name if loc.file else "?"),
                                              loc.offset)
        return key

    def field_node(self, field):
        key = "F:" + field.get_usr()
        if key not in self.names:
            self.names[key] = qualified(field.semantic_parent) + "::" + field.spelling
        return key

    def assign_decl(self, fn, decl, atoms):
        if decl.kind == K.PARM_DECL and decl.semantic_parent is not None \
                and decl.semantic_parent.get_usr() == fn.usr:
            node = self.own_param(fn, decl)
            if node is not None:
                fn.stores.append((node, atoms, None))
            return
        if decl.kind in (K.VAR_DECL, K.PARM_DECL):
            parent = decl.semantic_parent
            if decl.kind == K.VAR_DECL and (parent is None or parent.kind not in FUNCTION_KINDS):
                fn.stores.append(("G:" + decl.get_usr(), atoms, None))
                return
            key = self.local_key(decl)
            fn.locals[key] = fn.locals.get(key, EMPTY) | atoms

    def own_param(self, fn, decl):
        h = decl.hash
        if h not in self.params:
            self.params[h] = None
            function = decl.semantic_parent
            for index, parameter in enumerate(function.get_arguments()):
                if parameter == decl:
                    key = "P:%s#%d" % (fn.usr, index)
                    self.names.setdefault(key, "%s(%s)" % (qualified(function), decl.spelling))
                    self.params[h] = key
                    break
        return self.params[h]

    def store(self, fn, node, atoms, field):
        if atoms:
            parent = field.semantic_parent if field is not None else None
            if field is not None and field.access_specifier == ci.AccessSpecifier.PUBLIC:
                fn.stores.append((node, atoms, PUBLIC_FIELD))
                return
            fn.stores.append((node, atoms, parent.get_usr() if parent is not None else None))

    def reference(self, c, scan, ctx):
        """A variable, member or parameter read."""
        atoms = EMPTY
        kids = children(c) if c.kind == K.MEMBER_REF_EXPR else ()
        for child in kids:
            atoms = atoms | self.visit(child, scan, ctx)
        ref = c.referenced
        if ref is None:
            return atoms
        rkind = ref.kind
        fn = ctx.fn
        if rkind == K.ENUM_CONSTANT_DECL:
            if fn is not None and fn.name in EVENT_HANDLERS:
                if ref.spelling in MOUSE_EVENTS:
                    fn.mouse_events = True
                elif ref.spelling in KEY_EVENTS:
                    fn.key_events = True
            return EMPTY
        if rkind not in (K.VAR_DECL, K.PARM_DECL, K.FIELD_DECL):
            # A method named by a member call: its object's value, for the call to take.
            return atoms
        name = ref.spelling
        if outside_name(ref):
            atoms = atoms | {("m", name)}
        if rkind == K.FIELD_DECL:
            owner = short_owner(ref)
            if name in OUTSIDE_FIELDS.get(owner, ()):
                return atoms | {("r", owner + "::" + name)}
            return atoms | {("n", self.field_node(ref))}
        if fn is None:
            return atoms
        parent = ref.semantic_parent
        if rkind == K.PARM_DECL and parent is not None and parent.get_usr() == fn.usr:
            node = self.own_param(fn, ref)
            return atoms | {("n", node)} if node else atoms
        if rkind == K.VAR_DECL and (parent is None or parent.kind not in FUNCTION_KINDS):
            return atoms | {("n", "G:" + ref.get_usr())}
        return atoms | {("l", self.local_key(ref))}

    def targets(self, c):
        """What an assignment or a mutating call writes to: locals, members, parameters."""
        kind = c.kind
        if kind in PASS_THROUGH and kind != K.BINARY_OPERATOR:
            out = []
            for child in children(c):
                out += self.targets(child)
            return out
        if kind == K.CALL_EXPR:
            ref = c.referenced
            if ref is not None and ref.spelling in ("operator[]", "operator*", "operator->", "operator<<", "value",
                                                    "at", "front", "back", "first", "last", "append"):
                target = call_object(c, ref)
                return self.targets(target) if target is not None else []
            return []
        if kind in (K.DECL_REF_EXPR, K.MEMBER_REF_EXPR):
            ref = c.referenced
            if ref is None:
                return []
            out = [ref] if ref.kind in (K.VAR_DECL, K.PARM_DECL, K.FIELD_DECL) else []
            if kind == K.MEMBER_REF_EXPR:
                # A member of a local object: the object holds the text too.
                for child in children(c):
                    out += [x for x in self.targets(child) if x.kind != K.FIELD_DECL]
            return out
        return []

    def write(self, fn, lhs, atoms):
        if fn is None or not atoms:
            return
        for target in self.targets(lhs):
            if target.kind == K.FIELD_DECL:
                self.store(fn, self.field_node(target), atoms, target)
            else:
                self.assign_decl(fn, target, atoms)

    def call(self, c, scan, ctx):
        ref = c.referenced
        info = self.ref_info(ref) if ref is not None else None
        runner = ctx.runner
        if info is not None and info[0] in (K.CXX_METHOD, K.FUNCTION_DECL):
            runner = info[2]
        inner = ctx.but(runner=runner) if runner != ctx.runner else ctx
        kids = children(c)
        by_child = {}
        for child in kids:
            by_child[child.hash] = self.visit(child, scan, inner)
        if ref is None:
            return EMPTY
        self.check_call(c, ref, info, scan, ctx)
        rkind, name, usr, owner, _, program = info
        fn = ctx.fn
        arguments = list(c.get_arguments())
        argument_atoms = [by_child.get(a.hash, EMPTY) for a in arguments]
        if name == "setAttribute" and owner == "QWidget":
            self.translucency_call(c, arguments, scan, ctx)
        if name == "pos" and owner == "QCursor":
            return frozenset({("q", "QCursor::pos")})
        if name in PLACING_CALLS and fn is not None and fn.name not in POINTER_EVENT_HANDLERS \
                and ctx.functions[0] != PLACEMENT_HELPER:
            placed = frozenset().union(*argument_atoms) if argument_atoms else EMPTY
            if placed:
                function = "::".join(ctx.functions)
                fn.placements.append((self.finding(scan, c, "cursor", function, (owner + "::" if owner else "")
                                                   + name + "(QCursor::pos)", ""), placed))
        operator = name.startswith("operator")
        if operator:
            target = arguments[0] if arguments else None
        else:
            target = None
            first = kids[0] if kids else None
            if first is not None and first.kind == K.MEMBER_REF_EXPR:
                member = first.referenced
                if member is not None and member.kind != K.FIELD_DECL:
                    target = next(iter(children(first)), None)
        if operator and arguments:
            # An operator's object is its first argument.
            object_atoms, argument_atoms = argument_atoms[0], argument_atoms[1:]
        else:
            object_atoms = by_child.get(kids[0].hash, EMPTY) if target is not None else EMPTY
        if name == "operator<<":
            found = scan.log_range(c.location.offset)
            if found is not None:
                if len(arguments) == 2:
                    self.log_operand(arguments[1], argument_atoms[0], found, scan, ctx)
                return EMPTY
        if name == "setFocusPolicy" and fn is not None:
            self.focus_call(c, fn.owner)
        if name == "operator()" and fn is not None and arguments:
            # A callback held in a member or a parameter: its lambdas' parameters get the arguments.
            for slot in self.slots(fn, arguments[0]):
                for i, atoms in enumerate(argument_atoms):
                    if atoms:
                        fn.stores.append(("S:%s#%d" % (slot, i), atoms, None))
            return EMPTY
        if name == "operator=" and fn is not None and len(arguments) == 2 \
                and "function<" in arguments[0].type.get_canonical().spelling:
            for slot in self.slots(fn, arguments[0]):
                self.bind(fn, arguments[1], slot)
        if name == "connect" and owner == "QObject" and fn is not None and len(arguments) >= 3:
            self.connection(fn, arguments)
            return EMPTY
        if is_masking(owner, name):
            return EMPTY
        if is_outside_call(owner, name):
            if name in JSON_WRITERS and any(x.kind == K.CALL_EXPR and x.referenced is not None
                                            and owner_name(x.referenced).endswith(LOG_MASK_CLASS)
                                            for x in c.walk_preorder()):
                return EMPTY
            return frozenset({("r", (owner + "::" if owner else "") + name)})
        index = OUTSIDE_OUT_ARGUMENTS.get((owner, name))
        if index is not None and index < len(arguments):
            self.write(fn, arguments[index], frozenset({("r", owner + "::" + name)}))
            return EMPTY
        values = frozenset().union(*argument_atoms)
        if name in MUTATORS and values:
            if target is not None:
                self.write(fn, target, values)
            return object_atoms | values
        named = frozenset()
        if OUTSIDE_NAMES.search(spaced(name)) and STRING_TYPES.search(c.type.get_canonical().spelling):
            named = frozenset({("m", name + "()")})
        if not operator and fn is not None and program is not None:
            # A function of the program: its parameters get what is passed; its value is
            # what it returns, the arguments it returns included.
            for i, atoms in enumerate(argument_atoms):
                if atoms:
                    key = "P:%s#%d" % (usr, i)
                    self.names.setdefault(key, "%s(#%d)" % (qualified(ref), i + 1))
                    fn.stores.append((key, atoms, None))
            for i, parameter in enumerate(ref.get_arguments()):
                if i < len(arguments) and "function<" in parameter.type.get_canonical().spelling:
                    self.bind(fn, arguments[i], "P:%s#%d" % (usr, i))
            if rkind == K.CONSTRUCTOR:
                return named
            self.names.setdefault("R:" + usr, qualified(ref) + "()")
            return named | {("c", usr, tuple(argument_atoms))}
        if name in CONVERTERS or rkind == K.CONSTRUCTOR or name == "operator+":
            return object_atoms | values | named
        return named

    def slots(self, fn, holder):
        """The members and parameters a callback is held in."""
        out = []
        for target in self.targets(holder):
            if target.kind == K.FIELD_DECL:
                out.append(self.field_node(target))
            elif target.kind == K.PARM_DECL and target.semantic_parent is not None \
                    and target.semantic_parent.get_usr() == fn.usr:
                node = self.own_param(fn, target)
                if node:
                    out.append(node)
        return out

    def bind(self, fn, expression, slot, pattern="S:%s#%d"):
        """The lambdas in an expression stored in or passed as a callback: their parameters
        get what the callback is called with."""
        stack = [expression]
        while stack:
            c = stack.pop()
            if c.kind == K.LAMBDA_EXPR:
                parameters = [x for x in children(c) if x.kind == K.PARM_DECL]
                for i, parameter in enumerate(parameters):
                    key = self.local_key(parameter)
                    fn.locals[key] = fn.locals.get(key, EMPTY) | {("n", pattern % (slot, i))}
                continue
            stack.extend(children(c))

    def connection(self, fn, arguments):
        """A signal connected to a slot, a signal or a lambda: they get what the signal is
        emitted with."""
        signal = member_pointer(arguments[1])
        if signal is None:
            return
        usr = signal.get_usr()
        slot = member_pointer(arguments[3]) if len(arguments) > 3 else None
        if slot is None:
            self.bind(fn, arguments[-1] if len(arguments) == 3 else arguments[3], usr, "P:%s#%d")
            return
        for i, _ in enumerate(slot.get_arguments()):
            key = "P:%s#%d" % (slot.get_usr(), i)
            self.names.setdefault(key, "%s(#%d)" % (qualified(slot), i + 1))
            self.names.setdefault("P:%s#%d" % (usr, i), "%s(#%d)" % (qualified(signal), i + 1))
            fn.stores.append((key, frozenset({("n", "P:%s#%d" % (usr, i))}), None))

    def focus_call(self, c, owner):
        """setFocusPolicy with anything but NoFocus: the object's class takes the focus."""
        if any(t.spelling == "NoFocus" for t in c.get_tokens()):
            return
        target = owner
        for child in children(c):
            if child.kind == K.MEMBER_REF_EXPR:
                for base in children(child):
                    t = base.type.get_canonical()
                    if t.kind == ci.TypeKind.POINTER:
                        t = t.get_pointee()
                    decl = t.get_declaration()
                    if decl is not None and decl.kind in CLASS_KINDS and decl.kind != K.NO_DECL_FOUND:
                        target = decl.get_usr()
                    if base.kind != K.CXX_THIS_EXPR:
                        break
                break
        if target:
            self.focus.add(target)

    def log_operand(self, operand, atoms, found, scan, ctx):
        start, end, macro = found
        extent = operand.extent.start
        if extent.file is None or extent.file.name != scan.path or not start <= extent.offset <= end:
            return
        type_name = operand.type.get_canonical().spelling
        declared = operand.type.spelling
        function = "::".join(ctx.functions) if ctx.functions else "<file>"
        finding = self.finding(scan, operand, "log", function, macro, " ".join(
            t.spelling for t in operand.get_tokens())[:120])
        if OUTSIDE_TYPES.match(declared) or OUTSIDE_TYPES.match(type_name):
            if not any(x.kind == K.CALL_EXPR and x.referenced is not None
                       and owner_name(x.referenced).endswith(LOG_MASK_CLASS) for x in operand.walk_preorder()):
                finding["what"] += " " + declared
                self.findings.append(finding)
            return
        if not STRING_TYPES.search(type_name) or not atoms:
            return
        if ctx.fn is None:
            direct = sorted(a[1] for a in atoms if a[0] in "rm")
            if direct:
                finding["what"] += " " + direct[0]
                self.findings.append(finding)
            return
        ctx.fn.candidates.append((finding, atoms))

    def translucency_call(self, c, arguments, scan, ctx):
        """setAttribute(Qt::WA_TranslucentBackground) outside its mechanism, unless it turns it off."""
        if not arguments or not any(t.spelling == "WA_TranslucentBackground" for t in arguments[0].get_tokens()):
            return
        if len(arguments) > 1 and [t.spelling for t in arguments[1].get_tokens()] == ["false"]:
            return
        function = "::".join(ctx.functions) if ctx.functions else "<file>"
        if function == TRANSLUCENCY_MECHANISM:
            return
        self.findings.append(self.finding(scan, c, "translucent", function,
                                          "QWidget::setAttribute(WA_TranslucentBackground)", ""))

    def finding(self, scan, cursor, kind, function, what, detail, runner=None):
        return {"kind": kind, "file": scan.rel, "line": cursor.location.line, "function": function, "what": what,
                "detail": detail, "runner": runner, "span": token_span(cursor),
                "type": cursor.type.get_canonical().spelling}

    def check_call(self, cursor, ref, info, scan, ctx):
        rkind, name, _, _, owner, _ = info
        if not (name == "exec" or owner in LOOP_STATICS or owner in PICTURE_CLASSES or owner in PICTURE_METHODS):
            return
        functions = ctx.functions
        function = "::".join(functions) if functions else "<file>"
        guards = ctx.guards
        runner = ctx.runner
        # Nested loops.
        if name == "exec" and rkind == K.CXX_METHOD and not ref.is_static_method():
            hit = class_chain(ref.semantic_parent) & LOOP_CLASSES
            if hit:
                if guards == 0:
                    self.findings.append(self.finding(scan, cursor, "loop", function, sorted(hit)[0] + "::exec",
                                                      "", runner if "lambda" in functions else None))
                return
        if rkind == K.CXX_METHOD and owner in LOOP_STATICS and ref.is_static_method() \
                and LOOP_STATICS[owner].match(name):
            if guards == 0:
                self.findings.append(self.finding(scan, cursor, "loop", function, owner + "::" + name, "",
                                                  runner if "lambda" in functions else None))
            return
        # Pictures.
        if scan.rel in PICTURE_MECHANISM:
            return
        if rkind == K.CONSTRUCTOR and owner in PICTURE_CLASSES:
            params = [a.type.spelling for a in ref.get_arguments()]
            if not params or NOT_DECODING_PARAMS.search(params[0]) or is_resource(cursor):
                return
            self.findings.append(self.finding(scan, cursor, "picture", function, owner + "(" + params[0] + ")",
                                              " ".join(t.spelling for t in cursor.get_tokens())[:120]))
            return
        if rkind == K.CXX_METHOD and name in PICTURE_METHODS.get(owner, ()):
            if owner == "QMovie" and name in ("start", "jumpToFrame", "jumpToNextFrame"):
                # A movie is found where it is made or given a file.
                return
            if is_resource(cursor):
                return
            self.findings.append(self.finding(scan, cursor, "picture", function, owner + "::" + name,
                                              " ".join(t.spelling for t in cursor.get_tokens())[:120]))

    # -- a function's variables resolved

    def resolve(self, fn):
        memo = {}

        def local(key, stack):
            if key in memo:
                return memo[key]
            if key in stack:
                return EMPTY
            stack.add(key)
            value = expand(fn.locals.get(key, EMPTY), stack)
            stack.discard(key)
            memo[key] = value
            return value

        def expand(atoms, stack):
            out = set()
            for a in atoms:
                if a[0] == "l":
                    out |= local(a[1], stack)
                elif a[0] == "c":
                    out.add(("c", a[1], tuple(expand(x, stack) for x in a[2])))
                else:
                    out.add(a)
            return frozenset(out)

        for finding, atoms in fn.candidates:
            atoms = expand(atoms, set())
            names = sorted(a[1] for a in atoms if a[0] == "m")
            if names:
                # A name says the text is from outside where it is logged.
                atoms = frozenset({("r", names[0])})
            if atoms:
                self.candidates.append([finding, atoms_json(atoms)])
        def pointer_place(atoms):
            # The pointer's place itself, or handed to a function whose answer places.
            return any(a[0] == "q" or (a[0] == "c" and any(pointer_place(x) for x in a[2])) for a in atoms)

        for finding, atoms in fn.placements:
            if pointer_place(expand(atoms, set())):
                self.findings.append(finding)
        for node, atoms, field_class in fn.stores:
            atoms = unnamed(expand(atoms, set()))
            if atoms:
                self.edges.append([node, atoms_json(atoms), fn.owner, field_class])
        if fn.returns:
            own = "P:%s#" % fn.usr

            def symbolic(atoms):
                # The function's own parameters stand for what each caller passes.
                out = set()
                for a in atoms:
                    if a[0] == "n" and a[1].startswith(own):
                        out.add(("p", int(a[1][len(own):])))
                    elif a[0] == "c":
                        out.add(("c", a[1], tuple(symbolic(x) for x in a[2])))
                    else:
                        out.add(a)
                return frozenset(out)

            atoms = symbolic(unnamed(expand(fn.returns, set())))
            if atoms:
                self.returns.append([fn.usr, atoms_json(atoms)])

    def result(self):
        WALKED_HEADERS.update(self.headers)
        # An init-capture's expression is walked twice: a finding in it is one finding.
        unique = {}
        for finding in self.findings:
            unique.setdefault(json.dumps(finding, sort_keys=True), finding)
        self.findings = list(unique.values())
        return {"findings": self.findings, "guards": sorted(self.guards), "candidates": self.candidates,
                "edges": self.edges, "returns": self.returns, "names": self.names, "classes": self.classes,
                "focus": sorted(self.focus)}


def parse_flags(command, directory):
    """The compile flags libclang takes, and the headers they force in: a precompiled
    header of the compiler's own is included as its text (clang cannot read the compiler's
    file beside it), named apart so that the file is not looked for."""
    args = shlex.split(command)[1:]
    out = []
    unsaved = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a == "-include":
            skip = True
            header = args[i + 1]
            with open(header) as f:
                text = f.read()
            stand_in = header + ".check.hxx"
            unsaved.append((stand_in, text))
            out += ["-include", stand_in]
            continue
        if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a.startswith(("-W", "-O", "-g", "-f", "-M")):
            continue
        if a.startswith("-I") and not os.path.isabs(a[2:]):
            a = "-I" + os.path.join(directory, a[2:])
        out.append(a)
    return out + ["-Wno-everything", "-ferror-limit=0"], unsaved


def sources_of(entry_file):
    """The files a compile entry compiles: a unity batch's includes, or the file itself."""
    if re.search(r"/Unity/unity_\d+_cxx\.cxx$", entry_file):
        with open(entry_file) as f:
            return re.findall(r'#include "([^"]+)"', f.read())
    return [entry_file]


# The headers a batch's own files include by angle brackets that may go into its target's
# precompiled header as well: Qt's, the JSON library's and the standard library's (never a C
# or X11 header, whose macros the sources include last on purpose).
PCH_EXTRA = re.compile(rb'^[ \t]*#[ \t]*include[ \t]*<((?:Qt\w*/)?Q\w+|json/\w+\.h|[a-z_]+)>', re.M)


def include_flags_of(args):
    """The include folders of a compile command, each as its flag or flag and folder."""
    out = []
    for i, a in enumerate(args):
        if a.startswith("-I"):
            out.append((a,))
        elif a in ("-isystem", "-iquote", "-idirafter") and i + 1 < len(args):
            out.append((a, args[i + 1]))
    return out


def build_headers(build):
    """The program headers each object of the build read, from ninja's record of the last build:
    object -> headers in the order first read."""
    try:
        text = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True,
                              check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    out = {}
    current = None
    for line in text.splitlines():
        if not line.startswith(" "):
            current = out.setdefault(line.split(":", 1)[0], []) if ": #deps" in line else None
        elif current is not None:
            path = line.strip()
            if path.endswith(".h") and "/usr/" not in path and "_autogen" not in path:
                current.append(os.path.realpath(os.path.join(build, path)))
    return out


def stamp(paths):
    """The size and modification time of each file."""
    out = []
    for path in sorted(set(paths)):
        try:
            st = os.stat(path)
            out.append([path, st.st_mtime_ns, st.st_size])
        except OSError:
            out.append([path, 0, -1])
    return out


def stamp_holds(stamped):
    return all(x == y for x, y in zip(stamp(p for p, _, _ in stamped), sorted(stamped))) if stamped else False


def make_pch(job):
    """Parses a target's forced header, and the library headers its batches include, once into a
    clang precompiled header; kept while none of the headers it read has changed."""
    entry, path, include_flags, extras = job
    flags, forced = parse_flags(entry["command"], entry["directory"])
    header, text = forced[0]
    flags = [f for f in flags if f != "-include" and f != header]
    present = set(include_flags_of(flags))
    flags += [part for flag in include_flags if tuple(flag) not in present for part in flag]
    stamp_path = path + ".inputs"
    if os.path.exists(path) and os.path.exists(stamp_path):
        with open(stamp_path) as f:
            if stamp_holds(json.load(f)):
                return path
    for added in (extras, [x for x in extras if x.startswith("<")], []):
        source = text + "".join("#include %s\n" % name for name in added)
        tu = ci.Index.create().parse(header, args=["-x", "c++-header"] + flags, unsaved_files=[(header, source)],
                                     options=ci.TranslationUnit.PARSE_INCOMPLETE)
        if added and any(d.severity >= ci.Diagnostic.Error for d in tu.diagnostics):
            continue
        # Written aside and moved in place: checks run side by side may make the same header.
        temporary = "%s.%d" % (path, os.getpid())
        tu.save(temporary)
        with open(temporary + ".inputs", "w") as f:
            json.dump(stamp([i.include.name for i in tu.get_includes()] + [header[:-len(".check.hxx")]]), f)
        os.replace(temporary, path)
        os.replace(temporary + ".inputs", stamp_path)
        return path
    return path


def run_job(job):
    entry, root, wanted, replace, pch = job
    files = {}
    for path in wanted:
        with open(replace.get(path, path), "rb") as f:
            files[path] = FileScan(root, path, f.read())
    index = ci.Index.create()
    unsaved = []
    target = entry["file"]
    if replace:
        # A copy stands in for its original, parsed alone with the flags of its batch.
        original = wanted[0]
        target = original
        with open(replace[original], "rb") as f:
            unsaved = [(original, f.read())]
    flags, forced = parse_flags(entry["command"], entry["directory"])
    if pch:
        flags = [f for f in flags if f != "-include" and f != forced[0][0]] + ["-include-pch", pch]
        forced = []
    tu = index.parse(target, args=flags, unsaved_files=unsaved + forced,
                     options=ci.TranslationUnit.PARSE_INCOMPLETE)
    errors = [str(d) for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    walk = Walk(root, files)
    walk.unit(tu)
    out = walk.result()
    out["errors"] = [[target, e] for e in errors[:3]]
    out["entry"] = entry["file"]
    # What the parse read, for the cache, and the program headers it walked and included.
    includes = sorted({i.include.name for i in tu.get_includes()})
    out["includes"] = includes
    out["headers"] = [path for path in includes if path not in files and program_relative(root, path) is not None]
    # A header with nothing declared at its top (a header of macros) has nothing to walk.
    out["walked"] = sorted(set(walk.headers) | {path for path in out["headers"] if path not in walk.declared})
    return out


def script_digest():
    """This check's own text: a result of another version of it is not read."""
    with open(os.path.realpath(__file__), "rb") as f:
        return hashlib.sha1(CACHE_VERSION.encode() + f.read()).hexdigest()


class Cache:
    """The results of earlier parses, each kept with the size, time and contents of every
    file its parse read; read again only while every one of them is as it was."""

    def __init__(self, folder, digest):
        self.folder = folder
        self.digest = digest
        self.known = {}  # path -> (mtime, size, sha1) as it is now
        if digest is not None:
            os.makedirs(folder, exist_ok=True)

    def now(self, path):
        if path not in self.known:
            try:
                st = os.stat(path)
                self.known[path] = (st.st_mtime_ns, st.st_size, None)
            except OSError:
                self.known[path] = (0, -1, "")
        return self.known[path]

    def sha(self, path):
        mtime, size, digest = self.now(path)
        if digest is None:
            with open(path, "rb") as f:
                digest = hashlib.sha1(f.read()).hexdigest()
            self.known[path] = (mtime, size, digest)
        return digest

    def path(self, job):
        entry, _, wanted, _, pch = job
        key = json.dumps([self.digest, entry["file"], entry["command"], wanted, pch])
        return os.path.join(self.folder, hashlib.sha1(key.encode()).hexdigest()[:24] + ".json")

    def pch_inputs(self, pch):
        try:
            with open(pch + ".inputs") as f:
                return [x[0] for x in json.load(f)]
        except (OSError, TypeError, ValueError):
            return []

    def pch_headers(self, pch, root):
        if pch is None:
            return set()
        return {p for p in self.pch_inputs(pch) if program_relative(root, p) is not None}

    def load(self, job):
        if self.digest is None:
            return None
        try:
            with open(self.path(job)) as f:
                kept = json.load(f)
        except (OSError, ValueError):
            return None
        for path, mtime, size, digest in kept["read"]:
            now = self.now(path)
            if (now[0], now[1]) != (mtime, size) and (now[1] != size or self.sha(path) != digest):
                return None
        return kept["result"]

    def keep_only(self, jobs):
        """Removes the results of batches that are no more."""
        if self.digest is None:
            return
        current = {os.path.basename(self.path(job)) for job in jobs}
        for name in os.listdir(self.folder):
            if name.endswith(".json") and name not in current:
                os.remove(os.path.join(self.folder, name))

    def save(self, job, result):
        if self.digest is None:
            return
        entry, _, wanted, _, pch = job
        read = set(result["includes"]) | set(wanted) | {entry["file"]}
        if pch is not None:
            read |= set(self.pch_inputs(pch)) | {pch + ".inputs"}
        for match in re.finditer(r"-include (\S+)", entry["command"]):
            read.add(match.group(1))
        stamped = [[path, self.now(path)[0], self.now(path)[1], self.sha(path)] for path in sorted(read)]
        temporary = self.path(job) + ".%d" % os.getpid()
        with open(temporary, "w") as f:
            json.dump({"read": stamped, "result": result}, f)
        os.replace(temporary, self.path(job))


def program_relative(root, path):
    """A path relative to the source tree when the file is one of the program's, else None."""
    relative = rel(root, os.path.realpath(path))
    return relative if relative.startswith(CHECKED_FOLDERS) and "_autogen/" not in relative else None


def read_kept(path):
    """The kept list: lines of "kind | file | function | what | reason"; # starts a comment."""
    kept = []
    problems = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [field.strip() for field in line.split("|")]
            if len(fields) != 5 or fields[0] not in KINDS or not all(fields):
                problems.append("%s:%d: not 'kind | file | function | what | reason': %s" % (path, number, line))
                continue
            kept.append({"kind": fields[0], "file": fields[1], "function": fields[2], "what": fields[3],
                         "reason": fields[4], "line": number, "used": False})
    return kept, problems


def matches(entry, finding):
    return (entry["kind"] == finding["kind"] and entry["file"] == finding["file"]
            and entry["function"] == finding["function"] and entry["what"] == finding["what"])


def same_class(setter, field_class, classes):
    """A member counts as set from outside when a function of its own class (or of the class
    whose private part it is) sets it, or, when it is public (a reply's body, a failure's
    text), a function of any class."""
    if field_class == PUBLIC_FIELD:
        return True
    if setter is None or field_class is None:
        return False
    if setter == field_class:
        return True
    a = classes.get(setter, {}).get("name", "")
    b = classes.get(field_class, {}).get("name", "")
    return bool(a) and (a + "Private" == b or b + "Private" == a)


def log_findings(results, classes):
    """The log operands that carry a text from outside, once every unit's members,
    parameters and returns are known."""
    edges = {}
    returns = {}
    names = {}
    for result in results:
        names.update(result["names"])
        for node, atoms, setter, field_class in result["edges"]:
            if node.startswith("F:") and not same_class(setter, field_class, classes):
                continue
            edges.setdefault(node, []).append(atoms)
        for usr, atoms in result["returns"]:
            returns.setdefault(usr, []).append(atoms)
    reasons = {}  # node -> (reason, the nodes it came through)
    memo = {}

    def taint(atoms, bound=(), calls=()):
        """Why the value is a text from outside, or None; bound holds the taints of the
        parameters of the function whose return is being read."""
        for a in atoms:
            kind = a[0]
            if kind == "r":
                return a[1], ()
            if kind == "n":
                if a[1] in reasons:
                    return reasons[a[1]][0], (a[1],) + reasons[a[1]][1]
            elif kind == "p":
                if a[1] < len(bound) and bound[a[1]]:
                    return bound[a[1]]
            elif kind == "c":
                found = returned(a[1], tuple(taint(x, bound, calls) for x in a[2]), calls)
                if found:
                    return found
        return None

    def returned(usr, arguments, calls):
        """Why what the function returns, given these arguments, is a text from outside."""
        if usr not in returns or usr in calls:
            return None
        key = (usr, tuple(x[0] if x else None for x in arguments))
        if key not in memo:
            memo[key] = None
            found = None
            for atoms in returns[usr]:
                found = taint(atoms, arguments, calls + (usr,))
                if found:
                    found = found[0], ("R:" + usr,) + found[1][:5]
                    break
            memo[key] = found
        return memo[key]

    order = sorted(edges)
    changed = True
    while changed:
        changed = False
        memo.clear()
        for node in order:
            if node in reasons:
                continue
            for atoms in edges[node]:
                found = taint(atoms)
                if found:
                    reasons[node] = found[0], found[1][:6]
                    changed = True
                    break
    memo.clear()
    findings = []
    for result in results:
        for finding, atoms in result["candidates"]:
            found = taint(atoms)
            if found:
                finding = dict(finding)
                finding["what"] += " " + found[0]
                if found[1]:
                    finding["detail"] += "; from " + " <- ".join(names.get(n, n) for n in found[1][:4])
                findings.append(finding)
    return findings


def pointer_findings(classes, focus):
    """Widget classes that answer a mouse press or release, or filter one, and take neither
    the focus nor a key."""

    def ancestry(usr, seen):
        if usr in seen or usr not in classes:
            return
        seen.add(usr)
        for base in classes[usr]["bases"]:
            ancestry(base, seen)

    findings = []
    for usr, info in sorted(classes.items(), key=lambda x: (x[1]["file"] or "", x[1]["line"])):
        handlers = info["handlers"]
        mouse = [h for h in MOUSE_HANDLERS if h in handlers]
        if not mouse and info["mouse_events"]:
            mouse = [info["mouse_events"]]
        if not mouse:
            continue
        chain = set()
        ancestry(usr, chain)
        qt = set()
        for c in chain:
            qt.update(classes[c]["qt"])
        if "QWidget" not in qt and info["mouse_events"] != "eventFilter":
            continue
        takes_focus = bool(qt & KEYBOARD_QT_CLASSES) or any(c in focus for c in chain)
        handles_key = bool(qt & KEY_QT_CLASSES) or any(
            classes[c]["key_events"] or any(h in classes[c]["handlers"] for h in KEY_HANDLERS) for c in chain)
        if takes_focus or handles_key:
            continue
        where = handlers[mouse[0]]
        findings.append({"kind": "pointer", "file": where[0], "line": where[1], "function": info["name"],
                         "what": mouse[0], "detail": "takes no focus and handles no key", "runner": None,
                         "span": None})
    return findings


def merge_classes(results):
    classes = {}
    for result in results:
        for usr, info in result["classes"].items():
            known = classes.get(usr)
            if known is None:
                classes[usr] = json.loads(json.dumps(info))
                continue
            for name, where in info["handlers"].items():
                # The definition, where there is one, is where the handler is found.
                if name not in known["handlers"] or where[0].endswith(".cpp"):
                    known["handlers"][name] = where
            for key in ("mouse_events", "key_events"):
                known[key] = known[key] or info[key]
    focus = set()
    for result in results:
        focus.update(result["focus"])
    return classes, focus


def main():
    sys.setrecursionlimit(20000)
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the build folder with compile_commands.json")
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--kept", help="the kept list (default: beside this script)")
    parser.add_argument("--replace", nargs=2, metavar=("ORIGINAL", "COPY"),
                        help="check only ORIGINAL (relative to the source tree), read from COPY")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    parser.add_argument("--list", action="store_true", help="also print what the kept list keeps")
    parser.add_argument("--json", help="writes every finding, kept or not, to this file")
    options = parser.parse_args()

    root = os.path.realpath(options.source)
    kept_path = options.kept or os.path.join(os.path.dirname(os.path.realpath(__file__)), "kept.txt")
    with open(os.path.join(options.build, "compile_commands.json")) as f:
        commands = json.load(f)

    jobs = []
    seen = set()
    replace = {}
    only = None
    if options.replace:
        only = os.path.join(root, options.replace[0])
        replace = {only: os.path.realpath(options.replace[1])}
    for entry in commands:
        wanted = []
        for source in sources_of(entry["file"]):
            source = os.path.realpath(source)
            relative = rel(root, source)
            if not relative.startswith(CHECKED_FOLDERS) or "_autogen/" in relative or source in seen:
                continue
            seen.add(source)
            wanted.append(source)
        if wanted:
            jobs.append([entry, root, wanted, replace, None])
    if only is not None:
        # The copy is parsed alone with the flags of its original's batch, and the batch's
        # precompiled header.
        batch = next((job for job in jobs if only in job[2]), None)
        if batch is None:
            print("source_check: %s is in no compile command" % options.replace[0])
            return 2
        seen = {only}
        replaced = [batch[0], root, [only], replace, None]

    # The targets' forced headers, each parsed once with the library headers of their batches.
    check_folder = os.path.join(os.path.realpath(options.build), "source_check")
    os.makedirs(check_folder, exist_ok=True)
    groups = {}
    headers = build_headers(options.build)
    for job in jobs:
        match = re.search(r"-include (\S+)", job[0]["command"])
        if not match:
            continue
        group = groups.setdefault(match.group(1), {"entry": job[0], "flags": [], "extras": set(), "jobs": [],
                                                   "headers": {}})
        group["jobs"].append(job)
        for flag in include_flags_of(shlex.split(job[0]["command"])):
            if flag not in group["flags"]:
                group["flags"].append(flag)
        for path in job[2]:
            with open(path, "rb") as f:
                group["extras"].update(m.decode() for m in PCH_EXTRA.findall(f.read()))
        output = re.search(r" -o (\S+)", job[0]["command"])
        for i, header in enumerate(headers.get(output.group(1) if output else "", ())):
            counted = group["headers"].setdefault(header, [0, i])
            counted[0] += 1
    pch_jobs = []
    for header, group in sorted(groups.items()):
        # The library headers the batches include, then the program's headers that at least a
        # third of them include, in the order the compiler first met them.
        extras = ["<%s>" % name for name in sorted(group["extras"])]
        extras += ['"%s"' % path for path, (count, _) in sorted(group["headers"].items(), key=lambda x: x[1][1])
                   if count * 3 >= len(group["jobs"])]
        flags = group["flags"]
        key = hashlib.sha1(json.dumps([header, extras, flags, group["entry"]["command"]]).encode()).hexdigest()
        path = os.path.join(check_folder, "%s.pch" % key[:16])
        pch_jobs.append((group["entry"], path, flags, extras))
        for job in group["jobs"]:
            job[4] = path
    if only is not None:
        replaced[4] = batch[4]
        jobs = [replaced]
    else:
        # Headers of batches and flags that are no more.
        current = {x[1] for x in pch_jobs}
        for name in os.listdir(check_folder):
            if name.endswith((".pch", ".pch.inputs")) and os.path.join(check_folder, name.split(".")[0] + ".pch") \
                    not in current:
                os.remove(os.path.join(check_folder, name))

    # What an earlier run found in a batch none of whose files has changed since.
    cache = Cache(os.path.join(check_folder, "results"), None if replace else script_digest())
    results = {}
    for job in jobs:
        found = cache.load(job)
        if found is not None:
            results[job[0]["file"]] = found
    fresh = [job for job in jobs if job[0]["file"] not in results]
    errors = []
    with multiprocessing.Pool(max(1, options.jobs)) as pool:
        needed = {job[4] for job in fresh}
        list(pool.imap_unordered(make_pch, [x for x in pch_jobs if x[1] in needed]))
        for result in pool.imap_unordered(run_job, fresh):
            results[result["entry"]] = result
            errors.extend(result["errors"])
    # Each worker walks a program header once, for the first batch that includes it; a header
    # whose walk is in a result no longer read is walked again, by a worker of its own.
    walked = set()
    for result in results.values():
        walked.update(result["walked"])
    again = {}
    for job in jobs:
        result = results[job[0]["file"]]
        for header in set(result["headers"]) | cache.pch_headers(job[4], root):
            if header not in walked:
                again[job[0]["file"]] = job
                walked.add(header)
    print("source_check: %d batch(es) parsed, %d read from the cache, %d parsed again for their headers"
          % (len(fresh), len(jobs) - len(fresh), len(again)))
    if again:
        with multiprocessing.Pool(max(1, options.jobs), maxtasksperchild=1) as pool:
            list(pool.imap_unordered(make_pch, [x for x in pch_jobs if x[1] in {job[4] for job in again.values()}]))
            for result in pool.imap_unordered(run_job, list(again.values())):
                results[result["entry"]] = result
                errors.extend(result["errors"])
    if errors:
        for target, error in errors:
            print("source_check: %s does not parse: %s" % (rel(root, target), error))
        return 2
    for job in fresh + list(again.values()):
        cache.save(job, results[job[0]["file"]])
    if only is None:
        cache.keep_only(jobs)
    results = sorted(results.values(), key=lambda r: r["entry"])

    guards = set()
    for result in results:
        guards.update(result["guards"])
    findings = [x for result in results for x in result["findings"]]
    # A lambda run by a function that guards its loop is guarded.
    findings = [x for x in findings if not (x["kind"] == "loop" and x["runner"] in guards)]
    classes, focus = merge_classes(results)
    findings += log_findings(results, classes)
    findings += pointer_findings(classes, focus)
    if only is not None:
        findings = [x for x in findings if x["file"] == options.replace[0]]
    # A header's finding comes from every worker that walked it.
    findings = list({json.dumps(x, sort_keys=True): x for x in findings}.values())
    if options.json:
        with open(options.json, "w") as f:
            json.dump(findings, f, indent=1)
    kept, problems = read_kept(kept_path)
    failures = list(problems)
    for finding in sorted(findings, key=lambda x: (x["file"], x["line"], x["kind"], x["what"])):
        entry = next((k for k in kept if matches(k, finding)), None)
        where = "%s:%d: %s in %s: %s" % (finding["file"], finding["line"], finding["kind"], finding["function"],
                                         finding["what"])
        if finding["detail"]:
            where += " (" + finding["detail"] + ")"
        if entry is not None:
            entry["used"] = True
            if options.list:
                print("kept " + where + " -- " + entry["reason"])
            continue
        failures.append(where)
    if only is None:
        for entry in kept:
            if not entry["used"]:
                failures.append("%s:%d: kept entry matches nothing: %s %s %s %s" % (
                    kept_path, entry["line"], entry["kind"], entry["file"], entry["function"], entry["what"]))
    for failure in failures:
        print(failure)
    print("source_check: %d file(s), %d finding(s) outside the kept list" % (len(seen), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
