#!/usr/bin/env python3
"""Fails when an include or a library's link crosses the project's layers the wrong way.

Each area may include, and its libraries may link, only itself and the areas it stands on (the
table below). On top of that:
  - a tab of the app never includes another tab, and the frame never includes a tab;
  - only testing code (a testing/ folder, tests/, bench/, fuzz/ and the script mode) includes a
    testing/ header or links a testing library, so the shipped program can never pull a
    stand-in in;
  - the tests of a tab or of the frame reach no other tab and not the whole app (the
    composition root, app/AppWiring.h); tests of the whole app live in tests/app/whole;
  - the app's generated configuration (app/BuildConfig.h) is configuration, not a layer.

Includes are read as the compiler finds them: "..." beside the including file first, then from
the top of the tree; <...> from the top of the tree when the project has that file (else it is
a system header). An include the check cannot resolve (one through a macro, or a project
header that is not there) fails too, since it could hide anything.

Links are read from CMake's own graph of a configured build tree (`cmake --graphviz`), each
library standing in the folder whose CMakeLists.txt defines it.

Usage: tools/check_layers.py [ROOT] [--build DIR [--graph FILE]]
  ROOT   the source tree (default: the one this script is in)
  DIR    a build tree configured from ROOT: its links are checked as well
  FILE   that tree's graph, already written by `cmake --graphviz=FILE`; asked of CMake if not given
Exit 1, one line per offence naming the file and the rule, when anything crosses.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

# What each area stands on, directly, as its library links (the CMakeLists.txt of each area);
# the check closes it transitively. A change to a library's links changes this table too.
PLATFORM = {
    "core": [],
    "foundation": ["core"],
    "store": ["foundation"],
    "net": ["core"],
    "text": [],
    "web": ["foundation", "core"],
    "ui": ["web", "text", "net", "foundation", "core"],
    "media": ["ui", "net", "foundation", "core"],
    "render": ["ui", "text"],
    "share": ["ui"],
    "desktop": ["render", "ui", "core"],
    "automation": ["desktop", "media", "render", "ui", "net", "foundation", "core"],
}
TABS = ["home", "products", "college", "personal"]
APP = {
    "app/frame": ["platform/ui", "platform/share", "platform/net", "platform/store",
                  "platform/foundation", "platform/core"],
    "app/college": ["app/frame", "platform/media"],
    "app/home": ["app/frame"],
    "app/products": ["app/frame"],
    "app/personal": ["app/frame"],
    # The composition root and the executable.
    "app": ["app/" + tab for tab in TABS] + ["app/frame", "platform/desktop", "platform/render",
                                             "platform/media", "platform/store"],
    # The script mode drives the whole app.
    "app/script": ["app", "platform/automation"],
    "server": ["platform/foundation", "platform/net"],
}

# Targets defined in a folder other than their code's: the script mode is built beside the
# program that becomes it.
PLACED = {"vantoro_script": "app/script"}

FRAME_AND_TABS = ["app/frame"] + ["app/" + tab for tab in TABS]
# Generated at configure time from app/BuildConfig.h.in: settings, included from any layer.
CONFIGURATION = {"app/BuildConfig.h"}

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include(?:_next)?\b[ \t]*(.*?)[ \t]*(?://.*|/\*.*)?$', re.M)
QUOTED = re.compile(r'^"([^"]+)"')
ANGLED = re.compile(r'^<([^>]+)>')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c", ".in")
# Where the project's own code lives; a header named under one of these is the project's.
TOPS = ("app", "platform", "server", "tests", "bench", "fuzz")


def build_graph():
    graph = {}
    for area, below in PLATFORM.items():
        graph["platform/" + area] = ["platform/" + b for b in below]
    graph.update(APP)
    return graph


def closure(graph):
    result = {}
    for area in graph:
        seen, stack = set(), list(graph[area])
        while stack:
            item = stack.pop()
            if item in seen:
                continue
            seen.add(item)
            stack.extend(graph.get(item, []))
        result[area] = seen
    return result


def area_of(path):
    """The area a repository path belongs to, and whether it is testing code."""
    parts = path.split("/")
    testing = "testing" in parts
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1], testing
    if parts[0] == "app":
        if len(parts) > 2:
            return "app/" + parts[1], testing
        return "app", testing
    if parts[0] == "server":
        return "server", testing
    return None, testing


def test_owner(path):
    """The area whose tests a file under tests/ is, or None for shared support."""
    parts = path.split("/")
    if len(parts) < 3:
        return None
    if parts[1] == "platform":
        return "platform/" + parts[2]
    if parts[1] == "app":
        if parts[2] == "whole":
            return "app"
        return "app/" + parts[2]
    if parts[1] == "server":
        return "server"
    if parts[1] == "desktop":
        return "platform/desktop"
    return None


def resolve(root, path, spelled):
    """The repository path an include names, None for a system header, or "" when it cannot
    be told."""
    quoted = QUOTED.match(spelled)
    angled = ANGLED.match(spelled)
    if not quoted and not angled:
        return ""
    name = (quoted or angled).group(1)
    candidates = [name]
    if quoted:
        candidates.insert(0, os.path.join(os.path.dirname(path), name))
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    if name in CONFIGURATION:
        return name
    if quoted or name.split("/")[0] in TOPS:
        return ""
    return None


def check_includes(root, below):
    problems = []
    for top in TOPS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    spelled = match.group(1)
                    line = text.count("\n", 0, match.start()) + 1
                    included = resolve(root, path, spelled)
                    if included is None:
                        continue
                    if included == "":
                        problems.append(f"{path}:{line}: includes {spelled}: an include the check "
                                        "cannot resolve (a macro, or a project header that is not "
                                        "there) could cross any layer")
                        continue
                    why = offence(path, included, below)
                    if why:
                        problems.append(f"{path}:{line}: includes {included}: {why}")
    return problems


def link_graph(build, graph):
    """(library, library it links) for every link CMake knows, by target name."""
    if graph is None:
        with tempfile.TemporaryDirectory() as scratch:
            dot = os.path.join(scratch, "links.dot")
            subprocess.run(["cmake", f"--graphviz={dot}", build], check=True,
                           stdout=subprocess.DEVNULL)
            return read_graph(dot)
    return read_graph(graph)


# What CMake draws an executable, a module and a custom target as: an arrow to one of these is
# a build order (add_dependencies), not a link, since none of them can be linked.
NOT_LINKABLE = {"egg", "tripleoctagon", "box"}


def read_graph(dot):
    names, unlinkable, edges = {}, set(), []
    with open(dot, encoding="utf-8") as f:
        for line in f:
            node = re.match(r'\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)",\s*shape\s*=\s*(\w+)',
                            line)
            if node:
                names[node.group(1)] = node.group(2)
                if node.group(3) in NOT_LINKABLE:
                    unlinkable.add(node.group(1))
            edge = re.match(r'\s*"(node\d+)"\s*->\s*"(node\d+)"', line)
            if edge:
                edges.append(edge.groups())
    return [(names[a], names[b]) for a, b in edges
            if a in names and b in names and b not in unlinkable]


def target_folders(root, build):
    """Each target of the build tree and the source folder whose CMakeLists.txt defines it."""
    # Interface libraries have no folder in the build tree: found where they are declared.
    folders = {}
    declared = re.compile(r'add_library\(\s*([A-Za-z0-9_.+-]+)\s+INTERFACE\b')
    for top in TOPS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            if "CMakeLists.txt" in files:
                with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
                    for name in declared.findall(f.read()):
                        folders[name] = os.path.relpath(folder, root).replace(os.sep, "/")
    build = os.path.abspath(build)
    with open(os.path.join(build, "CMakeFiles", "TargetDirectories.txt"), encoding="utf-8") as f:
        for line in f:
            target_dir = line.strip()
            if not target_dir.endswith(".dir"):
                continue
            cmake_files = os.path.dirname(target_dir)
            folder = os.path.relpath(os.path.dirname(cmake_files), build).replace(os.sep, "/")
            folders[os.path.basename(target_dir)[:-len(".dir")]] = folder
    folders.update(PLACED)
    return folders


def check_links(root, build, graph, below):
    folders = target_folders(root, build)
    problems = []
    for library, linked in sorted(set(link_graph(build, graph))):
        if library not in folders or linked not in folders:
            continue  # a system or imported library
        # Read as an include from the defining folder of one into that of the other.
        cmake_lists = f"{folders[library]}/CMakeLists.txt"
        why = offence(cmake_lists, f"{folders[linked]}/CMakeLists.txt", below)
        if why:
            problems.append(f"{cmake_lists}: {library} links {linked}: {why}")
    return problems


def check(root, build=None, graph=None):
    below = closure(build_graph())
    problems = check_includes(root, below)
    if build:
        problems += check_links(root, build, graph, below)
    return problems


def offence(path, included, below):
    if included in CONFIGURATION:
        return None
    target, target_testing = area_of(included)
    if target is None:
        return None  # tests/support, generated headers, third-party
    top = path.split("/")[0]
    if top in ("bench", "fuzz"):
        return None
    if top == "tests":
        owner = test_owner(path)
        if owner in FRAME_AND_TABS:
            if target == "app":
                return f"the tests of {owner} launch the whole app (tests/app/whole does)"
            if target in FRAME_AND_TABS and target not in (owner, "app/frame"):
                return f"the tests of {owner} reach {target}"
        return None
    source, source_testing = area_of(path)
    if target_testing and not source_testing and source != "app/script":
        return "testing code reached from code that ships"
    if target == source:
        return None
    if target not in below.get(source, set()):
        if source.startswith("app/") and target.startswith("app/") and target != "app":
            return f"{source} reaches into {target} (a tab or the frame naming a tab)"
        return f"{source} stands below {target}"
    return None


def main():
    parser = argparse.ArgumentParser(description="The layer check (see the top of this file).")
    parser.add_argument("root", nargs="?",
                        default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--build")
    parser.add_argument("--graph")
    arguments = parser.parse_args()
    problems = check(arguments.root, arguments.build, arguments.graph)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer check: {len(problems)} include(s) or link(s) cross the layers",
              file=sys.stderr)
        return 1
    what = "include and link" if arguments.build else "include"
    print(f"layer check: every {what} stays within its layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
