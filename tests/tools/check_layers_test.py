#!/usr/bin/env python3
"""The layer check finds each kind of forbidden include, and only those."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check_layers.py")

CONVENTIONS = """# Conventions
```layers
shared   # both
host/platform
host/low
host/high host/peer
module/persistence
module/high
```
"""

# (name, file, its text, a fragment of the expected complaint or None)
CASES = [
    ("own folder", "host/high/a.cpp", '#include "host/high/b.h"\n', None),
    ("lower layer", "host/high/a.cpp", '#include "host/low/b.h"\n', None),
    ("shared from host", "host/low/a.cpp", '#include "shared/b.h"\n', None),
    ("higher layer", "host/low/a.cpp", '#include "host/high/b.h"\n', "of the higher layer host/high"),
    ("peer", "host/high/a.cpp", '#include "host/peer/b.h"\n', "of the peer host/peer"),
    ("other deliverable", "module/high/a.cpp", '#include "host/low/b.h"\n', "of the other deliverable"),
    ("system header", "host/low/a.cpp", "#include <unistd.h>\n", "only host/platform"),
    ("system header in platform", "host/platform/a.cpp", "#include <SDL.h>\n", None),
    ("debug-information reader", "host/high/a.cpp", "#include <elfutils/libdwfl.h>\n",
     "only host/platform"),
    ("unwinder in platform", "host/platform/a.cpp", "#include <libunwind.h>\n", None),
    ("standard header", "host/low/a.cpp", "#include <string>\n", None),
    ("shared using the module", "shared/a.h", '#include "module/persistence/b.h"\n', "shared code includes"),
    ("shared module block", "shared/a.h",
     '#ifdef ZOK_MODULE_BUILD\n#include "module/persistence/b.h"\n#endif\n', None),
    ("shared module block too high", "shared/a.h",
     '#ifdef ZOK_MODULE_BUILD\n#include "module/high/b.h"\n#endif\n', "shared code includes"),
    ("after the module block", "shared/a.h",
     '#ifdef ZOK_MODULE_BUILD\n#endif\n#include "module/persistence/b.h"\n', "shared code includes"),
    ("unlisted folder", "host/new/a.cpp", "", "is in no layer"),
    ("unlisted target", "host/high/a.cpp", '#include "host/gone/b.h"\n', "whose folder is in no layer"),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "."], check=True)
        return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class CheckLayers(unittest.TestCase):
    def test_each_kind_of_include(self):
        for name, path, text, complaint in CASES:
            with self.subTest(name):
                result = run_check({"CONVENTIONS.md": CONVENTIONS, path: text})
                if complaint is None:
                    self.assertEqual(result.returncode, 0, result.stdout)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(f"{path}:", result.stdout)
                    self.assertIn(complaint, result.stdout)

    def test_a_missing_layer_block_is_an_error(self):
        result = run_check({"CONVENTIONS.md": "# nothing\n", "host/low/a.cpp": ""})
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no ```layers block", result.stderr)


if __name__ == "__main__":
    unittest.main()
