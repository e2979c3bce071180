#!/usr/bin/python3
"""The source check finds what it is there for: a copy of a program file that gains a bare
dialog exec, a QPixmap read from a path in a widget and a page's text logged whole gives
exactly those three findings; the copy as it stands gives none."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

CHECK_ORIGINAL = "modules/vorq_ui/face/QuickEmojiWidget.cpp"

ADDED = r'''
namespace vorq {

void sourceCheckCase(QWidget* widget, const QString& picturePath, const QString& page)
{
    QDialog dialog(widget);
    dialog.exec();
    auto* label = new QLabel(widget);
    label->setPixmap(QPixmap(picturePath));
    LOG_WARN("the page asks for " << page.toStdString());
}

} // namespace vorq
'''


def run(check, build, source, copy):
    done = subprocess.run([sys.executable, check, "--build", build, "--source", source,
                           "--replace", CHECK_ORIGINAL, copy], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main():
    check, build, source = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, os.path.basename(CHECK_ORIGINAL))
        shutil.copy(os.path.join(source, CHECK_ORIGINAL), copy)
        code, out = run(check, build, source, copy)
        if code != 0:
            print("the file as it stands has findings:\n" + out)
            return 1
        with open(copy) as f:
            text = f.read()
        text = text.replace('#include "QuickEmojiWidget.h"\n',
                            '#include "QuickEmojiWidget.h"\n#include <QDialog>\n#include <QLabel>\n#include <QPixmap>\n',
                            1)
        with open(copy, "w") as f:
            f.write(text + ADDED)
        code, out = run(check, build, source, copy)
        findings = [line for line in out.splitlines() if line.startswith(CHECK_ORIGINAL + ":")]
        kinds = sorted(re.search(r": (loop|picture|log) in ", line).group(1) for line in findings)
        expected = ["log", "loop", "picture"]
        if code != 1 or kinds != expected or not all("sourceCheckCase" in line for line in findings):
            print("expected one loop, one picture and one log finding in sourceCheckCase, exit 1; got %d:\n%s"
                  % (code, out))
            return 1
        print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
