#!/usr/bin/env python3
"""Fails when an include crosses the project's layers the wrong way.

Each area may include only itself and the areas it stands on (the table below, which mirrors
what each library links). On top of that:
  - a tab of the app never includes another tab, and the frame never includes a tab;
  - only testing code (a testing/ folder, tests/, bench/, fuzz/ and the script mode) includes a
    testing/ header, so the shipped program can never pull a stand-in in;
  - the tests of a tab or of the frame reach no other tab and not the whole app (the
    composition root, app/AppWiring.h); tests of the whole app live in tests/app/whole;
  - the app's generated configuration (app/BuildConfig.h) is configuration, not a layer.

Usage: tools/check_layers.py [ROOT]   (exit 1 and one line per offending include)
"""
import os
import re
import sys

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

FRAME_AND_TABS = ["app/frame"] + ["app/" + tab for tab in TABS]
# Generated at configure time from app/BuildConfig.h.in: settings, included from any layer.
CONFIGURATION = {"app/BuildConfig.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c", ".in")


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


def check(root):
    below = closure(build_graph())
    problems = []
    for top in ("app", "platform", "server", "tests", "bench", "fuzz"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    included = match.group(1)
                    line = text.count("\n", 0, match.start(1)) + 1
                    why = offence(path, included, below)
                    if why:
                        problems.append(f"{path}:{line}: includes {included}: {why}")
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
        return "a testing header in code that ships"
    if target == source:
        return None
    if target not in below.get(source, set()):
        if source.startswith("app/") and target.startswith("app/") and target != "app":
            return f"{source} reaches into {target} (a tab or the frame naming a tab)"
        return f"{source} stands below {target}"
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer check: {len(problems)} include(s) cross the layers", file=sys.stderr)
        return 1
    print("layer check: every include stays within its layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
