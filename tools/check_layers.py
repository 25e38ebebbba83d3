#!/usr/bin/env python3
"""Checks that every #include runs downward through the layers.

    python3 tools/check_layers.py           check the source tree; exit 1 naming each bad include
    python3 tools/check_layers.py --list    print the layers and the known exceptions

The rules:
  - Platform/<Subsystem>/ includes only its own subsystem and the ones below it (SUBSYSTEMS);
    a subsystem folder missing from the table is itself an error, so a new one is declared here.
  - Platform/ never includes the game, the services or App/.
  - The services (vxAdCompent/) include Platform/ only.
  - The game (GameMain/) never includes App/ or the drawing subsystem (Platform/Render).
  - Inside the game, folders include only lower folders (GAME_ORDER), except the calls the game's
    own design makes upward, listed in GAME_EXCEPTIONS (each one a .cpp file and the header it uses).
  - The analytics service (Server/) is a program of its own: it includes no other folder of the
    project, and nothing else includes it.
Tests, benchmarks and tools may include anything.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Each subsystem and the subsystems it may include (besides itself).
SUBSYSTEMS = {
    "Core": set(),
    "Scene": {"Core"},
    "Audio": {"Core", "Scene"},
    "Motion": {"Core", "Scene"},
    "Physics": {"Core", "Scene"},
    "UI": {"Core", "Scene"},
    "Framework": {"Core", "Scene", "Audio"},
    "Http": {"Core"},
    "Engine": {"Core", "Scene", "Audio", "Motion", "Physics", "UI", "Framework", "Http"},
    "Render": {"Core", "Scene", "Audio", "Motion", "Physics", "UI", "Framework", "Http", "Engine"},
    "Host": {"Core"},
    "Crypto": {"Core"},
}

# The game's folders from the bottom up. Base/GameLauncher.cpp registers every procedure,
# logic and screen, so it sits above everything else in the game.
GAME_ORDER = [
    "Utility",
    "Base",
    "DataTable",
    "Sound",
    "Entity/EntityData",
    "Entity",
    "Entity/EntityLogic",
    "Procedure",
    "UI",
    "Base/GameLauncher",
]

# Upward includes the game's own calls need: (including file, included header), both relative
# to GameMain/Scripts/.
GAME_EXCEPTIONS = {
    # The entity helpers show entities with their logic type named.
    ("Entity/EntityExtension.cpp", "Entity/EntityLogic/AICarMove.h"),
    ("Entity/EntityExtension.cpp", "Entity/EntityLogic/CameraLogic.h"),
    ("Entity/EntityExtension.cpp", "Entity/EntityLogic/MapLogic.h"),
    ("Entity/EntityExtension.cpp", "Entity/EntityLogic/PlayerCarMove.h"),
    # The cars and the camera read and set the race flags.
    ("Entity/EntityLogic/AICarMove.cpp", "Procedure/GameExtension.h"),
    ("Entity/EntityLogic/CarChild.cpp", "Procedure/GameExtension.h"),
    ("Entity/EntityLogic/CameraLogic.cpp", "Procedure/GameExtension.h"),
    ("Entity/EntityLogic/MoveManager.cpp", "Procedure/GameExtension.h"),
    ("Entity/EntityLogic/PlayerCarMove.cpp", "Procedure/GameExtension.h"),
    # The menu procedure opens and drives the main menu and the race screen; the preload
    # procedure loads the screens' font.
    ("Procedure/ProcedureMenu.cpp", "UI/GameUIPanel.h"),
    ("Procedure/ProcedureMenu.cpp", "UI/MainUIPanel.h"),
    ("Procedure/ProcedureMenu.cpp", "UI/UIExtension.h"),
    ("Procedure/ProcedureMain.cpp", "UI/UIExtension.h"),
    ("Procedure/ProcedurePreload.cpp", "UI/UGuiForm.h"),
    ("Procedure/GameTableCheck.cpp", "UI/UIFormId.h"),
}

USED_EXCEPTIONS = set()
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_DIRS = ["Platform", "GameMain", "vxAdCompent", "App", "Server"]


def game_module(rel):
    """The GAME_ORDER entry of a path relative to GameMain/Scripts/."""
    if rel.startswith("Base/GameLauncher"):
        return "Base/GameLauncher"
    parts = rel.split("/")
    if parts[0] == "Entity" and len(parts) > 2:
        return "Entity/" + parts[1]
    return parts[0]


def check_include(source, target):
    """An error text for `source` including `target` (both relative to the root), or None."""
    src = source.split("/")
    dst = target.split("/")
    if src[0] == "Server":
        if dst[0] in ("Platform", "GameMain", "vxAdCompent", "App"):
            return f"the analytics service includes {dst[0]}/"
        return None
    if dst[0] == "Server":
        return f"{src[0]}/ includes the analytics service"
    if src[0] == "Platform":
        if dst[0] in ("GameMain", "vxAdCompent", "App"):
            return f"the engine layer includes {dst[0]}/"
        if dst[0] != "Platform":
            return None
        if len(src) < 3 or src[1] not in SUBSYSTEMS:
            return f"'{'/'.join(src[:2])}' is not a declared subsystem (add it to tools/check_layers.py)"
        if len(dst) < 3 or dst[1] not in SUBSYSTEMS:
            return f"'{'/'.join(dst[:2])}' is not a declared subsystem"
        if dst[1] != src[1] and dst[1] not in SUBSYSTEMS[src[1]]:
            return f"Platform/{src[1]} includes Platform/{dst[1]}, which sits above it"
        return None
    if src[0] == "vxAdCompent":
        if dst[0] in ("GameMain", "App"):
            return f"the services include {dst[0]}/"
        return None
    if src[0] == "GameMain":
        if dst[0] == "App":
            return "the game includes App/"
        if dst[:2] == ["Platform", "Render"]:
            return "the game includes the drawing subsystem (only the runner draws)"
        if dst[0] != "GameMain" or len(src) < 3 or src[1] != "Scripts" or len(dst) < 3:
            return None
        s_rel, d_rel = "/".join(src[2:]), "/".join(dst[2:])
        s_mod, d_mod = game_module(s_rel), game_module(d_rel)
        if s_mod not in GAME_ORDER or d_mod not in GAME_ORDER:
            return f"game folder '{s_mod if s_mod not in GAME_ORDER else d_mod}' is not in GAME_ORDER"
        if GAME_ORDER.index(d_mod) > GAME_ORDER.index(s_mod):
            if (s_rel, d_rel) in GAME_EXCEPTIONS:
                USED_EXCEPTIONS.add((s_rel, d_rel))
                return None
            return f"game folder {s_mod} includes {d_mod}, which sits above it"
        return None
    return None


def check_tree(root):
    errors = []
    for top in SOURCE_DIRS:
        base = root / top
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            rel = path.relative_to(root).as_posix()
            if top == "Platform" and len(rel.split("/")) == 2:
                errors.append(f"{rel}: source file at the top of Platform/ (it belongs in a subsystem folder)")
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                error = check_include(rel, match.group(1))
                if error:
                    errors.append(f"{rel}:{number}: #include \"{match.group(1)}\": {error}")
    for source, target in sorted(GAME_EXCEPTIONS - USED_EXCEPTIONS):
        errors.append(f"tools/check_layers.py: exception {source} -> {target} is no longer used (remove it)")
    return errors


def main(argv):
    if argv == ["--list"]:
        for name, below in SUBSYSTEMS.items():
            print(f"Platform/{name}: {', '.join(sorted(below)) or '-'}")
        print("game, bottom up:", " < ".join(GAME_ORDER))
        for source, target in sorted(GAME_EXCEPTIONS):
            print(f"exception: {source} -> {target}")
        return 0
    if argv:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        print("usage: check_layers.py [--list]", file=sys.stderr)
        return 2
    errors = check_tree(ROOT)
    for error in errors:
        print(error)
    if errors:
        print(f"check_layers: {len(errors)} include(s) against the layers", file=sys.stderr)
        return 1
    print("check_layers: every include runs downward")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
