#!/usr/bin/env python3
"""Checks each program file's includes against the layer it is in.

Reads the layers the build wrote (a file, its layer, the layers that layer
may use) and fails on a file in no layer, an include of a file in a layer it
may not use, or a window toolkit header in a layer that must build without
one.
"""
import re
import sys
from pathlib import Path

# The folders whose every source file must be in a layer.
PROGRAM_FOLDERS = ("shell", "register", "datafiles", "browser", "cli")
TOOLKIT = re.compile(r'^\s*#\s*include\s*<(wx|gtk|gdk|glib|gio|webkit2|atk|JavaScriptCore)[/.-]')
QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(path):
    layers, files, folders = {}, {}, []
    layer = None
    for line in Path(path).read_text().splitlines():
        key, _, value = line.partition(" ")
        if key == "layer":
            layer = value
            layers[layer] = {"uses": set(), "toolkit": True}
        elif key == "uses":
            layers[layer]["uses"] = set(value.split())
        elif key == "toolkit":
            layers[layer]["toolkit"] = value != "no"
        elif key == "file":
            files[Path(value).resolve()] = layer
        elif key == "folder":
            folders.append((Path(value).resolve(), layer))
    return layers, files, folders


def main(layers_file, root):
    root = Path(root).resolve()
    layers, files, folders = read_layers(layers_file)

    def layer_of(path):
        if path in files:
            return files[path]
        for folder, layer in folders:
            if folder in path.parents:
                return layer
        # A header goes with the source file beside it.
        if path.suffix == ".h" and path.with_suffix(".cpp") in files:
            return files[path.with_suffix(".cpp")]
        return None

    faults = []
    program = sorted(p.resolve() for folder in PROGRAM_FOLDERS
                     for p in (root / folder).rglob("*") if p.suffix in (".cpp", ".h"))
    for path in program:
        layer = layer_of(path)
        name = path.relative_to(root)
        if layer is None:
            faults.append(f"{name} is in no layer: add it to a library's sources")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            if not layers[layer]["toolkit"] and TOOLKIT.match(line):
                faults.append(f"{name}:{number}: {layer} builds without a window toolkit: {line.strip()}")
            quoted = QUOTED.match(line)
            if not quoted:
                continue
            target = next((c.resolve() for c in (root / quoted[1], path.parent / quoted[1])
                           if c.exists()), None)
            if target is None or root not in target.parents:
                continue
            used = layer_of(target)
            if used is None or used == layer:
                continue
            if used not in layers[layer]["uses"]:
                faults.append(f"{name}:{number}: {layer} may not use {used} "
                              f"({target.relative_to(root)})")
    for fault in faults:
        print(fault)
    print(f"{len(program)} files checked, {len(faults)} wrong")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
