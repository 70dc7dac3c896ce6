// Every save record's reader, as a load runs it: the JSON read onto an authored record, then
// the limits a map must keep; and the writer on what was read, which must give the plain
// writer's bytes. The first byte picks the record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../game/json_reference.h"
#include "engine/envelope.h"
#include "engine/envelope_json.h"
#include "engine/json_record.h"
#include "engine/log.h"
#include "game/board/level_checks.h"
#include "game/board/level_data.h"
#include "game/collection/bag_data.h"
#include "game/collection/skin_data.h"
#include "game/persistence/player_data.h"

namespace {

// The text and the save file, written over a buffer that holds the last, longer or shorter, one.
template <class T>
void Write(const T& record) {
    const std::string json = dw::ToJson(record);
    if (json != dw::reference::Json(record)) std::abort();
    static std::string reused;
    static std::size_t textBytes = 0;
    dw::EncodeSaveFile(reused, record, textBytes);
    if (reused != dw::WrapEnvelope(json)) std::abort();
}

template <class T>
void Read(std::string_view text, T record) {
    std::string error;
    dw::json::ReadStats stats;
    if (dw::FromJson(text, record, &error, &stats)) Write(record);
}

void ReadLevel(std::string_view text) {
    dw::LevelData level;
    level.allFloor.resize(2);
    for (auto& row : level.allFloor) row.nowRow.resize(3);
    std::string error;
    if (!dw::FromJson(text, level, &error)) return;
    if (dw::AcceptLevel(level, "Fuzz", &error)) Write(level);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        dw::Log::SetSink([](std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            ReadLevel(text);
            break;
        case 1:
            Read(text, dw::PlayerData{"Meadow", 5, 6});
            break;
        case 2:
            Read(text, dw::BagData{});
            break;
        default:
            Read(text, dw::SkinData{{{0, true, true, nullptr, 0}, {1, false, false, nullptr, 1}}});
            break;
    }
    return 0;
}
