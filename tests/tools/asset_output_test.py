#!/usr/bin/env python3
"""A generator's command line: --out writes elsewhere, --check names each differing or missing file
and writes nothing, bad arguments exit 2 with the usage on stderr. Driven through make_screens, the
generator that needs nothing beyond the standard library."""
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
GENERATOR = ROOT / "tools" / "make_screens.py"
SCREENS = pathlib.Path("GameMain", "Entities", "UIPanel_CN")


def run(*args):
    return subprocess.run([sys.executable, str(GENERATOR), *args], capture_output=True, text=True)


def expect(result, status, *fragments, stream="stderr"):
    text = getattr(result, stream)
    assert result.returncode == status, f"exit {result.returncode}, expected {status}: {result.stderr}"
    for fragment in fragments:
        assert fragment in text, f"expected '{fragment}' in {stream}: {text}"


with tempfile.TemporaryDirectory() as out:
    written = pathlib.Path(out, SCREENS)
    expect(run("--out", out), 0)
    names = sorted(p.name for p in written.iterdir())
    assert "MainUIPanel_EN.prefab" in names and len(names) == 8 and (written.parent / "Canvas.prefab").is_file(), names
    committed = ROOT / "Assets" / SCREENS / "MainUIPanel_EN.prefab"
    assert (written / "MainUIPanel_EN.prefab").read_bytes() == committed.read_bytes()

    expect(run("--check", "--out", out), 0, "all 9 files match", stream="stdout")

    (written / "GarageUIPanel_EN.prefab").write_text("{}\n")
    (written / "LoadingUIPanel_EN.prefab").unlink()
    before = sorted(os.listdir(written))
    result = run("--check", "--out", out)
    expect(result, 1, "GarageUIPanel_EN.prefab differs", "LoadingUIPanel_EN.prefab missing", "2 of 9 files differ")
    assert "MainUIPanel_EN.prefab" not in result.stderr, result.stderr
    assert sorted(os.listdir(written)) == before, "a check wrote into the output folder"
    assert (written / "GarageUIPanel_EN.prefab").read_text() == "{}\n"

for bad in (["--bogus"], ["--out"], ["Assets"], ["--check", "-x"]):
    expect(run(*bad), 2, "usage: make_screens")

print("asset_output_test: ok")
