"""The command line and the output folder every asset generator shares.

A generator writes its files by their path below the Assets folder ("GameMain/Entities/Map/
Map01.prefab"). The output folder stands for that Assets folder:

  (no arguments)  the project's own Assets folder
  --out DIR       DIR instead (created as needed), e.g. to look at a change before keeping it
  --check         write into a scratch folder, then compare every file byte for byte with the
                  one under the output folder; name each file that differs and exit 1, or exit 0
                  when all match; nothing under the output folder changes
  --help          the usage

Any other argument prints the usage line on stderr and exits with status 2.
"""
import argparse
import json
import os
import shutil
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "Assets")


def parse_args(prog, description, argv=None):
    """The parsed command line of a generator (its description: the first paragraph of the text
    given); exits 2 with the usage on stderr for a bad one."""
    parser = argparse.ArgumentParser(
        prog=prog, description=description.strip().split("\n\n")[0],
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true",
                        help="generate into a scratch folder and compare with the files under the output folder; "
                             "exit 1 naming each file that differs")
    parser.add_argument("--out", metavar="DIR",
                        help="the folder that stands for Assets (default: the project's Assets folder)")
    return parser.parse_args(argv)


def write_json(path, obj):
    """Writes a template or other JSON asset the way every generator does: one-space indent,
    UTF-8 text kept as it is, '\\n' line ends and a final newline; its folder is made as needed."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


def rect(anchor_min, anchor_max, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    """A template's RectTransform component."""
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


SYSTEM_PYTHON = "/usr/bin/python3"


def need_pillow(prog):
    """Makes Pillow importable: python3-pil installs into the system interpreter, so a different
    python3 first on PATH (a virtualenv, pyenv) runs this generator again under the system one;
    without it there, exits naming the package."""
    try:
        import PIL  # noqa: F401
    except ImportError:
        if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and os.path.exists(SYSTEM_PYTHON):
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
        sys.exit("%s: Pillow not found; install the Debian package python3-pil (tools/setup.sh installs it)" % prog)


def shown(path):
    """A path as a person reads it: relative to the repository when it lies inside."""
    rel = os.path.relpath(path, ROOT)
    return path if rel.startswith("..") else rel


class Output:
    """Where one run of a generator writes, and the comparison that ends a check."""

    def __init__(self, prog, args):
        self.prog = prog
        self.checking = args.check
        self.target = os.path.abspath(args.out) if args.out else ASSETS
        self._scratch = tempfile.mkdtemp(prefix=prog + "-") if self.checking else None
        self.root = self._scratch or self.target
        self.written = []

    def path(self, rel):
        """The file to write for an asset path below Assets; its folder exists afterwards."""
        full = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if rel not in self.written:
            self.written.append(rel)
        return full

    def report(self, text):
        """A progress line; a check prints only its findings."""
        if not self.checking:
            print(text)

    def finish(self, failed=False):
        """The exit status of the run: 1 when it failed or a checked file differs, else 0."""
        if not self.checking:
            return 1 if failed else 0
        differing = []
        for rel in self.written:
            committed = os.path.join(self.target, rel)
            if not os.path.isfile(committed):
                differing.append((committed, "missing"))
                continue
            with open(os.path.join(self.root, rel), "rb") as a, open(committed, "rb") as b:
                if a.read() != b.read():
                    differing.append((committed, "differs from what the generator writes"))
        shutil.rmtree(self._scratch, ignore_errors=True)
        for path, why in differing:
            print("%s: %s %s" % (self.prog, shown(path), why), file=sys.stderr)
        if differing:
            rerun = "python3 tools/%s.py" % self.prog + ("" if self.target == ASSETS else " --out " + shown(self.target))
            print("%s: %d of %d files differ; run %s to rewrite them" % (
                self.prog, len(differing), len(self.written), rerun), file=sys.stderr)
        else:
            print("%s: all %d files match" % (self.prog, len(self.written)))
        return 1 if differing or failed else 0
