// Writing, loading and reading INI-style dumps of 100,000 and 1,000,000 blocks. The hostile
// dumps have heads that are never found in canonical form, so that every search for a head or
// for the head after it would run to the end of the dump if it were a plain scan.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "textobject/Textobject.h"

namespace {

// The values travel as the second benchmark argument, so KindName and the format choice in
// DumpPath both depend on 0, 1 and 2 standing for these kinds.
enum DumpKind { kCanonical = 0, kLowerCaseHeads = 1, kUnclosedHeads = 2 };

const char* KindName(int kind) {
  switch (kind) {
    case kCanonical:
      return "canonical";
    case kLowerCaseHeads:
      return "lower-case heads";
    default:
      return "heads without ]";
  }
}

std::filesystem::path BenchDir() {
  // The lambda runs once per process, on the first call; every later call returns the same folder
  // without touching the file system.
  static const std::filesystem::path dir = [] {
    auto path = std::filesystem::temp_directory_path() / "quorrin-bench-textobject";
    std::filesystem::create_directories(path);
    return path;
  }();
  return dir;
}

std::string Text(int i) {
  return "Text number " + std::to_string(i) + " of the script";
}

// Every benchmark builds its object here, so writing, loading, reading and sizing all run with the
// same settings against the path given.
quorrin::TTextObject MainWindowObject(const std::string& path) {
  quorrin::TTextObject object;
  object.TextStyle = quorrin::IniStyle;
  object.NoErrors = true;
  object.AsciiZ = true;
  object.ClearBounds = true;
  object.LinuxFormat = true;
  object.FileName = path;
  return object;
}

// Builds each dump once and hands out its path.
std::string DumpPath(int blocks, int kind) {
  // Keyed by (blocks, kind); operator[] inserts an empty string on first use, and the empty check
  // below tells a new entry from a dump already built.
  static std::map<std::pair<int, int>, std::string> made;
  auto& path = made[{blocks, kind}];
  if (!path.empty()) return path;
  path = (BenchDir() / ("dump-" + std::to_string(blocks) + "-" + std::to_string(kind) + ".txt"))
             .string();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  char head[32];
  for (int i = 0; i < blocks; ++i) {
    // Hostile heads carry a hexadecimal letter, in lower case or without the closing bracket.
    const unsigned number = kind == kCanonical ? static_cast<unsigned>(i) : 0xA0000000u + i;
    const char* format = kind == kCanonical        ? "[0x%08X]\r\n"
                         : kind == kLowerCaseHeads ? "[0x%08x]\r\n"
                                                   : "[0x%08X\r\n";
    // The longest head, "[0x" plus eight digits plus "]\r\n", is 14 characters and fits in the
    // 32-byte buffer with its terminator.
    std::snprintf(head, sizeof head, format, number);
    file << head << Text(i) << "\r\n";
  }
  return path;
}

void BM_Write(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  const std::string path = (BenchDir() / "written.txt").string();
  // The whole object, from New to the last Write, is timed; a single iteration is registered for
  // this benchmark.
  for (auto _ : state) {
    quorrin::TTextObject object = MainWindowObject(path);
    object.New(quorrin::omWrite);
    for (int i = 0; i < blocks; ++i) object.Write(Text(i));
    benchmark::DoNotOptimize(object.Count);
  }
  state.SetItemsProcessed(state.iterations() * blocks);
  state.SetLabel("canonical");
}

void BM_Load(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  const std::string path = DumpPath(blocks, kind);
  for (auto _ : state) {
    quorrin::TTextObject object = MainWindowObject(path);
    // A dump that fails to open or yields another block count marks the run as an error instead of
    // timing a broken load.
    if (object.New(quorrin::omRead) != 0 || object.Count != blocks)
      state.SkipWithError("dump did not load");
    benchmark::DoNotOptimize(object.Count);
  }
  state.SetItemsProcessed(state.iterations() * blocks);
  state.SetLabel(KindName(kind));
}

void BM_Read(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  const std::string path = DumpPath(blocks, kind);
  for (auto _ : state) {
    // Loading happens outside the timed part, so only the Read calls below are measured.
    state.PauseTiming();
    quorrin::TTextObject object = MainWindowObject(path);
    object.New(quorrin::omRead);
    state.ResumeTiming();
    std::size_t bytes = 0;
    // Summing the sizes gives DoNotOptimize a result that depends on every Read.
    for (int i = 0; i < object.Count; ++i) bytes += object.Read().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * blocks);
  state.SetLabel(KindName(kind));
}

void BM_Size(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  const std::string path = DumpPath(blocks, kind);
  for (auto _ : state) {
    state.PauseTiming();
    quorrin::TTextObject object = MainWindowObject(path);
    object.New(quorrin::omRead);
    state.ResumeTiming();
    benchmark::DoNotOptimize(object.GetSize());
  }
  state.SetItemsProcessed(state.iterations() * blocks);
  state.SetLabel(KindName(kind));
}

void Sizes(benchmark::internal::Benchmark* bench) {
  // Two sizes times three kinds gives six argument pairs for each benchmark that applies this.
  for (int blocks : {100000, 1000000})
    for (int kind : {kCanonical, kLowerCaseHeads, kUnclosedHeads}) bench->Args({blocks, kind});
}

BENCHMARK(BM_Write)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Load)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Read)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Size)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
