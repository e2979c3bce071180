#!/usr/bin/python3
"""Finds, in the program's sources, every nested event loop, every picture decoded or
encoded and every log line writing a text from outside, and fails on those that do not go
through their one mechanism:

- a nested loop (the exec of a dialog, a menu, an event loop or a drag; the static file,
  message, input, colour and font dialogs) runs under a vorq::NestedLoop of its function,
  or of the function it is handed to as a lambda;
- a picture is decoded or encoded (QPixmap, QImage, QIcon, QMovie or QImageReader from a
  path or data; load, loadFromData, fromData, save, read, write; ImageUtils' readers and
  writers) only inside the shared reader (AvatarImageCache) and its animations
  (AnimatedPicture), the media loader or the image library itself; a resource picture (a
  literal ":/" path) is not a finding;
- a log line streams a text that came from a page, a customer, a server or a file (a JSON
  value, an address, or a string named as such texts are) only through LogMask.

Anything else stands in the kept list with a one-line reason, or is a finding. An entry of
the kept list that matches nothing is a finding too, so the list never outlives the code.

The sources are parsed with libclang with the flags of compile_commands.json; in a unity
build each batch is parsed once, its files told apart by their own locations.
"""

import argparse
import json
import multiprocessing
import os
import re
import shlex
import sys

import clang.cindex as ci

K = ci.CursorKind

CHECKED_FOLDERS = ("modules/", "src/", "tools/")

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

LOG_MACRO = re.compile(r"\b((?:[A-Z]+_)?LOG_(?:DEBUG|INFO|WARN|ERROR|TRACE|FATAL))\s*\(")
LOG_MASK_CLASS = "LogMask"
# Names that say a text came from a page, a customer, a server or a file.
OUTSIDE_NAMES = re.compile(
    r"(^|_)(url|urls|route|href|address|link|json|param|params|text|content|contents|message|msg|body|"
    r"file_name|filename|draft|title|reply|answer|payload|response|html|script|page|query|nick|remark)$", re.I)
OUTSIDE_TYPES = re.compile(r"^(const )?(Json::Value|QUrl|QJsonValue|QJsonObject|QJsonArray|QJsonDocument|QVariant)"
                           r"( &)?$")
# Helpers that bound a text for the log as LogMask does, under their own rules.
MASKING_HELPERS = {"WaiterNetwork::loggedText"}
# Readers of a JSON document or an address: what they give is text from outside.
OUTSIDE_CALLS = {
    "Json::Value": {"asString", "asCString", "toStyledString", "operator[]", "get"},
    "Json::FastWriter": {"write"},
    "Json::StyledWriter": {"write"},
    "Json": {"writeString"},
    "JSONUtils": {"optString", "toString", "writeJson", "toJson", "stringify"},
    "QJsonValue": {"toString"},
    "QJsonDocument": {"toJson"},
    "QUrl": {"toString", "url", "toDisplayString", "toEncoded", "query", "fragment", "path", "fileName"},
    "QUrlQuery": {"queryItemValue", "toString", "query"},
}
STRING_TYPES = re.compile(r"std::(__cxx11::)?basic_string|std::string|QString|QByteArray|char \*|char\[|"
                          r"std::basic_string_view|QLatin1String|QStringRef|QStringView")


def rel(root, path):
    return os.path.relpath(path, root)


def qualified(cursor):
    """Class::method of a function, or the function's name."""
    names = []
    c = cursor
    while c is not None and c.kind in (K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR, K.FUNCTION_DECL,
                                       K.CONVERSION_FUNCTION, K.FUNCTION_TEMPLATE, K.CLASS_DECL,
                                       K.STRUCT_DECL, K.CLASS_TEMPLATE):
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
    for child in definition.get_children():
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


class FileScan:
    """What one parse finds in one source file."""

    def __init__(self, root, path, text):
        self.root = root
        self.path = path
        self.rel = rel(root, path)
        self.findings = []
        self.guard_functions = set()  # functions declaring a NestedLoop (their lambdas' runners)
        self.log_ranges = []
        for m in LOG_MACRO.finditer(text):
            depth = 0
            end = None
            for i in range(m.end() - 1, len(text)):
                ch = text[i]
                if ch == "(":
                    depth += 1
                elif ch == ")":
                    depth -= 1
                    if depth == 0:
                        end = i
                        break
            if end is not None:
                self.log_ranges.append((m.start(), end, m.group(1)))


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


def leaves(cursor):
    stack = [cursor]
    while stack:
        c = stack.pop()
        yield c
        stack.extend(c.get_children())


# Calls that only change a text's form: the text is the one they are given.
CONVERTERS = {"toStdString", "toUtf8", "c_str", "constData", "data", "toLocal8Bit", "toLatin1", "fromStdString",
              "fromUtf8", "fromLocal8Bit", "fromLatin1", "utf8", "trimmed", "simplified", "toLower", "toUpper",
              "basic_string", "QString", "QByteArray", "str", "toQString", "toStd", "asStdString", "left", "mid",
              "substr", "arg", "toStdWString", "operator basic_string", "string"}
PASS_THROUGH = (K.UNEXPOSED_EXPR, K.PAREN_EXPR, K.CSTYLE_CAST_EXPR, K.CXX_FUNCTIONAL_CAST_EXPR,
                K.CXX_STATIC_CAST_EXPR, K.CXX_CONST_CAST_EXPR, K.CXX_REINTERPRET_CAST_EXPR)


def spaced(name):
    bare = name[2:] if name.startswith("m_") else name
    return re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", bare)


def outside_value(expr, depth=0):
    """Why the value of an expression is a text from outside: the name it is read from, the
    JSON or address reader that gave it; None for what the program made or masked."""
    if depth > 12:
        return None
    kind = expr.kind
    children = list(expr.get_children())
    if kind in PASS_THROUGH:
        for child in reversed(children):
            reason = outside_value(child, depth + 1)
            if reason:
                return reason
        return None
    if kind in (K.STRING_LITERAL, K.INTEGER_LITERAL, K.CHARACTER_LITERAL, K.FLOATING_LITERAL):
        return None
    if kind == K.CONDITIONAL_OPERATOR:
        for child in children[1:]:
            reason = outside_value(child, depth + 1)
            if reason:
                return reason
        return None
    if kind == K.BINARY_OPERATOR:
        for child in children:
            reason = outside_value(child, depth + 1)
            if reason:
                return reason
        return None
    ref = expr.referenced
    if kind == K.CALL_EXPR:
        if ref is None:
            return None
        owner = owner_name(ref)
        if owner.endswith(LOG_MASK_CLASS) or (owner.split("::")[-1] + "::" + ref.spelling) in MASKING_HELPERS:
            return None
        for cls, names in OUTSIDE_CALLS.items():
            if (owner == cls or owner.endswith("::" + cls)) and ref.spelling in names:
                return owner + "::" + ref.spelling
        if ref.spelling in CONVERTERS or ref.kind == K.CONSTRUCTOR or ref.spelling == "operator+":
            # The text converted: a member call's object, else the arguments.
            for child in children:
                if child.kind == K.MEMBER_REF_EXPR:
                    for inner in child.get_children():
                        reason = outside_value(inner, depth + 1)
                        if reason:
                            return reason
            for arg in expr.get_arguments():
                reason = outside_value(arg, depth + 1)
                if reason:
                    return reason
            return None
        if OUTSIDE_NAMES.search(spaced(ref.spelling)) and STRING_TYPES.search(expr.type.get_canonical().spelling):
            return ref.spelling + "()"
        return None
    if kind in (K.MEMBER_REF_EXPR, K.DECL_REF_EXPR) and ref is not None:
        if ref.kind in (K.VAR_DECL, K.PARM_DECL, K.FIELD_DECL) and OUTSIDE_NAMES.search(spaced(ref.spelling)):
            return ref.spelling
        return None
    return None


def operand_is_outside(operand):
    """The reason an operand is a text from outside, or None."""
    type_name = operand.type.get_canonical().spelling
    declared = operand.type.spelling
    if OUTSIDE_TYPES.match(declared) or OUTSIDE_TYPES.match(type_name):
        for c in leaves(operand):
            if c.kind == K.CALL_EXPR and c.referenced is not None and owner_name(c.referenced).endswith(
                    LOG_MASK_CLASS):
                return None
        return declared
    if not STRING_TYPES.search(type_name):
        return None
    return outside_value(operand)


def scan_tu(tu, files, root):
    """Walks the definitions of the given files in the translation unit."""
    for top in tu.cursor.get_children():
        loc = top.location
        if loc.file is None:
            continue
        scan = files.get(loc.file.name)
        if scan is None:
            continue
        walk(top, scan)


def walk(top, scan):
    # (cursor, functions, guards, runner): functions is the chain of enclosing function
    # names; guards counts the NestedLoop objects in scope; runner is the call a lambda is
    # handed to.
    stack = [(top, (), 0, None)]
    while stack:
        cursor, functions, guards, runner = stack.pop()
        kind = cursor.kind
        loc = cursor.location
        if loc.file is not None and loc.file.name != scan.path:
            continue
        if kind in (K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR, K.FUNCTION_DECL, K.CONVERSION_FUNCTION):
            if not cursor.is_definition():
                continue
            functions = (qualified(cursor),)
            guards = 0
            runner = None
            if any(c.kind == K.VAR_DECL and c.type.get_canonical().spelling.endswith("vorq::NestedLoop")
                   for c in leaves(cursor)):
                scan.guard_functions.add(cursor.get_usr())
        elif kind == K.LAMBDA_EXPR:
            # A lambda runs when it is called, not where it is written: only the guard of the
            # function it is handed to counts.
            functions = functions + ("lambda",)
            guards = 0
        elif kind == K.COMPOUND_STMT:
            children = list(cursor.get_children())
            local = guards
            items = []
            for child in children:
                items.append((child, functions, local, runner))
                if child.kind == K.DECL_STMT and any(
                        d.kind == K.VAR_DECL and d.type.get_canonical().spelling.endswith("vorq::NestedLoop")
                        for d in child.get_children()):
                    local += 1
            stack.extend(reversed(items))
            continue
        elif kind == K.CALL_EXPR:
            check_call(cursor, scan, functions, guards, runner)
            ref = cursor.referenced
            child_runner = runner
            if ref is not None and ref.kind in (K.CXX_METHOD, K.FUNCTION_DECL):
                child_runner = ref.get_usr()
            stack.extend((c, functions, guards, child_runner) for c in cursor.get_children())
            continue
        stack.extend((c, functions, guards, runner) for c in cursor.get_children())


def token_span(cursor):
    """Where the expression is written (inside a macro's arguments too): its tokens' offsets."""
    tokens = list(cursor.get_tokens())
    if not tokens:
        return None
    return tokens[0].extent.start.offset, tokens[-1].extent.end.offset


def add(scan, cursor, kind, function, what, detail, runner=None):
    scan.findings.append({
        "kind": kind, "file": scan.rel, "line": cursor.location.line, "function": function,
        "what": what, "detail": detail, "runner": runner,
        "span": token_span(cursor),
        "type": cursor.type.get_canonical().spelling})


def check_call(cursor, scan, functions, guards, runner):
    ref = cursor.referenced
    if ref is None:
        return
    function = "::".join(functions) if functions else "<file>"
    offset = cursor.location.offset
    # Logs: an operand of a log line's stream.
    if ref.spelling == "operator<<":
        for start, end, macro in scan.log_ranges:
            if start <= offset <= end:
                args = list(cursor.get_arguments())
                if len(args) == 2:
                    operand = args[1]
                    if operand.extent.start.file is not None and operand.extent.start.file.name == scan.path \
                            and start <= operand.extent.start.offset <= end:
                        reason = operand_is_outside(operand)
                        if reason:
                            add(scan, operand, "log", function, macro + " " + reason,
                                " ".join(t.spelling for t in operand.get_tokens())[:120])
                break
        return
    owner = short_owner(ref)
    # Nested loops.
    if ref.spelling == "exec" and ref.kind == K.CXX_METHOD and not ref.is_static_method():
        chain = class_chain(ref.semantic_parent)
        hit = chain & LOOP_CLASSES
        if hit:
            if guards == 0:
                add(scan, cursor, "loop", function, sorted(hit)[0] + "::exec", "", runner if "lambda" in functions
                    else None)
            return
    if ref.kind == K.CXX_METHOD and ref.is_static_method() and owner in LOOP_STATICS \
            and LOOP_STATICS[owner].match(ref.spelling):
        if guards == 0:
            add(scan, cursor, "loop", function, owner + "::" + ref.spelling, "",
                runner if "lambda" in functions else None)
        return
    # Pictures.
    if scan.rel in PICTURE_MECHANISM:
        return
    if ref.kind == K.CONSTRUCTOR and owner in PICTURE_CLASSES:
        params = [a.type.spelling for a in ref.get_arguments()]
        if not params or NOT_DECODING_PARAMS.search(params[0]):
            return
        if is_resource(cursor):
            return
        add(scan, cursor, "picture", function, owner + "(" + params[0] + ")",
            " ".join(t.spelling for t in cursor.get_tokens())[:120])
        return
    if ref.kind == K.CXX_METHOD and owner in PICTURE_METHODS and ref.spelling in PICTURE_METHODS[owner]:
        if owner == "QMovie" and ref.spelling in ("start", "jumpToFrame", "jumpToNextFrame"):
            # A movie is found where it is made or given a file.
            return
        if is_resource(cursor):
            return
        add(scan, cursor, "picture", function, owner + "::" + ref.spelling,
            " ".join(t.spelling for t in cursor.get_tokens())[:120])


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


def make_pch(job):
    """Parses a target's forced header once into a clang precompiled header."""
    entry, path = job
    flags, forced = parse_flags(entry["command"], entry["directory"])
    header, text = forced[0]
    flags = [f for f in flags if f != "-include" and f != header]
    tu = ci.Index.create().parse(header, args=["-x", "c++-header"] + flags, unsaved_files=forced,
                                 options=ci.TranslationUnit.PARSE_INCOMPLETE)
    tu.save(path)
    return path


def run_job(job):
    entry, root, wanted, replace, pch = job
    files = {}
    for path in wanted:
        real = replace.get(path, path)
        with open(real, encoding="utf-8", errors="replace") as f:
            files[path] = FileScan(root, path, f.read())
    index = ci.Index.create()
    unsaved = []
    target = entry["file"]
    if replace:
        # A copy stands in for its original, parsed alone with the flags of its batch.
        original = wanted[0]
        target = original
        with open(replace[original], encoding="utf-8", errors="replace") as f:
            unsaved = [(original, f.read())]
    flags, forced = parse_flags(entry["command"], entry["directory"])
    if pch:
        flags = [f for f in flags if f != "-include" and f != forced[0][0]] + ["-include-pch", pch]
        forced = []
    tu = index.parse(target, args=flags, unsaved_files=unsaved + forced,
                     options=ci.TranslationUnit.PARSE_INCOMPLETE)
    errors = [str(d) for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    scan_tu(tu, files, root)
    out = []
    guards = set()
    for scan in files.values():
        out.extend(scan.findings)
        guards |= scan.guard_functions
    return out, guards, [(target, e) for e in errors[:3]]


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
            if len(fields) != 5 or fields[0] not in ("loop", "picture", "log") or not all(fields):
                problems.append("%s:%d: not 'kind | file | function | what | reason': %s" % (path, number, line))
                continue
            kept.append({"kind": fields[0], "file": fields[1], "function": fields[2], "what": fields[3],
                         "reason": fields[4], "line": number, "used": False})
    return kept, problems


def matches(entry, finding):
    return (entry["kind"] == finding["kind"] and entry["file"] == finding["file"]
            and entry["function"] == finding["function"] and entry["what"] == finding["what"])


def main():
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
            if only is not None and source != only:
                continue
            seen.add(source)
            wanted.append(source)
        if wanted:
            jobs.append([entry, root, wanted, replace, None])
    if only is not None and not jobs:
        print("source_check: %s is in no compile command" % options.replace[0])
        return 2

    # The targets' forced headers, each parsed once for all its batches.
    pch_folder = os.path.join(os.path.realpath(options.build), "source_check")
    os.makedirs(pch_folder, exist_ok=True)
    pchs = {}
    for job in jobs:
        match = re.search(r"-include (\S+)", job[0]["command"])
        if match:
            header = match.group(1)
            if header not in pchs:
                pchs[header] = (job[0], os.path.join(pch_folder, "%d.pch" % len(pchs)))
            job[4] = pchs[header][1]
    findings = []
    guards = set()
    errors = []
    with multiprocessing.Pool(max(1, options.jobs)) as pool:
        list(pool.imap_unordered(make_pch, pchs.values()))
        for found, guard, errs in pool.imap_unordered(run_job, jobs):
            findings.extend(found)
            guards |= guard
            errors.extend(errs)
    if errors:
        for target, error in errors:
            print("source_check: %s does not parse: %s" % (rel(root, target), error))
        return 2

    # A lambda run by a function that guards its loop is guarded.
    findings = [x for x in findings if not (x["kind"] == "loop" and x["runner"] in guards)]
    if options.json:
        with open(options.json, "w") as f:
            json.dump(findings, f, indent=1)
    kept, problems = read_kept(kept_path)
    failures = list(problems)
    for finding in sorted(findings, key=lambda x: (x["file"], x["line"])):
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
