// Google Benchmark figures of the core on real files: reading a product's
// ten catalogues, listing a thousand products, and loading the texts from
// each of their two sources.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/localized_texts.h"
#include "fixtures/fake_machine.h"
#include "startup/products.h"

namespace orlix::test {
namespace {

// Each key gets both a catalogue and a PDF in the benchmark below, so adding or dropping one
// changes the work measured per iteration.
constexpr const char* kKeys[] = {"opeg",      "useg",    "netg",     "admg",    "navg",
                                 "cp_online", "cp_opeg", "cp_ginfo", "cp_useg", "cp_netg"};

// The fake machine is filled before the loop over state, which is the only part Google Benchmark
// times.
void ReadCatalogueOfTenCategories(benchmark::State& state) {
  FakeMachine machine;
  machine.RegisterProduct("XP-100");
  for (const char* key : kKeys) {
    machine.AddCatalogue("XP-100", key, "EN");
    machine.AddManualFile("XP-100", key, "EN", "manual.pdf");
  }
  ManualCatalogue catalogue{.productFolder = "XP-100", .languageCode = "EN"};
  for (auto _ : state) {
    ReadCatalogue(machine.services(), catalogue);
    benchmark::DoNotOptimize(catalogue.availableKeys.data());
  }
}
BENCHMARK(ReadCatalogueOfTenCategories);

// Registers "Product 0" to "Product 999", each with a single English catalogue, the same language
// the timed call asks for.
void EnumerateThousandProducts(benchmark::State& state) {
  FakeMachine machine;
  for (int i = 0; i < 1000; ++i) {
    const std::string key = "Product " + std::to_string(i);
    machine.RegisterProduct(key);
    machine.AddCatalogue(key, "opeg", "EN");
  }
  for (auto _ : state) {
    // The vector lives inside the loop, so freeing its strings counts towards the time too.
    std::vector<std::string> products = EnumerateProducts(machine.services(), "EN");
    benchmark::DoNotOptimize(products.data());
  }
}
BENCHMARK(EnumerateThousandProducts)->Unit(benchmark::kMillisecond);

void LoadTextsFromXml(benchmark::State& state) {
  FakeMachine machine;
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Texts>\n";
  // For i = 3 this adds <STR3><EN>text 3</EN><FR>texte 3</FR></STR3>; the French text asked for
  // below stands second in each element.
  for (int i = 0; i < 25; ++i)
    xml += "<STR" + std::to_string(i) + "><EN>text " + std::to_string(i) + "</EN><FR>texte " +
           std::to_string(i) + "</FR></STR" + std::to_string(i) + ">\n";
  xml += "</Texts>\n";
  machine.AddProgramFile("LOCALIZE.XML", xml);
  for (auto _ : state) {
    std::vector<std::string> texts = LoadLocalizedTexts(machine.services(), "FR");
    benchmark::DoNotOptimize(texts.data());
  }
}
BENCHMARK(LoadTextsFromXml);

void LoadTextsFromLibrary(benchmark::State& state) {
  FakeMachine machine;
  // This machine gets no LOCALIZE.XML, so the library is the only source of texts added here. The
  // real file is read once, outside the timing.
  machine.AddProgramFile("LOCALIZE.DLL", ReadWholeFile(ORLIX_BENCH_LOCALIZE_DLL));
  for (auto _ : state) {
    std::vector<std::string> texts = LoadLocalizedTexts(machine.services(), "FR");
    benchmark::DoNotOptimize(texts.data());
  }
}
BENCHMARK(LoadTextsFromLibrary);

}  // namespace
}  // namespace orlix::test

// Defines main, so it has to stay outside the namespaces; it runs the benchmarks that the
// BENCHMARK lines registered during static initialization.
BENCHMARK_MAIN();
