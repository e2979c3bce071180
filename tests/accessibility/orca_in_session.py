#!/usr/bin/python3
# Debian's screen reader, started as its own program starts it, for one test session: it
# refuses to start (and with --replace kills) while another of the user's screen readers
# runs anywhere on the machine, which tests running side by side on a shared machine would
# meet; its instance check is left out, nothing else.
# Arguments: the screen reader's program, then its own arguments.
import sys

ORCA = sys.argv[1]

with open(ORCA, encoding="utf-8") as source:
    code = compile(source.read(), ORCA, "exec")
program = {"__name__": "orca_in_session", "__file__": ORCA}
exec(code, program)  # noqa: S102 (the installed program's own source)
program["otherOrcas"] = lambda: []
sys.argv = [ORCA] + sys.argv[2:]
sys.exit(program["main"]())
