// The cost of saving and loading one fully played 20 x 16 map, which happens after every move,
// beside a plain write of the same bytes and a bare parse of the same text.
#include <benchmark/benchmark.h>

#include <simdjson.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/envelope.h"
#include "engine/envelope_json.h"
#include "engine/files.h"
#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/save_writer.h"
#include "game/board/level_data.h"
#include "game/persistence/config.h"

namespace dw {
namespace {

ObjectData Pose(const std::string& path, float x, float z, bool shown) {
    ObjectData o;
    o.position = Vec3(x, 0.5f, z);
    o.rotation = Vec3(0.0f, 90.0f, 270.0f);
    o.scale = Vec3(1.0f);
    o.parent = path + "/";
    o.nowScenePos = path;
    o.isShow = shown;
    o.isUpdate = true;
    return o;
}

// Every cell filled and every tree pose saved, with hierarchy paths as deep as the scene's.
LevelData FullMap() {
    LevelData level;
    level.defaultPosition = Vec3(40.0f, 0.0f, 32.0f);
    level.mapType = MapType::Default;
    level.defaultNowX = 10;
    level.defaultNowY = 8;
    level.levelIsUnlock = true;
    for (int i = 0; i < 20; ++i) {
        RowFloors row;
        for (int j = 0; j < 16; ++j) {
            CreateFloorInfo c;
            c.floorStyle = 1 + (i * 16 + j) % 9;
            c.floorRotate = Vec3(0.0f, 90.0f * ((i + j) % 4), 0.0f);
            c.floorType = static_cast<FloorType>((i * 7 + j) % 22);
            c.defaultFloorType = static_cast<FloorType>((i + j * 5) % 22);
            c.articleInfo = {static_cast<ArticleType>((i + j) % 21), 1 + j % 3};
            c.fragmentInfo = {i * 16 + j, "梦境碎片", DreamFragmentType::Horse};
            c.trunkInfoLevel = "Level_Island_" + std::to_string(i % 6);
            c.trunkInfoX = i;
            c.trunkInfoY = j;
            c.isOtherTrunk = (i + j) % 2 == 0;
            const std::string tree = "AllLevels/Level_" + std::to_string(i % 6) + "/Floor_" +
                                     std::to_string(i) + "_" + std::to_string(j) + "(Clone)/BigTree(Clone)";
            const float x = j + 0.123456f * i;
            const float z = i - 0.654321f * j;
            c.centralAxisParent = Pose(tree + "/CentralAxis", x, z, true);
            c.trunk1Parent = Pose(tree + "/CentralAxis/Trunk_Bottom", x + 0.5f, z, true);
            c.trunk2Parent = Pose(tree + "/CentralAxis/Top", x + 1.5f, z, true);
            c.trunk1EffectParent =
                Pose(tree + "/CentralAxis/Trunk_Bottom/Effects", x + 0.5f, z - 0.25f, false);
            c.trunk2EffectParent = Pose(tree + "/CentralAxis/Top/Effects", x + 1.5f, z - 0.25f, false);
            row.nowRow.push_back(std::move(c));
        }
        level.allFloor.push_back(std::move(row));
    }
    return level;
}

std::string BenchFolder() {
    const std::string folder = (std::filesystem::temp_directory_path() / "driftwood_save_bench").string();
    std::filesystem::create_directories(folder);
    return folder;
}

// Serialise and replace the file atomically, all on this thread, with the buffer kept from save
// to save as the game's saves keep it.
void BM_SaveLevel(benchmark::State& state) {
    const LevelData level = FullMap();
    const std::string path = BenchFolder() + "/Full.text";
    std::string bytes;
    std::size_t textBytes = 0;
    for (auto _ : state) {
        EncodeSaveFile(bytes, level, textBytes);
        Files::WriteAtomic(path, bytes);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveLevel)->Unit(benchmark::kMillisecond);

// The yardstick: the same bytes written plainly into the file.
void BM_RawWrite(benchmark::State& state) {
    const std::string bytes = WrapEnvelope(ToJson(FullMap()));
    const std::string path = BenchFolder() + "/Raw.text";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);

// What a save costs the game thread: the record encoded and handed to the writer.
void BM_SaveLevelOnTheGameThread(benchmark::State& state) {
    const LevelData level = FullMap();
    DataFolder::Set(BenchFolder());
    Log::SetSink([](std::string_view, std::string_view) {});
    for (auto _ : state) Config::SaveLevelData(level, "Full");
    SaveWriter::Flush();
    Log::SetSink({});
}
BENCHMARK(BM_SaveLevelOnTheGameThread)->Unit(benchmark::kMillisecond);

// The file's bytes as Files::ReadAll gives them, with room after them for the parser to read
// ahead, and decoded as Config's load does.
std::string FileAsRead() {
    std::string file = WrapEnvelope(ToJson(FullMap()));
    file.reserve(file.size() + Files::kReadSlack);
    return file;
}

void BM_LoadLevel(benchmark::State& state) {
    const std::string file = FileAsRead();
    for (auto _ : state) {
        LevelData level;
        std::string_view text;
        std::string error;
        if (!UnwrapEnvelope(file, &text, &error) ||
            !FromJsonInPlace(text, level, &error, nullptr, json::PaddedWithin(text, file))) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(level.allFloor.data());
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

// The yardstick: simdjson's own parse of the same text as it comes from the file, with
// nothing built from it.
void BM_BareSimdjsonParse(benchmark::State& state) {
    const std::string text = ToJson(FullMap());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size()).get(root)) {
            state.SkipWithError("simdjson refused the text");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_BareSimdjsonParse)->Unit(benchmark::kMillisecond);

// Loading over a map that already holds the same content, as the builder does at start.
void BM_LoadLevelOverAuthored(benchmark::State& state) {
    const std::string file = WrapEnvelope(ToJson(FullMap()));
    LevelData level = FullMap();
    for (auto _ : state) {
        std::string_view text;
        std::string error;
        if (!UnwrapEnvelope(file, &text, &error) || !FromJson(text, level, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(level.allFloor.data());
    }
}
BENCHMARK(BM_LoadLevelOverAuthored)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dw
