#!/usr/bin/env python3
"""Writes cli/NamedCharacterReferences.inc: the HTML named character
references (&amp; and the 2,230 others, with and without their semicolon)
sorted by name, from the copy of the list that Python carries."""
import html.entities
import os


def escaped(text):
    return "".join(f"\\x{b:02X}" for b in text.encode("utf-8"))


def main():
    target = os.path.join(os.path.dirname(__file__), "..", "cli", "NamedCharacterReferences.inc")
    names = sorted(html.entities.html5, key=lambda name: name.encode())
    with open(target, "w", encoding="ascii") as out:
        out.write("// Written by tools/named_character_references.py; do not edit.\n")
        for name in names:
            out.write(f'{{"{name}", "{escaped(html.entities.html5[name])}"}},\n')


if __name__ == "__main__":
    main()
