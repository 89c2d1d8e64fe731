"""The layer check fails on each kind of crossing planted in a copy of the source tree, with a
line that names the file and the rule, and passes on the copy as it is.

The copy is made of links to the tree's files, so it costs little; a planted file replaces its
link, so the tree itself is never written. Run by CTest with VANTORO_SOURCE_DIR set.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("VANTORO_SOURCE_DIR",
                        os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
CMAKE = os.environ.get("VANTORO_CMAKE", "cmake")
CHECK = os.path.join(SOURCE, "tools", "check_layers.py")
# What a configure of the copy needs; build trees and the repository are left out.
COPIED = ("CMakeLists.txt", "app", "platform", "server", "tests", "bench", "fuzz", "resources",
          "sample", "tools")


def linked_copy(destination):
    for entry in COPIED:
        source = os.path.join(SOURCE, entry)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(destination, entry), symlinks=True,
                            copy_function=os.symlink)
        else:
            os.symlink(source, os.path.join(destination, entry))


def plant(root, path, text):
    """Writes `text` as the copy's `path`, in place of the link to the tree's file if any."""
    target = os.path.join(root, path)
    if os.path.lexists(target):
        os.remove(target)
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


def run_check(root, *extra):
    done = subprocess.run([sys.executable, CHECK, root, *extra], capture_output=True, text=True)
    return done.returncode, done.stdout


class PlantedCrossings(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="layers-")
        cls.root = os.path.join(cls.scratch, "tree")
        os.mkdir(cls.root)
        linked_copy(cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def test_the_copy_as_it_is_passes(self):
        status, output = run_check(self.root)
        self.assertEqual(status, 0, output)

    def test_each_planted_include_fails_with_its_file_and_rule(self):
        cases = [
            ("a relative upward include", "platform/core/PlantedRelative.cpp",
             '#include "../ui/View.h"\n',
             "platform/core/PlantedRelative.cpp:1: includes platform/ui/View.h: "
             "platform/core stands below platform/ui"),
            ("an angle-bracket upward include", "platform/core/PlantedAngled.cpp",
             "#include <vector>\n#include <platform/ui/Label.h>\n",
             "platform/core/PlantedAngled.cpp:2: includes platform/ui/Label.h: "
             "platform/core stands below platform/ui"),
            ("a macro include", "platform/core/PlantedMacro.cpp",
             '#define WHERE "platform/ui/View.h"\n#include WHERE\n',
             "platform/core/PlantedMacro.cpp:2: includes WHERE: an include the check cannot "
             "resolve"),
        ]
        for what, path, text, line in cases:
            with self.subTest(what):
                plant(self.root, path, text)
                try:
                    status, output = run_check(self.root)
                finally:
                    os.remove(os.path.join(self.root, path))
                self.assertEqual(status, 1, output)
                self.assertEqual(len(output.splitlines()), 1, output)
                self.assertTrue(output.startswith(line), output)

    def test_a_planted_link_from_the_core_to_the_user_interface_fails(self):
        cmake_lists = os.path.join(self.root, "platform", "core", "CMakeLists.txt")
        with open(cmake_lists, encoding="utf-8") as f:
            text = f.read()
        build = os.path.join(self.scratch, "build")
        graph = os.path.join(self.scratch, "graph", "links.dot")
        try:
            plant(self.root, "platform/core/CMakeLists.txt",
                  text + "target_link_libraries(vantoro_core PRIVATE vantoro_ui)\n")
            # CMake configures it without a word; the check reads what CMake made of it.
            subprocess.run([CMAKE, "-S", self.root, "-B", build, f"--graphviz={graph}",
                            "-DVANTORO_BENCHMARKS=OFF"],
                           check=True, stdout=subprocess.DEVNULL)
            status, output = run_check(self.root, "--build", build, "--graph", graph)
        finally:
            plant(self.root, "platform/core/CMakeLists.txt", text)
        self.assertEqual(status, 1, output)
        self.assertEqual(output.splitlines(), [
            "platform/core/CMakeLists.txt: vantoro_core links vantoro_ui: "
            "platform/core stands below platform/ui"])


if __name__ == "__main__":
    unittest.main()
