#!/usr/bin/env python3
"""The layering check finds each kind of upward include in a small tree and passes a clean one."""
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import check_layers  # noqa: E402


def tree(files):
    root = pathlib.Path(tempfile.mkdtemp())
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return root


def errors_of(files):
    check_layers.USED_EXCEPTIONS.clear()
    saved = check_layers.GAME_EXCEPTIONS
    check_layers.GAME_EXCEPTIONS = set()
    try:
        return check_layers.check_tree(tree(files))
    finally:
        check_layers.GAME_EXCEPTIONS = saved


def expect(files, fragment):
    errors = errors_of(files)
    assert any(fragment in e for e in errors), f"expected '{fragment}' in {errors}"


clean = {
    "Platform/Core/Log.cpp": '#include "Platform/Core/Log.h"\n',
    "Platform/UI/Canvas.cpp": '#include "Platform/Scene/GameObject.h"\n#include "Platform/Core/Engine.h"\n',
    "GameMain/Scripts/UI/MainUIPanel.cpp": '#include "GameMain/Scripts/Base/GameEntry.h"\n#include "Platform/UI/Text.h"\n',
    "App/Runner.cpp": '#include "Platform/Render/Renderer.h"\n#include "GameMain/Scripts/UI/MainUIPanel.h"\n',
}
assert errors_of(clean) == [], errors_of(clean)
expect({"Platform/Core/Log.cpp": "#include \"Platform/UI/Canvas.h\"\n"}, "Log.cpp:1")
expect({"Platform/Core/Log.cpp": '#include "Platform/UI/Canvas.h"\n'}, "Platform/Core includes Platform/UI")
expect({"Platform/Scene/A.cpp": '\n#include "GameMain/Scripts/Base/GameEntry.h"\n'}, "A.cpp:2")
expect({"Platform/Stray.cpp": ""}, "top of Platform/")
expect({"Platform/Newthing/A.cpp": '#include "Platform/Core/Log.h"\n'}, "not a declared subsystem")
expect({"vxAdCompent/Scripts/Tools/VxUtils.cpp": '#include "GameMain/Scripts/Base/GameEntry.h"\n'}, "the services include GameMain/")
expect({"GameMain/Scripts/Base/GameData.cpp": '#include "App/Runner.h"\n'}, "the game includes App/")
expect({"GameMain/Scripts/UI/A.cpp": '#include "Platform/Render/Renderer.h"\n'}, "drawing subsystem")
expect({"GameMain/Scripts/Procedure/ProcedureMenu.cpp": '#include "GameMain/Scripts/UI/MainUIPanel.h"\n'},
       "game folder Procedure includes UI")
expect({"Server/AnalyticsService.cpp": '#include "Platform/Core/Log.h"\n'}, "the analytics service includes Platform/")
expect({"App/Main.cpp": '#include "Server/AnalyticsStore.h"\n'}, "App/ includes the analytics service")
assert errors_of({"Server/main.cpp": '#include "Server/AnalyticsService.h"\n'}) == []
print("check_layers_test: ok")
