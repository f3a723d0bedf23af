#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks that each man page, as `man` shows it, names every command,
argument and option that the program's --help shows, its commands' --help
included.

  check_man_pages.py PROGRAM PAGE [PROGRAM PAGE ...]
"""

import os
import re
import subprocess
import sys

SECTION = re.compile(r"^(\w+):$")
ENTRY = re.compile(r"^  (\S.*?)(?:\s{2,}\S.*)?$")
OPTION = re.compile(r"--?[A-Za-z][\w-]*")


def help_text(program, command):
    return subprocess.run([program, *command, "--help"], check=True, capture_output=True,
                          text=True).stdout


def help_entries(text):
    """(section, first column) of every entry of the help's sections."""
    entries = []
    section = None
    for line in text.splitlines():
        heading = SECTION.match(line)
        if heading:
            section = heading.group(1)
        elif not line.strip() or not line.startswith(" "):
            section = None
        elif section and (entry := ENTRY.match(line)):
            entries.append((section, entry.group(1)))
    return entries


def usage_line(text):
    return next(line[len("Usage: "):] for line in text.splitlines()
                if line.startswith("Usage: "))


def commands_in_help(program, command=()):
    """{command: (its usage line, the options and arguments its help shows)}
    for the program and every command its help lists, theirs in turn."""
    text = help_text(program, list(command))
    names = set()
    commands = {}
    for section, column in help_entries(text):
        if section in ("Options", "Arguments", "Positionals"):
            options = OPTION.findall(column)
            names.update(options if options else [column.split()[0]])
        elif section in ("Subcommands", "Commands"):
            commands |= commands_in_help(program, (*command, column.split()[0]))
    commands[command] = (usage_line(text), names)
    return commands


def shown_page(page):
    environment = dict(os.environ, MANWIDTH="250", LC_ALL="C.UTF-8")
    text = subprocess.run(["man", "-l", page], check=True, capture_output=True, text=True,
                          env=environment).stdout
    # A hyphenated line end and the typographic hyphens and minus signs that
    # groff may draw for "-".
    text = re.sub(r"[\u2010\u2212]\n\s*", "", text)
    return text.replace("\u2010", "-").replace("\u2212", "-")


def command_block(text, usage):
    """The part of the page from a command's usage line (a subsection's
    heading) to the next heading; None when the page lacks the line."""
    at = text.find(usage)
    if at < 0:
        return None
    rest = text[at + len(usage):]
    heading = re.search(r"^ {0,3}\S", rest, re.MULTILINE)
    return rest[:heading.start()] if heading else rest


def missing_from_page(program, page):
    text = shown_page(page)
    missing = []
    for command, (usage, names) in sorted(commands_in_help(program).items()):
        # The program's own options are anywhere on the page; a command's
        # below its usage line.
        block = command_block(text, usage) if command else text
        if block is None:
            missing.append(f"the command {usage}")
            continue
        for name in sorted(names):
            if not re.search(r"(?<![\w-])" + re.escape(name) + r"(?![\w-])", block):
                missing.append(f"{name} ({usage})")
    return missing


def main():
    arguments = sys.argv[1:]
    failed = False
    for program, page in zip(arguments[::2], arguments[1::2]):
        missing = missing_from_page(program, page)
        if missing:
            failed = True
            print(f"{page} lacks what {os.path.basename(program)} --help shows: "
                  + ", ".join(missing))
        else:
            print(f"{page}: every command and option of {os.path.basename(program)} --help")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
