// Google Benchmark figures of the core on real files: reading a product's
// ten catalogues, listing a thousand products, loading the texts from each
// of their two sources and from the shipped file, a window's worth of reads
// of a 200 MB catalogue and a 2 MB settings value.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "catalogue/localized_texts.h"
#include "fixtures/fake_machine.h"
#include "startup/products.h"
#include "version/settings_reader.h"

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

// What a window costs of one huge catalogue: its reading and one paint's
// description.
void ReadHugeCatalogueAndItsDescription(benchmark::State& state) {
  FakeMachine machine;
  machine.RegisterProduct("XP-100");
  std::string xml = CatalogueXml({.manualExp = "Operating the XP-100"});
  std::string filler;
  for (int i = 0; i < (200 << 20) / 17; ++i)
    filler += "<Note>1234</Note>\n";
  xml.insert(xml.rfind("</ManualInfo>"), filler);
  machine.AddCatalogue("XP-100", "opeg", "EN", xml);
  const std::vector<std::string> texts(25, "text");
  ManualCatalogue catalogue{.productFolder = "XP-100", .languageCode = "EN"};
  for (auto _ : state) {
    ReadCatalogue(machine.services(), catalogue);
    std::string description = GetCategoryDescription(machine.services(), "XP-100", "EN", 9, texts);
    benchmark::DoNotOptimize(description.data());
  }
}
BENCHMARK(ReadHugeCatalogueAndItsDescription)->Unit(benchmark::kMillisecond);

// A value of 2,000,000 characters, in a UTF-16LE file as every platform reads
// one that large.
void ReadTwoMegabyteSettingsValue(benchmark::State& state) {
  FakeMachine machine;
  std::string content = "\xFF\xFE";
  for (const char c : "[Version]\r\nDriverVer=" + std::string(2'000'000, '7') + "\r\n") {
    content.push_back(c);
    content.push_back('\0');
  }
  const std::string path = machine.Path({"VERINFO.OSI"});
  WriteFile(path, content);
  for (auto _ : state) {
    std::string value = ReadSettingsValue(machine.services(), path, "Version", "DriverVer");
    benchmark::DoNotOptimize(value.data());
  }
}
BENCHMARK(ReadTwoMegabyteSettingsValue)->Unit(benchmark::kMillisecond);

// One product with manuals in a store of 100,000 entries that have none,
// such as a store that many uninstalled products left behind.
void EnumerateOneProductAmongEmptyStoreEntries(benchmark::State& state) {
  FakeMachine machine;
  machine.RegisterProduct("XP-100");
  machine.AddCatalogue("XP-100", "opeg", "EN");
  for (int i = 0; i < 100'000; ++i)
    machine.RegisterProduct("Empty " + std::to_string(i));
  for (auto _ : state) {
    std::vector<std::string> products = EnumerateProducts(machine.services(), "EN");
    benchmark::DoNotOptimize(products.data());
  }
}
BENCHMARK(EnumerateOneProductAmongEmptyStoreEntries)->Unit(benchmark::kMillisecond);

// The texts every start loads: the file the packages install, 25 texts in 48
// languages; "VI" comes last in each text.
void LoadShippedTexts(benchmark::State& state, const char* languageCode) {
  FakeMachine machine;
  machine.AddProgramFile("LOCALIZE.XML", ReadWholeFile(ORLIX_BENCH_LOCALIZE_XML));
  for (auto _ : state) {
    std::vector<std::string> texts = LoadLocalizedTexts(machine.services(), languageCode);
    benchmark::DoNotOptimize(texts.data());
  }
}
BENCHMARK_CAPTURE(LoadShippedTexts, EN, "EN")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadShippedTexts, VI, "VI")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orlix::test

// Defines main, so it has to stay outside the namespaces; it runs the benchmarks that the
// BENCHMARK lines registered during static initialization.
BENCHMARK_MAIN();
