#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes a program's man page with help2man from its --help and --version.

  make_man_page.py PROGRAM INCLUDE OUTPUT [--commands]

An OUTPUT that ends in .gz is compressed as Debian installs man pages (no
name or time in the gzip header, so the same page gives the same bytes).

INCLUDE is the page's own text in help2man's include format (NAME,
DESCRIPTION, ENVIRONMENT ...). With --commands, the page gains a COMMANDS
section made from `PROGRAM COMMAND --help` of every command the program's
help lists under "Subcommands:", and of theirs in turn, so the page holds
every option of every command and never drifts from the program.
"""

import gzip
import os
import re
import subprocess
import sys
import tempfile

# A CLI11 help entry: two blanks, the name column, and at least two blanks
# before the description, which stands on the next line when the name is
# too long for its column.
ENTRY = re.compile(r"^  (\S.*?)(?:\s{2,}(\S.*))?$")
SECTION = re.compile(r"^(\w+):$")


def roff_text(text):
    text = text.replace("\\", "\\\\").replace("-", "\\-")
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def help_text(program, command):
    return subprocess.run([program, *command, "--help"], check=True, capture_output=True,
                          text=True).stdout


def parse_help(text):
    """The usage line, the text before it, the entries of each section and the
    text after the last section."""
    lines = text.splitlines()
    usage_at = next(i for i, line in enumerate(lines) if line.startswith("Usage: "))
    summary = " ".join(line.strip() for line in lines[:usage_at] if line.strip())
    sections = {}
    footer = []
    current = None
    for line in lines[usage_at + 1:]:
        heading = SECTION.match(line)
        if heading:
            current = sections.setdefault(heading.group(1), [])
            continue
        entry = ENTRY.match(line) if current is not None else None
        if line.startswith(" " * 4) and current:
            name, description = current[-1]
            current[-1] = (name, (description + " " + line.strip()).strip())
        elif entry:
            current.append((entry.group(1), entry.group(2) or ""))
        elif line.strip():
            current = None
            footer.append(line.strip())
    return lines[usage_at][len("Usage: "):], summary, sections, footer


def entry_roff(name, description):
    head, _, rest = name.partition(" ")
    tag = "\\fB" + roff_text(head) + "\\fR" + (" " + roff_text(rest) if rest else "")
    return [".TP", tag, roff_text(description)]


def command_sections(program, command):
    usage, summary, sections, footer = parse_help(help_text(program, command))
    out = [".SS \"" + roff_text(usage) + "\"", roff_text(summary)]
    for heading, entries in sections.items():
        if heading == "Subcommands":
            continue
        out.append(".PP")
        out.append(roff_text(heading) + ":")
        for name, description in entries:
            out += entry_roff(name, description)
    if footer:
        out.append(".PP")
        out += [roff_text(line) for line in footer]
    for name, _ in sections.get("Subcommands", []):
        out += command_sections(program, command + [name])
    return out


def commands_include(program):
    _, _, sections, _ = parse_help(help_text(program, []))
    out = ["[COMMANDS]"]
    for name, _ in sections.get("Subcommands", []):
        out += command_sections(program, [name])
    return "\n".join(out) + "\n"


def main():
    program, include, output = sys.argv[1:4]
    with_commands = "--commands" in sys.argv[4:]
    with tempfile.TemporaryDirectory() as scratch:
        includes = ["--include", include]
        if with_commands:
            commands = os.path.join(scratch, "commands.h2m")
            with open(commands, "w", encoding="utf-8") as file:
                file.write(commands_include(program))
            includes += ["--include", commands]
        page = os.path.join(scratch, "page.1")
        subprocess.run(["help2man", "--no-info", "--no-discard-stderr", "--section", "1",
                        *includes, "--output", page, program], check=True)
        with open(page, "rb") as file:
            text = file.read()
    if output.endswith(".gz"):
        text = gzip.compress(text, compresslevel=9, mtime=0)
    with open(output, "wb") as file:
        file.write(text)


if __name__ == "__main__":
    main()
