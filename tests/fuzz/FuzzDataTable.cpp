// The data-table text reader with the game's row classes: every row class reads the same text.
#include <cassert>
#include <span>

#include "GameMain/Scripts/DataTable/DRAudioClip.h"
#include "GameMain/Scripts/DataTable/DRCarDate.h"
#include "GameMain/Scripts/DataTable/DREntity.h"
#include "GameMain/Scripts/DataTable/DRScene.h"
#include "GameMain/Scripts/DataTable/DRUIPanel.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/DataTable.h"

#include "tests/fuzz/FuzzInput.h"

// Built twice: as the text-table target and, with ZOLVEX_FUZZ_BINARY set, as the binary one.
#ifndef ZOLVEX_FUZZ_BINARY
#define ZOLVEX_FUZZ_BINARY false
#endif

namespace {

template <class Row>
void Parse(const uint8_t* data, size_t size) {
    Platform::DataTable<Row> table("", "Fuzz");
    std::string error;
    const bool ok = ZOLVEX_FUZZ_BINARY ? table.ParseData(std::span<const uint8_t>(data, size), &error)
                                       : table.ParseData(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    assert(ok || (table.Count() == 0 && !error.empty()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Parse<Zolvex::DRCarDate>(data, size);
    Parse<Zolvex::DREntity>(data, size);
    Parse<Zolvex::DRScene>(data, size);
    Parse<Zolvex::DRUIPanel>(data, size);
    Parse<Zolvex::DRAudioClip>(data, size);
    return 0;
}
